#pragma once
// The user-data writes under way: the viewer's progress, watchlist, history, favourite channels and profiles, each
// counted from the moment it is asked for until its completion has run (or its completion is dropped unrun), so that
// quitting can let those under way finish before the services stop. One registry for the app, held by every manager
// that writes the viewer's data (the profiles here, the other user data above this layer). Safe from any thread.
//
//   auto writes = orvio::UserDataWrites::make();
//   auto done = writes->counted("the profile Robin deleted", std::move(completion));   // a completion
//   auto publisher = writes->counting("the favourite channel LIVEMAIN added", write);  // a publisher's write
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "rx/Publisher.h"

namespace orvio {

class UserDataWrites : public std::enable_shared_from_this<UserDataWrites> {
public:
    static std::shared_ptr<UserDataWrites> make();

    /// One write under way, until `end()` or until the last copy of its handle goes.
    class Ticket {
    public:
        ~Ticket() { end(); }
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        /// The write is over (answered, failed, cancelled); later calls do nothing.
        void end();

    private:
        friend class UserDataWrites;
        Ticket(std::weak_ptr<UserDataWrites> writes, std::uint64_t number)
            : writes_(std::move(writes)), number_(number) {}
        std::weak_ptr<UserDataWrites> writes_;
        std::atomic<std::uint64_t> number_;  // 0 once ended (the completion and a cancel may race)
    };

    /// Counts the write `what` ("the progress of HRBL0301 at 300 s") as under way until its ticket ends.
    std::shared_ptr<Ticket> begin(std::string what);

    /// `completion`, counted as the write `what` from now until it has run; a copy dropped unrun ends it too.
    template <class... Args>
    std::function<void(Args...)> counted(std::string what, std::function<void(Args...)> completion) {
        return [ticket = begin(std::move(what)), completion = std::move(completion)](Args... args) {
            if (completion) completion(std::forward<Args>(args)...);
            ticket->end();
        };
    }

    /// `write`, each subscription to it counted as the write `what` until its subscriber has taken the completion,
    /// or until the subscription is cancelled or released.
    template <class T, class E>
    rx::Publisher<T, E> counting(std::string what, rx::Publisher<T, E> write) {
        return rx::Publisher<T, E>(
            [writes = weak_from_this(), what = std::move(what), write = std::move(write)](rx::Subscriber<T, E> down) {
                const auto self = writes.lock();
                std::shared_ptr<Ticket> ticket = self ? self->begin(what) : nullptr;
                auto subscription =
                    write.subscribe(rx::detail::makeObserver<T, E>([down](const T& value) { down->receive(value); },
                                                                   [down, ticket](const rx::Completion<E>& completion) {
                                                                       down->complete(completion);
                                                                       if (ticket) ticket->end();
                                                                   }));
                return rx::Cancellable::make([subscription = std::move(subscription), ticket]() mutable {
                    subscription.cancel();
                    if (ticket) ticket->end();
                });
            });
    }

    /// The writes under way, oldest first, each in words.
    std::vector<std::string> underWay() const;
    bool idle() const;

private:
    UserDataWrites() = default;
    void end(std::uint64_t number);

    mutable std::mutex mutex_;
    std::uint64_t next_ = 1;
    std::map<std::uint64_t, std::string> underWay_;
};

}  // namespace orvio
