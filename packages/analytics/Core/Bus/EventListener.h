#pragma once
// The listener of the event bus. At construction it observes, on the default notification centre, every event
// name of the eleven families it handles (app, article, media, screen, user, system log, collection, module,
// search, experiment, subject preferences). Each observed notification whose user info is a `ContextDict` is
// handed to every registered reporter in registration order, then recorded as the last listened context.
//
// Delivery runs on the listener's serial queue "Analytics.EventListener.Queue": one event at a time, in posting
// order, never on the emitting thread. Reporters therefore never see two events at once. The reporter list is
// guarded, so `addReporter` is safe at any time; a reporter added while an event is being delivered receives
// the events whose delivery starts afterwards.
//
// Releasing the listener removes its observers: later events reach nobody.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analytics/Core/ABTesting/ExperimentsRegister.h"
#include "analytics/Core/Bus/Reporter.h"
#include "dispatch/Queue.h"
#include "foundation/NotificationCenter.h"

namespace analytics {

class EventListener : public std::enable_shared_from_this<EventListener> {
public:
    static constexpr std::string_view queueLabel = "Analytics.EventListener.Queue";

    /// Subscribed on return. Without an experiments register the shared one is kept (and never consulted).
    static std::shared_ptr<EventListener> make(
        std::vector<std::shared_ptr<Reporter>> reporters,
        std::shared_ptr<ExperimentsGeneratorAndRegister> experimentation = nullptr);

    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;

    void addReporter(std::shared_ptr<Reporter> reporter);

    /// The delivery queue (tests wait on it).
    const dispatch::Queue& queue() const { return queue_; }
    const std::shared_ptr<ExperimentsGeneratorAndRegister>& experimentation() const { return experimentation_; }
    std::size_t observedEventCount() const { return notificationListeners_.size(); }

private:
    EventListener(std::vector<std::shared_ptr<Reporter>> reporters,
                  std::shared_ptr<ExperimentsGeneratorAndRegister> experimentation);
    void startListening();
    void startListening(const std::vector<std::string>& eventNames);
    void observe(const std::string& eventName);
    void reportEventToReporters(const std::string& eventName, const ContextDict& context);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Reporter>> reporters_;
    dispatch::Queue queue_;
    std::shared_ptr<ExperimentsGeneratorAndRegister> experimentation_;
    std::vector<foundation::NotificationObserver> notificationListeners_;  // last: removed first
};

}  // namespace analytics
