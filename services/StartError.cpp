/*
 * Turns a start failure into readable text: a prefix chosen by its kind, followed by the stored
 * message.
 */
#include "services/Options.h"

namespace orvio::services {

std::string StartError::description() const {
    switch (kind) {
        case Kind::fixtures:
            return "fixture error: " + message;
        case Kind::settings:
            return "settings error: " + message;
        case Kind::certificate:
            return "certificate error: " + message;
        case Kind::portTaken:
            return "port taken: " + message;
        case Kind::bind:
            return "cannot listen: " + message;
    }
    // Reached only by a kind that has no case above.
    return message;
}

}  // namespace orvio::services
