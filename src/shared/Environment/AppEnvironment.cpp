#include "shared/Environment/AppEnvironment.h"

#include <mutex>
#include <utility>

#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "collect/Sender.h"
#include "core/Misuse.h"
#include "core/ScopedOverride.h"
#include "dispatch/Clock.h"
#include "foundation/KeyValueStore.h"
#include "foundation/NotificationCenter.h"
#include "hostedsearch/Backend.h"
#include "imagecache/ImageManager.h"
#include "net/Session.h"
#include "shared/Config/GigyaUserContextProvider.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Storage/JEXLocalStorage.h"

namespace orvio {
namespace {

// The emitter is the one seam without an accessor below this layer.
std::mutex emitterMutex;
analytics::AnalyticsEmitter& installedEmitter() {
    static analytics::AnalyticsEmitter emitter;  // the bus
    return emitter;
}

}  // namespace

AppEnvironment AppEnvironment::current() {
    AppEnvironment e;
    e.clock = dispatch::currentClock();
    e.session = net::Session::shared();
    e.standardStore = foundation::KeyValueStore::standard();
    e.groupStore = foundation::KeyValueStore::suite(JEXLocalStorage::kApplicationGroupId);
    e.notificationCenter = foundation::NotificationCenter::defaultCenter();
    e.analyticsHolder = analytics::AnalyticsLastContextHolder::sharedInstance();
    e.emitter = currentEmitter();
    e.localStorage = JEXLocalStorage::shared();
    e.configuration = JEXConfig::shared();
    e.tokens = restkit::Kolvo::tokenStore();
    e.collectSender = collect::Sender::shared();
    e.searchBackend = hostedsearch::Backend::shared();
    e.imageManager = imagecache::ImageManager::shared();
    e.account = GigyaUserContextProvider::current();
    return e;
}

analytics::AnalyticsEmitter AppEnvironment::currentEmitter() {
    std::lock_guard lock(emitterMutex);
    return installedEmitter();
}

struct AppEnvironment::Installation::Previous {
    std::shared_ptr<dispatch::Clock> clock;
    analytics::AnalyticsEmitter emitter;
    // Restored in the reverse order of installation.
    core::ScopedOverride<net::Session> session;
    core::ScopedOverride<foundation::KeyValueStore> standardStore;
    std::unique_ptr<foundation::KeyValueStore::SuiteOverride> groupStore;
    core::ScopedOverride<foundation::NotificationCenter> notificationCenter;
    core::ScopedOverride<analytics::AnalyticsLastContextHolder> analyticsHolder;
    core::ScopedOverride<JEXLocalStorage> localStorage;
    core::ScopedOverride<JEXConfig> configuration;
    core::ScopedOverride<restkit::Kolvo::TokenStore> tokens;
    core::ScopedOverride<collect::Sender> collectSender;
    core::ScopedOverride<hostedsearch::Backend> searchBackend;
    core::ScopedOverride<imagecache::ImageManager> imageManager;
    core::ScopedOverride<const GigyaUserContextProvider> account;
};

AppEnvironment::Installation::Installation(std::unique_ptr<Previous> previous) : previous_(std::move(previous)) {}
AppEnvironment::Installation::Installation(Installation&&) noexcept = default;

AppEnvironment::Installation::~Installation() {
    if (!previous_) return;
    {
        std::lock_guard lock(emitterMutex);
        installedEmitter() = previous_->emitter;
    }
    dispatch::installClock(previous_->clock);
    previous_.reset();  // the slots go back to what they held
}

AppEnvironment::Installation AppEnvironment::install(AppEnvironment e) {
    if (!e.clock || !e.session || !e.standardStore || !e.groupStore || !e.notificationCenter || !e.analyticsHolder ||
        !e.localStorage || !e.configuration || !e.tokens || !e.collectSender || !e.searchBackend || !e.imageManager ||
        !e.account) {
        core::fatal("AppEnvironment::install: every seam must be given");
    }
    auto previousClock = dispatch::currentClock();
    dispatch::installClock(e.clock);
    analytics::AnalyticsEmitter previousEmitter;
    {
        std::lock_guard lock(emitterMutex);
        previousEmitter = std::exchange(installedEmitter(), e.emitter);
    }
    auto previous = std::unique_ptr<Installation::Previous>(new Installation::Previous{
        std::move(previousClock),
        std::move(previousEmitter),
        net::Session::overrideSharedForTest(std::move(e.session)),
        foundation::KeyValueStore::overrideStandardForTest(std::move(e.standardStore)),
        foundation::KeyValueStore::overrideSuiteForTest(JEXLocalStorage::kApplicationGroupId, std::move(e.groupStore)),
        foundation::NotificationCenter::overrideDefaultForTest(std::move(e.notificationCenter)),
        analytics::AnalyticsLastContextHolder::overrideForTest(std::move(e.analyticsHolder)),
        JEXLocalStorage::overrideForTest(std::move(e.localStorage)),
        JEXConfig::overrideForTest(std::move(e.configuration)),
        restkit::Kolvo::installTokenStore(std::move(e.tokens)),
        collect::Sender::overrideSharedForTest(std::move(e.collectSender)),
        hostedsearch::Backend::overrideSharedForTest(std::move(e.searchBackend)),
        imagecache::ImageManager::overrideSharedForTest(std::move(e.imageManager)),
        GigyaUserContextProvider::overrideForTest(std::move(e.account)),
    });
    return Installation(std::move(previous));
}

}  // namespace orvio
