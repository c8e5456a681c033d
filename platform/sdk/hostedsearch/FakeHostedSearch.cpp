/*
 * Plays the hosted search service in memory, recording what clients do and answering searches from
 * a script. Clients, indexes and insights are thin objects that refer weakly to the
 * FakeHostedSearch and forward to it, so the records live in one place. A search is recorded, then
 * either held until release or respond is called with its id, or queued for delivery after the set
 * latency. mutex_ guards the records, the script and the held searches, and is released before a
 * completion is queued.
 */
#include "hostedsearch/FakeHostedSearch.h"

namespace hostedsearch {

namespace {

// Refers to the fake weakly, so an index kept by a caller does not prolong the fake's life.
// Settings written after the fake is gone are dropped.
class FakeIndex final : public Index {
public:
    FakeIndex(std::weak_ptr<FakeHostedSearch> fake, std::string appId, std::string name)
        : fake_(std::move(fake)), appId_(std::move(appId)), name_(std::move(name)) {}

    const std::string& name() const override { return name_; }
    OperationPtr search(const Query& query, SearchCompletion completion) override {
        if (auto fake = fake_.lock()) return fake->startSearch(appId_, name_, query, std::move(completion));
        return std::make_shared<Operation>();  // the fake is gone: nothing will ever answer
    }
    void setSettings(const json::Value& settings) override {
        if (auto fake = fake_.lock()) fake->recordSettings(appId_, name_, settings);
    }

private:
    std::weak_ptr<FakeHostedSearch> fake_;
    std::string appId_;
    std::string name_;
};

class FakeClient final : public SearchClient {
public:
    FakeClient(std::weak_ptr<FakeHostedSearch> fake, std::string appId)
        : fake_(std::move(fake)), appId_(std::move(appId)) {}
    const std::string& appId() const override { return appId_; }
    std::shared_ptr<Index> index(const std::string& name) override {
        return std::make_shared<FakeIndex>(fake_, appId_, name);
    }

private:
    std::weak_ptr<FakeHostedSearch> fake_;
    std::string appId_;
};

class FakeInsights final : public Insights {
public:
    FakeInsights(std::weak_ptr<FakeHostedSearch> fake, std::string appId, std::optional<std::string> userToken)
        : Insights(std::move(appId), std::move(userToken)), fake_(std::move(fake)) {}

protected:
    void send(ClickEvent event) override {
        if (auto fake = fake_.lock()) fake->recordClick(std::move(event));
    }

private:
    std::weak_ptr<FakeHostedSearch> fake_;
};

// The answer to an unscripted query: no hits, with the requested page and page size echoed back,
// or 0 and 20 where the query leaves them out.
json::Value emptyPage(const Query& query) {
    return json::Object{{"hits", json::Array{}},
                        {"nbHits", 0},
                        {"page", query.page.value_or(0)},
                        {"nbPages", 0},
                        {"hitsPerPage", query.hitsPerPage.value_or(20)},
                        {"query", query.query.value_or("")}};
}

}  // namespace

std::shared_ptr<FakeHostedSearch> FakeHostedSearch::make(std::optional<dispatch::Queue> completionQueue) {
    return std::make_shared<FakeHostedSearch>(completionQueue.value_or(dispatch::Queue::main()));
}

// A second script for the same query and page replaces the first. Searches already queued keep the
// answer they were given.
void FakeHostedSearch::script(const std::string& query, std::uint64_t page, Answer answer) {
    std::lock_guard lock(mutex_);
    script_[{query, page}] = std::move(answer);
}

void FakeHostedSearch::setLatency(double seconds) {
    std::lock_guard lock(mutex_);
    latency_ = seconds;
}

void FakeHostedSearch::setHoldMode(bool hold) {
    std::lock_guard lock(mutex_);
    hold_ = hold;
}

std::vector<std::uint64_t> FakeHostedSearch::pending() const {
    std::lock_guard lock(mutex_);
    std::vector<std::uint64_t> ids;
    for (const auto& [id, held] : held_) ids.push_back(id);
    return ids;
}

// Answers a held search from the script as it stands now, so a test may script the answer after
// the search began. An id that is unknown, already answered or cancelled gives false.
bool FakeHostedSearch::release(std::uint64_t id) {
    Held held;
    Answer answer;
    {
        std::lock_guard lock(mutex_);
        auto it = held_.find(id);
        if (it == held_.end()) return false;
        held = std::move(it->second);
        // Removed under the lock, so of two calls for the same id only one delivers.
        held_.erase(it);
        answer = scripted(held.query);
    }
    deliver(held.operation, std::move(held.completion), std::move(answer), 0);
    return true;
}

// Works like release, but with the answer passed in, so the script is not consulted. In both, the
// set latency does not apply.
bool FakeHostedSearch::respond(std::uint64_t id, Answer answer) {
    Held held;
    {
        std::lock_guard lock(mutex_);
        auto it = held_.find(id);
        if (it == held_.end()) return false;
        held = std::move(it->second);
        held_.erase(it);
    }
    deliver(held.operation, std::move(held.completion), std::move(answer), 0);
    return true;
}

std::vector<FakeHostedSearch::ClientRecord> FakeHostedSearch::clients() const {
    std::lock_guard lock(mutex_);
    return clients_;
}

std::vector<FakeHostedSearch::SearchRecord> FakeHostedSearch::searches() const {
    std::lock_guard lock(mutex_);
    return searches_;
}

std::vector<std::uint64_t> FakeHostedSearch::cancellations() const {
    std::lock_guard lock(mutex_);
    return cancellations_;
}

std::vector<FakeHostedSearch::SettingsRecord> FakeHostedSearch::settingsWrites() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

std::vector<FakeHostedSearch::Registration> FakeHostedSearch::registrations() const {
    std::lock_guard lock(mutex_);
    return registrations_;
}

std::vector<ClickEvent> FakeHostedSearch::clicks() const {
    std::lock_guard lock(mutex_);
    return clicks_;
}

std::shared_ptr<SearchClient> FakeHostedSearch::makeClient(const std::string& appId, const std::string& apiKey) {
    {
        std::lock_guard lock(mutex_);
        clients_.push_back({appId, apiKey});
    }
    // weak_from_this gives an empty reference unless a shared_ptr owns the fake, as make arranges.
    return std::make_shared<FakeClient>(weak_from_this(), appId);
}

std::shared_ptr<Insights> FakeHostedSearch::makeInsights(const std::string& appId, const std::string& apiKey,
                                                         std::optional<std::string> userToken) {
    {
        std::lock_guard lock(mutex_);
        registrations_.push_back({appId, apiKey, userToken});
    }
    return std::make_shared<FakeInsights>(weak_from_this(), appId, std::move(userToken));
}

OperationPtr FakeHostedSearch::startSearch(const std::string& appId, const std::string& indexName, Query query,
                                           SearchCompletion completion) {
    auto operation = std::make_shared<Operation>();
    std::uint64_t id = 0;
    Answer answer;
    double delay = 0;
    bool held = false;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        searches_.push_back({id, appId, indexName, query});
        if (hold_) {
            // completion is moved into the map here; the held flag then keeps the deliver call
            // below from using it again.
            held_[id] = Held{operation, std::move(completion), query};
            held = true;
        } else {
            // Answer and latency are fixed at the start, so changing either later does not affect
            // this search.
            answer = scripted(query);
            delay = latency_;
        }
    }
    // Installed before an unheld search is queued for delivery. It captures the id and not the
    // operation, so the operation does not own itself through its action. A cancel is recorded
    // whether or not the search is held; erasing an absent id does nothing.
    operation->setCancelAction([weak = weak_from_this(), id] {
        auto self = weak.lock();
        if (!self) return;
        std::lock_guard lock(self->mutex_);
        self->cancellations_.push_back(id);
        self->held_.erase(id);
    });
    if (!held) deliver(operation, std::move(completion), std::move(answer), delay);
    return operation;
}

