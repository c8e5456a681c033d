#pragma once
// Analytics events: a name and text parameters, logged from any thread; nothing is read back. The process has
// one installed instance: by default it drops events, until the app installs a RecordingAnalytics (each event
// becomes one SDK recording) or a test installs a FakeAnalytics.
//
//     firebase::Analytics::logEvent("screen_view", {{"screen_name", "home"}});
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/ScopedOverride.h"
#include "foundation/URL.h"
#include "net/Session.h"

namespace firebase {

using EventParameters = std::map<std::string, std::string>;

class Analytics {
public:
    virtual ~Analytics() = default;

    static std::shared_ptr<Analytics> shared();
    /// The instance until the app installs one: drops every event.
    static std::shared_ptr<Analytics> makeDropping();
    [[nodiscard]] static core::ScopedOverride<Analytics> overrideSharedForTest(std::shared_ptr<Analytics> replacement);

    /// Logs on the installed instance.
    static void logEvent(const std::string& name, const EventParameters& parameters);

    virtual void log(const std::string& name, const EventParameters& parameters) = 0;
};

/// Posts one SDK recording per event, fire and forget, to {sdkRecordingUrl}/firebase-analytics:
/// {"appInstanceId","name","params":{text: text},"timestampMs"}.
class RecordingAnalytics final : public Analytics {
public:
    struct Configuration {
        foundation::URL sdkRecordingUrl;
        /// The identifier of this app instance in every recording.
        std::string appInstanceId;
        /// Null: the analytics part's own session.
        std::shared_ptr<net::Session> session = nullptr;
    };

    static std::shared_ptr<RecordingAnalytics> make(Configuration configuration);
    explicit RecordingAnalytics(Configuration configuration);

    void log(const std::string& name, const EventParameters& parameters) override;

private:
    Configuration configuration_;
    foundation::URL url_;
};

}  // namespace firebase
