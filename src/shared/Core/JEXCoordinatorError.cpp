/*
 * Turns a routing failure into the sentence that closes the loading alert and the "routing failed"
 * console line.
 */
#include "shared/Core/JEXCoordinatorError.h"

namespace orvio {

std::string JEXCoordinatorError::localizedDescription() const {
    switch (kind_) {
        case Kind::unresolveableLink:
            return "unable to resolve path " + path_ + ".";
        case Kind::coordinatorInstantiation:
            return "coordinator instantiation error.";
        case Kind::navigationControllerNotFound:
            return "a navigation controller was not found.";
    }
    // Reached only if kind_ holds none of the three enumerators.
    return {};
}

}  // namespace orvio