void FakeHostedSearch::recordSettings(const std::string& appId, const std::string& indexName, json::Value settings) {
    std::lock_guard lock(mutex_);
    settings_.push_back({appId, indexName, std::move(settings)});
}

void FakeHostedSearch::recordClick(ClickEvent event) {
    std::lock_guard lock(mutex_);
    clicks_.push_back(std::move(event));
}

// Reads script_ without locking, so callers must hold mutex_. A query without a page matches a
// script for page 0.
FakeHostedSearch::Answer FakeHostedSearch::scripted(const Query& query) const {
    auto it = script_.find({query.query.value_or(""), query.page.value_or(0)});
    if (it != script_.end()) return it->second;
    return Answer::withResponse(emptyPage(query));
}

void FakeHostedSearch::deliver(OperationPtr operation, SearchCompletion completion, Answer answer, double delay) {
    auto run = [operation = std::move(operation), completion = std::move(completion), answer = std::move(answer)] {
        // beginDelivery is asked when the block runs, not when it is queued; if it returns false,
        // the completion is not called.
        if (operation->beginDelivery()) completion(answer.response, answer.error);
    };
    // Without a delay the block still goes through the queue, so the completion does not run
    // inside startSearch, release or respond.
    if (delay > 0) {
        queue_.asyncAfter(delay, std::move(run));
    } else {
        queue_.async(std::move(run));
    }
}

}  // namespace hostedsearch
