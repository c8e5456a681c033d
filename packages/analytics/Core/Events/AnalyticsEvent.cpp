/*
 * Turns an event name into a typed event of one chosen family, and gives back the family and name
 * of the event held. The family picks the enumeration used for the lookup; afterwards the type
 * stored in the variant identifies the family, so no separate tag is kept.
 */
#include "analytics/Core/Events/AnalyticsEvent.h"

namespace analytics {

namespace {

// Looks the name up in E alone and wraps the enumerator, so the variant alternative is fixed by E.
template <class E>
std::optional<AnalyticsEvent> convert(std::string_view name) {
    if (auto event = fromRaw<E>(name)) return AnalyticsEvent(*event);
    return std::nullopt;
}

}  // namespace

std::optional<AnalyticsEvent> AnalyticsEvent::event(std::string_view name, Event::Family family) {
    using F = Event::Family;
    switch (family) {
        case F::App:
            return convert<Event::App>(name);
        case F::Screen:
            return convert<Event::Screen>(name);
        case F::User:
            return convert<Event::User>(name);
        case F::Media:
            return convert<Event::Media>(name);
        case F::Article:
            return convert<Event::Article>(name);
        case F::LiveBlog:
            return convert<Event::LiveBlog>(name);
        case F::SystemLog:
            return convert<Event::SystemLog>(name);
        case F::Search:
            return convert<Event::Search>(name);
        case F::Collection:
            return convert<Event::Collection>(name);
        case F::Module:
            return convert<Event::Module>(name);
        case F::Experiment:
            return convert<Event::Experiment>(name);
        case F::SdkCacheControl:
            return convert<Event::SdkCacheControl>(name);
        case F::PushNotification:
            return convert<Event::PushNotification>(name);
        case F::LocalNotification:
            return convert<Event::LocalNotification>(name);
        case F::SubjectPreferences:
            return convert<Event::SubjectPreferences>(name);
    }
    // Reached only by a value outside the cases above, which is treated like an unknown name.
    return std::nullopt;
}

Event::Family AnalyticsEvent::family() const {
    // The lambda takes the event by value so that decltype(e) is the plain enumeration type; with
    // a reference parameter it would be a reference type.
    return std::visit([](auto e) { return eventFamily<decltype(e)>(); }, value_);
}

std::string_view AnalyticsEvent::name() const {
    return std::visit([](auto e) { return toRaw(e); }, value_);
}

}  // namespace analytics
