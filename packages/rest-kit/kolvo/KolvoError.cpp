/*
 * Turns the failure variant into English text and looks one level into a wrapped failure. A nested
 * KolvoError is described by its own `errorDescription`, so the text of a chain comes from its
 * innermost error. Both visits name each alternative, so a newly added case does not compile until
 * it has a text here.
 */
#include "rest-kit/kolvo/KolvoError.h"

#include "core/Overloaded.h"

namespace restkit {

namespace {

// Both pointer alternatives may hold null; they then give a fixed text instead of being
// dereferenced.
std::string describe(const KolvoError::Wrapped& wrapped) {
    return std::visit(core::Overloaded{[](const LoaderError& e) { return e.localizedDescription(); },
                                       [](const foundation::ErrorPtr& e) {
                                           return e ? e->localizedDescription() : std::string("Unknown error");
                                       },
                                       [](const std::shared_ptr<const KolvoError>& e) {
                                           return e ? e->errorDescription() : std::string("Unknown error");
                                       }},
                      wrapped);
}

}  // namespace

// Looks one level deep only: for a general inside a general it returns the inner general. The
// pointer is borrowed and stays valid only while something still owns the wrapped error.
const KolvoError* KolvoError::wrappedKolvoError() const {
    const auto* general = as<General>();
    if (general == nullptr) return nullptr;
    const auto* inner = std::get_if<std::shared_ptr<const KolvoError>>(&general->error);
    return inner ? inner->get() : nullptr;
}

// Points into this error's own storage, so it must not outlive the error or an assignment to it.
const LoaderError* KolvoError::wrappedLoaderError() const {
    const auto* general = as<General>();
    return general ? std::get_if<LoaderError>(&general->error) : nullptr;
}

std::string KolvoError::errorDescription() const {
    return std::visit(
        core::Overloaded{
            [](const NoAuthToken& e) {
                return "No valid auth token was found.  The last call to the token endpoint produced this error: " +
                       e.authError.localizedDescription();
            },
            [](const DatasetNamespaceMismatch& e) {
                // An absent name is printed as nil inside the quotes: expected "profile" with no
                // actual name ends in `Actual: "nil"`.
                return "Dataset namespace mismatch. Expected: \"" + e.expected.value_or("nil") + "\". Actual: \"" +
                       e.actual.value_or("nil") + "\"";
            },
            [](const General& e) { return describe(e.error); },
            [](const Unknown& e) { return "Unknown error: " + e.message.value_or("No more information available"); },
            [](const DatasetDoesNotExist&) {
                // The explicit std::string matters: std::visit needs the same return type from
                // every lambda, and a bare literal would give a const char*.
                return std::string(
                    "The requested dataset doesn't exist, either because it was deleted, or hasn't yet been created.");
            },
            [](const NoUid&) { return std::string("Got nil uid from KolvoContext."); },
            [](const AccountReconsentRequired&) {
                return std::string(
                    "Token request denied because account is unauthorized, likely because reconsent is required.");
            },
            [](const UnableToRetrieveHistoryData&) { return std::string("Unable to retrieve history data"); },
            [](const UnableToRetrieveSavedData&) { return std::string("Unable to retrieve saved data"); },
        },
        value_);
}

}  // namespace restkit
