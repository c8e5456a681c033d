#pragma once
// Why a routing failed, and what routing hands back: the new coordinator or that failure.
#include <memory>
#include <optional>
#include <string>

#include "core/Result.h"

namespace orvio {

class JEXCoordinator;

class JEXCoordinatorError {
public:
    enum class Kind { unresolveableLink, coordinatorInstantiation, navigationControllerNotFound };

    /// The link's path resolved to no screen.
    static JEXCoordinatorError unresolveableLink(std::string path) {
        return JEXCoordinatorError(Kind::unresolveableLink, std::move(path));
    }
    /// The screen type built no coordinator.
    static JEXCoordinatorError coordinatorInstantiation() {
        return JEXCoordinatorError(Kind::coordinatorInstantiation);
    }
    /// A replacement or a push, but the routing coordinator's screen is in no navigation controller.
    static JEXCoordinatorError navigationControllerNotFound() {
        return JEXCoordinatorError(Kind::navigationControllerNotFound);
    }

    Kind kind() const { return kind_; }
    /// The unresolved path ("" for the other kinds).
    const std::string& path() const { return path_; }

    /// "unable to resolve path <path>.", "coordinator instantiation error.", "a navigation controller was not found."
    std::string localizedDescription() const;

    /// Equal when the kinds are equal and, for an unresolved link, the paths.
    friend bool operator==(const JEXCoordinatorError&, const JEXCoordinatorError&) = default;

private:
    explicit JEXCoordinatorError(Kind kind, std::string path = {}) : kind_(kind), path_(std::move(path)) {}
    Kind kind_;
    std::string path_;
};

/// The new coordinator (neither kept nor started yet), or why there is none.
using RoutingResult = core::Result<std::shared_ptr<JEXCoordinator>, JEXCoordinatorError>;

/// The alert a failed routing shows: the title, and the message that the error's description follows on a new line.
struct RoutingErrorMessage {
    std::optional<std::string> title;
    std::string message;

    /// "Loading Error" / "Something went wrong loading selection.": the alert of standard routing.
    static RoutingErrorMessage loadingError() {
        return {std::string("Loading Error"), "Something went wrong loading selection."};
    }
};

}  // namespace orvio
