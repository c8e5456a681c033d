#pragma once
// The link-your-TV tests' fixture: the coordinator fixture (app environment on the virtual clock, key window,
// screen-coordinator table) with the app's managers, whose account-link manager is over the device-link service on
// the fake session, a fake network, a tutorial picture answered by hand, and helpers that answer the code and
// status requests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "device-link/Environment.h"
#include "device-link/LinkAccountService.h"
#include "device-link/LinkDates.h"
#include "reachability/FakePathMonitor.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Screens/LinkAccount/JEXLinkAccountCoordinator.h"
#include "tvOS/Testing/AppManagersTest.h"

namespace orvio::testing {

inline const std::string kLinkBase = "https://login.test.example/latest";

class LinkFlowFixture : public WithAppManagers<CoordinatorFixture> {
protected:
    void SetUp() override {
        auto context = std::make_shared<devicelink::LinkAccountRESTContext>(
            devicelink::Environment::custom(*foundation::URL::parse(kLinkBase))
                .restContext("DUMMYKEY0000000000000000000000000000TEST", "OrvioTest/1"));
        manager = JEXLinkAccountManager::make(
            std::make_shared<devicelink::LinkAccountService>(context, configFixture.standard), notificationCenter);
        linkAccount = manager;
        WithAppManagers::SetUp();
        routeStatus(Answer::json(404, R"({"message":"device not linked"})"));
        // Releasing a coordinator while not linked asks for one more code, which tests ignore unless they route one.
        routeCode([] { return Answer::json(503, R"({"message":"unavailable"})"); });
    }
    void TearDown() override {
        settle();
        WithAppManagers::TearDown();
    }

    /// The coordinator's seams over this fixture.
    JEXLinkAccountCoordinator::Dependencies deps() {
        JEXLinkAccountCoordinator::Dependencies d;
        d.manager = manager;
        d.loadTutorialImage = [this](std::function<void(std::optional<ui::Image>)> done) {
            ++tutorialRequests;
            tutorialDone = std::move(done);
        };
        d.makeReachability = [this] { return reachability::Reachability::make(network->monitorFactory()); };
        d.localStorage = configFixture.storage;
        d.notificationCenter = notificationCenter;
        return d;
    }

    /// Answers every code request with `answer` (replacing earlier code answers).
    void routeCode(std::function<Answer()> answer) {
        codeAnswer = std::move(answer);
        if (codeRouted) return;
        codeRouted = true;
        fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/link"); },
                    [this](const foundation::URLRequest&) {
                        ++codeRequests;
                        return codeAnswer();
                    });
    }
    void routeStatus(Answer answer) {
        statusAnswer = std::move(answer);
        if (statusRouted) return;
        statusRouted = true;
        fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/status"); },
                    [this](const foundation::URLRequest&) { return statusAnswer; });
    }
    /// A code response for `code` that expires at `expiry` (the service's clock).
    static Answer codeResponse(const std::string& code, dispatch::Date expiry,
                               const std::string& url = "www.orvio.example/activate") {
        return Answer::json(200, R"({"code":")" + code + R"(","url":")" + url + R"(","expiryAt":")" +
                                     devicelink::iso8601Full().string(expiry) + R"("})");
    }

    std::shared_ptr<JEXLinkAccountManager> manager;
    std::shared_ptr<reachability::FakeNetwork> network =
        reachability::FakeNetwork::make(reachability::FakeNetwork::wifi());
    int tutorialRequests = 0;
    std::function<void(std::optional<ui::Image>)> tutorialDone;
    int codeRequests = 0;

private:
    std::function<Answer()> codeAnswer;
    Answer statusAnswer = Answer::nothing();
    bool codeRouted = false;
    bool statusRouted = false;
};

}  // namespace orvio::testing
