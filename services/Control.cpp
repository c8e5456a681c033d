/*
 * Serves the /_control routes and offers the same operations as plain methods for callers in the
 * process. handle() picks a route by the path segments and the method, reads the JSON body where
 * one is needed, and acts on the shared clock, request recorder, fault rules and hit store. The
 * helpers at the top turn those records into JSON and a JSON document into a FaultRule. Work that
 * belongs to the modules goes through three callbacks: resetting them, describing their state, and
 * reacting to a changed clock.
 */
#include "services/Control.h"

#include <cmath>

#include "json/Parse.h"
#include "services/Fixtures.h"
#include "services/JsonBodies.h"

namespace orvio::services {

namespace {

// Gives the 400 answers here one shape, such as {"error":{"status":400,"message":"keep must be a
// list of texts"}}.
Response badRequest(const std::string& message) {
    return jsonResponse(json::Object{{"error", json::Object{{"status", 400}, {"message", message}}}}, 400);
}

// Made for showing recorded traffic, so it does not fail: a body that is not JSON, such as a=1,
// comes back as a JSON text. handle() has its own stricter reader for control requests.
json::Value parsedBody(const std::string& body) {
    if (body.empty()) return json::Value();
    auto parsed = json::parse(body);
    return parsed ? std::move(*parsed) : json::Value(body);
}

// A list of pairs rather than an object, so order and repeated names survive: ?a=1&a=2 gives
// [["a","1"],["a","2"]]. An item without a value stays distinct from one with an empty value.
json::Value queryJson(const std::vector<QueryItem>& query) {
    json::Array out;
    for (const auto& item : query)
        out.push_back(json::Array{item.name, item.value ? json::Value(*item.value) : json::Value()});
    return out;
}

json::Value headersJson(const HeaderList& headers) {
    json::Object out;
    for (const auto& [name, value] : headers) {
        // The first header of a name wins; set() without this test would let a later one take its
        // place.
        if (!out.contains(name)) out.set(name, value);
    }
    return out;
}

json::Value hitJson(const Hit& hit) {
    json::Array problems;
    for (const auto& p : hit.problems) problems.push_back(p);
    return json::Object{{"seq", hit.seq},
                        {"collector", hit.collector},
                        {"receivedAt", hit.receivedAt},
                        {"method", hit.method},
                        {"path", hit.path},
                        {"query", queryJson(hit.query)},
                        {"headers", headersJson(hit.headers)},
                        {"body", parsedBody(hit.body)},
                        {"accepted", hit.accepted},
                        {"problems", std::move(problems)}};
}

json::Value requestJson(const RecordedRequest& r) {
    return json::Object{{"seq", r.seq},
                        {"receivedAt", r.receivedAt},
                        {"method", r.method},
                        {"path", r.path},
                        {"target", r.target},
                        {"query", queryJson(r.query)},
                        {"headers", headersJson(r.headers)},
                        {"body", parsedBody(r.body)},
                        {"status", r.status},
                        {"durationMs", r.durationMs}};
}

json::Value faultJson(const FaultRule& rule) {
    // Indexed by the number behind PathMatch, so the order must follow the enumerators; a new kind
    // of match needs an entry here as well as a branch in parseFault.
    static constexpr const char* matches[] = {"exact", "prefix", "glob"};
    json::Object query;
    for (const auto& [name, value] : rule.query) query.set(name, value);
    json::Object out{{"id", rule.id},
                     {"method", rule.method},
                     {"path", rule.path},
                     {"match", matches[static_cast<int>(rule.match)]},
                     {"query", std::move(query)}};
    // Optional members are left out when unset, so a reader can tell "no status given" from a
    // value.
    if (rule.status) out.set("status", *rule.status);
    if (rule.body) out.set("body", *rule.body);
    if (rule.contentType) out.set("contentType", *rule.contentType);
    out.set("empty", rule.empty);
    out.set("malformed", rule.malformed);
    out.set("delayMs", rule.delayMs);
    out.set("hold", rule.hold);
    out.set("dropConnection", rule.dropConnection);
    if (rule.times) out.set("times", *rule.times);
    out.set("hits", rule.hits);
    out.set("held", rule.held);
    return out;
}

/// Reads a fault rule from its JSON form; the error names the member.
core::Result<FaultRule, std::string> parseFault(const json::Value& doc) {
    if (!doc.isObject()) return core::fail(std::string("the rule must be a JSON object"));
    FaultRule rule;
    // False means only a wrong type. An absent or null member counts as success and leaves the
    // target untouched, so whatever it held before the call is the default.
    auto text = [&](const char* key, std::string& into) -> bool {
        const json::Value* v = doc.find(key);
        if (!v || v->isNull()) return true;
        if (!v->isString()) return false;
        into = v->asString();
        return true;
    };
    auto flag = [&](const char* key, bool& into) -> bool {
        const json::Value* v = doc.find(key);
        if (!v || v->isNull()) return true;
        if (!v->isBool()) return false;
        into = v->asBool();
        return true;
    };
    // Has three outcomes: an error, an empty optional for an absent or null member, or the number.
    // The range is checked before the cast to int, so min and max must themselves fit an int.
    auto integer = [&](const char* key, long long min, long long max) -> core::Result<std::optional<int>, std::string> {
        const json::Value* v = doc.find(key);
        if (!v || v->isNull()) return std::optional<int>();
        auto number = integerOf(*v);
        if (!number) return core::fail(std::string(key) + " must be a whole number");
        if (*number < min || *number > max) return core::fail(std::string(key) + " is out of range");
        return std::optional<int>(static_cast<int>(*number));
    };
    // Stays in force when the document has no match member.
    std::string match = "exact";
    if (!text("method", rule.method) || !text("path", rule.path) || !text("match", match))
        return core::fail(std::string("method, path and match must be texts"));
    // Also catches a missing path, since text() leaves rule.path empty in that case.
    if (rule.path.empty() || rule.path[0] != '/') return core::fail(std::string("path must start with \"/\""));
    if (match == "exact")
        rule.match = PathMatch::exact;
    else if (match == "prefix")
        rule.match = PathMatch::prefix;
    else if (match == "glob")
        rule.match = PathMatch::glob;
    else
        return core::fail(std::string("match must be exact, prefix or glob"));
    // An absent or null query adds no conditions. Only texts are taken, so {"page":2} is refused
    // with the name query.page, while {"page":"2"} passes.
    if (const json::Value* query = doc.find("query"); query && !query->isNull()) {
        if (!query->isObject()) return core::fail(std::string("query must be an object of texts"));
        for (const auto& member : query->asObject()) {
            if (!member.value.isString()) return core::fail("query." + member.key + " must be a text");
            rule.query.emplace_back(member.key, member.value.asString());
        }
    }
    // Both ends are allowed: 100 and 599 pass, 99 and 600 are out of range. Without the member
    // rule.status stays empty.
    auto status = integer("status", 100, 599);
    if (!status) return core::fail(status.error());
    rule.status = *status;
    std::string body, contentType;
    // text() reports success for an absent member too, so presence is noted separately. That keeps
    // {"body":""}, which sets an empty body, apart from no body at all, which leaves rule.body
    // unset.
    bool hasBody = doc.find("body") && !doc.find("body")->isNull();
    bool hasType = doc.find("contentType") && !doc.find("contentType")->isNull();
    if (!text("body", body) || !text("contentType", contentType))
        return core::fail(std::string("body and contentType must be texts"));
    if (hasBody) rule.body = body;
    if (hasType) rule.contentType = contentType;
    if (!flag("empty", rule.empty) || !flag("malformed", rule.malformed) || !flag("hold", rule.hold) ||
        !flag("dropConnection", rule.dropConnection))
        return core::fail(std::string("empty, malformed, hold and dropConnection must be booleans"));
    // The upper bound is ten minutes in milliseconds; without the member the delay is 0.
    auto delay = integer("delayMs", 0, 600000);
    if (!delay) return core::fail(delay.error());
    rule.delayMs = delay->value_or(0);
    // Zero is out of range; leaving the member out keeps rule.times empty, so the rule carries no
    // count.
    auto times = integer("times", 1, 1000000);
    if (!times) return core::fail(times.error());
    rule.times = *times;
    return rule;
}

// Accepts the null pointer that find() gives for an absent member. Infinity and NaN are dropped
// because a NaN compares false with everything and would slip through the range check of the clock
// route.
std::optional<double> finiteNumber(const json::Value* v) {
    if (!v) return std::nullopt;
    auto d = numberOf(*v);
    return d && std::isfinite(*d) ? d : std::nullopt;
}

}  // namespace

// The clock, recorder, rules and hits are held by reference and must outlive this object. Each
// callback may be empty; it is tested before it is called.
Control::Control(ServiceClock& clock, Recorder& recorder, FaultRules& faults, HitStore& hits,
                 std::function<void()> resetModules, std::function<json::Value()> state,
                 std::function<void()> clockChanged)
    : clock_(clock),
      recorder_(recorder),
      faults_(faults),
      hits_(hits),
      resetModules_(std::move(resetModules)),
      state_(std::move(state)),
      clockChanged_(std::move(clockChanged)) {}

// Without a state callback the answer is an empty object.
json::Value Control::state() const {
    return state_ ? state_() : json::Value(json::Object{});
}

// Written by hand with nothing tying it to the routing, so a route changed in handle() has to be
// changed here too.
json::Value Control::help() {
    json::Object routes{
        {"GET /_control", "this description"},
        {"GET /_control/state", "devices, codes, accounts, profiles, history, saved items and tokens"},
        {"GET|DELETE /_control/hits", "collector hits (?collector=, ?since=)"},
        {"GET|DELETE /_control/requests", "the request log (?prefix=, ?since=)"},
        {"POST /_control/reset", "back to the fixtures ({\"keep\":[\"hits\",\"requests\",\"faults\",\"clock\"]})"},
        {"GET|POST /_control/clock", "{\"offsetSeconds\":…} or {\"now\":…}"},
        {"PUT|DELETE /_control/remote-config", "remote configuration overrides"},
        {"POST /_control/link", "{\"code\":…,\"account\":…}"},
        {"POST /_control/devices/{id}/link|unlink", "link or unlink a device without a code"},
        {"GET /_control/codes, GET /_control/devices", "link codes and devices"},
        {"GET|PATCH /_control/accounts/{uid}", "an account: consent, accountType, displayName"},
        {"POST /_control/kolvo/expire-tokens", "end the user-data access tokens (all, or {\"uid\":…}'s family)"},
        {"GET|POST|DELETE /_control/faults[/{id}[/release]]", "fault rules"},
    };
    // These are the members parseFault reads; keep the two in step.
    json::Object members{
        {"method, path, match, query", "which requests a rule takes (match: exact, prefix, glob)"},
        {"status, body, contentType", "answer this instead; the real handler does not run"},
        {"empty", "the real handler runs and keeps its side effects (an unlink unlinks); its body is dropped"},
        {"malformed", "the real handler runs and keeps its side effects; its body is cut in half"},
        {"delayMs", "wait this long (real time), then answer as usual"},
        {"hold", "park the request until POST /_control/faults/{id}/release or reset"},
        {"dropConnection", "close without answering; the real handler does not run"},
        {"times", "apply to the next n matches, then remove"},
    };
    return json::Object{{"routes", std::move(routes)}, {"faultRule", std::move(members)}};
}

std::vector<RecordedRequest> Control::requests(std::string_view prefix, std::uint64_t since) const {
    return recorder_.requests(prefix, since);
}
void Control::clearRequests() {
    recorder_.clear();
}
std::string Control::addFault(FaultRule rule) {
    return faults_.add(std::move(rule));
}
std::vector<FaultRule> Control::faults() const {
    return faults_.list();
}
bool Control::removeFault(const std::string& id) {
    return faults_.remove(id);
}
void Control::clearFaults() {
    faults_.clear();
}
bool Control::releaseFault(const std::string& id) {
    return faults_.release(id);
}
bool Control::waitUntilHeld(const std::string& id, int count, double timeoutSeconds) const {
    return faults_.waitUntilHeld(id, count, timeoutSeconds);
}
double Control::now() const {
    return clock_.now();
}
double Control::clockOffset() const {
    return clock_.offsetSeconds();
}
// The callback runs after the clock has moved, so it sees the new offset. The clock route comes
// through here and setNow for the same reason; setting clock_ directly would leave the callback
// out.
void Control::setClockOffset(double seconds) {
    clock_.setOffsetSeconds(seconds);
    if (clockChanged_) clockChanged_();
}
void Control::setNow(double epochSeconds) {
    clock_.setNow(epochSeconds);
    if (clockChanged_) clockChanged_();
}

// Clears each store not named in keep, then resets the modules whatever keep says. Names it does
// not know are ignored. With keep = {"clock"} and an offset of 3600, faults, requests and hits go,
// the offset stays, and clockChanged_ runs last; with an offset of 0 that last call is skipped.
void Control::reset(const std::set<std::string>& keep) {
    if (!keep.count("faults")) faults_.clear();
    if (!keep.count("requests")) recorder_.clear();
    if (!keep.count("hits")) hits_.clear();
    // Goes to clock_ directly, so dropping the offset here does not trigger clockChanged_.
    if (!keep.count("clock")) clock_.setOffsetSeconds(0);
    if (resetModules_) resetModules_();
    // The reset removed the state file; a kept clock offset is written again (with the modules' fixture state).
    if (keep.count("clock") && clock_.offsetSeconds() != 0 && clockChanged_) clockChanged_();
}

// Routes are tried in order and each returns its own answer. The description, state, requests,
// hits and clock routes answer 405 to a method they do not take; reset and the fault routes let it
// fall through to notFound() at the end.
Response Control::handle(const Request& request) {
    const auto& s = request.segments;  // s[0] == "_control"
    const std::string& method = request.method;
    // An empty body counts as {}, so a reset can be posted without one. Text that does not parse
    // becomes a finished 400 answer, which callers return as it is.
    auto body = [&]() -> core::Result<json::Value, Response> {
        if (request.body.empty()) return json::Value(json::Object{});
        auto parsed = json::parse(request.body);
        if (!parsed) return core::fail(badRequest("the body is not JSON: " + parsed.error().describe()));
        return std::move(*parsed);
    };

    if (s.size() == 1) {
        if (method != "GET") return Response::json(405, "{}");
        return jsonResponse(help());
    }
    if (s.size() == 2 && s[1] == "state") {
        if (method != "GET") return Response::json(405, "{}");
        return jsonResponse(state());
    }
    if (s.size() == 2 && s[1] == "requests") {
        if (method == "DELETE") {
            recorder_.clear();
            return jsonResponse(json::Object{});
        }
        if (method != "GET") return Response::json(405, "{}");
        std::uint64_t since = 0;
        // strtoull does not report bad input: "abc" gives 0, the same as no since at all, and
        // "12abc" gives 12.
        if (auto value = request.queryValue("since")) since = std::strtoull(value->c_str(), nullptr, 10);
        json::Array list;
        for (const auto& r : recorder_.requests(request.queryValue("prefix").value_or(""), since))
            list.push_back(requestJson(r));
        return jsonResponse(json::Object{{"requests", std::move(list)}});
    }
    if (s.size() == 2 && s[1] == "hits") {
        // Read before the methods part ways, because both clearing and listing can be narrowed to
        // one collector.
        auto collector = request.queryValue("collector");
        if (method == "DELETE") {
            hits_.clear(collector);
            return jsonResponse(json::Object{});
        }
        if (method != "GET") return Response::json(405, "{}");
        std::uint64_t since = 0;
        if (auto value = request.queryValue("since")) since = std::strtoull(value->c_str(), nullptr, 10);
        json::Array list;
        for (const auto& hit : hits_.hits(collector, since)) list.push_back(hitJson(hit));
        return jsonResponse(json::Object{{"hits", std::move(list)}});
    }
    if (s.size() == 2 && s[1] == "reset" && method == "POST") {
        auto doc = body();
        if (!doc) return doc.error();
        // Stays empty when the body has no keep, which resets everything.
        std::set<std::string> keep;
        if (const json::Value* list = doc->find("keep")) {
            if (!list->isArray()) return badRequest("keep must be a list of texts");
            // The whole list is checked before reset() runs, so ["hits", 5] is refused with
            // nothing cleared.
            for (const auto& item : list->asArray()) {
                if (!item.isString()) return badRequest("keep must be a list of texts");
                keep.insert(item.asString());
            }
        }
        reset(keep);
        return jsonResponse(json::Object{});
    }
    if (s.size() == 2 && s[1] == "clock") {
        // A successful POST does not return in this branch; it goes on to the shared answer below,
        // which reports the clock after the change.
        if (method == "POST") {
            auto doc = body();
            if (!doc) return doc.error();
            // Within ±3,000 years of 1970: every date form stays printable.
            constexpr double limit = 3000.0 * 366 * 86400;
            auto offset = finiteNumber(doc->find("offsetSeconds"));
            auto now = finiteNumber(doc->find("now"));
            // offsetSeconds wins when both are given, and now is then neither checked nor used.
            // The offset may be negative, now may not: an offset of -60 passes, a now of -60 is
            // refused. The limit works out at 94,867,200,000 seconds.
            if ((offset && std::fabs(*offset) > limit) || (!offset && now && (*now < 0 || *now > limit)))
                return badRequest("the clock would leave the years 1970 to 4970");
            if (offset) {
                setClockOffset(*offset);
            } else if (now) {
                setNow(*now);
            } else {
                return badRequest("give offsetSeconds or now as a number");
            }
        } else if (method != "GET") {
            return Response::json(405, "{}");
        }
        return jsonResponse(json::Object{{"now", clock_.now()}, {"offsetSeconds", clock_.offsetSeconds()}});
    }
    // Accepts longer paths too, since a rule's id is the third segment and "release" the fourth; a
    // combination not handled inside falls out to notFound().
    if (s.size() >= 2 && s[1] == "faults") {
        if (s.size() == 2 && method == "POST") {
            auto doc = body();
            if (!doc) return doc.error();
            // The rule is parsed in full before it is added, so a faulty document leaves the list
            // as it was.
            auto rule = parseFault(*doc);
            if (!rule) return badRequest(rule.error());
            // The id in this answer is what the delete and release routes expect as their third
            // segment.
            return jsonResponse(json::Object{{"id", faults_.add(std::move(*rule))}});
        }
        if (s.size() == 2 && method == "GET") {
            json::Array list;
            for (const auto& rule : faults_.list()) list.push_back(faultJson(rule));
            return jsonResponse(json::Object{{"faults", std::move(list)}});
        }
        if (s.size() == 2 && method == "DELETE") {
            faults_.clear();
            return jsonResponse(json::Object{});
        }
        if (s.size() == 3 && method == "DELETE") {
            // False from remove() means the id names no rule, which becomes a 404 rather than a
            // silent success.
            if (!faults_.remove(s[2]))
                return Response::json(404, R"({"error":{"status":404,"message":"No such rule"}})");
            return jsonResponse(json::Object{});
        }
        if (s.size() == 4 && s[3] == "release" && method == "POST") {
            if (!faults_.release(s[2]))
                return Response::json(404, R"({"error":{"status":404,"message":"No such rule"}})");
            return jsonResponse(json::Object{});
        }
    }
    // Reached by unknown paths and by methods the reset and fault routes do not take.
    return notFound();
}

}  // namespace orvio::services
