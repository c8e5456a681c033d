/*
 * Holds the fixed tables that describe events to the reporting side: the names to listen for, spec
 * file prefixes, hit types, action names and progress values. The lookups are overloaded on the
 * event's enumeration, so the argument's static type selects the table and the enumerator selects
 * the entry. An event without a prefix gives an empty string, which callers have to expect.
 */
#include "analytics/Core/Events/Event.h"

#include <utility>

namespace analytics {

namespace {

// Adds the names of one family at the end of the list, keeping their order.
template <class E>
void append(std::vector<std::string>& names) {
    auto family = allEventNames<E>();
    // The family list is a local copy, so its strings can be moved out instead of copied again.
    names.insert(names.end(), std::make_move_iterator(family.begin()), std::make_move_iterator(family.end()));
}

}  // namespace

// Names come out grouped by family in the order of these calls. Live blog, push notification,
// local notification and cache control events are not part of the list, so a new family is
// listened to only once it is appended here.
std::vector<std::string> listenedEventNames() {
    std::vector<std::string> names;
    append<Event::App>(names);
    append<Event::Article>(names);
    append<Event::Media>(names);
    append<Event::Screen>(names);
    append<Event::User>(names);
    append<Event::SystemLog>(names);
    append<Event::Collection>(names);
    append<Event::Module>(names);
    append<Event::Search>(names);
    append<Event::Experiment>(names);
    append<Event::SubjectPreferences>(names);
    return names;
}

// Launching is the only app event with a prefix; the others give an empty string.
std::string_view specFilePrefix(Event::App event) {
    return event == Event::App::Launched ? "AppLaunch" : "";
}

std::string_view specFilePrefix(Event::Screen event) {
    switch (event) {
        case Event::Screen::Viewed:
            return "ScreenView";
        case Event::Screen::ItemTapped:
            return "ScreenItemTapped";
    }
    return "";
}

// Only linking, unlinking and the two reconsent answers have a prefix.
std::string_view specFilePrefix(Event::User event) {
    switch (event) {
        case Event::User::LinkedDevice:
            return "Link";
        case Event::User::UnlinkedDevice:
            return "Unlink";
        case Event::User::AcceptedReconsent:
            return "AcceptReconsent";
        case Event::User::RejectedReconsent:
            return "RejectReconsent";
        // These events are named one by one instead of falling under a default, so a compiler that
        // checks enumeration switches can point out a newly added event.
        case Event::User::Created:
        case Event::User::Switched:
        case Event::User::Liked:
        case Event::User::Disliked:
        case Event::User::Enabled:
        case Event::User::Disabled:
        case Event::User::Synced:
        case Event::User::Reviewed:
        case Event::User::SendFeedback:
        case Event::User::Clicked:
        case Event::User::Added:
        case Event::User::Removed:
        case Event::User::AddIDFA:
        case Event::User::RemoveIDFA:
        case Event::User::Modify:
            break;
    }
    return "";
}

// The mapping cannot be reversed, because some events share a prefix: Played and Watch both give
// "Play", and Stopped and Complete both give "Complete".
std::string_view specFilePrefix(Event::Media event) {
    using M = Event::Media;
    switch (event) {
        case M::PlayerLoaded:
            return "Loaded";
        case M::Read:
            return "Read";
        case M::Played:
            return "Play";
        case M::Ping:
            return "Ping";
        case M::Progress:
            return "Progress";
        case M::Paused:
            return "Pause";
        case M::Stopped:
            return "Complete";
        case M::PlaybackResumed:
            return "PlaybackResumed";
        case M::Share:
            return "Share";
        case M::Seeked:
            return "Seek";
        case M::Muted:
            return "Muted";
        case M::AirplayTurnedOn:
            return "AirplayTurnedOn";
        case M::AirplayTurnedOff:
            return "AirplayTurnedOff";
        // The prefix uses the singular "Caption" while the event name has the plural, so it cannot
        // be derived from the enumerator's name.
        case M::CaptionsTurnedOn:
            return "CaptionTurnedOn";
        case M::CaptionsTurnedOff:
            return "CaptionTurnedOff";
        case M::Watch:
            return "Play";
        case M::Listen:
            return "Listen";
        case M::Complete:
            return "Complete";
        case M::ProgressPercentage:
            return "ProgressPercentage";
        case M::Add:
            return "Add";
        case M::Remove:
            return "Remove";
    }
    return "";
}

// The parameter serves only to select the overload; every search event shares one prefix.
std::string_view specFilePrefix(Event::Search) {
    return "Search";
}

std::string_view specFilePrefix(Event::Module event) {
    switch (event) {
        case Event::Module::View:
            return "ModuleView";
        case Event::Module::Interact:
            return "ModuleInteract";
    }
    // A value outside the enumerators counts as an interaction here, where the other switches over
    // events return an empty prefix.
    return "ModuleInteract";
}

GAHitType gaHit(Event::App) {
    return GAHitType::Event;
}
// The only overload that reports a screen view; the other families are sent as plain events.
GAHitType gaHit(Event::Screen) {
    return GAHitType::Screenview;
}
GAHitType gaHit(Event::User) {
    return GAHitType::Event;
}
GAHitType gaHit(Event::Media) {
    return GAHitType::Event;
}
GAHitType gaHit(Event::Search) {
    return GAHitType::Event;
}
GAHitType gaHit(Event::Module) {
    return GAHitType::Event;
}

// Gives the bare verb, while the spec prefix for the same event also names the module: View is
// "view" here and "ModuleView" there.
std::string_view actionName(Event::Module event) {
    switch (event) {
        case Event::Module::View:
            return "view";
        case Event::Module::Interact:
            return "interact";
    }
    return "interact";
}

std::string_view actionName(Event::SubjectPreferences event) {
    switch (event) {
        case Event::SubjectPreferences::Interact:
            return "interact";
        case Event::SubjectPreferences::Nudge:
            return "nudge";
    }
    // An unlisted value falls back to "nudge", whereas the module overload falls back to
    // "interact".
    return "nudge";
}

// Percentages are on a scale of 0 to 100, so the 25 percent step gives 25 and not 0.25.
double value(Event::MediaProgressAmount amount) {
    using P = Event::MediaProgressAmount;
    switch (amount) {
        case P::Progress_25Pc:
            return 25;
        case P::Progress_50Pc:
            return 50;
        case P::Progress_75Pc:
            return 75;
        case P::Progress_95Pc:
            return 95;
        case P::Progress_98Pc:
            return 98;
        case P::Progress_100Pc:
            return 100;
        // Steps measured in time have no percentage and give -1, which lies outside the scale, so
        // callers must test for it before using the result as progress.
        case P::Progress_15Sec:
        case P::Progress_30Sec:
        case P::ProgressMinuteTick:
            return -1;
    }
    return -1;
}

}  // namespace analytics
