#pragma once
// Crash reports: non-fatal errors (domain, code, user info) and breadcrumb log lines. The process has one
// installed instance: by default it keeps nothing, until the app installs a RecordingCrashlytics or a test a
// FakeCrashlytics. Safe from any thread.
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/ScopedOverride.h"
#include "foundation/Error.h"
#include "foundation/URL.h"
#include "json/Value.h"
#include "net/Session.h"

namespace firebase {

class Crashlytics {
public:
    virtual ~Crashlytics() = default;

    static std::shared_ptr<Crashlytics> shared();
    /// The instance until the app installs one: records and logs nothing.
    static std::shared_ptr<Crashlytics> makeSilent();
    [[nodiscard]] static core::ScopedOverride<Crashlytics> overrideSharedForTest(
        std::shared_ptr<Crashlytics> replacement);

    /// Records a non-fatal error; a null error is ignored.
    virtual void record(const foundation::ErrorPtr& error) = 0;
    /// A breadcrumb that goes with the next report.
    virtual void log(const std::string& text) = 0;

    /// User info as JSON: texts (with URL secrets masked), numbers, flags, nested dictionaries; bytes and nested
    /// errors as their descriptions.
    static json::Object userInfoJson(const foundation::UserInfo& userInfo);
};

/// Posts one SDK recording per non-fatal error, fire and forget, to {sdkRecordingUrl}/crashlytics:
/// {"kind":"nonFatal","domain","code","userInfo","timestampMs"}; and appends the same report, with the log lines
/// since the previous one, as one JSON line to the local report file.
class RecordingCrashlytics final : public Crashlytics {
public:
    struct Configuration {
        foundation::URL sdkRecordingUrl;
        /// Absent: "<data directory>/firebase/crash-reports.jsonl".
        std::optional<std::filesystem::path> reportFile = std::nullopt;
        /// Null: the crash reports' own session.
        std::shared_ptr<net::Session> session = nullptr;
    };

    /// Log lines kept for the next report (older ones are dropped).
    static constexpr std::size_t kKeptLogLines = 64;

    static std::shared_ptr<RecordingCrashlytics> make(Configuration configuration);
    explicit RecordingCrashlytics(Configuration configuration);

    void record(const foundation::ErrorPtr& error) override;
    void log(const std::string& text) override;

    const std::filesystem::path& reportFile() const { return reportFile_; }

private:
    Configuration configuration_;
    foundation::URL url_;
    std::filesystem::path reportFile_;
    std::mutex mutex_;
    std::deque<std::string> logs_;
};

}  // namespace firebase
