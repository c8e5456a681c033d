#pragma once
// The app fixture against the stand-in services running in this process: one server for the suite (started with
// `serviceOptions()` unless the suite starts its own), its state reset before each test, the process's real URL
// session, and a configuration whose "local" environment points at the server.
//
//     class WatchlistIntegrationTest : public orvio::testing::AppServicesTest {};
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dispatch/Clock.h"
#include "net/Session.h"
#include "services/Options.h"
#include "services/Server.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Testing/AppTest.h"
#include "shared/Testing/ConfigTestSupport.h"
#include "testing/LocalServices.h"
#include "testing/TestPaths.h"

namespace orvio::testing {

class AppServicesTest : public AppTest {
protected:
    /// The suite's options: the fixtures, a fixed seed, and the process's clock as the services' clock.
    static services::Options serviceOptions() {
        services::Options options;
        options.fixtures = ::orvio::testing::servicesFixturesDir();
        options.seed = 7;
        options.clock = [] { return dispatch::now().timeIntervalSince1970(); };
        return options;
    }
    static void startServices(services::Options options) {
        server_ = testing_support::startLocalServices(std::move(options));
        ASSERT_NE(server_, nullptr);
    }
    static void SetUpTestSuite() { startServices(serviceOptions()); }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        ASSERT_NE(server_, nullptr);
        server_->control().reset();
        session = net::Session::shared();  // the real one, to the local services
        AppTest::SetUp();
    }

    std::shared_ptr<JEXConfig> makeConfiguration() override {
        configFixture.storage->setEnvironmentId("local");
        JEXConfig::Dependencies d;
        d.localStorage = configFixture.storage;
        d.unitTestHost = true;
        d.environments = bundleEnvironments(server_->origin());
        d.userAgent = [] { return std::string("OrvioTV/1.0"); };
        return JEXConfig::make(std::move(d));
    }

    static inline testing_support::LocalServicesPtr server_;
};

}  // namespace orvio::testing
