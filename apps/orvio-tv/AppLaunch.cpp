#include "AppLaunch.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "ScreenFamilies.h"
#include "analytics/Core/ABTesting/ExperimentsRegistar.h"
#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "collect/Sender.h"
#include "dispatch/Clock.h"
#include "dispatch/RunLoop.h"
#include "firebase/Analytics.h"
#include "firebase/Crashlytics.h"
#include "firebase/Installations.h"
#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "foundation/KeyValueStore.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ProcessInfo.h"
#include "imagecache/CachingImageManager.h"
#include "media/AudioSession.h"
#include "net/TLSTrust.h"
#include "net/URLSession.h"
#include "reachability/PathMonitor.h"
#include "services/Server.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Core/JEXReachability.h"
#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "shared/UserData/UserDataWrites.h"
#include "tvOS/Application/AppDelegate.h"
#include "tvOS/Application/AppManagers.h"
#include "tvOS/Application/AppStartup.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Application/ScreenTableScreens.h"
#include "tvOS/Components/NowNext/NowNextUpdater.h"

namespace orvio {

namespace {

/// The `local` entry of the bundle's environments file: the keys and secrets the services check.
services::Settings appLaunchLocalSettings(const JEXEnvironmentSettings& environments) {
    services::Settings settings;
    if (const auto* local = environments.entry(AppLaunch::kLocalEnvironment)) settings.values = local->values;
    return settings;
}

/// The allocator gives each new thread an arena of its own (up to eight a core), and memory freed in one stays
/// with it: the app's threads are few and mostly waiting, so two arenas keep its memory together. And it serves
/// blocks of a size it once freed from its heap thereafter, where freeing them seldom gives pages back: decoded
/// artwork and pictures (megabytes each, made and dropped as screens change) keep their own pages instead, given
/// back when freed. The environment's MALLOC_ARENA_MAX and MALLOC_MMAP_THRESHOLD_, when set, stay in charge.
void capMallocArenas() {
    static const bool capped = [] {
        const bool arenas = !std::getenv("MALLOC_ARENA_MAX") && mallopt(M_ARENA_MAX, 2) == 1;
        const bool pages = !std::getenv("MALLOC_MMAP_THRESHOLD_") && mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1;
        return arenas && pages;
    }();
    (void)capped;
}

}  // namespace

struct AppLaunch::Parts {
    // Uninstalled in the reverse order.
    std::optional<AppEnvironment::Installation> environment;
    std::optional<AppManagers::Installation> managers;
    std::shared_ptr<AppDelegate> delegate;
    /// The user-data writes under way (the user-data manager's and the profiles'), which quitting waits for.
    std::shared_ptr<UserDataWrites> writes;
};

AppLaunch::AppLaunch() : parts_(std::make_unique<Parts>()) {}

AppLaunch::~AppLaunch() {
    if (server_) server_->stop();
}

core::Result<std::unique_ptr<AppLaunch>, AppLaunchError> AppLaunch::start(AppLaunchSettings settings) {
    capMallocArenas();  // before the services' and the queues' threads start
    auto fail = [](int status, std::string message) { return core::fail(AppLaunchError{status, std::move(message)}); };
    if (!settings.trustCert.empty() && settings.servicesUrl.empty())
        return fail(AppLaunchError::kUsage, "--trust-cert needs --services");

    auto process = foundation::ProcessInfo::processInfo();
    const auto bundle = foundation::Bundle::main();
    const auto environmentsFile = bundle->url("environments", "json", "config");
    if (!environmentsFile) return fail(AppLaunchError::kStart, "the bundle has no config/environments.json");

    std::unique_ptr<AppLaunch> launch(new AppLaunch());
    std::string environment = settings.environment;
    // The services: in this process unless an outside one is named.
    std::string origin = settings.servicesUrl;
    if (settings.servicesUrl.empty()) {
        auto settingsOnly =
            JEXEnvironmentSettings::load(*environmentsFile, JEXEnvironmentSettings::kDefaultServicesOrigin);
        if (!settingsOnly) return fail(AppLaunchError::kStart, settingsOnly.error());
        services::Options options;
        options.dataDir = process->dataDirectory() / "services";
        options.persist = true;
        options.autoLinkAfterSeconds = kAutoLinkAfterSeconds;
        options.clock = [] { return dispatch::now().timeIntervalSince1970(); };
        options.settings = appLaunchLocalSettings(*settingsOnly);
        options.settings.announceLinkCodes = true;  // where to link the TV, when the app asks for a code
        options.workerThreads = services::Options::kOneAppWorkerThreads;
        auto started = services::Server::start(std::move(options));
        if (!started)
            return fail(AppLaunchError::kStart, "the local services did not start: " + started.error().description());
        launch->server_ = std::move(*started);
        origin = launch->server_->origin();
        if (auto trusted = net::TLSTrust::addCertificatePEM(launch->server_->certificatePem()); !trusted)
            return fail(AppLaunchError::kStart,
                        "the services' certificate cannot be trusted: " + trusted.error()->localizedDescription());
    } else if (!settings.trustCert.empty()) {
        if (auto trusted = net::TLSTrust::addCertificateFile(settings.trustCert); !trusted)
            return fail(AppLaunchError::kUsage, settings.trustCert + ": " + trusted.error()->localizedDescription());
    }
    if (environment.empty()) environment = kLocalEnvironment;

    auto loaded = JEXEnvironmentSettings::load(*environmentsFile,
                                               origin.empty() ? JEXEnvironmentSettings::kDefaultServicesOrigin : origin,
                                               process->environment());
    if (!loaded) return fail(AppLaunchError::kStart, loaded.error());
    if (!loaded->entry(environment))
        return fail(AppLaunchError::kUsage,
                    "no environment named \"" + environment + "\" in " + environmentsFile->string());
    const auto environments = std::make_shared<const JEXEnvironmentSettings>(std::move(*loaded));

    // The app environment, built here once and installed for the whole run: every seam the app reads through a
    // `shared()` accessor (shared/Environment/AppEnvironment.h).
    AppEnvironment e;
    e.clock = dispatch::currentClock();  // the host's, which it may make virtual before the run
    e.processInfo = process;             // main() gave it the arguments
    e.bundle = bundle;
    e.timeZone = foundation::TimeZone::system();
    e.session = net::URLSession::makeShared();
    const auto preferences = process->dataDirectory() / "preferences";
    e.standardStore = foundation::KeyValueStore::open(preferences, "standard");
    e.groupStore = foundation::KeyValueStore::open(preferences, JEXLocalStorage::kApplicationGroupId);
    e.notificationCenter = foundation::NotificationCenter::make();
    e.audioSession = media::AudioSession::make();
    e.collectSender = collect::Sender::make();
    e.collectEndpoints = collect::Endpoints::defaults();
    e.imageManager = imagecache::CachingImageManager::make(
        {.directory = process->dataDirectory() / "ImageCache", .configuration = {}, .session = nullptr});
    e.installations = firebase::Installations::makeUnconfigured();
    e.crashlytics = firebase::Crashlytics::makeSilent();
    e.firebaseAnalytics = firebase::Analytics::makeDropping();
    e.analyticsHolder = std::make_shared<analytics::AnalyticsLastContextHolder>();
    e.emitter = analytics::AnalyticsEmitter::bus();
    e.experiments = analytics::ExperimentsRegistar::make(e.emitter);
    e.tokens = restkit::Kolvo::makeTokenStore();
    e.localStorage = JEXLocalStorage::make(e.standardStore, e.groupStore);
    // The environment choice and the catalogue host go to the application-group store (the Top Shelf reads it).
    e.localStorage->setEnvironmentId(environment);
    JEXConfig::Dependencies configDependencies;
    configDependencies.localStorage = e.localStorage;
    configDependencies.bundle = bundle;
    configDependencies.environments = environments;
    configDependencies.unitTestHost = false;
    // The remote configuration's activated values, kept for the next launch as the platform keeps them.
    configDependencies.remoteConfigStore =
        foundation::KeyValueStore::open(process->dataDirectory() / "firebase", "RemoteConfig");
    e.configuration = JEXConfig::make(std::move(configDependencies));
    if (auto host = e.configuration->environmentValue("catalogueHost")) {
        (void)e.groupStore->set("orvio-api-base-url", foundation::PlistValue(*host));
    }
    // Firebase, hosted search, the tracker's user id, the collect endpoints, the user agent, the SDK recordings.
    AppStartup::addVendorServices(e, *e.configuration);
    // The app's managers, made now so that the link state and the active profile are known from the start. The
    // account-link manager is the linked account; the path monitor starts with the app coordinator.
    AppManagers managers;
    managers.linkAccount = JEXLinkAccountManager::make(
        JEXLinkAccountManager::makeService(*e.configuration, e.standardStore), e.notificationCenter);
    e.account = managers.linkAccount;
    // One registry counts every user-data write under way, the profiles' and the other user data's.
    const auto writes = UserDataWrites::make();
    e.subprofiles = SubprofilesManager::make(e.account, e.configuration, {}, e.notificationCenter, e.emitter, writes);
    e.reachability = JEXReachability::make(reachability::PathMonitor::make());
    managers.kolvo = JEXKolvoManager::make(e.configuration, writes);
    // The profile manager makes the user-data layer's user the active profile again after each change of it.
    e.userDataUserReset = [kolvo = std::weak_ptr<JEXKolvoManager>(managers.kolvo)] {
        if (auto manager = kolvo.lock()) manager->resetUser();
    };
    managers.nowNext = NowNextUpdater::make();
    launch->parts_->writes = writes;
    const auto config = e.configuration;
    const auto storage = e.localStorage;
    launch->parts_->environment.emplace(AppEnvironment::install(std::move(e)));
    launch->parts_->managers.emplace(AppManagers::install(std::move(managers)));

    AppCoordinator::Dependencies dependencies;
    dependencies.config = config;
    dependencies.localStorage = storage;
    // Each screen family sets its rows of the screen-coordinator table.
    registerScreenFamilies(JEXScreenCoordinatorTable::shared());
    dependencies.screens = std::make_shared<ScreenTableScreens>();
    launch->parts_->delegate = std::make_shared<AppDelegate>(dependencies);
    launch->origin_ = std::move(origin);
    launch->environment_ = std::move(environment);
    return launch;
}

namespace {

std::chrono::milliseconds realMilliseconds(double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(std::max(0.0, seconds) * 1000));
}

/// Lets the user-data writes under way finish, the main loop turning, for at most `quit.writesSeconds` or until the
/// viewer asks again to stop; prints a line for each left.
void finishUserDataWrites(const UserDataWrites& writes, const AppQuit& quit) {
    if (writes.idle()) return;
    const std::uint64_t asked = quit.stopRequests ? quit.stopRequests() : 0;
    auto askedAgain = [&] { return quit.stopRequests && quit.stopRequests() > asked; };
    if (quit.tell) {
        char line[256];
        std::snprintf(line, sizeof line, AppLaunch::kQuitWaitsLine, quit.writesSeconds);
        quit.tell(line);
    }
    dispatch::RunLoop::main().runUntil([&] { return writes.idle() || askedAgain(); },
                                       realMilliseconds(quit.writesSeconds));
    const auto left = writes.underWay();
    for (const auto& write : left) foundation::console::print(std::string(AppLaunch::kWriteNotSentPrefix) + write);
    if (!left.empty() && askedAgain() && quit.tell) quit.tell(AppLaunch::kQuitHurriedLine);
}

}  // namespace

int AppLaunch::run(ui::ApplicationHost& host, const ui::LaunchOptions& options) {
    return run(host, options, AppQuit{kQuitWritesSeconds, nullptr, nullptr});
}

int AppLaunch::run(ui::ApplicationHost& host, const ui::LaunchOptions& options, const AppQuit& quit) {
    const int status = ui::Application::shared().run(parts_->delegate, options, &host);
    if (parts_->writes) finishUserDataWrites(*parts_->writes, quit);
    if (server_) {
        server_->endIdleConnections();  // the app has ended: its idle connections need not hold the stop
        server_->stop();
    }
    // The writes the stop left unanswered fail now: their completions run (and print) before the run ends, not
    // after the app's last words on the shell.
    if (parts_->writes)
        dispatch::RunLoop::main().runUntil([&writes = *parts_->writes] { return writes.idle(); },
                                           realMilliseconds(kStoppedWritesSeconds));
    return status;
}

}  // namespace orvio
