/*
 * Turns the held case into text by visiting the variant with one overload per alternative, so an
 * alternative added to `Case` does not compile until it has a text here.
 */
#include "tvOS/Application/JEXKolvoInteractError.h"

namespace orvio {

std::string JEXKolvoInteractError::describe() const {
    struct Describe {
        std::string operator()(const OrvioError& e) const { return e.message; }
        std::string operator()(const General& e) const { return e.message; }
        std::string operator()(const UserNotLoggedIn&) const { return "No user is signed in"; }
        std::string operator()(const KolvoOrvioModelsNotFound&) const { return "The catalogue items were not found"; }
        std::string operator()(const Unknown&) const { return "Unknown error"; }
    };
    return std::visit(Describe{}, value_);
}

}  // namespace orvio
