#pragma once
// The click-insights client. Apps register once per application id; `shared()` is the registered instance while
// exactly one application id is registered (registering an id again replaces its instance). Events go out
// through the instance's transport: the REST form over net by default, a recording fake in tests.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hostedsearch {

/// One click-after-search event as sent.
struct ClickEvent {
    std::string appId;
    std::string eventName;
    std::string indexName;
    std::vector<std::string> objectIds;
    std::vector<std::int64_t> positions;
    std::string queryId;
    std::string userToken;
    std::int64_t timestampMs = 0;

    friend bool operator==(const ClickEvent&, const ClickEvent&) = default;
};

class Insights {
public:
    virtual ~Insights() = default;

    /// Makes an instance through the installed backend and keeps it as the instance of `appId`.
    static std::shared_ptr<Insights> registerApp(const std::string& appId, const std::string& apiKey,
                                                 std::optional<std::string> userToken = std::nullopt);
    /// The instance when exactly one application id is registered, else none.
    static std::shared_ptr<Insights> shared();
    /// The instance registered for `appId`, or none.
    static std::shared_ptr<Insights> shared(std::string_view appId);
    /// Forgets every registration (tests).
    static void resetForTesting();

    Insights(std::string appId, std::optional<std::string> userToken);

    const std::string& appId() const { return appId_; }
    /// The registered user token, else an anonymous one made for this instance ("anonymous-" and a UUID).
    const std::string& userToken() const { return userToken_; }

    /// Sends a click-after-search event; `userToken` defaults to the instance's token. No outcome is reported.
    void clickedObjectIDsAfterSearch(const std::string& eventName, const std::string& indexName,
                                     std::vector<std::string> objectIds, std::vector<std::int64_t> positions,
                                     const std::string& queryId, std::optional<std::string> userToken = std::nullopt);

protected:
    virtual void send(ClickEvent event) = 0;

private:
    std::string appId_;
    std::string userToken_;
};

}  // namespace hostedsearch
