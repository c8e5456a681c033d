#pragma once
// A recording backend for tests. Install it, and every SearchClient::make and Insights::registerApp of the
// process goes through it:
//
//   auto fake = hostedsearch::FakeHostedSearch::make();
//   auto installed = hostedsearch::Backend::overrideSharedForTest(fake);
//   fake->script("harbour", 0, FakeHostedSearch::Answer::response(page0));
//   fake->setLatency(0.5);            // answers come half a second later on the (virtual) clock
//
// Searches are answered from the script by (query text, page); an unscripted search gets an empty page. In hold
// mode searches wait until the test answers them. A cancelled search never completes. Records, in call order:
// clients made, searches (with the query as sent), cancellations, settings writes, registrations and clicks.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dispatch/Queue.h"
#include "hostedsearch/Backend.h"

namespace hostedsearch {

class FakeHostedSearch final : public Backend, public std::enable_shared_from_this<FakeHostedSearch> {
public:
    /// What a search gets: a response object, an error, both, or neither.
    struct Answer {
        std::optional<json::Value> response;
        foundation::ErrorPtr error;

        static Answer withResponse(json::Value response) { return {std::move(response), nullptr}; }
        static Answer failure(foundation::ErrorPtr error) { return {std::nullopt, std::move(error)}; }
        static Answer nothing() { return {}; }
    };

    struct ClientRecord {
        std::string appId;
        std::string apiKey;
    };
    struct SearchRecord {
        std::uint64_t id = 0;
        std::string appId;
        std::string indexName;
        Query query;
    };
    struct SettingsRecord {
        std::string appId;
        std::string indexName;
        json::Value settings;
    };
    struct Registration {
        std::string appId;
        std::string apiKey;
        std::optional<std::string> userToken;
    };

    /// Completions run on `completionQueue` (default: the main queue).
    static std::shared_ptr<FakeHostedSearch> make(std::optional<dispatch::Queue> completionQueue = std::nullopt);
    explicit FakeHostedSearch(dispatch::Queue completionQueue) : queue_(std::move(completionQueue)) {}

    // Script.
    void script(const std::string& query, std::uint64_t page, Answer answer);
    /// Seconds between a search and its answer, on the installed clock (0: the next turn of the queue).
    void setLatency(double seconds);
    void setHoldMode(bool hold);
    /// Held searches, oldest first.
    std::vector<std::uint64_t> pending() const;
    /// Answers a held search from the script; false when it is not held.
    bool release(std::uint64_t id);
    /// Answers a held search with `answer`; false when it is not held.
    bool respond(std::uint64_t id, Answer answer);

    // Records.
    std::vector<ClientRecord> clients() const;
    std::vector<SearchRecord> searches() const;
    std::vector<std::uint64_t> cancellations() const;
    std::vector<SettingsRecord> settingsWrites() const;
    std::vector<Registration> registrations() const;
    std::vector<ClickEvent> clicks() const;

    // Backend.
    std::shared_ptr<SearchClient> makeClient(const std::string& appId, const std::string& apiKey) override;
    std::shared_ptr<Insights> makeInsights(const std::string& appId, const std::string& apiKey,
                                           std::optional<std::string> userToken) override;

    // Used by the fake's own client, index and insights.
    OperationPtr startSearch(const std::string& appId, const std::string& indexName, Query query,
                             SearchCompletion completion);
    void recordSettings(const std::string& appId, const std::string& indexName, json::Value settings);
    void recordClick(ClickEvent event);

private:
    struct Held {
        OperationPtr operation;
        SearchCompletion completion;
        Query query;
    };

    Answer scripted(const Query& query) const;  // caller holds mutex_
    void deliver(OperationPtr operation, SearchCompletion completion, Answer answer, double delay);

    dispatch::Queue queue_;
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::uint64_t>, Answer> script_;
    double latency_ = 0;
    bool hold_ = false;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, Held> held_;
    std::vector<ClientRecord> clients_;
    std::vector<SearchRecord> searches_;
    std::vector<std::uint64_t> cancellations_;
    std::vector<SettingsRecord> settings_;
    std::vector<Registration> registrations_;
    std::vector<ClickEvent> clicks_;
};

}  // namespace hostedsearch
