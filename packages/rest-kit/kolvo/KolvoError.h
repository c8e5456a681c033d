#pragma once
// The one failure of every user-data operation, with its English description.
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "foundation/Error.h"
#include "rest-kit/Core/LoaderError.h"

namespace restkit {

class KolvoError {
public:
    /// What `general` wraps: a loader error, a platform error (a publisher chain's own failure), or another
    /// KolvoError.
    using Wrapped = std::variant<LoaderError, foundation::ErrorPtr, std::shared_ptr<const KolvoError>>;

    struct NoAuthToken {
        LoaderError authError;  ///< the failure of the last token request
    };
    struct DatasetNamespaceMismatch {
        std::optional<std::string> expected;
        std::optional<std::string> actual;
    };
    struct General {
        Wrapped error;
    };
    struct Unknown {
        std::optional<std::string> message;
    };
    struct DatasetDoesNotExist {};
    struct NoUid {};
    struct AccountReconsentRequired {};
    struct UnableToRetrieveHistoryData {};
    struct UnableToRetrieveSavedData {};
    using Case = std::variant<NoAuthToken, DatasetNamespaceMismatch, General, Unknown, DatasetDoesNotExist, NoUid,
                              AccountReconsentRequired, UnableToRetrieveHistoryData, UnableToRetrieveSavedData>;

    KolvoError(Case value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)

    static KolvoError noAuthToken(LoaderError authError) { return Case(NoAuthToken{std::move(authError)}); }
    static KolvoError datasetNamespaceMismatch(std::optional<std::string> expected, std::optional<std::string> actual) {
        return Case(DatasetNamespaceMismatch{std::move(expected), std::move(actual)});
    }
    static KolvoError general(LoaderError error) { return Case(General{Wrapped(std::move(error))}); }
    static KolvoError general(foundation::ErrorPtr error) { return Case(General{Wrapped(std::move(error))}); }
    static KolvoError general(const KolvoError& error) {
        return Case(General{Wrapped(std::make_shared<const KolvoError>(error))});
    }
    static KolvoError unknown(std::optional<std::string> message) { return Case(Unknown{std::move(message)}); }
    static KolvoError datasetDoesNotExist() { return Case(DatasetDoesNotExist{}); }
    static KolvoError noUid() { return Case(NoUid{}); }
    static KolvoError accountReconsentRequired() { return Case(AccountReconsentRequired{}); }
    static KolvoError unableToRetrieveHistoryData() { return Case(UnableToRetrieveHistoryData{}); }
    static KolvoError unableToRetrieveSavedData() { return Case(UnableToRetrieveSavedData{}); }

    const Case& value() const { return value_; }
    template <class C>
    const C* as() const {
        return std::get_if<C>(&value_);
    }
    /// The KolvoError inside `general`, if that is what it wraps.
    const KolvoError* wrappedKolvoError() const;
    /// The loader error inside `general`, if that is what it wraps.
    const LoaderError* wrappedLoaderError() const;

    /// Never empty; see the cases. Tokens never appear in it.
    std::string errorDescription() const;
    std::string localizedDescription() const { return errorDescription(); }

private:
    Case value_;
};

}  // namespace restkit
