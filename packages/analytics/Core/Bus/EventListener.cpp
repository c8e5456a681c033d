/*
 * Connects the notification centre to the reporters. `make` creates the listener and subscribes
 * one observer per event name; each observer unpacks the context and passes it to
 * `reportEventToReporters`, which works on a copy of the reporter list.
 */
#include "analytics/Core/Bus/EventListener.h"

#include "analytics/Core/ABTesting/ExperimentsRegistar.h"
#include "analytics/Core/Context/AnalyticsLastContextHolder.h"

namespace analytics {

// Subscribing is a separate step after construction because `weak_from_this` yields an empty
// pointer until a `shared_ptr` owns the object. Observers set up in the constructor would never
// find their listener. The private constructor also rules out `std::make_shared`.
std::shared_ptr<EventListener> EventListener::make(std::vector<std::shared_ptr<Reporter>> reporters,
                                                   std::shared_ptr<ExperimentsGeneratorAndRegister> experimentation) {
    std::shared_ptr<EventListener> listener(new EventListener(std::move(reporters), std::move(experimentation)));
    listener->startListening();
    return listener;
}

EventListener::EventListener(std::vector<std::shared_ptr<Reporter>> reporters,
                             std::shared_ptr<ExperimentsGeneratorAndRegister> experimentation)
    : reporters_(std::move(reporters)),
      queue_(dispatch::SerialQueue::make(std::string(queueLabel))),
      experimentation_(experimentation ? std::move(experimentation) : ExperimentsRegistar::shared()) {}

void EventListener::addReporter(std::shared_ptr<Reporter> reporter) {
    std::lock_guard lock(mutex_);
    reporters_.push_back(std::move(reporter));
}

// Names are not checked for duplicates: one that occurred in two families would get two observers
// and be reported twice.
void EventListener::startListening() {
    startListening(allEventNames<Event::App>());
    startListening(allEventNames<Event::Article>());
    startListening(allEventNames<Event::Media>());
    startListening(allEventNames<Event::Screen>());
    startListening(allEventNames<Event::User>());
    startListening(allEventNames<Event::SystemLog>());
    startListening(allEventNames<Event::Collection>());
    startListening(allEventNames<Event::Module>());
    startListening(allEventNames<Event::Search>());
    startListening(allEventNames<Event::Experiment>());
    startListening(allEventNames<Event::SubjectPreferences>());
}

void EventListener::startListening(const std::vector<std::string>& eventNames) {
    for (const auto& name : eventNames) observe(name);
}

void EventListener::observe(const std::string& eventName) {
    // A strong capture would form a cycle, listener to observer to closure and back, and the
    // listener would never be released. Locking inside the closure keeps it alive until the
    // delivery is finished.
    std::weak_ptr<EventListener> weakSelf = weak_from_this();
    notificationListeners_.push_back(foundation::NotificationCenter::defaultCenter()->addObserver(
        eventName, nullptr, queue_, [weakSelf, eventName](const foundation::Notification& notification) {
            auto self = weakSelf.lock();
            if (!self) return;
            // The pointer form of `any_cast` returns null for another payload type instead of
            // throwing, so such notifications are skipped.
            const auto* context = std::any_cast<ContextDict>(&notification.userInfo);
            if (!context) return;
            self->reportEventToReporters(eventName, *context);
        }));
}

void EventListener::reportEventToReporters(const std::string& eventName, const ContextDict& context) {
    std::vector<std::shared_ptr<Reporter>> snapshot;
    {
        // The lock covers only the copy. Holding it during the reports would deadlock a reporter
        // that calls `addReporter`, as the mutex is not recursive.
        std::lock_guard lock(mutex_);
        snapshot = reporters_;
    }
    for (const auto& reporter : snapshot) reporter->report(eventName, context);
    AnalyticsLastContextHolder::sharedInstance()->updateLastListenedContext(context);
}

}  // namespace analytics
