/*
 * Checks when a write starts to count as under way and that it stops counting however it ends. The
 * tests read underWay() from inside a completion, to show that the write still counts while its
 * completion runs, and again afterwards, to show that it has gone. Plain completions are run,
 * copied and dropped; counted publishers are driven through a subject and finished, failed,
 * cancelled or released.
 */
#include "shared/UserData/UserDataWrites.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "rx/PassthroughSubject.h"

namespace orvio {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Done = std::function<void(const std::string&)>;

TEST(UserDataWritesTest, ACompletionCountsFromTheCallUntilItHasRun) {
    const auto writes = UserDataWrites::make();
    std::vector<std::string> seenWhileRunning;
    Done first = writes->counted("the progress of H1 at 300 s",
                                 Done([&](const std::string&) { seenWhileRunning = writes->underWay(); }));
    // An empty completion is counted like any other; calling it does nothing but end the ticket.
    Done second = writes->counted("the watchlist's show 7 added", Done(nullptr));
    EXPECT_THAT(writes->underWay(), ElementsAre("the progress of H1 at 300 s", "the watchlist's show 7 added"));

    first("answered");
    // Still counted while it ran: whatever it prints is printed before the count says the write is over.
    EXPECT_THAT(seenWhileRunning, ElementsAre("the progress of H1 at 300 s", "the watchlist's show 7 added"));
    EXPECT_THAT(writes->underWay(), ElementsAre("the watchlist's show 7 added"));
    // Both copies hold the same ticket, so calling `copy` ends the write and the later call of
    // `second` finds the ticket's number already 0.
    Done copy = second;
    copy("failed");
    second("failed again");  // a second call of a copy counts nothing twice
    EXPECT_TRUE(writes->idle());
}

TEST(UserDataWritesTest, ACompletionDroppedUnrunEndsItsWrite) {
    const auto writes = UserDataWrites::make();
    {
        Done dropped = writes->counted("the profile Robin deleted", Done([](const std::string&) {}));
        // The copy shares the ticket, hence one write and not two below. The ticket's destructor
        // ends the write when the last of the two goes at the end of the block.
        Done copy = dropped;
        EXPECT_EQ(writes->underWay().size(), 1u);
    }
    EXPECT_TRUE(writes->idle());
}

TEST(UserDataWritesTest, EachSubscriptionOfACountedPublisherIsAWriteUntilItsSubscriberHasTheCompletion) {
    const auto writes = UserDataWrites::make();
    struct Row {
        const char* name;
        // How the subscription `handle` to the subject's publisher ends.
        void (*end)(const rx::PassthroughSubject<int, std::string>& subject, std::optional<rx::Cancellable>& handle);
    };
    const Row rows[] = {
        {"answered", [](const auto& subject, auto&) { subject.send(rx::Completion<std::string>::finished()); }},
        {"failed",
         [](const auto& subject, auto&) { subject.send(rx::Completion<std::string>::failure("service unavailable")); }},
        {"cancelled", [](const auto&, auto& handle) { handle->cancel(); }},
        {"released", [](const auto&, auto& handle) { handle.reset(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rx::PassthroughSubject<int, std::string> subject;
        const auto publisher = writes->counting("the favourite channel LIVEMAIN added", subject.publisher());
        EXPECT_TRUE(writes->idle()) << "nothing is written before a subscription";
        std::vector<int> values;
        // The marker stays in place when the subscriber gets no completion, and the check near the
        // end of the loop is then skipped.
        std::vector<std::string> seenAtCompletion{"not completed"};
        std::optional<rx::Cancellable> handle =
            publisher.sink([&](int value) { values.push_back(value); },
                           [&](const rx::Completion<std::string>&) { seenAtCompletion = writes->underWay(); });
        EXPECT_THAT(writes->underWay(), ElementsAre("the favourite channel LIVEMAIN added"));
        subject.send(1);
        EXPECT_THAT(values, ElementsAre(1));
        row.end(subject, handle);
        EXPECT_TRUE(writes->idle());
        if (seenAtCompletion != std::vector<std::string>{"not completed"})
            EXPECT_THAT(seenAtCompletion, ElementsAre("the favourite channel LIVEMAIN added"));
        // Where the write has already ended, letting go of the handle asks its ticket to end once
        // more, which must change nothing.
        handle.reset();
        EXPECT_THAT(writes->underWay(), IsEmpty());
    }
}

}  // namespace
}  // namespace orvio
