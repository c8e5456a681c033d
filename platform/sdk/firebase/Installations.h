#pragma once
// Installations: an identifier for this installation of the app and short-lived auth tokens for it. Tokens are
// secrets: they are handed to the caller and to the requests that need them, never logged or put in errors.
//
// The process has one installed instance (`shared()`); until the app installs a RestInstallations, token
// requests fail with "not configured". Tests install a FakeInstallations.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/ScopedOverride.h"
#include "foundation/Error.h"

namespace firebase {

/// The token, or an error; exactly one of them is set.
using TokenCompletion = std::function<void(const std::optional<std::string>& token, const foundation::ErrorPtr& error)>;

class Installations {
public:
    virtual ~Installations() = default;

    static std::shared_ptr<Installations> shared();
    /// The instance until the app installs one: every token request fails.
    static std::shared_ptr<Installations> makeUnconfigured();
    [[nodiscard]] static core::ScopedOverride<Installations> overrideSharedForTest(
        std::shared_ptr<Installations> replacement);

    /// A valid auth token; with `forceRefresh` a new one even when the current one is still valid. The
    /// completion runs once, on the main queue.
    virtual void authToken(bool forceRefresh, TokenCompletion completion) = 0;
    /// The installation identifier once it has been registered.
    virtual std::optional<std::string> installationID() const = 0;
};

}  // namespace firebase
