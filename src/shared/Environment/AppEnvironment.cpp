/*
 * Installs one value of app-wide dependencies and takes it out again. install() copies seams into
 * the slots their accessors read, keeps an undo for each write in a Previous, and finally
 * publishes the value itself, where installed() and the thin reads find it. Destroying the
 * returned Installation runs the undos backwards, so nested installations must end in the reverse
 * order of their start. The mutex guards just the published pointer, not the slot writes, so other
 * threads could see a half-written set during an install.
 */
#include "shared/Environment/AppEnvironment.h"

#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "analytics/Core/ABTesting/ExperimentsRegistar.h"
#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "collect/Sender.h"
#include "core/Misuse.h"
#include "core/ScopedOverride.h"
#include "dispatch/Clock.h"
#include "firebase/Analytics.h"
#include "firebase/Crashlytics.h"
#include "firebase/FirebaseApp.h"
#include "firebase/Installations.h"
#include "foundation/Bundle.h"
#include "foundation/KeyValueStore.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ProcessInfo.h"
#include "hostedsearch/Backend.h"
#include "imagecache/ImageManager.h"
#include "media/AudioSession.h"
#include "net/Session.h"
#include "net/UserAgent.h"
#include "oztam/Service.h"
#include "shared/Config/ActiveSubprofile.h"
#include "shared/Config/GigyaUserContextProvider.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Core/JEXReachability.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "tracker/Tracker.h"
#include "youbora/Plugin.h"

namespace orvio {
namespace {

// Readers copy the pointer under the mutex and use the copy after releasing it, so a replaced
// environment lives on until its last reader lets go.
struct Installed {
    std::mutex mutex;
    std::shared_ptr<const AppEnvironment> environment;
};

Installed& installedEnvironment() {
    static auto* installed = new Installed();  // read from any thread until the process ends
    return *installed;
}

/// The recording address of the audience-measurement and video-quality SDKs: the default configurations of both.
std::optional<foundation::URL> recordingUrl() {
    // One SDK is enough to read because setRecordingUrl() gives both the same address. The undo
    // relies on this: it writes the address read here back to both.
    return oztam::RecordingService::defaultConfiguration().sdkRecordingUrl;
}
void setRecordingUrl(std::optional<foundation::URL> url) {
    oztam::RecordingService::setDefaultConfiguration({url, nullptr});
    youbora::RecordingPlugin::setDefaultConfiguration({url, nullptr});
}

// Serves as both the write and the undo. Where no options were set before, the undo passes none
// and so takes the reset branch.
void setFirebaseOptions(std::optional<firebase::FirebaseOptions> options) {
    if (options)
        firebase::FirebaseApp::configure(std::move(*options));
    else
        firebase::FirebaseApp::reset();
}

}  // namespace

// MARK: The reads of the installed value

std::optional<std::string> activeSubprofileUid() {
    auto active = SubprofilesManager::shared()->activeSubprofile();
    return active ? std::optional<std::string>(active->uid()) : std::nullopt;
}
void resetUserDataUser() {
    const auto environment = AppEnvironment::installed();
    // The local pointer keeps the function alive while it runs, even if the environment is
    // replaced meanwhile. The test is needed because calling an empty std::function throws.
    if (environment->userDataUserReset) environment->userDataUserReset();
}
analytics::AnalyticsEmitter AppEnvironment::currentEmitter() {
    return installed()->emitter;
}

std::shared_ptr<const AppEnvironment> AppEnvironment::installed() {
    auto& installed = installedEnvironment();
    std::lock_guard lock(installed.mutex);
    if (!installed.environment) {
        throw std::logic_error(
            "no app environment is installed: the app installs one at launch, a test with its fixture "
            "(shared/Testing/AppTest.h)");
    }
    return installed.environment;
}

/// What an installation puts back: one undo per written slot, run in the reverse order of writing.
struct AppEnvironment::Installation::Previous {
    // Order matters: a slot written twice would end with its oldest value only if the newest write
    // is undone first.
    std::vector<std::function<void()>> undo;

    Previous() = default;
    // A copy would run the same undos a second time.
    Previous(const Previous&) = delete;
    Previous& operator=(const Previous&) = delete;
    ~Previous() {
        while (!undo.empty()) {
            // Each undo leaves the list before it runs, and whatever it captured is released
            // before the next one starts.
            auto last = std::move(undo.back());
            undo.pop_back();
            last();
        }
    }

