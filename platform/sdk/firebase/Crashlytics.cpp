/*
 * Keeps breadcrumb lines in memory and turns non-fatal errors into JSON reports, reached through
 * one process-wide slot that starts out silent. In the recording instance, log fills a bounded
 * queue; record posts a report, then empties that queue into a local copy of it and appends the
 * copy to a file. The mutex guards the queue and the file append, while the post happens outside
 * it.
 */
#include "firebase/Crashlytics.h"

#include <cmath>
#include <fstream>
#include <system_error>

#include "firebase/detail/Wire.h"
#include "foundation/ProcessInfo.h"
#include "json/Serialize.h"

namespace firebase {
namespace {

class SilentCrashlytics final : public Crashlytics {
public:
    void record(const foundation::ErrorPtr&) override {}
    void log(const std::string&) override {}
};

core::SingletonSlot<Crashlytics>& crashlyticsSlot() {
    static core::SingletonSlot<Crashlytics> instance(&Crashlytics::makeSilent);
    return instance;
}

json::Value userInfoValueJson(const foundation::UserInfoValue& value) {
    const auto& v = static_cast<const foundation::UserInfoValue::variant&>(value);
    if (const auto* text = std::get_if<std::string>(&v)) return foundation::maskSecrets(*text);
    if (const auto* integer = std::get_if<std::int64_t>(&v)) return *integer;
    if (const auto* real = std::get_if<double>(&v)) {
        // JSON has no NaN or infinity, and one such number would make the whole report impossible
        // to serialize, so these are written as descriptive text.
        if (std::isfinite(*real)) return *real;
        return foundation::describeUserInfoValue(value);
    }
    if (const auto* flag = std::get_if<bool>(&v)) return *flag;
    if (const auto* nested = std::get_if<foundation::UserInfoPtr>(&v)) {
        // Nested dictionaries recurse through userInfoJson, so texts inside them are masked too; a
        // null pointer becomes an empty object.
        return *nested ? json::Value(Crashlytics::userInfoJson(**nested)) : json::Value(json::Object{});
    }
    return foundation::describeUserInfoValue(value);
}

}  // namespace

std::shared_ptr<Crashlytics> Crashlytics::makeSilent() {
    return std::make_shared<SilentCrashlytics>();
}

std::shared_ptr<Crashlytics> Crashlytics::shared() {
    return crashlyticsSlot().get();
}

core::ScopedOverride<Crashlytics> Crashlytics::overrideSharedForTest(std::shared_ptr<Crashlytics> replacement) {
    return core::ScopedOverride<Crashlytics>(crashlyticsSlot(), std::move(replacement));
}

json::Object Crashlytics::userInfoJson(const foundation::UserInfo& userInfo) {
    json::Object out;
    for (const auto& [key, value] : userInfo) out.appendUnchecked(key, userInfoValueJson(value));
    return out;
}

std::shared_ptr<RecordingCrashlytics> RecordingCrashlytics::make(Configuration configuration) {
    return std::make_shared<RecordingCrashlytics>(std::move(configuration));
}

// The url_ and reportFile_ initializers read configuration_, so it must stay declared before them.
// The default path is computed even when a report file is given, because value_or evaluates its
// argument either way.
RecordingCrashlytics::RecordingCrashlytics(Configuration configuration)
    : configuration_(std::move(configuration)),
      url_(configuration_.sdkRecordingUrl.appendingPathComponent("crashlytics")),
      reportFile_(configuration_.reportFile.value_or(foundation::ProcessInfo::processInfo()->dataDirectory() /
                                                     "firebase" / "crash-reports.jsonl")) {
    if (!configuration_.session) configuration_.session = detail::ownSession(detail::Part::crashlytics);
}

void RecordingCrashlytics::log(const std::string& text) {
    std::lock_guard lock(mutex_);
    // Added first, then trimmed from the front: the 65th line pushes out the oldest, leaving 64.
    logs_.push_back(text);
    while (logs_.size() > kKeptLogLines) logs_.pop_front();
}

void RecordingCrashlytics::record(const foundation::ErrorPtr& error) {
    // Returning here leaves the breadcrumbs in place for the next real error.
    if (!error) return;
    json::Object report{{"kind", "nonFatal"},
                        {"domain", error->domain()},
                        {"code", error->code()},
                        {"userInfo", userInfoJson(error->userInfo())},
                        {"timestampMs", detail::nowMillis()}};
    // Posted before "logs" is added, so the breadcrumbs go into the local file but not into the
    // recording.
    detail::postRecording(configuration_.session, url_, report);

    // Held to the end, so concurrent reports cannot share breadcrumbs or mix their file lines. The
    // stream is declared later and therefore destroyed first, which flushes and closes the file
    // before the mutex is released.
    std::lock_guard lock(mutex_);
    json::Array logs;
    for (auto& line : logs_) logs.emplace_back(std::move(line));
    logs_.clear();
    report.set("logs", std::move(logs));
    // The local copy is best effort: a report that cannot be written has still been sent.
    std::error_code ec;
    std::filesystem::create_directories(reportFile_.parent_path(), ec);
    std::ofstream out(reportFile_, std::ios::app | std::ios::binary);
    // A report that fails to serialize still takes up one line, as an empty object.
    if (out) out << json::serialize(json::Value(std::move(report))).value_or("{}") << '\n';
}

}  // namespace firebase
