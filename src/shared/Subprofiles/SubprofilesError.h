#pragma once
// The one failure of the profile manager's operations: a user-data failure, or a failure of the profile model
// itself, each describing itself in English for the screens to show or log. Not comparable; callers switch on
// the case (`as<…>()`) or show `errorDescription()`.
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "foundation/Error.h"
#include "rest-kit/Core/LoaderError.h"
#include "rest-kit/kolvo/KolvoError.h"

namespace orvio {

/// Posted on the default notification centre by the poster card cell each time its focus changes, with the cell
/// as the object and no user information; nothing in the app observes it.
inline constexpr const char* kRailCellDidUpdateFocusNotification = "RailCellDidUpdateFocus";

class SubprofilesError {
public:
    /// What an avatar load failed with: the completion form reports the loader's error, the publisher form the
    /// platform error of its chain.
    using AvatarsLoadError = std::variant<restkit::LoaderError, foundation::ErrorPtr>;

    struct KolvoErrorCase {
        restkit::KolvoError kolvoError;
    };
    struct LinkedAccountError {
        std::string message;
    };
    struct AvatarsUnavailable {
        std::optional<AvatarsLoadError> avatarsLoadError;
    };
    struct Unknown {
        std::optional<std::string> message;
    };
    struct MainSubprofileNotDeletable {};
    using Case =
        std::variant<KolvoErrorCase, LinkedAccountError, AvatarsUnavailable, Unknown, MainSubprofileNotDeletable>;

    static SubprofilesError kolvoError(restkit::KolvoError error) {
        return SubprofilesError(KolvoErrorCase{std::move(error)});
    }
    static SubprofilesError linkedAccountError(std::string message) {
        return SubprofilesError(LinkedAccountError{std::move(message)});
    }
    static SubprofilesError avatarsUnavailable(std::optional<AvatarsLoadError> error) {
        return SubprofilesError(AvatarsUnavailable{std::move(error)});
    }
    static SubprofilesError unknown(std::optional<std::string> message) {
        return SubprofilesError(Unknown{std::move(message)});
    }
    static SubprofilesError mainSubprofileNotDeletable() { return SubprofilesError(MainSubprofileNotDeletable{}); }

    const Case& value() const { return value_; }
    template <class C>
    const C* as() const {
        return std::get_if<C>(&value_);
    }

    /// Always present; see the cases.
    std::string errorDescription() const;
    std::string localizedDescription() const { return errorDescription(); }

private:
    explicit SubprofilesError(Case value) : value_(std::move(value)) {}
    Case value_;
};

}  // namespace orvio
