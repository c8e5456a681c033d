/*
 * Stores record and log calls in one list under a mutex, so their order relative to each other is
 * kept. Errors are flattened into plain values as they arrive, with the JSON conversion the
 * recording instance uses. Readers get copies, either of the whole list or of the errors alone.
 */
#pragma once
// Crash reports for tests: keeps recorded errors (as comparable values) and log lines, in order.
#include <cstdint>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "firebase/Crashlytics.h"

namespace firebase {

// Compared by content; comparing error pointers would instead ask whether they are the same
// object.
struct RecordedError {
    std::string domain;
    std::int64_t code = 0;
    json::Object userInfo;
    friend bool operator==(const RecordedError&, const RecordedError&) = default;
};

class FakeCrashlytics final : public Crashlytics {
public:
    /// One call: a recorded error or a log line.
    using Call = std::variant<RecordedError, std::string>;

    void record(const foundation::ErrorPtr& error) override {
        if (!error) return;
        // Converted before locking, so the mutex is held just for the append.
        RecordedError recorded{error->domain(), error->code(), userInfoJson(error->userInfo())};
        std::lock_guard lock(mutex_);
        calls_.emplace_back(std::move(recorded));
    }
    void log(const std::string& text) override {
        std::lock_guard lock(mutex_);
        calls_.emplace_back(text);
    }

    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<RecordedError> errors() const {
        std::lock_guard lock(mutex_);
        std::vector<RecordedError> out;
        for (const auto& call : calls_) {
            // The pointer is null for a log line, which is skipped; errors stay in call order.
            if (const auto* e = std::get_if<RecordedError>(&call)) out.push_back(*e);
        }
        return out;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

}  // namespace firebase