    /// A seam that must be given.
    template <class T>
    static T&& need(T&& seam, const char* name) {
        // Hands back the reference it was given, so an lvalue field is copied by the caller and
        // stays intact in the environment.
        if (missing(seam)) core::fatal(std::string("AppEnvironment::install: the environment has no ") + name);
        return std::forward<T>(seam);
    }
    // std::string has no operator!, so text needs its own overload; empty counts as missing. The
    // template below covers null pointers and empty optionals.
    static bool missing(const std::string& text) { return text.empty(); }
    template <class T>
    static bool missing(const T& seam) {
        return !seam;
    }
    /// A slot whose writer answers a handle that puts the previous value back when it goes.
    template <class T, class Write>
    void slot(T seam, const char* name, Write write) {
        // std::function accepts only copyable callables. Holding the handle through a shared_ptr
        // lets a move-only handle be captured too.
        auto handle = std::make_shared<decltype(write(std::move(seam)))>(write(need(std::move(seam), name)));
        undo.emplace_back([handle]() mutable { handle.reset(); });
    }
    /// A slot whose writer answers the previous value.
    template <class T, class Exchange>
    void exchanged(T seam, Exchange exchange) {
        // No check for a missing seam here: null is written as it is. The undo calls the same
        // writer with the old value and drops what it answers.
        auto previous = exchange(std::move(seam));
        undo.emplace_back([previous = std::move(previous), exchange]() mutable { exchange(std::move(previous)); });
    }
    /// A slot with a getter and a setter.
    template <class T, class Get, class Set>
    void value(T seam, Get get, Set set) {
        // The old value must be read before the write, or the undo would restore the new one.
        // Callers wrap the seam in need() where it is required.
        auto previous = get();
        set(std::move(seam));
        undo.emplace_back([previous = std::move(previous), set]() mutable { set(std::move(previous)); });
    }
};

AppEnvironment::Installation::Installation(std::unique_ptr<Previous> previous) : previous_(std::move(previous)) {}
AppEnvironment::Installation::Installation(Installation&&) noexcept = default;
// Defined here because destroying the unique_ptr needs the complete Previous, which the header
// only declares. A moved-from Installation holds null and undoes nothing.
AppEnvironment::Installation::~Installation() = default;

AppEnvironment::Installation AppEnvironment::install(AppEnvironment e) {
    using Previous = Installation::Previous;
    // Created before the first write: if a later write throws, unwinding destroys it and the slots
    // already written are put back.
    auto p = std::make_unique<Previous>();
    // The slots below this layer, one line a seam. The installed value keeps every seam.
    p->value(Previous::need(e.clock, "clock"), &dispatch::currentClock, &dispatch::installClock);
    p->slot(e.processInfo, "process information", &foundation::ProcessInfo::overrideForTest);
    p->slot(e.bundle, "bundle", &foundation::Bundle::overrideMainForTest);
    // The writer takes a zone, not an optional; need() has checked the optional before this lambda
    // dereferences it.
    p->slot(e.timeZone, "time zone", [](auto zone) { return foundation::TimeZone::overrideCurrentForTest(*zone); });
    p->slot(e.session, "URL session", &net::Session::overrideSharedForTest);
    p->slot(e.standardStore, "standard store", &foundation::KeyValueStore::overrideStandardForTest);
    p->slot(e.groupStore, "application-group store", [](auto store) {
        return foundation::KeyValueStore::overrideSuiteForTest(JEXLocalStorage::kApplicationGroupId, std::move(store));
    });
    p->slot(e.notificationCenter, "notification centre", &foundation::NotificationCenter::overrideDefaultForTest);
    p->slot(e.audioSession, "audio session", &media::AudioSession::overrideSharedForTest);
    p->value(Previous::need(e.userAgent, "user agent"), &net::UserAgent::current, &net::UserAgent::set);
    p->slot(e.collectSender, "collect sender", &collect::Sender::overrideSharedForTest);
    p->value(*Previous::need(e.collectEndpoints, "collect endpoints"), &collect::Endpoints::current,
             &collect::Endpoints::setCurrent);
    p->slot(e.searchBackend, "hosted-search backend", &hostedsearch::Backend::overrideSharedForTest);
    p->slot(e.imageManager, "image manager", &imagecache::ImageManager::overrideSharedForTest);
    // Passed without need(), since no options is a valid state. The same goes for the tracker's
    // user id and the recording address below.
    p->value(e.firebaseOptions, &firebase::FirebaseApp::options, &setFirebaseOptions);
    p->slot(e.installations, "Firebase installations", &firebase::Installations::overrideSharedForTest);
    p->slot(e.crashlytics, "crash reporter", &firebase::Crashlytics::overrideSharedForTest);
    p->slot(e.firebaseAnalytics, "Firebase analytics", &firebase::Analytics::overrideSharedForTest);
    p->value(e.trackerUserId, &tracker::Tracker::userIdProvider, &tracker::Tracker::setUserIdProvider);
    p->value(e.sdkRecordingUrl, &recordingUrl, &setRecordingUrl);
    p->slot(e.analyticsHolder, "analytics holder", &analytics::AnalyticsLastContextHolder::overrideForTest);
    p->slot(e.experiments, "experiments register", &analytics::ExperimentsRegistar::overrideForTest);
    p->slot(e.tokens, "user-data token store", &restkit::Kolvo::installTokenStore);
    // This layer's seams: each class keeps the slot its accessor reads; none may be missing until it is read.
    p->exchanged(e.localStorage, &JEXLocalStorage::installShared);
    p->exchanged(e.configuration, &JEXConfig::installShared);
    p->exchanged(e.account, &GigyaUserContextProvider::installCurrent);
    p->exchanged(e.reachability, &JEXReachability::installShared);
    p->exchanged(e.subprofiles, &SubprofilesManager::installShared);
    // The value itself, for the reads above.
    p->exchanged(std::make_shared<const AppEnvironment>(std::move(e)), [](std::shared_ptr<const AppEnvironment> next) {
        auto& installed = installedEnvironment();
        std::lock_guard lock(installed.mutex);
        // The replaced pointer is returned, so it is released after the lock is gone. A seam's
        // destructor that calls installed() therefore cannot deadlock on this mutex.
        return std::exchange(installed.environment, std::move(next));
    });
    return Installation(std::move(p));
}

}  // namespace orvio
