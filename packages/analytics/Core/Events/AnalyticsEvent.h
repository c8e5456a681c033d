#pragma once
// One typed event of any family, built from an event name and the family a context names.
//
//   auto e = AnalyticsEvent::event("Screen.Viewed", Event::Family::Screen);
//   if (e) if (const auto* s = e->get<Event::Screen>()) ...   // Event::Screen::Viewed
#include <optional>
#include <string_view>
#include <variant>

#include "analytics/Core/Events/Event.h"

namespace analytics {

class AnalyticsEvent {
public:
    /// Alternatives in declaration order; each enumeration type identifies its family.
    using Storage = std::variant<Event::App, Event::Screen, Event::Media, Event::Article, Event::User, Event::SystemLog,
                                 Event::LiveBlog, Event::Module, Event::Experiment, Event::PushNotification,
                                 Event::LocalNotification, Event::SubjectPreferences, Event::Collection, Event::Search,
                                 Event::SdkCacheControl>;

    /// Converts `name` with the given family's enumeration only; absent when it names no event of that family
    /// (a valid name of another family included).
    static std::optional<AnalyticsEvent> event(std::string_view name, Event::Family family);

    template <class E>
    explicit AnalyticsEvent(E event) : value_(event) {}

    const Storage& value() const { return value_; }
    template <class E>
    const E* get() const {
        return std::get_if<E>(&value_);
    }
    /// The family of the event held.
    Event::Family family() const;
    /// The event's name.
    std::string_view name() const;

private:
    Storage value_;
};

}  // namespace analytics
