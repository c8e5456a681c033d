// Fire-and-forget requests paced through a session: at most so many under way, the rest sent in order as those end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/URLError.h"
#include "net/FakeSession.h"
#include "net/PacedSender.h"
#include "net/Session.h"
#include "testing/MainLoopTest.h"

namespace net {
namespace {

using Answer = FakeSession::Answer;

// Numbers the posts in their paths, so that a list of paths shows which requests went out and in
// what order.
class PacedSenderTest : public testing_support::MainLoopTest {
protected:
    static foundation::URLRequest post(int n) {
        foundation::URLRequest request(*foundation::URL::parse("https://sdk.test/rec/" + std::to_string(n)));
        request.setHTTPMethod("POST");
        return request;
    }
    std::vector<std::string> pendingPaths() const {
        std::vector<std::string> paths;
        for (const auto& p : session_->pending()) paths.push_back(p.request.url().path());
        return paths;
    }

    std::shared_ptr<FakeSession> session_ = FakeSession::make();
};

TEST_F(PacedSenderTest, AtMostSoManyUnderWayTheRestSentInOrderAsEachEndsNoneLost) {
    // Held requests stay pending until the test ends them, so the test decides when a slot comes
    // free.
    session_->setHoldMode(true);
    auto sender = PacedSender::make(session_, 3);
    // Eight sends against a limit of three: 0 to 2 take the slots, 3 to 7 wait in the queue.
    for (int n = 0; n < 8; ++n) sender->send(post(n));
    settle();
    EXPECT_EQ(pendingPaths(), (std::vector<std::string>{"/rec/0", "/rec/1", "/rec/2"}));
    // However one ends, the next waiting goes; the sender may go first, the requests still go.
    sender.reset();
    // The completion callbacks of the held tasks now keep the sender alive. Index 1 is /rec/1; its
    // slot goes to /rec/3.
    session_->respond(session_->pending()[1].id, Answer::status(204));
    settle();
    EXPECT_EQ(pendingPaths(), (std::vector<std::string>{"/rec/0", "/rec/2", "/rec/3"}));
    // Both ids are read before either request ends, because ending one takes it out of pending()
    // and shifts the indexes.
    const auto first = session_->pending()[0].id;
    const auto second = session_->pending()[1].id;
    session_->fail(first, foundation::URLErrorCode::NetworkConnectionLost);
    session_->timeOut(second);
    settle();
    EXPECT_EQ(pendingPaths(), (std::vector<std::string>{"/rec/3", "/rec/4", "/rec/5"}));
    // Five requests are left here, three pending and two waiting, so five rounds are enough; the
    // bound of ten stops the loop if the session never drains.
    for (int round = 0; round < 10 && !session_->pending().empty(); ++round) {
        session_->respond(session_->pending()[0].id, Answer::status(500));
        settle();
        EXPECT_LE(session_->pending().size(), 3u);
    }
    // requests() still lists those that have ended, so a lost, repeated or reordered request would
    // show here.
    std::vector<std::string> sent;
    for (const auto& request : session_->requests()) sent.push_back(request.url().path());
    EXPECT_EQ(sent, (std::vector<std::string>{"/rec/0", "/rec/1", "/rec/2", "/rec/3", "/rec/4", "/rec/5", "/rec/6",
                                              "/rec/7"}));
}

TEST_F(PacedSenderTest, WithNothingUnderWayARequestGoesAtOnce) {
    session_->setHoldMode(true);
    auto sender = PacedSender::make(session_, 1);
    sender->send(post(0));
    settle();
    ASSERT_EQ(session_->pending().size(), 1u);
    // Nothing waits when this one ends, so ended() lowers the count to 0. Were the slot kept, the
    // next send would queue with no completion left to send it.
    session_->respond(session_->pending()[0].id, Answer::status(204));
    settle();
    sender->send(post(1));
    settle();
    EXPECT_EQ(pendingPaths(), std::vector<std::string>{"/rec/1"});
    session_->respond(session_->pending()[0].id, Answer::status(204));
    settle();
}

TEST_F(PacedSenderTest, ASendAfterTheWaitingOnesWentOutStillWaitsItsTurn) {
    // The request that went out when one ended is under way too: a send that comes after it, at a limit of one,
    // waits for it rather than going beside it.
    session_->setHoldMode(true);
    auto sender = PacedSender::make(session_, 1);
    sender->send(post(0));
    sender->send(post(1));
    settle();
    ASSERT_EQ(pendingPaths(), std::vector<std::string>{"/rec/0"});
    session_->respond(session_->pending()[0].id, Answer::status(204));
    settle();
    ASSERT_EQ(pendingPaths(), std::vector<std::string>{"/rec/1"});
    // /rec/1 took over the slot of /rec/0, so the count is still 1 and /rec/2 has to queue. Had
    // ended() lowered the count while sending /rec/1, both would be pending here.
    sender->send(post(2));
    settle();
    EXPECT_EQ(pendingPaths(), std::vector<std::string>{"/rec/1"});
    session_->respond(session_->pending()[0].id, Answer::status(204));
    settle();
    EXPECT_EQ(pendingPaths(), std::vector<std::string>{"/rec/2"});
    session_->respond(session_->pending()[0].id, Answer::status(204));
    settle();
    EXPECT_TRUE(session_->pending().empty());
    EXPECT_EQ(session_->requests().size(), 3u);
}

}  // namespace
}  // namespace net
