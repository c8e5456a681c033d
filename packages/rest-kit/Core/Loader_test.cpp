#include "rest-kit/Core/Loader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "net/FakeSession.h"
#include "rest-kit/Core/NetworkServiceble.h"
#include "rest-kit/Core/TestSupport.h"
#include "testing/MainLoopTest.h"

namespace restkit {
namespace {

using testing::StubSession;
using Outcome = core::Result<int, LoaderError>;

class LoaderTest : public testing_support::MainLoopTest {
protected:
    std::shared_ptr<Loader<int>> make(std::optional<dispatch::Queue> queue = std::nullopt) {
        auto service =
            NetworkServiceble::make(foundation::URLRequest(testing::url("https://api.example/n")), stub, nullptr);
        return Loader<int>::make(service, std::move(queue));
    }
    static Loader<int>::DecodeStep decodeInt() {
        return [](const foundation::Data& data) { return JSONDecoder().decode<int>(data); };
    }
    Loader<int>::Completion record() {
        return [box = box](const Outcome& o) { box->put(o); };
    }

    std::shared_ptr<StubSession> stub = std::make_shared<StubSession>();
    std::shared_ptr<testing::Box<Outcome>> box = std::make_shared<testing::Box<Outcome>>();
};

TEST_F(LoaderTest, CancelBeforeTheWorkStartsDropsTheLoadAndFreesTheLoader) {
    dispatch::ManualQueue queue;
    auto loader = make(queue.queue());
    loader->load(decodeInt(), record());
    EXPECT_TRUE(loader->isBusy());
    loader->cancel();
    EXPECT_FALSE(loader->isBusy());
    queue.drain();
    EXPECT_TRUE(stub->requests().empty());

    // The loader takes the next load.
    loader->load(decodeInt(), record());
    queue.drain();
    ASSERT_EQ(stub->requests().size(), 1u);
    stub->answer(foundation::dataFromText("5"), StubSession::http(200), nullptr);
    ASSERT_EQ(box->count(), 1u);
    EXPECT_EQ(*box->at(0), 5);
}

TEST_F(LoaderTest, CancelAfterTheRequestWentOutLeavesTheLoadToComplete) {
    dispatch::ManualQueue queue;
    auto loader = make(queue.queue());
    loader->load(decodeInt(), record());
    queue.drain();
    loader->cancel();
    EXPECT_TRUE(loader->isBusy());
    loader->load(decodeInt(), record());  // still one at a time
    queue.drain();
    EXPECT_EQ(stub->requests().size(), 1u);
    stub->answer(foundation::dataFromText("1"), StubSession::http(200), nullptr);
    EXPECT_FALSE(loader->isBusy());
    EXPECT_EQ(box->count(), 1u);
}

TEST_F(LoaderTest, ConcurrentLoadsFromManyThreadsAcceptExactlyOne) {
    dispatch::ManualQueue queue;
    auto loader = make(queue.queue());
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            for (int k = 0; k < 50; ++k) {
                loader->load(decodeInt(), record());
                (void)loader->isBusy();
            }
        });
    }
    go = true;
    for (auto& t : threads) t.join();
    queue.drain();
    EXPECT_EQ(stub->requests().size(), 1u);
}

// Loads and cancels from one thread while the loader's own queue starts the loads and the session's callback
// thread finishes them: the generation decides which load an answer or a start belongs to, under the loader's
// lock (without it the race detector reports this test). Every load is either dropped before its request or
// completes exactly once.
TEST_F(LoaderTest, LoadsCancelledWhileTheirQueueStartsThemAreDroppedOrCompleteOnce) {
    auto fake = net::FakeSession::make();
    fake->route([](const foundation::URLRequest&) { return true; }, net::FakeSession::Answer::json(200, "7"));
    auto service = NetworkServiceble::make(foundation::URLRequest(testing::url("https://api.example/n")),
                                           NetworkSession::over(fake), nullptr);
    auto loader = Loader<int>::make(service);  // a real serial queue of its own
    std::atomic<int> completions{0};
    auto count = [&](const Outcome& o) {
        EXPECT_EQ(o.value_or(0), 7);
        ++completions;
    };
    std::thread caller([&] {
        for (int i = 0; i < 200; ++i) {
            loader->load(decodeInt(), count);
            if (i % 2 == 0) loader->cancel();
            (void)loader->isBusy();
        }
    });
    caller.join();
    ASSERT_TRUE(runUntil([&] { return !loader->isBusy(); }));
    loader->load(decodeInt(), count);  // the loader is idle again and takes the next load
    ASSERT_TRUE(runUntil([&] { return !loader->isBusy(); }));
    ASSERT_TRUE(settle());
    EXPECT_GE(fake->requestCount(), 1u);
    EXPECT_EQ(static_cast<std::size_t>(completions.load()), fake->requestCount());
}

TEST_F(LoaderTest, AFailureWhileTheLoaderIsGoneStillCompletesButASuccessDoesNot) {
    dispatch::ManualQueue queue;
    // The test keeps the service, so answers reach the loaders' continuations after the loaders are gone.
    auto service =
        NetworkServiceble::make(foundation::URLRequest(testing::url("https://api.example/n")), stub, nullptr);
    {
        auto failing = Loader<int>::make(service, queue.queue());
        failing->load(decodeInt(), record());
        auto succeeding = Loader<int>::make(service, queue.queue());
        succeeding->load(decodeInt(), record());
        queue.drain();
    }
    ASSERT_EQ(stub->requests().size(), 2u);
    stub->answer(std::nullopt, StubSession::http(500), nullptr);
    stub->answer(foundation::dataFromText("3"), StubSession::http(200), nullptr);
    ASSERT_EQ(box->count(), 1u);
    ASSERT_FALSE(box->at(0).has_value());
    EXPECT_NE(box->at(0).error().as<LoaderError::ServerError>(), nullptr);
}

}  // namespace
}  // namespace restkit
