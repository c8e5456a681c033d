/*
 * Supplies the fixed words for module events: three enums, each paired with a `core::RawValues`
 * table that gives its enumerators their texts, and a set of plain string constants for the
 * notification prompt. Text that is in no table can still be sent as a custom name. The constants
 * are independent of the tables, so a lookup by name does not find them.
 */
#pragma once
// The words of a module event (category, label, action): a predefined name or any custom text, plus the fixed
// identifiers and event names of the notification-permission prompt.
//
//   PredefinedOrCustomName<ModuleLabel>::predefined(ModuleLabel::view_content).value();   // "view_content"
//   PredefinedOrCustomName<ModuleAction>::custom("switch").value();                     // "switch"
#include <string_view>

#include "analytics/Core/Helpers/PredefinedOrCustomName.h"

namespace analytics {

// The texts are not derived from these spellings: `Module` becomes "module" and `PushNotification`
// becomes "pushNotification".
enum class ModuleCategory { Module, Reconsent, PushNotification };

/// Enumerators keep the exact spelling of their names.
enum class ModuleLabel {
    app_installs,
    view_content,
    audio_stream_start,
    audio_start,
    video_stream_start,
    video_start,
    add_to_watch_list,
    download,
    add_to_my_programs,
    add_to_playlist,
    add_to_streaming_service,
    screen,
    system_permission_screen,
};

// Other actions, such as a button's "click", travel as custom names.
enum class ModuleAction { Display, View };

}  // namespace analytics

// The template belongs to `core`, so `analytics` is closed before specialising it and reopened
// afterwards. The enum has to be complete by this point.
template <>
struct core::RawValues<analytics::ModuleCategory> {
    using C = analytics::ModuleCategory;
    // The row count is part of the type, so a new enumerator needs both a row and a larger count.
    // Lookups match the text exactly, case included; changing it alters what is sent and which
    // strings are recognised.
    static constexpr RawTable<C, 3> table{{
        {C::Module, "module", "module"},
        {C::Reconsent, "reconsent", "reconsent"},
        {C::PushNotification, "pushNotification", "pushNotification"},
    }};
};

template <>
struct core::RawValues<analytics::ModuleLabel> {
    using L = analytics::ModuleLabel;
    // The count 13 is also checked by `ModuleNamesTest`, so both change together.
    static constexpr RawTable<L, 13> table{{
        {L::app_installs, "app_installs", "app_installs"},
        {L::view_content, "view_content", "view_content"},
        {L::audio_stream_start, "audio_stream_start", "audio_stream_start"},
        {L::audio_start, "audio_start", "audio_start"},
        {L::video_stream_start, "video_stream_start", "video_stream_start"},
        {L::video_start, "video_start", "video_start"},
        {L::add_to_watch_list, "add_to_watch_list", "add_to_watch_list"},
        {L::download, "download", "download"},
        {L::add_to_my_programs, "add_to_my_programs", "add_to_my_programs"},
        {L::add_to_playlist, "add_to_playlist", "add_to_playlist"},
        {L::add_to_streaming_service, "add_to_streaming_service", "add_to_streaming_service"},
        {L::screen, "screen", "screen"},
        {L::system_permission_screen, "system_permission_screen", "system_permission_screen"},
    }};
};

template <>
struct core::RawValues<analytics::ModuleAction> {
    using A = analytics::ModuleAction;
    // An interacted element whose action is "view" still yields a custom name, not `View`,
    // although the texts are equal.
    static constexpr RawTable<A, 2> table{{{A::Display, "display", "display"}, {A::View, "view", "view"}}};
};

namespace analytics {

/// The notification-permission prompt's identifiers, screen types, unstructured event names and button names.
struct PushNotificationEventContextConstants {
    struct contentId {
        static constexpr std::string_view permissionPromptId = "noti_permission_prompt";
    };
    struct ScreenType {
        static constexpr std::string_view permissionPromptScreenId = "noti_permission";
        // The same text as `ButtonNames::notificationbanner`; they are separate constants, so
        // changing one leaves the other as it was.
        static constexpr std::string_view notificationbanner = "noti_banner";
    };
    struct UnstructedEventNames {
        static constexpr std::string_view permissionPromptShown = "noti_permission_shown";
        static constexpr std::string_view allowButtonPressed = "noti_permission_allow_tapped";
        static constexpr std::string_view denyButtonPressed = "noti_permission_deny_tapped";
        static constexpr std::string_view notificationTapped = "noti_tapped";
        static constexpr std::string_view notificationReceived = "noti_received";
    };
    // These differ from the event names for the same buttons: allowing is "noti_prompt_allow" here
    // but "noti_permission_allow_tapped" as an event, so the two groups are not interchangeable.
    struct ButtonNames {
        static constexpr std::string_view allowButton = "noti_prompt_allow";
        static constexpr std::string_view denyButton = "noti_prompt_deny";
        static constexpr std::string_view notificationbanner = "noti_banner";
    };
};

}  // namespace analytics
