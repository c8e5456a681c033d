/*
 * Turns a profile failure into one English text by visiting the stored case. A user-data failure
 * describes itself, an avatar failure adds the description of what the load reported, and a
 * missing cause or message falls back to one shared text.
 */
#include "shared/Subprofiles/SubprofilesError.h"

#include "core/Overloaded.h"

namespace orvio {
namespace {

constexpr const char* kNoMoreInformation = "No more information available";

std::string describe(const SubprofilesError::AvatarsLoadError& error) {
    return std::visit(core::Overloaded{[](const restkit::LoaderError& e) { return e.localizedDescription(); },
                                       [](const foundation::ErrorPtr& e) {
                                           // A null error pointer gets the fallback text instead
                                           // of being dereferenced.
                                           return e ? e->localizedDescription() : std::string(kNoMoreInformation);
                                       }},
                      error);
}

}  // namespace

// The visitor has no catch-all, so a case added to the variant will not compile until it is
// described here.
std::string SubprofilesError::errorDescription() const {
    return std::visit(
        core::Overloaded{
            [](const KolvoErrorCase& e) { return e.kolvoError.errorDescription(); },
            [](const LinkedAccountError& e) { return "Linked account error: " + e.message; },
            [](const AvatarsUnavailable& e) {
                return "No available avatars: " +
                       (e.avatarsLoadError ? describe(*e.avatarsLoadError) : std::string(kNoMoreInformation));
            },
            [](const Unknown& e) { return "Unknown error: " + e.message.value_or(kNoMoreInformation); },
            [](const MainSubprofileNotDeletable&) { return std::string("The main subprofile cannot be deleted"); },
        },
        value_);
}

}  // namespace orvio
