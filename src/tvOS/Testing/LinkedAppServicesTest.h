#pragma once
// The integration fixture of a linked device whose viewer is signed in: the app test fixture against the stand-in
// services of this process (shared/Testing/AppServicesTest.h) with the app's managers (tvOS/Testing/
// AppManagersTest.h).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "device-link/StoredLink.h"
#include "foundation/Data.h"
#include "foundation/HTTPURLResponse.h"
#include "foundation/URLRequest.h"
#include "net/Session.h"
#include "shared/Testing/AppServicesTest.h"
#include "tvOS/Testing/AppManagersTest.h"

namespace orvio::testing {

/// Against the stand-in services of this process (AppServicesTest, checking the keys of the bundle's "local"
/// environment as the app's do): a linked device whose viewer is signed in. The services link this device to the
/// family account "acct-family" (as its activation page does) and the account-link manager learns it from them; that
/// manager is also the environment's linked account. The user-data manager's user is the family's profile
/// "p-robin", for whom its requests sign in at the stand-in user-data service.
class LinkedAppServicesTest : public WithAppManagers<AppServicesTest> {
protected:
    static constexpr const char* kAccountUid = "acct-family";
    static constexpr const char* kProfileUid = "p-robin";

    static void SetUpTestSuite() {
        auto options = serviceOptions();
        if (auto environments = bundleEnvironments()) {
            if (const auto* local = environments->entry("local")) options.settings.values = local->values;
        }
        startServices(std::move(options));
    }

    void SetUp() override {
        config = makeConfiguration();
        linkAccount = JEXLinkAccountManager::make(JEXLinkAccountManager::makeService(*config, configFixture.standard),
                                                  notificationCenter);
        account = linkAccount;
        kolvo = JEXKolvoManager::make(config);
        kolvo->setUser(KolvoUser{kProfileUid, "", ""});
        WithAppManagers::SetUp();
        ASSERT_EQ(linkThisDevice(), 200);
        linkAccount->checkLinkedAccount([](const auto&) {});
        ASSERT_TRUE(runUntil([&] { return linkAccount->isLinked(); }));
        settle();
    }

private:
    /// The services' answer to linking this device (its id in the standard store) to the family's account.
    int linkThisDevice() {
        const std::string device = devicelink::deviceUUID(*configFixture.standard);
        foundation::URLRequest request(
            *foundation::URL::parse(server_->origin() + "/_control/devices/" + device + "/link"));
        request.setHTTPMethod("POST");
        request.setValue("application/json", "Content-Type");
        request.setHTTPBody(foundation::dataFromText(std::string(R"({"account":")") + kAccountUid + "\"}"));
        auto status = std::make_shared<std::atomic<int>>(-1);
        net::Session::shared()
            ->dataTask(request,
                       [status](const auto&, const net::ResponsePtr& response, const auto&) {
                           auto http = std::dynamic_pointer_cast<const foundation::HTTPURLResponse>(response);
                           status->store(http ? http->statusCode() : 0);
                       })
            ->resume();
        runUntil([&] { return status->load() >= 0; });
        return status->load();
    }
};

}  // namespace orvio::testing
