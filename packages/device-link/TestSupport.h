#pragma once
// Shared by the device-link tests: a box for results that arrive on other threads, and a fixture with the fake
// session installed as the shared session and an in-memory standard store.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device-link/Environment.h"
#include "device-link/LinkAccountService.h"
#include "dispatch/Queue.h"
#include "foundation/KeyValueStore.h"
#include "foundation/ProcessInfo.h"
#include "net/FakeSession.h"
#include "rest-kit/Core/TestSupport.h"
#include "testing/MainLoopTest.h"

namespace devicelink::testing {

/// A key that has the form of a login API key and means nothing.
inline const std::string kDummyApiKey = "DUMMYKEY0000000000000000000000000000TEST";
inline const std::string kBase = "https://login.test.example/latest";

/// Values delivered from other threads, with the thread each came on.
using restkit::testing::Box;

inline foundation::URL url(std::string_view text) {
    auto parsed = foundation::URL::parse(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(*foundation::URL::parse("https://invalid.example"));
}

inline std::string bodyText(const foundation::URLRequest& request) {
    const auto& body = request.httpBody();
    return body ? std::string(body->begin(), body->end()) : std::string("<none>");
}

class FakeSessionTest : public testing_support::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        fake = net::FakeSession::make();
        sessionOverride_.emplace(net::Session::overrideSharedForTest(fake));
        auto info = foundation::ProcessInfo::make();
        foundation::DeviceIdentity identity;
        identity.name = "Living Room";
        info->setDeviceIdentity(identity);
        processOverride_.emplace(foundation::ProcessInfo::overrideForTest(info));
    }
    void TearDown() override {
        settle();
        processOverride_.reset();
        sessionOverride_.reset();
        MainLoopTest::TearDown();
    }

    /// Waits (main loop, real-time bound) until the box holds n values.
    template <class T>
    bool waitFor(const Box<T>& box, std::size_t n = 1) {
        return runUntil([&] { return box.count() >= n; });
    }

    std::shared_ptr<net::FakeSession> fake;
    std::shared_ptr<foundation::KeyValueStore> store = foundation::KeyValueStore::inMemory();
    LinkAccountService service{std::make_shared<LinkAccountRESTContext>(
                                   Environment::custom(url(kBase)).restContext(kDummyApiKey, "OrvioTest/1")),
                               store};

private:
    std::optional<core::ScopedOverride<net::Session>> sessionOverride_;
    std::optional<core::ScopedOverride<foundation::ProcessInfo>> processOverride_;
};

}  // namespace devicelink::testing
