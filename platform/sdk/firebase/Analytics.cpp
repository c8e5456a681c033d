/*
 * Sends logged events through one process-wide slot to the installed Analytics, and implements the
 * instance that drops them and the one that posts them. The static logEvent asks the slot on every
 * call, so an override applies from the next event on. The posting instance builds one JSON body
 * per event and hands it over with the session and URL fixed at construction.
 */
#include "firebase/Analytics.h"

#include "firebase/detail/Wire.h"

namespace firebase {
namespace {

class DroppingAnalytics final : public Analytics {
public:
    void log(const std::string&, const EventParameters&) override {}
};

core::SingletonSlot<Analytics>& analyticsSlot() {
    static core::SingletonSlot<Analytics> instance(&Analytics::makeDropping);
    return instance;
}

}  // namespace

std::shared_ptr<Analytics> Analytics::makeDropping() {
    return std::make_shared<DroppingAnalytics>();
}

std::shared_ptr<Analytics> Analytics::shared() {
    return analyticsSlot().get();
}

core::ScopedOverride<Analytics> Analytics::overrideSharedForTest(std::shared_ptr<Analytics> replacement) {
    return core::ScopedOverride<Analytics>(analyticsSlot(), std::move(replacement));
}

void Analytics::logEvent(const std::string& name, const EventParameters& parameters) {
    shared()->log(name, parameters);
}

std::shared_ptr<RecordingAnalytics> RecordingAnalytics::make(Configuration configuration) {
    return std::make_shared<RecordingAnalytics>(std::move(configuration));
}

// The url_ initializer reads configuration_, not the moved-from parameter; this works because
// configuration_ is declared first in the class.
RecordingAnalytics::RecordingAnalytics(Configuration configuration)
    : configuration_(std::move(configuration)),
      url_(configuration_.sdkRecordingUrl.appendingPathComponent("firebase-analytics")) {
    if (!configuration_.session) configuration_.session = detail::ownSession(detail::Part::analytics);
}

void RecordingAnalytics::log(const std::string& name, const EventParameters& parameters) {
    json::Object params;
    // Map keys are unique and sorted, so no parameter name is appended twice.
    for (const auto& [key, value] : parameters) params.appendUnchecked(key, value);
    json::Value body = json::Object{{"appInstanceId", configuration_.appInstanceId},
                                    {"name", name},
                                    {"params", std::move(params)},
                                    {"timestampMs", detail::nowMillis()}};
    detail::postRecording(configuration_.session, url_, body);
}

}  // namespace firebase
