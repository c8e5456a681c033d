#include "services/search/SearchService.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "core/Hash.h"
#include "json/Parse.h"
#include "services/Fixtures.h"
#include "services/JsonBodies.h"

namespace orvio::services {

namespace {

constexpr std::uint64_t kMaxHitsPerPage = 1000;

Response searchMessage(int status, const std::string& text) {
    return jsonResponse(json::Object{{"message", text}, {"status", status}}, status);
}

std::optional<std::uint64_t> unsignedParam(const std::string& text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

}  // namespace

SearchService::SearchService(const ServiceContext& context) : context_(context) {
    auto built = SearchIndex::build(context.fixtures, context.settings.extraSearchHits);
    if (built) {
        index_ = std::move(*built);
    } else {
        indexError_ = built.error();
        std::fprintf(stderr, "orvio-services: search index not built: %s\n", indexError_.c_str());
    }
}

void SearchService::reset() {
    std::lock_guard lock(mutex_);
    queryCounter_ = 0;
    queryOrder_.clear();
    queries_.clear();
}

bool SearchService::authorised(const Request& request) const {
    const std::string appId = context_.settings.value("searchApplicationId");
    const std::string key = context_.settings.value("searchApiKey");
    if (appId.empty() || key.empty()) return false;
    return request.header("X-Algolia-Application-Id") == appId && request.header("X-Algolia-API-Key") == key;
}

std::optional<Response> SearchService::handle(const Request& request, const std::vector<std::string>& rest) {
    if (request.segments.empty()) return std::nullopt;
    const bool insights = request.segments.front() == "insights";
    const bool knownPath = insights ? rest == std::vector<std::string>{"1", "events"}
                                    : rest.size() == 4 && rest[0] == "1" && rest[1] == "indexes" &&
                                          (rest[3] == "query" || rest[3] == "settings");
    if (!knownPath) return std::nullopt;
    if (!authorised(request)) return searchMessage(403, "Invalid Application-ID or API key");
    if (insights) {
        if (request.method != "POST") return searchMessage(405, "Method not allowed");
        return events(request);
    }
    if (rest[3] == "settings") {
        if (request.method != "PUT") return searchMessage(405, "Method not allowed");
        auto body = json::parse(request.body);
        if (!body || !body->isObject()) return searchMessage(400, "Invalid JSON body");
        return jsonResponse(json::Object{{"updatedAt", "2024-05-01T10:00:00.000Z"}, {"taskID", 101}});
    }
    if (request.method != "POST") return searchMessage(405, "Method not allowed");
    return query(request, rest[2]);
}

Response SearchService::query(const Request& request, const std::string& indexName) {
    if (!index_) return searchMessage(500, "Search index unavailable: " + indexError_);
    auto body = json::parse(request.body);
    const json::Value* params = body ? body->find("params") : nullptr;
    if (!params || !params->isString()) return searchMessage(400, "Invalid JSON body");

    std::string text;
    std::uint64_t page = 0;
    std::uint64_t hitsPerPage = 20;
    std::string filters;
    bool clickAnalytics = false;
    for (const auto& item : parseQuery(params->asString())) {
        const std::string value = item.value.value_or("");
        if (item.name == "query") {
            text = value;
        } else if (item.name == "page") {
            auto n = unsignedParam(value);
            if (!n) return searchMessage(400, "Invalid value for page");
            page = *n;
        } else if (item.name == "hitsPerPage") {
            auto n = unsignedParam(value);
            if (!n || *n == 0 || *n > kMaxHitsPerPage) return searchMessage(400, "Invalid value for hitsPerPage");
            hitsPerPage = *n;
        } else if (item.name == "filters") {
            filters = value;
        } else if (item.name == "clickAnalytics") {
            if (value != "true" && value != "false") return searchMessage(400, "Invalid value for clickAnalytics");
            clickAnalytics = value == "true";
        } else if (item.name == "analytics") {
            if (value != "true" && value != "false") return searchMessage(400, "Invalid value for analytics");
        } else if (item.name == "facets" || item.name == "analyticsTags") {
            auto list = json::parse(value);
            if (!list || !list->isArray()) return searchMessage(400, "Invalid value for " + item.name);
        }
    }
    auto filter = SearchFilter::parse(filters);
    if (!filter) return searchMessage(400, "Invalid syntax for filter");

    const auto found = index_->search(text, *filter);
    const std::uint64_t total = found.size();
    const std::uint64_t pages = (total + hitsPerPage - 1) / hitsPerPage;
    json::Array hits;
    std::vector<std::string> objectIds;
    if (page < pages) {
        const std::uint64_t end = std::min<std::uint64_t>(total, (page + 1) * hitsPerPage);
        for (std::uint64_t i = page * hitsPerPage; i < end; ++i) {
            json::Value hit = *found[i];
            substitute(hit, request.origin, request.receivedAt);
            if (const std::string* id = textMember(hit, "objectID")) objectIds.push_back(*id);
            hits.push_back(std::move(hit));
        }
    }
    json::Object answer{
        {"hits", std::move(hits)},    {"nbHits", total},       {"page", page},  {"nbPages", pages},
        {"hitsPerPage", hitsPerPage}, {"processingTimeMS", 1}, {"query", text}, {"params", params->asString()}};
    if (clickAnalytics) {
        std::lock_guard lock(mutex_);
        std::string queryId = nextQueryId();
        queries_[queryId] = QueryRecord{indexName, std::move(objectIds)};
        queryOrder_.push_back(queryId);
        if (queryOrder_.size() > kKeptQueries) {
            queries_.erase(queryOrder_.front());
            queryOrder_.pop_front();
        }
        answer.set("queryID", std::move(queryId));
    }
    return jsonResponse(json::Value(std::move(answer)));
}

std::string SearchService::nextQueryId() {
    ++queryCounter_;
    const std::uint64_t seed = context_.fixtures.settings().seed;
    char text[33];
    std::snprintf(text, sizeof text, "%016" PRIx64 "%016" PRIx64,
                  core::splitmix64(seed ^ core::splitmix64(queryCounter_)), core::splitmix64(queryCounter_ + seed));
    return text;
}

Response SearchService::events(const Request& request) {
    auto problem = checkEvents(request.body);
    Hit hit;
    hit.collector = "search-insights";
    hit.receivedAt = request.receivedAt;
    hit.method = request.method;
    hit.path = request.path;
    hit.query = request.query;
    hit.headers = request.headers;
    hit.body = request.body;
    hit.accepted = !problem;
    if (problem) hit.problems.push_back(problem->second);
    context_.hits.record(std::move(hit));
    if (problem) return searchMessage(problem->first, problem->second);
    return jsonResponse(json::Object{{"status", 200}, {"message", "OK"}});
}

std::optional<std::pair<int, std::string>> SearchService::checkEvents(const std::string& text) {
    using Problem = std::pair<int, std::string>;
    auto body = json::parse(text);
    const json::Value* list = body ? body->find("events") : nullptr;
    if (!list || !list->isArray() || list->asArray().empty() || list->asArray().size() > 1000)
        return Problem{400, "Invalid JSON body"};
    std::lock_guard lock(mutex_);
    for (const auto& event : list->asArray()) {
        const std::string* type = textMember(event, "eventType");
        const std::string* name = textMember(event, "eventName");
        const std::string* index = textMember(event, "index");
        const std::string* token = textMember(event, "userToken");
        const json::Value* objectIds = event.find("objectIDs");
        if (!type || (*type != "click" && *type != "conversion" && *type != "view") || !name || name->empty() ||
            !index || !token || token->empty() || !objectIds || !objectIds->isArray() || objectIds->asArray().empty())
            return Problem{422, "Invalid event"};
        std::vector<std::string> ids;
        for (const auto& id : objectIds->asArray()) {
            if (!id.isString()) return Problem{422, "Invalid event"};
            ids.push_back(id.asString());
        }
        const std::string* queryId = textMember(event, "queryID");
        if (!queryId) continue;
        auto known = queries_.find(*queryId);
        if (known == queries_.end() || known->second.indexName != *index) return Problem{422, "Unknown queryID"};
        for (const auto& id : ids) {
            if (std::find(known->second.objectIds.begin(), known->second.objectIds.end(), id) ==
                known->second.objectIds.end())
                return Problem{422, "objectID not in the results of queryID"};
        }
        if (*type == "click") {
            const json::Value* positions = event.find("positions");
            if (!positions || !positions->isArray() || positions->asArray().size() != ids.size())
                return Problem{422, "objectIDs and positions do not match"};
            for (const auto& p : positions->asArray()) {
                auto n = integerOf(p);
                if (!n || *n < 1) return Problem{422, "Invalid position"};
            }
        }
    }
    return std::nullopt;
}

}  // namespace orvio::services
