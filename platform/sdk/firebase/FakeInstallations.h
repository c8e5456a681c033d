#pragma once
// Installations for tests: answers token requests on the main queue with the scripted token or error, and keeps
// the forceRefresh flag of every request.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/Queue.h"
#include "firebase/FirebaseOptions.h"
#include "firebase/Installations.h"

namespace firebase {

class FakeInstallations final : public Installations {
public:
    /// Answers with this token (and reports `installationId` once it has answered).
    void setToken(std::string token, std::string installationId = "fake-installation-id") {
        std::lock_guard lock(mutex_);
        token_ = std::move(token);
        installationId_ = std::move(installationId);
        error_ = nullptr;
    }
    /// Answers with this error.
    void setError(foundation::ErrorPtr error) {
        std::lock_guard lock(mutex_);
        error_ = std::move(error);
        token_.reset();
    }

    void authToken(bool forceRefresh, TokenCompletion completion) override {
        std::optional<std::string> token;
        foundation::ErrorPtr error;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(forceRefresh);
            token = token_;
            error = error_;
            if (token) answered_ = true;
            if (!token && !error) {
                error = makeError(ErrorCode::NotConfigured, "No token was scripted.");
            }
        }
        dispatch::Queue::main().async([completion = std::move(completion), token, error] {
            if (completion) completion(token, error);
        });
    }

    std::optional<std::string> installationID() const override {
        std::lock_guard lock(mutex_);
        if (!answered_) return std::nullopt;
        return installationId_;
    }

    /// The forceRefresh flag of each request, in order.
    std::vector<bool> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<std::string> token_;
    std::string installationId_;
    foundation::ErrorPtr error_;
    bool answered_ = false;
    std::vector<bool> requests_;
};

}  // namespace firebase
