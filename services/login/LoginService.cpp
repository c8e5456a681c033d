/*
 * Links TV devices to accounts through short codes that expire, and answers the HTTP requests
 * about it. A TV asks api for a code, someone enters it on the activation page or through the
 * _control routes, and linkCodeLocked then ties the device to an account, which the TV sees when
 * it polls its status. Devices and codes live in maps guarded by mutex_, and methods ending in
 * Locked expect the caller to hold it. Account records sit in the shared account book. The
 * constructor loads the fixtures, resets the working state from them and registers the callbacks
 * that save and restore it.
 */
#include "services/login/LoginService.h"

#include <cstdio>

#include "crypto/Digest.h"
#include "json/Parse.h"
#include "services/Dates.h"
#include "services/Fixtures.h"
#include "services/JsonBodies.h"

namespace orvio::services {

namespace {

// Read relative to the fixtures directory, and also put in front of load errors so that the
// message names the file.
constexpr const char* kAccountsFile = "accounts.json";
constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
// With 32 characters to choose from, six places give 32^6 = 1,073,741,824 codes, so the retry in
// newCodeLocked seldom runs.
constexpr std::size_t kCodeLength = 6;
// The one productId that api accepts. The text of its 400 answer repeats the name, so the two have
// to change together.
constexpr const char* kProduct = "orvio";

// The body is inserted as it is, so a caller must put any outside text through htmlEscape first,
// as activation does with the device name.
Response html(int status, const std::string& body) {
    return Response::text(
        status, "text/html; charset=utf-8",
        "<!doctype html><html><head><title>Link your TV</title></head><body>" + body + "</body></html>");
}

// Works through the input once and appends to a separate string, so the ampersand of a replacement
// is never escaped again: R&D becomes R&amp;D.
std::string htmlEscape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The account as the _control routes show it. Optional texts that are not set are left out rather
// than written as null. The TV gets a different shape, with UID and a signature, from
// detailLocked.
json::Value accountJson(const LoginService::Account& a) {
    json::Object consent{{"isConsentGranted", a.consentGranted}};
    if (a.consentMessage) consent.set("consentMessage", *a.consentMessage);
    if (a.whatsChanged) consent.set("whatsChanged", *a.whatsChanged);
    json::Object out{{"uid", a.uid},
                     {"email", a.email},
                     {"displayName", a.displayName},
                     {"consent", std::move(consent)},
                     {"default", a.isDefault}};
    if (a.accountType) out.set("accountType", *a.accountType);
    if (a.lastLoginLocation) out.set("lastLoginLocation", *a.lastLoginLocation);
    return out;
}

/// The origin without its scheme: "127.0.0.1:43123".
std::string hostOf(const std::string& origin) {
    auto at = origin.find("://");
    return at == std::string::npos ? origin : origin.substr(at + 3);
}

}  // namespace

void LoginService::announceCode(const std::string& code, const std::string& origin) const {
    std::string line = "Link this TV: open " + origin + "/activate and enter the code " + code;
    // The waiting hint appears only when automatic linking is configured, since otherwise waiting
    // would never link the TV.
    if (const auto& after = context_.fixtures.settings().autoLinkAfterSeconds) {
        char seconds[32];
        // %g drops trailing zeros, so 5.0 prints as "5" and 2.5 stays "2.5".
        std::snprintf(seconds, sizeof seconds, "%g", *after);
        line += std::string(", or wait ") + seconds + " s";
    }
    std::fprintf(stderr, "%s.\n", line.c_str());
}

// A failed load does not throw: the reason is kept in loadError_, fixtures_ stays empty, and api
// answers 500 with that text.
LoginService::LoginService(const ServiceContext& context) : context_(context) {
    auto document = Fixtures::readJson(context.fixtures.directory() / kAccountsFile);
    if (!document) {
        loadError_ = document.error();
    } else if (auto loaded = load(*document, context.fixtures.settings().defaultAccount); !loaded) {
        loadError_ = std::string(kAccountsFile) + ": " + loaded.error();
    } else {
        fixtures_ = std::move(*loaded);
    }
    {
        // The lock ends with this block, before the sections are added, because their callbacks
        // lock mutex_ themselves. Resetting first also means that a later restore replaces the
        // fixture state instead of being overwritten by it.
        std::lock_guard lock(mutex_);
        resetLocked();
    }
    // These callbacks capture this, so the service must stay alive and in place for as long as the
    // state may call them.
    context_.state.addSection({"accounts", [this] { return context_.accounts.save(); },
                               [this](const json::Value& section) -> core::Result<core::Void, std::string> {
                                   // The section is turned into a complete new book before the
                                   // lock is taken, so a bad section leaves the current accounts
                                   // as they were.
                                   auto restored = AccountBook::restore(section);
                                   if (!restored) return core::fail(restored.error());
                                   std::lock_guard lock(mutex_);
                                   context_.accounts.access().accounts() = std::move(*restored);
                                   return core::Void{};
                               }});
    context_.state.addSection({"login",
                               [this] {
                                   std::lock_guard lock(mutex_);
                                   return saveLocked();
                               },
                               [this](const json::Value& section) { return restore(section); }});
}

namespace {

// A JSON number may be held as a double or as an integer, so a time saved as 1700000000 need not
// come back as a double. The last line takes the unsigned case, so the caller must have checked
// isNumber first, as restore does.
double epochSecondsOf(const json::Value& v) {
    if (const double* d = v.ifDouble()) return *d;
    if (const std::int64_t* i = v.ifInt64()) return static_cast<double>(*i);
    return static_cast<double>(v.asUInt64());
}

}  // namespace

// Writes the layout that restore reads; a member added here has to be handled there too. The state
// of random_ and the requests_ counter are not part of it, so after a restore newCodeLocked relies
// on its duplicate check to avoid codes that came back with the section.
json::Value LoginService::saveLocked() const {
    json::Object devices;
    for (const auto& [id, device] : devices_) {
        devices.set(id, json::Object{{"deviceName", device.name},
                                     {"account", device.account ? json::Value(*device.account) : json::Value()},
                                     {"linkedAt", device.linkedAt}});
    }
    json::Object codes;
    for (const auto& [code, entry] : codes_) {
        codes.set(code, json::Object{{"deviceId", entry.deviceId},
                                     {"productId", entry.product},
                                     {"issued", entry.issued},
                                     {"expires", entry.expires},
                                     {"linked", entry.linked}});
    }
    return json::Object{{"devices", std::move(devices)}, {"codes", std::move(codes)}};
}

// Builds both maps completely before it takes the lock and swaps them in, so any error returns
// with the current devices and codes unchanged. It does not check that a device's account exists;
// api does that at each lookup and treats such a device as not linked.
core::Result<core::Void, std::string> LoginService::restore(const json::Value& section) {
    const json::Value* devices = section.find("devices");
    const json::Value* codes = section.find("codes");
    if (!devices || !devices->isObject() || !codes || !codes->isObject())
        return core::fail(std::string("devices and codes are required"));
    std::map<std::string, Device> restoredDevices;
    for (const auto& [id, entry] : devices->asObject()) {
        const std::string* name = textMember(entry, "deviceName");
        const json::Value* account = entry.find("account");
        const json::Value* linkedAt = entry.find("linkedAt");
        if (!name || !account || !(account->isNull() || account->isString()) || !linkedAt || !linkedAt->isNumber())
            return core::fail("devices." + id + ": needs deviceName, account and linkedAt");
        Device device{*name, std::nullopt, epochSecondsOf(*linkedAt)};
        if (account->isString()) device.account = account->asString();
        restoredDevices.emplace(id, std::move(device));
    }
    std::map<std::string, Code> restoredCodes;
    for (const auto& [code, entry] : codes->asObject()) {
        const std::string* device = textMember(entry, "deviceId");
        const std::string* product = textMember(entry, "productId");
        const json::Value* issued = entry.find("issued");
        const json::Value* expires = entry.find("expires");
        const json::Value* linked = entry.find("linked");
        if (!device || !product || !issued || !issued->isNumber() || !expires || !expires->isNumber() || !linked ||
            !linked->isBool())
            return core::fail("codes." + code + ": needs deviceId, productId, issued, expires and linked");
        restoredCodes.emplace(
            code, Code{*device, *product, epochSecondsOf(*issued), epochSecondsOf(*expires), linked->asBool()});
    }
    std::lock_guard lock(mutex_);
    devices_ = std::move(restoredDevices);
    codes_ = std::move(restoredCodes);
    return core::Void{};
}

// Works on its arguments alone and returns either a whole Table or the first error, with the path
// of the faulty entry, such as "accounts.u1: not an object". The accounts come first because the
// default account and the linked devices are checked against them.
core::Result<LoginService::Table, std::string> LoginService::load(const json::Value& document,
                                                                  const std::string& defaultAccount) {
    const json::Value* accounts = document.find("accounts");
    if (accounts == nullptr || !accounts->isObject()) return core::fail(std::string("accounts: not an object"));
    Table table;
    for (const auto& [uid, entry] : accounts->asObject()) {
        const std::string where = "accounts." + uid;
        if (!entry.isObject()) return core::fail(where + ": not an object");
        Account account;
        account.uid = uid;
        const std::string* email = textMember(entry, "email");
        const std::string* name = textMember(entry, "displayName");
        if (!email || !name) return core::fail(where + ": needs the texts email and displayName");
        account.email = *email;
        account.displayName = *name;
        // Shared by the optional texts below, so it is tested after the accountType read and once
        // more after both consent texts, where a single message covers the two.
        bool bad = false;
        if (auto type = optionalText(entry, "accountType", bad)) account.accountType = *type;
        if (bad) return core::fail(where + ".accountType: not a text");
        const json::Value* consent = entry.find("consent");
        if (consent == nullptr || !consent->isObject() || !consent->find("isConsentGranted") ||
            !consent->find("isConsentGranted")->isBool())
            return core::fail(where + ".consent: needs isConsentGranted as a boolean");
        account.consentGranted = consent->find("isConsentGranted")->asBool();
        if (auto text = optionalText(*consent, "consentMessage", bad)) account.consentMessage = *text;
        if (auto text = optionalText(*consent, "whatsChanged", bad)) account.whatsChanged = *text;
        if (bad) return core::fail(where + ".consent: consentMessage and whatsChanged must be texts");
        // A null location counts as absent. Otherwise the three texts are required, but the whole
        // value is stored, so further members also reach the answers that include it.
        if (const json::Value* location = entry.find("lastLoginLocation"); location && !location->isNull()) {
            if (!location->isObject() || !textMember(*location, "country") || !textMember(*location, "state") ||
                !textMember(*location, "city"))
                return core::fail(where + ".lastLoginLocation: needs the texts country, state and city");
            account.lastLoginLocation = *location;
        }
        // Only a literal true marks the default. A second one is an error even if the settings
        // name another default account, because the override is applied after this loop.
        if (const json::Value* flag = entry.find("default"); flag && flag->isBool() && flag->asBool()) {
            if (!table.defaultAccount.empty()) return core::fail(where + ".default: a second default account");
            table.defaultAccount = uid;
        }
        table.accounts.emplace(uid, std::move(account));
    }
    // The account named in the settings beats the flag in the file. If a is flagged and the
    // settings name b, only b ends up with isDefault set.
    if (!defaultAccount.empty()) table.defaultAccount = defaultAccount;
    if (!table.defaultAccount.empty() && !table.accounts.count(table.defaultAccount))
        return core::fail("the default account " + table.defaultAccount + " is not in accounts");
    // Runs after the override is settled and sets the flag on each account, so that it cannot
    // disagree with defaultAccount.
    for (auto& [uid, account] : table.accounts) account.isDefault = uid == table.defaultAccount;

    // The list is optional, and null counts as absent. Each entry must name a known account, while
    // a missing deviceName falls back to a general one. If a deviceId appears twice, the later
    // entry replaces the earlier one.
    if (const json::Value* linked = document.find("linkedDevices"); linked && !linked->isNull()) {
        if (!linked->isArray()) return core::fail(std::string("linkedDevices: not a list"));
        std::size_t index = 0;
        for (const auto& entry : linked->asArray()) {
            const std::string where = "linkedDevices." + std::to_string(index++);
            const std::string* id = textMember(entry, "deviceId");
            const std::string* account = textMember(entry, "account");
            if (!id || !account) return core::fail(where + ": needs the texts deviceId and account");
            if (!table.accounts.count(*account)) return core::fail(where + ".account: no such account");
            const std::string* name = textMember(entry, "deviceName");
            // The link time is 0 only as a placeholder; resetLocked sets the real one each time it
            // copies the fixtures.
            table.devices[*id] = Device{name ? *name : std::string("Apple TV"), *account, 0};
        }
    }
    return table;
}

void LoginService::reset() {
    std::lock_guard lock(mutex_);
    resetLocked();
}

// Copies from fixtures_, which stays untouched, so a reset can be repeated. Reseeding random_ and
// zeroing requests_ makes the codes and request ids start over with the same sequence after every
// reset.
void LoginService::resetLocked() {
    context_.accounts.access().accounts() = fixtures_.accounts;
    devices_ = fixtures_.devices;
    // Fixture devices count as linked at the moment of the reset, which is also the time that
    // detailLocked signs.
    for (auto& [id, device] : devices_) device.linkedAt = context_.clock.now();
    codes_.clear();
    random_.seed(context_.fixtures.settings().seed);
    requests_ = 0;
}

// Draws until the code is not a key of codes_. Used and expired codes still stored there count as
// taken, so a new code never overwrites an old entry.
std::string LoginService::newCodeLocked() {
    std::uniform_int_distribution<std::size_t> pick(0, kCodeAlphabet.size() - 1);
    for (;;) {
        std::string code;
        for (std::size_t i = 0; i < kCodeLength; ++i) code += kCodeAlphabet[pick(random_)];
        if (!codes_.count(code)) return code;
    }
}

std::string LoginService::nextRequestIdLocked() {
    char text[32];
    // The counter goes up before it is printed, so the first id is req-0001. Four digits are a
    // minimum: after req-9999 comes req-10000.
    std::snprintf(text, sizeof text, "req-%04llu", static_cast<unsigned long long>(++requests_));
    return text;
}

// The single path from a code to a linked device, shared by the activation page, the control route
// and automatic linking. Every check comes before the first change, so a refused attempt alters
// nothing and an unknown account does not use up the code. deviceId may be null and is written
// only on success.
LoginService::LinkOutcome LoginService::linkCodeLocked(const std::string& code,
                                                       const std::optional<std::string>& account, double now,
                                                       std::string* deviceId) {
    auto found = codes_.find(code);
    if (found == codes_.end()) return LinkOutcome::unknownCode;
    // Tested before the expiry, so a code that was used and has since run out still reports
    // alreadyLinked.
    if (found->second.linked) return LinkOutcome::alreadyLinked;
    // The end is exclusive: a code issued at 1000 with a lifetime of 600 works at 1599.9 and is
    // expired at 1600.
    if (now >= found->second.expires) return LinkOutcome::expired;
    const std::string uid = account.value_or(fixtures_.defaultAccount);
    // The default account was checked against the fixtures only. The book may have been replaced
    // by a restore since, so the uid is looked up again here.
    if (!context_.accounts.contains(uid)) return LinkOutcome::unknownAccount;
    // The entry is marked rather than erased, so that a second try is told the code was used
    // instead of unknown.
    found->second.linked = true;
    context_.state.changed();
    Device& device = devices_[found->second.deviceId];
    device.account = uid;
    device.linkedAt = now;
    if (deviceId) *deviceId = found->second.deviceId;
    return LinkOutcome::linked;
}

// There is no timer: a due code is linked when its device next calls status, unlink or consent.
// With a delay of 5, a code issued at 1000 does nothing at 1004.9 and links at 1005, provided it
// has not expired. The outcome is ignored, so without a usable default account the device simply
// stays unlinked.
void LoginService::autoLinkLocked(const std::string& deviceId, double now) {
    const auto& after = context_.fixtures.settings().autoLinkAfterSeconds;
    if (!after) return;
    for (const auto& [code, entry] : codes_) {
        if (entry.deviceId == deviceId && !entry.linked && now < entry.expires && now - entry.issued >= *after) {
            // code refers to a key inside the map being walked. That holds because linkCodeLocked
            // changes the entry's value but neither adds nor removes codes, and the loop ends
            // right after.
            linkCodeLocked(code, std::nullopt, now, nullptr);
            return;
        }
    }
}

// The account as the TV receives it. The signature is an HMAC over uid, deviceId and timestamp
// joined by "|", under a key derived from the fixture seed, so repeated status calls return the
// same one until the device is linked again.
json::Value LoginService::detailLocked(const std::string& deviceId, const Device& device,
                                       const Account& account) const {
    // Cut to whole seconds, so 1700000000.75 becomes "1700000000". The same text is signed and
    // sent, so that a receiver can rebuild the signed message exactly.
    const std::string timestamp = std::to_string(static_cast<long long>(device.linkedAt));
    const std::string signature =
        crypto::hexLower(crypto::hmacSha256("orvio-login-" + std::to_string(context_.fixtures.settings().seed),
                                            account.uid + "|" + deviceId + "|" + timestamp));
    json::Object consent{{"isConsentGranted", account.consentGranted}};
    if (account.consentMessage) consent.set("consentMessage", *account.consentMessage);
    if (account.whatsChanged) consent.set("whatsChanged", *account.whatsChanged);
    json::Object out{{"UID", account.uid},
                     {"UIDSignature", signature},
                     {"signatureTimestamp", timestamp},
                     {"email", account.email},
                     {"displayName", account.displayName}};
    if (account.accountType) out.set("accountType", *account.accountType);
    out.set("deviceName", device.name);
    out.set("consent", std::move(consent));
    if (account.lastLoginLocation) out.set("lastLoginLocation", *account.lastLoginLocation);
    return out;
}

// Routes on the first path segment, and leaves everything but _control and activate to api. An
// empty optional means that no route here matched, which differs from a 404 answer about a device
// or a code.
std::optional<Response> LoginService::handle(const Request& request, const std::vector<std::string>& rest) {
    const auto& s = request.segments;
    if (!s.empty() && s.front() == "_control") return control(request);
    if (!s.empty() && s.front() == "activate")
        return rest.empty() ? std::optional<Response>(activation(request)) : std::nullopt;
    return api(request, rest);
}

// Checks run from general to specific: path, method, load error, API key, product and device, and
// only then the lock. Link is handled first because it needs no linked device; the other three
// operations share the lookup that follows it.
std::optional<Response> LoginService::api(const Request& request, const std::vector<std::string>& rest) {
    if (rest.size() != 2 || rest[0] != "ctv") return std::nullopt;
    const std::string& operation = rest[1];
    const char* method = operation == "link" || operation == "unlink" ? "POST"
                         : operation == "status"                      ? "GET"
                         : operation == "consent"                     ? "PUT"
                                                                      : nullptr;
    if (method == nullptr) return std::nullopt;
    if (request.method != method) return Response::empty(405);
    if (loadError_) return messageResponse(500, *loadError_);

    const std::string expectedKey = context_.settings.value("loginApiKey");
    const auto key = request.header("X-API-KEY");
    // An unset key in the settings refuses every request, so a header that is empty too cannot
    // match it.
    if (expectedKey.empty() || !key || *key != expectedKey) return messageResponse(403, "invalid api key");

    // The link and unlink requests carry their members in a JSON body, the others in the query.
    std::optional<std::string> deviceId, productId, deviceName, uid;
    if (operation == "link" || operation == "unlink") {
        auto body = json::parse(request.body);
        if (!body || !body->isObject()) return messageResponse(400, "the body must be a JSON object");
        auto member = [&](const char* name) -> std::optional<std::string> {
            const std::string* text = textMember(*body, name);
            return text ? std::optional<std::string>(*text) : std::nullopt;
        };
        deviceId = member("deviceId");
        productId = member("productId");
        deviceName = member("deviceName");
        uid = member("UID");
    } else {
        deviceId = request.queryValue("deviceId");
        productId = request.queryValue("productId");
    }
    // An absent productId compares unequal to the constant, so it gets the same 400 as a wrong
    // one.
    if (productId != kProduct) return messageResponse(400, "productId must be \"orvio\"");
    if (!deviceId || deviceId->empty()) return messageResponse(400, "deviceId is required");

    const double now = context_.clock.now();
    std::lock_guard lock(mutex_);
    if (operation == "link") {
        if (!deviceName) return messageResponse(400, "deviceName is required");
        // Earlier codes of this device go first, used ones included, so that only the newest code
        // shown on the TV works. erase returns the next iterator, which keeps the walk valid.
        for (auto it = codes_.begin(); it != codes_.end();) {
            it = it->second.deviceId == *deviceId ? codes_.erase(it) : std::next(it);
        }
        const std::string code = newCodeLocked();
        const double lifetime = context_.fixtures.settings().codeLifetimeSeconds;
        codes_[code] = Code{*deviceId, *productId, now, now + lifetime, false};
        // Creates the device on first contact, otherwise only renames it. An existing account link
        // stays, so a linked TV that asks for a new code still gets its status meanwhile.
        devices_[*deviceId].name = *deviceName;
        context_.state.changed();
        if (context_.settings.announceLinkCodes) announceCode(code, request.origin);
        return jsonResponse(json::Object{{"code", code},
                                         {"url", hostOf(request.origin) + "/activate"},
                                         {"expiryAt", dates::isoMillis(now + lifetime)}});
    }

    // Must come before the device lookup, so that a code falling due now already counts in this
    // answer.
    autoLinkLocked(*deviceId, now);
    // mutex_ is taken before the account book, as in resetLocked and the control routes; new code
    // should keep that order.
    auto book = context_.accounts.access();
    auto& accounts = book.accounts();
    auto device = devices_.find(*deviceId);
    // A link also needs its account to be in the book still, because a restore can replace the
    // accounts independently of the devices. This check is what keeps the at() below from
    // throwing.
    const bool linked = device != devices_.end() && device->second.account && accounts.count(*device->second.account);
    if (!linked) return messageResponse(404, "device not linked");
    Account& account = accounts.at(*device->second.account);

    if (operation == "status") return jsonResponse(detailLocked(*deviceId, device->second, account));
    if (operation == "unlink") {
        // The UID in the body must name the linked account. A missing UID counts as a mismatch,
        // and both get the answer an unlinked device would get.
        if (uid != account.uid) return messageResponse(404, "device not linked");
        device->second.account.reset();
        // A pending code left behind could link the device again through autoLinkLocked at its
        // next request.
        for (auto it = codes_.begin(); it != codes_.end();) {
            it = it->second.deviceId == *deviceId ? codes_.erase(it) : std::next(it);
        }
        context_.state.changed();
        return jsonResponse(json::Object{{"requestId", nextRequestIdLocked()}});
    }
    // consent: granted, the request's texts dropped; the app sees it at its next status check, and the user-data
    // service's next token request succeeds (the account record is shared).
    account.consentGranted = true;
    account.consentMessage.reset();
    account.whatsChanged.reset();
    context_.state.changed();
    return jsonResponse(json::Object{{"requestId", nextRequestIdLocked()}});
}

// GET shows the form and POST uses the code, always for the default account since the page asks
// for none. Every failed outcome gives the same 404 page with the form again, so the visitor can
// retry but does not learn which check failed.
Response LoginService::activation(const Request& request) {
    static const std::string form =
        "<h1>Link your TV</h1><form method=\"post\" action=\"/activate\"><label>Code <input name=\"code\" "
        "autocomplete=\"off\"></label> <button type=\"submit\">Link</button></form>";
    if (request.method == "GET") return html(200, form);
    if (request.method != "POST") return Response::empty(405);
    std::string code;
    for (const auto& item : parseQuery(request.body)) {
        // Upper-casing lets "abc234" match ABC234. If the field is sent more than once, the last
        // value counts; if it is missing, code stays empty and the lookup fails.
        if (item.name == "code" && item.value) code = asciiUpper(*item.value);
    }
    std::lock_guard lock(mutex_);
    std::string deviceId;
    if (linkCodeLocked(code, std::nullopt, context_.clock.now(), &deviceId) != LinkOutcome::linked)
        return html(404, "<p>Unknown or expired code</p>" + form);
    return html(200, "<p>Your TV \"" + htmlEscape(devices_[deviceId].name) + "\" is now linked.</p>");
}

// Routes for inspecting and changing the state directly, without the API key that api demands.
// Each one matches on the exact number of segments, and anything else falls through to the empty
// optional at the end.
std::optional<Response> LoginService::control(const Request& request) {
    const auto& s = request.segments;  // "_control", …
    // An empty body stands for an empty object, so routes whose members are all optional can be
    // called without one. Text that does not parse, or is not an object, gives an empty optional.
    auto body = [&]() -> std::optional<json::Value> {
        if (request.body.empty()) return json::Value(json::Object{});
        auto parsed = json::parse(request.body);
        if (!parsed || !parsed->isObject()) return std::nullopt;
        return std::move(*parsed);
    };
    // Separates two cases that both return nothing: absent or null leaves bad alone and lets the
    // default account apply, while a value of another type sets bad and leads to a 400.
    auto accountOf = [](const json::Value& doc, bool& bad) -> std::optional<std::string> {
        const json::Value* v = doc.find("account");
        if (v == nullptr || v->isNull()) return std::nullopt;
        if (!v->isString()) bad = true;
        return v->isString() ? std::optional<std::string>(v->asString()) : std::nullopt;
    };
    const double now = context_.clock.now();

    if (s.size() == 2 && s[1] == "link") {
        if (request.method != "POST") return Response::empty(405);
        auto doc = body();
        // Points into doc, which therefore has to outlive the call to linkCodeLocked. A body that
        // failed to parse leaves it null and ends in the 400 below.
        const std::string* code = doc ? textMember(*doc, "code") : nullptr;
        bool bad = false;
        auto account = doc ? accountOf(*doc, bad) : std::nullopt;
        if (!code || bad) return messageResponse(400, "give the code (and optionally the account) as texts");
        std::lock_guard lock(mutex_);
        std::string deviceId;
        // Unlike the activation page, this route reports each outcome separately, and it takes the
        // code exactly as given, without upper-casing it.
        switch (linkCodeLocked(*code, account, now, &deviceId)) {
            case LinkOutcome::linked:
                return jsonResponse(json::Object{{"deviceId", deviceId}, {"account", *devices_[deviceId].account}});
            case LinkOutcome::unknownCode:
                return messageResponse(404, "unknown code");
            case LinkOutcome::unknownAccount:
                return messageResponse(404, "unknown account");
            case LinkOutcome::expired:
                return messageResponse(410, "expired code");
            case LinkOutcome::alreadyLinked:
                return messageResponse(409, "code already linked");
        }
    }
    if (s.size() == 2 && s[1] == "codes") {
        if (request.method != "GET") return Response::empty(405);
        std::lock_guard lock(mutex_);
        json::Array list;
        // Used and expired codes are listed too, since expiry alone does not remove an entry.
        for (const auto& [code, entry] : codes_) {
            list.push_back(json::Object{{"code", code},
                                        {"deviceId", entry.deviceId},
                                        {"productId", entry.product},
                                        {"issued", entry.issued},
                                        {"expires", entry.expires},
                                        {"linked", entry.linked}});
        }
        return jsonResponse(json::Object{{"codes", std::move(list)}});
    }
    if (s.size() == 2 && s[1] == "devices") {
        if (request.method != "GET") return Response::empty(405);
        std::lock_guard lock(mutex_);
        json::Array list;
        for (const auto& [id, device] : devices_) {
            list.push_back(json::Object{{"deviceId", id},
                                        {"deviceName", device.name},
                                        {"account", device.account ? json::Value(*device.account) : json::Value()},
                                        {"linkedAt", device.account ? json::Value(device.linkedAt) : json::Value()}});
        }
        return jsonResponse(json::Object{{"devices", std::move(list)}});
    }
    // Links or unlinks a device by its id, with no code involved. The body is checked for both, so
    // a non-text account is refused even on unlink, which does not use it.
    if (s.size() == 4 && s[1] == "devices" && (s[3] == "link" || s[3] == "unlink")) {
        if (request.method != "POST") return Response::empty(405);
        auto doc = body();
        bool bad = !doc;
        auto account = doc ? accountOf(*doc, bad) : std::nullopt;
        if (bad) return messageResponse(400, "give the account as a text");
        std::lock_guard lock(mutex_);
        if (s[3] == "unlink") {
            auto device = devices_.find(s[2]);
            if (device == devices_.end() || !device->second.account) return messageResponse(404, "device not linked");
            device->second.account.reset();
            context_.state.changed();
            return jsonResponse(json::Object{{"deviceId", s[2]}});
        }
        const std::string uid = account.value_or(fixtures_.defaultAccount);
        if (!context_.accounts.contains(uid)) return messageResponse(404, "unknown account");
        // Creates the device if it is not known yet, so a TV can be linked before it has ever
        // asked for a code; the name is filled in only where it is empty.
        Device& device = devices_[s[2]];
        if (device.name.empty()) device.name = "Apple TV";
        device.account = uid;
        device.linkedAt = now;
        context_.state.changed();
        return jsonResponse(json::Object{{"deviceId", s[2]}, {"account", uid}});
    }
    if (s.size() == 3 && s[1] == "accounts") {
        std::lock_guard lock(mutex_);
        auto book = context_.accounts.access();
        auto& accounts = book.accounts();
        auto found = accounts.find(s[2]);
        if (found == accounts.end()) return messageResponse(404, "unknown account");
        if (request.method == "GET") return jsonResponse(accountJson(found->second));
        if (request.method != "PATCH") return Response::empty(405);
        auto doc = body();
        if (!doc) return messageResponse(400, "the body must be a JSON object");
        // Changes are made on a copy and assigned after the last check, so a refused PATCH leaves
        // the shared record as it was, even when earlier members were valid.
        Account changed = found->second;
        bool bad = false;
        if (const json::Value* consent = doc->find("consent")) {
            if (!consent->isObject()) return messageResponse(400, "consent must be an object");
            if (const json::Value* granted = consent->find("isConsentGranted")) {
                if (!granted->isBool()) return messageResponse(400, "consent.isConsentGranted must be a boolean");
                changed.consentGranted = granted->asBool();
            }
            // Testing for presence first separates leaving out from clearing: an empty consent
            // object keeps the message, while a consentMessage of null removes it. whatsChanged
            // and accountType follow the same rule.
            if (consent->find("consentMessage")) {
                const std::string* text = optionalText(*consent, "consentMessage", bad);
                changed.consentMessage = text ? std::optional<std::string>(*text) : std::nullopt;
            }
            if (consent->find("whatsChanged")) {
                const std::string* text = optionalText(*consent, "whatsChanged", bad);
                changed.whatsChanged = text ? std::optional<std::string>(*text) : std::nullopt;
            }
        }
        if (doc->find("accountType")) {
            const std::string* text = optionalText(*doc, "accountType", bad);
            changed.accountType = text ? std::optional<std::string>(*text) : std::nullopt;
        }
        if (const json::Value* name = doc->find("displayName")) {
            if (!name->isString()) return messageResponse(400, "displayName must be a text");
            changed.displayName = name->asString();
        }
        if (bad) return messageResponse(400, "texts must be texts (or null to remove them)");
        found->second = std::move(changed);
        context_.state.changed();
        return jsonResponse(accountJson(found->second));
    }
    return std::nullopt;
}

}  // namespace orvio::services
