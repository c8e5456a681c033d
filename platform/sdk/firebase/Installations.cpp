#include "firebase/Installations.h"

#include "dispatch/Queue.h"
#include "firebase/FirebaseOptions.h"

namespace firebase {
namespace {

/// The instance before the app installs one: every token request fails.
class UnconfiguredInstallations final : public Installations {
public:
    void authToken(bool, TokenCompletion completion) override {
        // Even this immediate failure goes through the main queue, so the completion does not run
        // inside the caller's own call.
        dispatch::Queue::main().async([completion = std::move(completion)] {
            if (completion) {
                completion(std::nullopt, makeError(ErrorCode::NotConfigured, "Installations are not configured."));
            }
        });
    }
    std::optional<std::string> installationID() const override { return std::nullopt; }
};

core::SingletonSlot<Installations>& installationsSlot() {
    // A function-local static is built on first use, which avoids depending on the initialization
    // order of other files.
    static core::SingletonSlot<Installations> instance(&Installations::makeUnconfigured);
    return instance;
}

}  // namespace

std::shared_ptr<Installations> Installations::makeUnconfigured() {
    return std::make_shared<UnconfiguredInstallations>();
}

std::shared_ptr<Installations> Installations::shared() {
    return installationsSlot().get();
}

core::ScopedOverride<Installations> Installations::overrideSharedForTest(std::shared_ptr<Installations> replacement) {
    return core::ScopedOverride<Installations>(installationsSlot(), std::move(replacement));
}

}  // namespace firebase
