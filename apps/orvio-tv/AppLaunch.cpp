#include "AppLaunch.h"

#include <malloc.h>

#include <cstdlib>
#include <optional>
#include <utility>

#include "ScreenFamilies.h"
#include "dispatch/Clock.h"
#include "foundation/Bundle.h"
#include "foundation/KeyValueStore.h"
#include "foundation/ProcessInfo.h"
#include "net/TLSTrust.h"
#include "services/Server.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "tvOS/Application/AppDelegate.h"
#include "tvOS/Application/ScreenTableScreens.h"

namespace orvio {

namespace {

/// The `local` entry of the bundle's environments file: the keys and secrets the services check.
services::Settings appLaunchLocalSettings(const JEXEnvironmentSettings& environments) {
    services::Settings settings;
    if (const auto* local = environments.entry(AppLaunch::kLocalEnvironment)) settings.values = local->values;
    return settings;
}

/// The allocator gives each new thread an arena of its own (up to eight a core), and memory freed in one stays
/// with it: the app's threads are few and mostly waiting, so two arenas keep its memory together. The
/// environment's MALLOC_ARENA_MAX, when set, stays in charge.
void capMallocArenas() {
    static const bool capped = [] {
        if (std::getenv("MALLOC_ARENA_MAX")) return false;
        return mallopt(M_ARENA_MAX, 2) == 1;
    }();
    (void)capped;
}

}  // namespace

struct AppLaunch::Parts {
    std::optional<AppEnvironment::Installation> installed;
    std::shared_ptr<AppDelegate> delegate;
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

    // The environment choice and the catalogue host go to the application-group store (the Top Shelf reads it).
    auto storage = JEXLocalStorage::shared();
    storage->setEnvironmentId(environment);
    JEXConfig::Dependencies configDependencies;
    configDependencies.localStorage = storage;
    configDependencies.environments = environments;
    configDependencies.unitTestHost = false;
    auto config = JEXConfig::make(std::move(configDependencies));
    if (auto host = config->environmentValue("catalogueHost")) {
        (void)storage->store(LocalStore::ApplicationGroup)->set("orvio-api-base-url", foundation::PlistValue(*host));
    }

    AppEnvironment appEnvironment = AppEnvironment::current();
    appEnvironment.configuration = config;
    appEnvironment.localStorage = storage;
    launch->parts_->installed.emplace(AppEnvironment::install(std::move(appEnvironment)));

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

int AppLaunch::run(ui::ApplicationHost& host, const ui::LaunchOptions& options) {
    const int status = ui::Application::shared().run(parts_->delegate, options, &host);
    if (server_) {
        server_->endIdleConnections();  // the app has ended: its idle connections need not hold the stop
        server_->stop();
    }
    return status;
}

}  // namespace orvio
