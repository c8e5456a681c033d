#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace dispatch {

/// A unit of work that can be cancelled before it starts. Once started it runs to the end; cancelled before,
/// it never runs. Copies share the same item.
class WorkItem {
public:
    explicit WorkItem(std::function<void()> fn);

    /// Runs the work inline (unless cancelled).
    void perform() const;
    void cancel() const;
    bool isCancelled() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace dispatch
