/*
 * Answers a small JSON API for accounts, their profiles, viewing history and saved lists, all held
 * in one State guarded by mutex_. handle() takes the lock, checks the common parameters and builds
 * a Call, which route() passes to token() or, once the bearer token is checked, to the data
 * endpoints. An access token close to its end is renewed on the way, and the endpoint's envelope
 * carries the new one. The State comes from a fixture through load(), and travels to and from the
 * saved state through save() and restore(). The private methods take no lock themselves and rely
 * on their caller's.
 */
#include "services/kolvo/KolvoService.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "json/Parse.h"
#include "services/Dates.h"
#include "services/Fixtures.h"
#include "services/JsonBodies.h"

namespace orvio::services {

namespace {

constexpr const char* kKolvoFile = "kolvo.json";
// Counts the main profile too: an account with a main profile has room for four more.
constexpr std::size_t kMaxProfiles = 5;

// The status goes out twice, as the HTTP status and as meta.status_code in the body, so the two
// must come from the same argument.
Response failure(int status, const std::string& text) {
    return jsonResponse(json::Object{{"meta", json::Object{{"status_code", status}, {"data", text}}}}, status);
}

// Steps the counter and spreads it over 32 bits. The multiplier is odd, so no value repeats until
// the counter has run through 2^32 steps. With prefix "at", counter 1 gives "at-9e3779b1" and
// counter 2 gives "at-3c6ef362". The counter belongs to the State, so the ids go on from where a
// saved state stopped.
std::string makeId(const char* prefix, std::uint64_t& counter) {
    ++counter;
    char text[32];
    std::snprintf(text, sizeof text, "%s-%08llx", prefix,
                  static_cast<unsigned long long>((counter * 2654435761ULL) & 0xffffffffULL));
    return text;
}

// A missing member and a text that is no date both give nullopt; callers that must tell them apart
// look for the member themselves, as load() does for "created".
std::optional<double> dateMember(const json::Value& value, std::string_view key) {
    const std::string* text = textMember(value, key);
    return text ? dates::parse(*text) : std::nullopt;
}

/// The account family of a uid (an account, or a profile of one); empty for none.
std::string familyOf(const KolvoService::State& state, const std::string& uid);

/// A text as kept: an address of this stand-in ("https://127.0.0.1:43123/images/i/avatars/fox.png") keeps its path
/// after "{origin}", which each answer makes absolute again, so that it outlives the port of the run that wrote it.
/// Besides the current origin, an address on a loopback host with any port counts: an earlier run's, from a state
/// file written before addresses were kept this way.
std::string keptText(const std::string& text, const std::string& origin) {
    // The slash is part of the match, so an origin ending in port 431 does not claim an address on
    // port 4312. The kept rest starts with that slash.
    if (!origin.empty() && text.rfind(origin + "/", 0) == 0) return "{origin}" + text.substr(origin.size());
    for (const char* scheme : {"https://", "http://"}) {
        for (const char* host : {"127.0.0.1:", "localhost:"}) {
            const std::string prefix = std::string(scheme) + host;
            if (text.rfind(prefix, 0) != 0) continue;
            std::size_t end = prefix.size();
            while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
            if (end > prefix.size() && end < text.size() && text[end] == '/') return "{origin}" + text.substr(end);
        }
    }
    return text;
}

// Looks at the top-level texts of the dataset; a text inside a nested object or list is kept
// unchanged. The dataset is taken by value, so the caller's copy is not touched.
json::Object keptDataset(json::Object dataset, const std::string& origin) {
    for (auto& member : dataset) {
        if (member.value.isString()) member.value = json::Value(keptText(member.value.asString(), origin));
    }
    return dataset;
}

}  // namespace

// What one request carries from handle() through route() to an endpoint. It holds the request by
// reference, so it must not outlive the handle() call that made it. handle() fills it by position,
// so the order of the fields matters.
struct KolvoService::Call {
    const Request& request;
    std::string uid;
    std::string account;  // the family the uid belongs to; empty when unknown
    double now = 0;
    std::optional<json::Value> renewed;  // a new token record for the answer
};

KolvoService::KolvoService(const ServiceContext& context) : context_(context) {
    {
        // loadFixtures() expects the lock to be held. The block ends it before the callbacks
        // below, which lock mutex_ themselves, are handed out.
        std::lock_guard lock(mutex_);
        loadFixtures();
    }
    // Other modules (the segments service) accept this service's live access tokens for the tokens' accounts.
    context_.userData.install({[this](const std::string& access, double now) -> std::optional<std::string> {
                                   std::lock_guard lock(mutex_);
                                   // A token whose expiry equals `now` has already ended, the same
                                   // rule as in route() and token(); control() relies on it to end
                                   // tokens at once.
                                   auto token = state_.accessTokens.find(access);
                                   if (token == state_.accessTokens.end() || token->second.expiry <= now)
                                       return std::nullopt;
                                   return token->second.account;
                               },
                               [this](const std::string& uid) -> std::optional<std::string> {
                                   std::lock_guard lock(mutex_);
                                   // familyOf() answers an empty text for an unknown uid; outside
                                   // this service that becomes nullopt.
                                   auto family = familyOf(state_, uid);
                                   if (family.empty()) return std::nullopt;
                                   return family;
                               }});
    context_.state.addSection({"kolvo",
                               [this] {
                                   std::lock_guard lock(mutex_);
                                   return save(state_);
                               },
                               [this](const json::Value& section) -> core::Result<core::Void, std::string> {
                                   std::lock_guard lock(mutex_);
                                   // With no usable fixture the saved state is refused as well,
                                   // and the fixture's error is the one reported.
                                   if (loadError_) return core::fail(*loadError_);
                                   auto restored = restore(section);
                                   if (!restored) return core::fail(restored.error());
                                   // restore() builds a complete State of its own, so a section
                                   // that fails halfway leaves the running state as it was.
                                   state_ = std::move(*restored);
                                   return core::Void{};
                               }});
}

KolvoService::~KolvoService() {
    // The installed callbacks hold `this`, so they must be gone before the object is.
    context_.userData.uninstall();
}

// Goes back to the fixture's state. Issued tokens are dropped with the old State, since load()
// fills in none, so clients have to ask for new ones.
void KolvoService::reset() {
    std::lock_guard lock(mutex_);
    loadFixtures();
}

// Replaces state_ once the whole fixture has been read and checked. On an error state_ stays as it
// was, and loadError_ makes handle() answer 500 to everything but control calls. The caller holds
// mutex_.
void KolvoService::loadFixtures() {
    auto document = Fixtures::readJson(context_.fixtures.directory() / kKolvoFile);
    if (!document) {
        loadError_ = document.error();
        return;
    }
    auto loaded = load(*document);
    if (!loaded) {
        loadError_ = std::string(kKolvoFile) + ": " + loaded.error();
        return;
    }
    // Clears the error of an earlier attempt, so that a reset() after the fixture is mended brings
    // the service back.
    loadError_.reset();
    state_ = std::move(*loaded);
}

// Reads the hand-written form, in which dates are texts and there are no tokens; restore() reads
// the form save() writes, with dates as numbers. Accounts come first because profiles are checked
// against them. The other three parts may be left out.
core::Result<KolvoService::State, std::string> KolvoService::load(const json::Value& document) {
    State state;
    const json::Value* accounts = document.find("accounts");
    if (accounts == nullptr || !accounts->isArray()) return core::fail(std::string("accounts: not a list"));
    for (const auto& account : accounts->asArray()) {
        const std::string* uid = textMember(account, "uid");
        const json::Value* consent = account.find("consent");
        if (uid == nullptr || consent == nullptr || !consent->isBool())
            return core::fail(std::string("accounts: each needs uid and consent"));
        state.accounts[*uid] = consent->asBool();
    }
    if (const json::Value* profiles = document.find("profiles"); profiles != nullptr && profiles->isArray()) {
        for (const auto& p : profiles->asArray()) {
            const std::string* uid = textMember(p, "uid");
            const std::string* oid = textMember(p, "oid");
            const json::Value* dataset = p.find("dataset");
            if (uid == nullptr || oid == nullptr || dataset == nullptr || !dataset->isObject())
                return core::fail("profiles: each needs uid, oid and a dataset object");
            const std::string* parent = textMember(p, "parent_uid");
            // A profile without parent_uid is the account's main one: its uid is then the
            // account's own. The rest of the code tells a main profile by this equality of uid and
            // account.
            const std::string account = parent ? *parent : *uid;
            if (!state.accounts.count(account)) return core::fail("profiles." + *uid + ": unknown account " + account);
            // "created" may be left out (an undated container); when given, it and "updated" must be dates.
            auto created = dateMember(p, "created");
            auto updated = dateMember(p, "updated");
            if ((p.find("created") != nullptr && !created) || !updated)
                return core::fail("profiles." + *uid + ": created (when given) and updated must be dates");
            state.profiles.push_back(Profile{*uid, account, *oid, dataset->asObject(), created, *updated});
        }
    }
    if (const json::Value* history = document.find("history"); history != nullptr && history->isObject()) {
        for (const auto& [uid, entries] : history->asObject()) {
            if (!entries.isArray()) return core::fail("history." + uid + ": not a list");
            for (const auto& e : entries.asArray()) {
                const std::string* oid = textMember(e, "oid");
                const std::string* key = textMember(e, "key");
                const json::Value* show = e.find("showId");
                const json::Value* progress = e.find("progress");
                const json::Value* done = e.find("done");
                auto last = dateMember(e, "lastAccessed");
                if (!oid || !key || !show || !show->isInteger() || !progress || !progress->isInteger() || !done ||
                    !done->isBool() || !last) {
                    return core::fail("history." + uid +
                                      ": each entry needs oid, showId, key, progress, done and "
                                      "lastAccessed");
                }
                // The map is keyed by the upper-case key, while the entry keeps the spelling
                // given. Keys "ab1" and "AB1" are therefore one entry, and the later one in the
                // list wins.
                state.history[uid][asciiUpper(*key)] =
                    HistoryEntry{*oid, show->asInt64(), *key, progress->asInt64(), done->asBool(), *last};
            }
        }
    }
    if (const json::Value* saved = document.find("saved"); saved != nullptr && saved->isObject()) {
        for (const auto& [uid, lists] : saved->asObject()) {
            if (!lists.isObject()) return core::fail("saved." + uid + ": not an object");
            for (const auto& [slug, items] : lists.asObject()) {
                if (!items.isArray()) return core::fail("saved." + uid + "." + slug + ": not a list");
                // Makes the list even when it has no items. Their order in the document is kept,
                // and it becomes the "order" number in answers.
                auto& list = state.saved[uid][slug];
                for (const auto& item : items.asArray()) {
                    const std::string* oid = textMember(item, "oid");
                    const std::string* key = textMember(item, "key");
                    auto created = dateMember(item, "created");
                    auto updated = dateMember(item, "updated");
                    if (!oid || !key || !created || !updated)
                        return core::fail("saved." + uid + "." + slug + ": each item needs oid, key, created, updated");
                    list.push_back(SavedItem{*oid, *key, *created, *updated});
                }
            }
        }
    }
    return state;
}

namespace {

// Accounts are tried first, so an account's uid is its own family even when it has no profile yet.
// A profile's uid leads to the account that owns it.
std::string familyOf(const KolvoService::State& state, const std::string& uid) {
    if (state.accounts.count(uid)) return uid;
    for (const auto& p : state.profiles) {
        if (p.uid == uid) return p.account;
    }
    return {};
}

// The expiry is cut to whole seconds, 1700000000.9 becoming 1700000000, so the client is never
// told a later end than the one checked here.
json::Value authRecord(const std::string& access, const KolvoService::Token& token) {
    return json::Object{{"access_token", access},
                        {"refresh_token", token.refreshToken},
                        {"token_type", "Bearer"},
                        {"expiry", static_cast<std::int64_t>(token.expiry)}};
}

// `substitute` works on a copy: the stored dataset must keep its "{origin}" marks, to be filled in
// again for the next request.
json::Value renderProfile(const KolvoService::Profile& p, const std::string& origin, double now) {
    json::Value dataset(p.dataset);
    substitute(dataset, origin, now);
    json::Object out{{"uid", p.uid}};
    // Present for sub-profiles only; its absence marks the main profile, just as load() reads it.
    if (p.uid != p.account) out.set("parent_uid", p.account);
    out.set("oid", p.oid);
    out.set("source", "orvio");
    out.set("namespace", "profile");
    out.set("dataset", std::move(dataset));
    if (p.created) out.set("created", dates::rfc3339(*p.created));
    out.set("updated", dates::rfc3339(p.updated));
    return out;
}

// The key goes out as the client last spelled it, not in the upper-case form used for lookup.
json::Value renderEntry(const std::string& uid, const KolvoService::HistoryEntry& e) {
    return json::Object{
        {"source", "orvio"},      {"uid", uid},           {"oid", e.oid},
        {"slug", "watchlist"},    {"namespace", "video"}, {"key", e.key},
        {"progress", e.progress}, {"done", e.done},       {"lastAccessed", dates::isoMillis(e.lastAccessed)}};
}

// "order" is not stored: it is the place in the list, counted from 1, so moving an item to the
// front renumbers the others. The namespace follows the list: "video" for livestreams, "show"
// otherwise.
json::Value renderSaved(const std::string& slug, const std::vector<KolvoService::SavedItem>& items) {
    json::Array out;
    const bool streams = slug == "livestreams";
    std::int64_t order = 1;
    for (const auto& item : items) {
        out.push_back(json::Object{{"source", "orvio"},
                                   {"oid", item.oid},
                                   {"slug", slug},
                                   {"namespace", streams ? "video" : "show"},
                                   {"key", item.key},
                                   {"order", order++},
                                   {"created", dates::isoMillis(item.created)},
                                   {"updated", dates::isoMillis(item.updated)}});
    }
    return out;
}

// A missing, empty or non-numeric limit, such as "-5", means no limit. "limit=0" is a real limit
// and gives an empty list.
std::size_t limitOf(const Request& request) {
    auto text = request.queryValue("limit");
    if (!text || text->empty() || text->find_first_not_of("0123456789") != std::string::npos) return SIZE_MAX;
    return static_cast<std::size_t>(std::stoull(*text));
}

// Three outcomes: nullopt when the parameter is missing, true for exactly "1", false for other
// values, "true" among them.
std::optional<bool> doneOf(const Request& request) {
    auto text = request.queryValue("done");
    if (!text) return std::nullopt;
    return *text == "1";
}

std::optional<std::int64_t> integer(const std::string& text) {
    // Needed besides the catch: std::stoll would skip leading spaces and read "12abc" as 12. The
    // catch is for texts that pass here but are no number in range, such as "-" alone or twenty
    // nines.
    if (text.empty() || text.find_first_not_of("-0123456789") != std::string::npos) return std::nullopt;
    try {
        return std::stoll(text);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

// nullopt means that the path is not one of this service's; a known path used wrongly gets a
// Response with an error status instead.
std::optional<Response> KolvoService::handle(const Request& request, const std::vector<std::string>& rest) {
    std::lock_guard lock(mutex_);
    // Comes before the fixture and parameter checks, so control calls need no UID and work even
    // when the fixture did not load.
    if (!request.segments.empty() && request.segments.front() == "_control") return control(request, rest);
    if (loadError_) return failure(500, *loadError_);
    // Guarantees that rest[1] exists, which route() and the token test below read without
    // checking.
    if (rest.size() < 2 || rest[0] != "v2") return std::nullopt;
    auto uid = request.queryValue("UID");
    if (!uid || uid->empty()) return failure(400, "UID is required");
    if (request.queryValue("source") != std::optional<std::string>("orvio")) return failure(400, "unknown source");
    // An unknown uid is not refused here: the account stays empty, and route() and token() each
    // decide what that means. The time is read once, so all checks and dates of one request agree.
    Call call{request, *uid, familyOf(state_, *uid), context_.clock.now(), std::nullopt};
    auto answer = route(call, rest);
    // Token requests are GETs but may store new tokens, and a renewal can happen during a plain
    // read, so the method alone does not tell whether the state changed. A refused write is
    // reported as a change too.
    if (request.method != "GET" || call.renewed || rest[1] == "token") context_.state.changed();
    return answer;
}

std::optional<Response> KolvoService::control(const Request& request, const std::vector<std::string>& rest) {
    if (rest.size() != 1 || rest[0] != "expire-tokens") return std::nullopt;
    if (request.method != "POST") return Response::empty(405);
    // Left unset, it means every account; an empty body, a body without "uid" and a null "uid" all
    // lead there.
    std::optional<std::string> family;
    if (!request.body.empty()) {
        auto body = json::parse(request.body);
        if (!body || !body->isObject()) return failure(400, "the body must be a JSON object");
        if (const json::Value* uid = body->find("uid"); uid && !uid->isNull()) {
            if (!uid->isString()) return failure(400, "uid must be a text");
            // The uid of a sub-profile widens to its whole family, because tokens are recorded by
            // account and not by profile.
            family = familyOf(state_, uid->asString());
            if (family->empty()) return failure(404, "unknown uid");
        }
    }
    // Access tokens end now; refresh tokens live on, so the app's next refresh gets a new access token.
    const double now = context_.clock.now();
    std::int64_t expired = 0;
    for (auto& [access, token] : state_.accessTokens) {
        // Tokens that have already ended are passed over, so the count is of those this call
        // really ended. A second call at the same moment answers 0.
        if ((family && token.account != *family) || token.expiry <= now) continue;
        // Setting the expiry to `now` is enough, since the checks treat an expiry equal to the
        // current time as over.
        token.expiry = now;
        ++expired;
    }
    context_.state.changed();
    return jsonResponse(json::Object{{"expired", expired}});
}

std::optional<Response> KolvoService::route(Call& call, const std::vector<std::string>& rest) {
    // Handled ahead of the bearer check below: this path hands out access tokens, and the bearer
    // it takes is a refresh token, which the access token table would not know.
    if (rest[1] == "token") {
        if (rest.size() != 2) return std::nullopt;
        if (call.request.method != "GET") return Response::empty(405);
        return token(call);
    }
    // Data requests need a live access token of the uid's account family.
    const auto presented = call.request.bearerToken();
    // A missing header and an unknown token both end up at end(), so one test covers the two.
    auto token = presented ? state_.accessTokens.find(*presented) : state_.accessTokens.end();
    if (token == state_.accessTokens.end() || token->second.expiry <= call.now ||
        (!call.account.empty() && token->second.account != call.account)) {
        return failure(401, "unauthorized");
    }
    // A uid of no family (a deleted profile) is looked up within the token's family and found empty.
    if (call.account.empty()) call.account = token->second.account;
    const auto& settings = context_.fixtures.settings();
    // Renews while the old token still works. If the settings were 300 seconds of margin and a
    // 3600 second lifetime, a token with 200 seconds left would bring a new one ending 3600
    // seconds from now. The old one stays valid until its own expiry.
    if (token->second.expiry - call.now <= settings.renewWithinSeconds) {
        Token renewed{call.account, call.now + settings.accessLifetimeSeconds, token->second.refreshToken};
        const std::string access = makeId("at", state_.counter);
        state_.accessTokens[access] = renewed;
        // The endpoint puts this into its envelope, and handle() takes it as a sign that the state
        // changed. Failure answers do not carry it; the client can go on with its old token, and
        // its next request renews again.
        call.renewed = authRecord(access, renewed);
    }
    if (rest[1] == "dataset") {
        if (rest.size() != 3 || rest[2] != "profile") return failure(404, "unknown dataset");
        return profiles(call);
    }
    if (rest[1] == "history") return history(call, rest);
    if (rest[1] == "saved") return saved(call, rest);
    return std::nullopt;
}

namespace {

// The count comes separately because the data arrives as a json::Value already wrapped. "auth" is
// left out altogether when nothing was renewed.
Response envelope(json::Value data, std::size_t count, const std::optional<json::Value>& auth) {
    json::Object body{{"meta", json::Object{{"count", static_cast<std::int64_t>(count)}, {"status_code", 200}}},
                      {"data", std::move(data)}};
    if (auth) body.set("auth", *auth);
    return jsonResponse(std::move(body));
}

Response envelope(json::Array data, const std::optional<json::Value>& auth) {
    // Must be read before the move in the next statement, which may leave the array empty.
    const std::size_t count = data.size();
    return envelope(json::Value(std::move(data)), count, auth);
}

/// A delete that went through: 204 without a body, as the service answers deletes, unless the answer must carry a
/// renewed token (then the envelope with an empty list and `auth`).
Response deleted(const std::optional<json::Value>& auth) {
    return auth ? envelope(json::Array{}, auth) : Response::empty(204);
}

}  // namespace

// Issues an access token, either on a refresh token given as the bearer or, without one, on
// consent alone, in which case a refresh token is made as well. Consent is checked in both cases,
// so withdrawing it also stops refreshes.
Response KolvoService::token(Call& call) {
    const auto& settings = context_.fixtures.settings();
    // Consent lives in the account record the login API shares; an account only this service knows keeps its own.
    auto known = state_.accounts.find(call.account);
    const auto shared = context_.accounts.consentGranted(call.account);
    // An unknown uid, or an account missing from this service's own list, is refused whatever the
    // shared record says. Otherwise the shared record wins: with true in the fixture and false
    // there, the request is refused. The fixture's value counts when there is no shared record.
    const bool consented = call.account.empty() || known == state_.accounts.end() ? false
                           : shared                                               ? *shared
                                                                                  : known->second;
    if (!consented) return failure(401, "reconsent required");
    std::string refresh;
    if (auto presented = call.request.bearerToken()) {
        auto known = state_.refreshTokens.find(*presented);
        // The refresh token must exist, still be live and belong to the family of the UID asked
        // for, so one account's token cannot fetch access to another.
        if (known == state_.refreshTokens.end() || known->second.expiry <= call.now ||
            known->second.account != call.account) {
            return failure(401, "reconsent required");
        }
        refresh = *presented;  // refresh tokens are not rotated
    } else {
        refresh = makeId("rt", state_.counter);
        // The map key is the refresh token itself, so the record's own refreshToken field stays
        // empty.
        state_.refreshTokens[refresh] = Token{call.account, call.now + settings.refreshLifetimeSeconds, {}};
    }
    // A fresh access token on each call; those issued before are left to run out by themselves.
    const std::string access = makeId("at", state_.counter);
    const Token record{call.account, call.now + settings.accessLifetimeSeconds, refresh};
    state_.accessTokens[access] = record;
    return jsonResponse(
        json::Object{{"meta", json::Object{{"status_code", 200}}}, {"auth", authRecord(access, record)}});
}

Response KolvoService::profiles(Call& call) {
    const std::string& method = call.request.method;
    const std::string& origin = call.request.origin;
    // Points into the profiles vector, so it is no longer valid after a push_back or an erase. The
    // branches below that do either do not use it afterwards.
    auto own = std::find_if(state_.profiles.begin(), state_.profiles.end(),
                            [&](const Profile& p) { return p.uid == call.uid; });
    if (method == "GET") {
        const auto include = call.request.queryValue("include").value_or("");
        json::Array data;
        // Looks for the word anywhere in the value, so a list such as "a,family" works too. The
        // answer then covers the whole account instead of the one uid.
        if (include.find("family") != std::string::npos) {
            std::vector<const Profile*> family;
            for (const auto& p : state_.profiles) {
                if (p.account == call.account) family.push_back(&p);
            }
            // Puts the main profile first, then the dated ones from oldest to newest, then the
            // undated ones. It sorts pointers, so the stored order does not change.
            std::stable_sort(family.begin(), family.end(), [](const Profile* a, const Profile* b) {
                const bool aMain = a->uid == a->account;
                const bool bMain = b->uid == b->account;
                if (aMain != bMain) return aMain;
                // Undated containers go after the dated ones, in fixture order.
                if (a->created.has_value() != b->created.has_value()) return a->created.has_value();
                // Two undated profiles compare as equal here, and the stable sort then leaves them
                // in stored order.
                return a->created && *a->created < *b->created;
            });
            for (const auto* p : family) data.push_back(renderProfile(*p, origin, call.now));
        } else if (own != state_.profiles.end()) {
            data.push_back(renderProfile(*own, origin, call.now));
        }
        if (data.empty()) return failure(404, "dataset not found");
        return envelope(std::move(data), call.renewed);
    }
    if (method == "POST" || method == "PATCH") {
        std::optional<json::Value> dataset;
        for (const auto& item : parseQuery(call.request.body)) {
            // The body is form-encoded with JSON inside "dataset". A value that does not parse
            // becomes a null value, which the object test below turns into a 400. If the field is
            // repeated, the last one counts.
            if (item.name == "dataset" && item.value) dataset = json::parse(*item.value).value_or(json::Value());
        }
        if (!dataset || !dataset->isObject()) return failure(400, "dataset must be a JSON object");
        if (method == "PATCH") {
            if (own == state_.profiles.end()) return failure(404, "dataset not found");
            // Merges at the top level: keys missing from the patch keep their value, while a
            // nested object is replaced as a whole and not merged.
            for (const auto& [key, value] : keptDataset(dataset->asObject(), origin)) own->dataset.set(key, value);
            own->updated = call.now;
            return envelope(json::Array{renderProfile(*own, origin, call.now)}, call.renewed);
        }
        // The first profile made for an account without a main one becomes the main one and takes
        // the account's uid; later ones get a "p-" id.
        const bool hasMain = std::any_of(state_.profiles.begin(), state_.profiles.end(),
                                         [&](const Profile& p) { return p.uid == call.account; });
        const auto count = std::count_if(state_.profiles.begin(), state_.profiles.end(),
                                         [&](const Profile& p) { return p.account == call.account; });
        // Tested before any id is made, so a refused request does not move the counter.
        if (static_cast<std::size_t>(count) >= kMaxProfiles) return failure(409, "too many profiles");
        // Braced initialisers run from left to right, so a sub-profile takes the first counter
        // step for its uid and the next for its oid. A main profile takes one step.
        Profile created{hasMain ? makeId("p", state_.counter) : call.account,
                        call.account,
                        makeId("ds", state_.counter),
                        keptDataset(dataset->asObject(), origin),
                        call.now,
                        call.now};
        state_.profiles.push_back(created);
        return envelope(json::Array{renderProfile(created, origin, call.now)}, call.renewed);
    }
    if (method == "DELETE") {
        if (own == state_.profiles.end()) return failure(404, "dataset not found");
        // A main profile must stay: its uid is the account's, and the sub-profiles name that uid
        // as parent_uid.
        if (own->uid == own->account) return failure(400, "the main profile cannot be deleted");
        state_.profiles.erase(own);
        return deleted(call.renewed);
    }
    return Response::empty(405);
}

std::optional<Response> KolvoService::history(Call& call, const std::vector<std::string>& rest) {
    const std::string& method = call.request.method;
    // Makes an empty history for a uid seen for the first time, so the code below needs no case
    // for a missing one.
    auto& entries = state_.history[call.uid];
    // Shared by the list paths: it filters with `keep`, sorts the newest first and then cuts to
    // the limit. The cut must follow the sort, or "limit=2" would give any two entries and not the
    // two latest. Entries of equal time stay in the map's order.
    auto listed = [&](auto keep) {
        std::vector<const HistoryEntry*> chosen;
        for (const auto& [key, e] : entries) {
            if (keep(e)) chosen.push_back(&e);
        }
        std::stable_sort(chosen.begin(), chosen.end(), [](const HistoryEntry* a, const HistoryEntry* b) {
            return a->lastAccessed > b->lastAccessed;
        });
        const std::size_t limit = limitOf(call.request);
        json::Array data;
        for (const auto* e : chosen) {
            if (data.size() >= limit) break;
            data.push_back(renderEntry(call.uid, *e));
        }
        return envelope(std::move(data), call.renewed);
    };
    const auto done = doneOf(call.request);
    // Without a "done" parameter it accepts every entry.
    auto doneMatches = [done](const HistoryEntry& e) { return !done || e.done == *done; };

    if (rest.size() == 2) {
        if (method != "DELETE") return Response::empty(405);
        if (entries.empty()) return failure(404, "no history");
        entries.clear();
        return deleted(call.renewed);
    }
    if (rest[2] == "video" && rest.size() <= 4) {
        if (method != "GET") return Response::empty(405);
        if (rest.size() == 4 && rest[3] != "recent") return std::nullopt;
        // The "done" filter applies to "recent" here; the plain video list ignores the parameter.
        if (rest.size() == 4) return listed(doneMatches);
        return listed([](const HistoryEntry&) { return true; });
    }
    if (rest[2] == "show" && rest.size() >= 4) {
        auto showId = integer(rest[3]);
        if (!showId) return failure(400, "show id must be a number");
        if (rest.size() == 4) {
            if (method != "GET") return Response::empty(405);
            return listed([&](const HistoryEntry& e) { return e.showId == *showId && doneMatches(e); });
        }
        if (rest[4] != "video" || rest.size() < 6) return std::nullopt;
        const std::string key = asciiUpper(rest[5]);
        if (rest.size() == 6) {
            if (method != "GET") return Response::empty(405);
            json::Array data;
            auto found = entries.find(key);
            // An entry stored under another show counts as not found. The answer is then an empty
            // list with status 200, not a 404.
            if (found != entries.end() && found->second.showId == *showId)
                data.push_back(renderEntry(call.uid, found->second));
            return envelope(std::move(data), call.renewed);
        }
        // The full path is v2/history/show/ID/video/KEY/progress/SECONDS, eight parts in all, with
        // the new position as the last one.
        if (rest.size() == 8 && rest[6] == "progress") {
            if (method != "PATCH") return Response::empty(405);
            auto progress = integer(rest[7]);
            // integer() accepts a minus sign, so negative values need their own test.
            if (!progress || *progress < 0) return failure(400, "progress must be whole seconds");
            // Makes the entry on the first report. An empty oid shows that it is new; later
            // reports keep the oid and overwrite the rest, the show id and the spelling of the key
            // included.
            auto& entry = entries[key];
            if (entry.oid.empty()) entry.oid = makeId("h", state_.counter);
            entry.showId = *showId;
            entry.key = rest[5];
            entry.progress = *progress;
            // A report without "done" sets it to false: an entry finished earlier is open again
            // once the client reports a position without "done=1".
            entry.done = done.value_or(false);
            entry.lastAccessed = call.now;
            return envelope(json::Array{renderEntry(call.uid, entry)}, call.renewed);
        }
        return std::nullopt;
    }
    // Article reads are accepted and not kept.
    if (method == "GET" || (method == "POST" && rest.size() == 6 && rest[4] == "article")) {
        // Other history reads that reach this point get the empty list as well, so a client asking
        // for them sees no error.
        return envelope(json::Array{}, call.renewed);
    }
    return std::nullopt;
}

std::optional<Response> KolvoService::saved(Call& call, const std::vector<std::string>& rest) {
    const std::string& method = call.request.method;
    // Makes an empty set of lists for a new uid, so its first read finds empty lists.
    auto& lists = state_.saved[call.uid];
    if (rest.size() >= 3 && rest[2] == "watchlist") {
        auto& list = lists["watchlist"];
        if (rest.size() == 3) {
            if (method != "DELETE") return Response::empty(405);
            // Clearing a list that is already empty succeeds too, unlike the history delete, which
            // answers 404.
            list.clear();
            return deleted(call.renewed);
        }
        if (rest[3] != "show") return std::nullopt;
        if (rest.size() == 4) {
            if (method != "GET") return Response::empty(405);
            json::Value data = renderSaved("watchlist", list);
            const std::size_t count = list.size();
            return envelope(std::move(data), count, call.renewed);
        }
        // Covers longer paths as well as a bad id, so rest[4] is known to hold a number from here
        // on.
        if (rest.size() != 5 || !integer(rest[4])) return failure(400, "show id must be a number");
        // Going through a number gives one spelling per show: "007" and "7" both become "7" and
        // find the same item.
        const std::string key = std::to_string(*integer(rest[4]));
        auto found = std::find_if(list.begin(), list.end(), [&](const SavedItem& i) { return i.key == key; });
        if (method == "POST") {
            // Saving a show twice changes nothing: the item keeps its id, dates and place. A new
            // one goes to the front, so the list reads newest first.
            if (found == list.end())
                list.insert(list.begin(), SavedItem{makeId("s", state_.counter), key, call.now, call.now});
            const std::size_t count = list.size();
            return envelope(renderSaved("watchlist", list), count, call.renewed);
        }
        if (method == "DELETE") {
            // Removing a show that is not on the list gives the same answer as removing one that
            // is.
            if (found != list.end()) list.erase(found);
            return deleted(call.renewed);
        }
        return Response::empty(405);
    }
    if (rest.size() >= 4 && rest[2] == "livestreams" && rest[3] == "video") {
        auto& list = lists["livestreams"];
        if (rest.size() == 5) {
            if (method != "PATCH") return Response::empty(405);
            auto found = std::find_if(list.begin(), list.end(),
                                      [&](const SavedItem& i) { return asciiUpper(i.key) == asciiUpper(rest[4]); });
            // A copy, taken before the erase below destroys the stored item. A known stream keeps
            // its id, its creation date and the spelling of its key; a new one takes the spelling
            // from the path.
            SavedItem item =
                found == list.end() ? SavedItem{makeId("s", state_.counter), rest[4], call.now, call.now} : *found;
            if (found != list.end()) list.erase(found);
            item.updated = call.now;
            // Goes back in at the front, so a repeated PATCH moves the stream to the top: from A,
            // B, C, a PATCH of C gives C, A, B.
            list.insert(list.begin(), item);
        } else if (rest.size() != 4 || method != "GET") {
            return std::nullopt;
        }
        const std::size_t count = list.size();
        return envelope(renderSaved("livestreams", list), count, call.renewed);
    }
    return std::nullopt;
}

// Writes dates as plain numbers of seconds and not as the fixture's texts, so fractions survive. A
// field added here needs its counterpart in restore(), or it is lost at the next start.
json::Value KolvoService::save(const State& state) {
    json::Object accounts;
    for (const auto& [uid, consent] : state.accounts) accounts.set(uid, consent);
    json::Array profiles;
    for (const auto& p : state.profiles) {
        profiles.push_back(json::Object{{"uid", p.uid},
                                        {"account", p.account},
                                        {"oid", p.oid},
                                        {"dataset", p.dataset},
                                        {"created", p.created ? json::Value(*p.created) : json::Value()},
                                        {"updated", p.updated}});
    }
    json::Object history;
    for (const auto& [uid, entries] : state.history) {
        json::Array list;
        // The map key is not written, as restore() makes it again from the entry's own key.
        for (const auto& [key, e] : entries) {
            list.push_back(json::Object{{"oid", e.oid},
                                        {"showId", e.showId},
                                        {"key", e.key},
                                        {"progress", e.progress},
                                        {"done", e.done},
                                        {"lastAccessed", e.lastAccessed}});
        }
        history.set(uid, std::move(list));
    }
    json::Object saved;
    for (const auto& [uid, lists] : state.saved) {
        json::Object byList;
        for (const auto& [slug, items] : lists) {
            json::Array list;
            for (const auto& i : items) {
                list.push_back(
                    json::Object{{"oid", i.oid}, {"key", i.key}, {"created", i.created}, {"updated", i.updated}});
            }
            byList.set(slug, std::move(list));
        }
        saved.set(uid, std::move(byList));
    }
    // Both token tables have the same shape. In the refresh table the refreshToken member is an
    // empty text, since the key is the token.
    auto tokens = [](const std::map<std::string, Token>& table) {
        json::Object out;
        for (const auto& [token, t] : table) {
            out.set(token,
                    json::Object{{"account", t.account}, {"expiry", t.expiry}, {"refreshToken", t.refreshToken}});
        }
        return out;
    };
    // The version must be the one restore() accepts. The counter is saved with the tokens so that
    // ids made after a restart do not repeat those already handed out.
    return json::Object{{"version", 1},
                        {"accounts", std::move(accounts)},
                        {"profiles", std::move(profiles)},
                        {"history", std::move(history)},
                        {"saved", std::move(saved)},
                        {"accessTokens", tokens(state.accessTokens)},
                        {"refreshTokens", tokens(state.refreshTokens)},
                        {"counter", static_cast<std::int64_t>(state.counter)}};
}

// Strict about the overall shape but mild about single fields: a missing text becomes empty and a
// missing number 0, where load() would refuse the document.
core::Result<KolvoService::State, std::string> KolvoService::restore(const json::Value& document) {
    const json::Value* version = document.find("version");
    if (version == nullptr || !version->isInteger() || version->asInt64() != 1) {
        return core::fail(std::string("not version 1"));
    }
    // A double that happens to be whole may come back from JSON as an integer, so all three number
    // kinds are accepted. Null or another type gives nullopt, which is how an undated profile
    // comes back undated.
    auto number = [](const json::Value& v, std::string_view key) -> std::optional<double> {
        const json::Value* n = v.find(key);
        if (n == nullptr) return std::nullopt;
        if (const double* d = n->ifDouble()) return *d;
        if (const std::int64_t* i = n->ifInt64()) return static_cast<double>(*i);
        if (const std::uint64_t* u = n->ifUInt64()) return static_cast<double>(*u);
        return std::nullopt;
    };
    auto text = [](const json::Value& v, std::string_view key) -> std::string {
        const std::string* t = textMember(v, key);
        return t ? *t : std::string();
    };
    State state;
    const json::Value* accounts = document.find("accounts");
    const json::Value* profiles = document.find("profiles");
    const json::Value* history = document.find("history");
    const json::Value* saved = document.find("saved");
    // These four must be there, even if empty. The token tables and the counter may be missing.
    if (!accounts || !accounts->isObject() || !profiles || !profiles->isArray() || !history || !history->isObject() ||
        !saved || !saved->isObject()) {
        return core::fail(std::string("accounts, profiles, history and saved are required"));
    }
    for (const auto& [uid, consent] : accounts->asObject()) {
        if (!consent.isBool()) return core::fail("accounts." + uid + ": not a boolean");
        state.accounts[uid] = consent.asBool();
    }
    for (const auto& p : profiles->asArray()) {
        const json::Value* dataset = p.find("dataset");
        if (!dataset || !dataset->isObject() || text(p, "uid").empty())
            return core::fail(std::string("profiles: malformed"));
        // No current origin is passed, so the loopback rule of keptText() does the work and turns
        // addresses of an earlier run into "{origin}" ones.
        state.profiles.push_back(Profile{text(p, "uid"), text(p, "account"), text(p, "oid"),
                                         keptDataset(dataset->asObject(), ""), number(p, "created"),
                                         number(p, "updated").value_or(0)});
    }
    for (const auto& [uid, entries] : history->asObject()) {
        if (!entries.isArray()) return core::fail("history." + uid + ": not a list");
        for (const auto& e : entries.asArray()) {
            const json::Value* done = e.find("done");
            HistoryEntry entry{text(e, "oid"),
                               static_cast<std::int64_t>(number(e, "showId").value_or(0)),
                               text(e, "key"),
                               static_cast<std::int64_t>(number(e, "progress").value_or(0)),
                               done && done->isBool() && done->asBool(),
                               number(e, "lastAccessed").value_or(0)};
            // Builds the lookup key the same way load() and history() do; otherwise a restored
            // entry would not be found by its key.
            state.history[uid][asciiUpper(entry.key)] = entry;
        }
    }
    for (const auto& [uid, lists] : saved->asObject()) {
        if (!lists.isObject()) return core::fail("saved." + uid + ": not an object");
        for (const auto& [slug, items] : lists.asObject()) {
            if (!items.isArray()) return core::fail("saved." + uid + "." + slug + ": not a list");
            auto& list = state.saved[uid][slug];
            for (const auto& i : items.asArray()) {
                list.push_back(SavedItem{text(i, "oid"), text(i, "key"), number(i, "created").value_or(0),
                                         number(i, "updated").value_or(0)});
            }
        }
    }
    for (const char* name : {"accessTokens", "refreshTokens"}) {
        const json::Value* table = document.find(name);
        // Without a table no tokens come back, and clients have to get new ones through token().
        if (!table || !table->isObject()) continue;
        auto& into = std::string_view(name) == "accessTokens" ? state.accessTokens : state.refreshTokens;
        for (const auto& [token, t] : table->asObject()) {
            // A token without an expiry gets 0 and so counts as ended at the first check.
            into[token] = Token{text(t, "account"), number(t, "expiry").value_or(0), text(t, "refreshToken")};
        }
    }
    // A missing counter starts again at 0.
    state.counter = static_cast<std::uint64_t>(number(document, "counter").value_or(0));
    return state;
}

}  // namespace orvio::services
