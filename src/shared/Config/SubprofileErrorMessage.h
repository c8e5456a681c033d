/*
 * Keeps compile-time title and message pairs for an empty profile name and a missing year of
 * birth; there is no state to instantiate.
 */
#pragma once
// The texts of the profile-entry alerts.

namespace orvio {

struct SubprofileErrorMessage {
    static constexpr const char* profileNameErrorTitle = "Uh oh!";
    static constexpr const char* profileNameErrorMessage = "Please enter a profile name with at least ONE character.";
    static constexpr const char* yobErrorTitle = "Uh oh!";
    static constexpr const char* yobErrorMessage = "Please enter child\u2019s year of birth to continue, E.g. 2016.";
};

}  // namespace orvio
