#pragma once
// The words of a module event (category, label, action): a predefined name or any custom text, plus the fixed
// identifiers and event names of the notification-permission prompt.
//
//   PredefinedOrCustomName<ModuleLabel>::predefined(ModuleLabel::view_content).value();   // "view_content"
//   PredefinedOrCustomName<ModuleAction>::custom("switch").value();                     // "switch"
#include <concepts>
#include <string>
#include <string_view>
#include <variant>

#include "analytics/Core/RawTable.h"

namespace analytics {

/// The text of a predefined value. By default the raw value; a type with a text of its own specialises this.
template <class T>
struct PredefinedValueOf {
    static std::string value(T v) { return std::string(toRaw(v)); }
};

template <class T>
concept PredefinedValue = requires(T v) {
    { PredefinedValueOf<T>::value(v) } -> std::convertible_to<std::string>;
};

/// A predefined name or a custom text. No equality of its own.
template <PredefinedValue T>
class PredefinedOrCustomName {
public:
    struct Predefined {
        T name;
    };
    struct Custom {
        std::string text;
    };

    static PredefinedOrCustomName predefined(T name) { return PredefinedOrCustomName(Predefined{name}); }
    static PredefinedOrCustomName custom(std::string text) { return PredefinedOrCustomName(Custom{std::move(text)}); }

    /// The custom text unchanged, or the predefined value's text.
    std::string value() const {
        if (const auto* p = std::get_if<Predefined>(&value_)) return PredefinedValueOf<T>::value(p->name);
        return std::get<Custom>(value_).text;
    }
    const std::variant<Predefined, Custom>& kind() const { return value_; }
    const T* predefinedName() const {
        const auto* p = std::get_if<Predefined>(&value_);
        return p ? &p->name : nullptr;
    }
    const std::string* customText() const {
        const auto* c = std::get_if<Custom>(&value_);
        return c ? &c->text : nullptr;
    }

private:
    explicit PredefinedOrCustomName(std::variant<Predefined, Custom> v) : value_(std::move(v)) {}
    std::variant<Predefined, Custom> value_;
};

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

enum class ModuleAction { Display, View };

template <>
struct RawValues<ModuleCategory> {
    using C = ModuleCategory;
    static constexpr RawTable<C, 3> table{{
        {C::Module, "module", "module"},
        {C::Reconsent, "reconsent", "reconsent"},
        {C::PushNotification, "pushNotification", "pushNotification"},
    }};
};

template <>
struct RawValues<ModuleLabel> {
    using L = ModuleLabel;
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
struct RawValues<ModuleAction> {
    using A = ModuleAction;
    static constexpr RawTable<A, 2> table{{{A::Display, "display", "display"}, {A::View, "view", "view"}}};
};

/// The notification-permission prompt's identifiers, screen types, unstructured event names and button names.
struct PushNotificationEventContextConstants {
    struct contentId {
        static constexpr std::string_view permissionPromptId = "noti_permission_prompt";
    };
    struct ScreenType {
        static constexpr std::string_view permissionPromptScreenId = "noti_permission";
        static constexpr std::string_view notificationbanner = "noti_banner";
    };
    struct UnstructedEventNames {
        static constexpr std::string_view permissionPromptShown = "noti_permission_shown";
        static constexpr std::string_view allowButtonPressed = "noti_permission_allow_tapped";
        static constexpr std::string_view denyButtonPressed = "noti_permission_deny_tapped";
        static constexpr std::string_view notificationTapped = "noti_tapped";
        static constexpr std::string_view notificationReceived = "noti_received";
    };
    struct ButtonNames {
        static constexpr std::string_view allowButton = "noti_prompt_allow";
        static constexpr std::string_view denyButton = "noti_prompt_deny";
        static constexpr std::string_view notificationbanner = "noti_banner";
    };
};

}  // namespace analytics
