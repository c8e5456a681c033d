/*
 * Turns tracking calls into JSON events and posts them to a collector in batches. A track method
 * builds an `Event`, adds its context entities and passes it to `send`, which adds the common
 * fields, wraps data and contexts in schema envelopes and gives the finished text to the
 * `Emitter`. The emitter has one POST under way at a time and queues what arrives meanwhile, so
 * its queue and flag are shared between callers and network completions under one mutex. The user
 * id provider is separate, process-wide state with its own mutex, and is asked again for each
 * event.
 */
#include "tracker/CollectorTracker.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string_view>
#include <utility>

#include "dispatch/Clock.h"
#include "foundation/Data.h"
#include "foundation/URLRequest.h"
#include "foundation/UUID.h"
#include "json/Serialize.h"

namespace tracker {

// An event between a track method and `send`. The kind decides what is read: "se" uses
// `structured`, "ue" uses `name` and `data`. Contexts and the account id apply to both kinds.
struct CollectorTracker::Event {
    std::string kind;         // "se" or "ue"
    json::Object structured;  // se_ca, se_ac, se_la, se_pr, se_va
    std::string name;         // self-describing event name
    json::Object data;        // self-describing event data
    json::Array contexts;
    Text accountId;
};

namespace {

// Gives the session id of a tracker and the id of each event their lower-case form.
std::string lowerUuid() {
    std::string text = foundation::UUID::random().text();
    // The cast to unsigned char is needed because `std::tolower` is undefined for negative values
    // other than EOF, and plain char may be signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Encodes text in the URL alphabet of base64, without padding: ">>>" encodes to "Pj4+" and becomes
// "Pj4-", and "a" encodes to "YQ==" and becomes "YQ".
std::string base64Url(std::string_view text) {
    std::string out = foundation::base64Encode(foundation::dataFromText(text));
    while (!out.empty() && out.back() == '=') out.pop_back();
    for (char& c : out) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    return out;
}

std::string serialized(const json::Value& value) {
    auto text = json::serialize(value);
    // Only finite numbers are ever put into a document, so this cannot fail.
    return text ? std::move(*text) : std::string("{}");
}

// An absent text leaves the key out instead of writing null. A text that is present but empty is
// still written.
void put(json::Object& object, const char* key, const Text& value) {
    if (value) object.set(key, *value);
}

// JSON has no NaN or infinity, so such a value is dropped like an absent one. `serialized` depends
// on this check.
void putNumber(json::Object& object, const char* key, std::optional<double> value) {
    if (value && std::isfinite(*value)) object.set(key, *value);
}

void putInteger(json::Object& object, const char* key, std::optional<std::int64_t> value) {
    if (value) object.set(key, *value);
}

// Wraps data as a self-describing entity. For the name "account" the schema is
// "iglu:com.orvio.tracker/account/jsonschema/1-0-0", with the fields under "data".
json::Value entity(const std::string& name, json::Object data) {
    return json::Object{{"schema", CollectorTracker::schema(name)}, {"data", std::move(data)}};
}

// The content source and type are written for each referrer, while the fields that go through
// `put` or `putNumber` appear just when they hold a value.
json::Value linkReferrerEntity(const LinkReferrer& r) {
    json::Object data;
    put(data, "contentId", r.contentId);
    data.set("contentSource", r.contentSource);
    data.set("contentType", r.contentType);
    putNumber(data, "itemPosition", r.itemPosition);
    put(data, "moduleLabel", r.moduleLabel);
    put(data, "moduleId", r.moduleId);
    put(data, "moduleContext", r.moduleContext);
    putNumber(data, "listPosition", r.listPosition);
    put(data, "recipeId", r.recipeId);
    put(data, "variantId", r.variantId);
    put(data, "modulePath", r.modulePath);
    return entity("link_referrer", std::move(data));
}

json::Value renderContextEntity(const RenderContext& r) {
    json::Object data;
    put(data, "contentId", r.contentId);
    put(data, "generator", r.generator);
    data.set("contentSource", r.contentSource);
    data.set("contentType", r.contentType);
    return entity("render_context", std::move(data));
}

// The collection's own content type is optional and may be missing, unlike the type of each item
// inside it.
json::Value collectionContextEntity(const CollectionContext& c) {
    json::Object data;
    put(data, "variantId", c.variantId);
    put(data, "moduleId", c.moduleId);
    put(data, "moduleLabel", c.moduleLabel);
    put(data, "moduleContext", c.moduleContext);
    putNumber(data, "listPosition", c.listPosition);
    data.set("contentSource", c.contentSource);
    put(data, "contentId", c.contentId);
    put(data, "contentType", c.contentType);
    json::Array items;
    for (const auto& item : c.items) {
        json::Object entry;
        put(entry, "contentId", item.contentId);
        put(entry, "recipeId", item.recipeId);
        entry.set("contentSource", item.contentSource);
        entry.set("contentType", item.contentType);
        items.push_back(std::move(entry));
    }
    // Set even when the collection has no items, so "items" is then an empty array and not a
    // missing key.
    data.set("items", std::move(items));
    return entity("collection_context", std::move(data));
}

// The type, id, name, year of birth and count are each optional, so a record with nothing filled
// in still gives an entity, with empty data.
json::Value subprofileEntity(const SubprofileInfo& s) {
    json::Object data;
    put(data, "subprofileType", s.subprofileType);
    put(data, "subprofileId", s.subprofileId);
    put(data, "subprofileName", s.subprofileName);
    putInteger(data, "subprofileYearOfBirth", s.subprofileYearOfBirth);
    putInteger(data, "totalSubprofileCount", s.totalSubprofileCount);
    return entity("subprofile", std::move(data));
}

json::Value experimentEntity(const ProductExperiment& e) {
    json::Object data;
    put(data, "experimentId", e.experimentId);
    put(data, "variantId", e.variantId);
    return entity("product_experiment", std::move(data));
}

json::Value mediaMetadataEntity(const MediaMetadata& m) {
    // A record without audio texts still produces the entity, with an empty "audio" array. To
    // leave the entity out, the record itself must be absent.
    json::Array audio;
    for (const auto& text : m.audio) audio.push_back(text);
    return entity("media_metadata", json::Object{{"audio", std::move(audio)}});
}

json::Value tracksPreferenceEntity(const TracksPreference& t) {
    json::Object data;
    put(data, "tracksAudio", t.tracksAudio);
    return entity("tracks_preference", std::move(data));
}

json::Value mediaContextEntity(const MediaContext& m) {
    json::Object data;
    // A false flag is written as well, so false can be told from an event that has no media
    // context.
    data.set("audioDescriptionOn", m.audioDescriptionOn);
    put(data, "mediaType", m.mediaType);
    put(data, "playType", m.playType);
    return entity("media_context", std::move(data));
}

// Context adders: an absent record adds nothing.
void add(CollectorTracker::Event& e, const std::optional<LinkReferrer>& r) {
    if (r) e.contexts.push_back(linkReferrerEntity(*r));
}
void add(CollectorTracker::Event& e, const std::optional<RenderContext>& r) {
    if (r) e.contexts.push_back(renderContextEntity(*r));
}
void add(CollectorTracker::Event& e, const std::optional<CollectionContext>& c) {
    if (c) e.contexts.push_back(collectionContextEntity(*c));
}
void add(CollectorTracker::Event& e, const std::optional<ProductExperiments>& list) {
    // Adds one entity per experiment, so a list of three adds three contexts. An empty list adds
    // none, the same as an absent one.
    if (list)
        for (const auto& experiment : *list) e.contexts.push_back(experimentEntity(experiment));
}
void add(CollectorTracker::Event& e, const std::optional<MediaMetadata>& m) {
    if (m) e.contexts.push_back(mediaMetadataEntity(*m));
}
void add(CollectorTracker::Event& e, const std::optional<TracksPreference>& t) {
    if (t) e.contexts.push_back(tracksPreferenceEntity(*t));
}
void add(CollectorTracker::Event& e, const std::optional<MediaContext>& m) {
    if (m) e.contexts.push_back(mediaContextEntity(*m));
}

/// The account context (id, type, consent), the sub-profile and the experiments; the account id is the event's
/// user id.
void addAccount(CollectorTracker::Event& e, const Text& accountId, AccountType accountType,
                const std::optional<SubprofileInfo>& subprofile, ConsentStatus consentStatus) {
    // The account entity is added even without an account id; it then carries just the type and
    // the consent.
    json::Object data;
    put(data, "accountId", accountId);
    data.set("accountType", accountType);
    data.set("consentStatus", consentStatus);
    e.contexts.push_back(entity("account", std::move(data)));
    if (subprofile) e.contexts.push_back(subprofileEntity(*subprofile));
    // The id is kept on the event as well as in the entity, because `send` writes it as the
    // top-level "uid".
    e.accountId = accountId;
}

// Appends in a fixed order: account, then sub-profile if there is one, then the experiments.
// Callers put their own contexts before or after this block.
void addCommon(CollectorTracker::Event& e, const CommonArguments& common) {
    addAccount(e, common.accountId, common.accountType, common.subprofile, common.consentStatus);
    add(e, common.productExperiments);
}

// Starts an event of kind "se", whose fields `send` copies straight into the top level of the
// record, with no schema envelope around them.
CollectorTracker::Event structured(Text category, Text action, Text label, Text property, std::optional<double> value) {
    CollectorTracker::Event e;
    e.kind = "se";
    put(e.structured, "se_ca", category);
    put(e.structured, "se_ac", action);
    put(e.structured, "se_la", label);
    put(e.structured, "se_pr", property);
    // The value is formatted with `json::formatDouble` here, where `putNumber` stores the number
    // itself. Zero is written; NaN and infinity leave "se_va" out.
    if (value && std::isfinite(*value)) e.structured.set("se_va", json::formatDouble(*value));
    return e;
}

// Starts an event of kind "ue". The name is not sent as a field of its own: `send` builds the
// schema of the inner entity from it.
CollectorTracker::Event selfDescribing(std::string name) {
    CollectorTracker::Event e;
    e.kind = "ue";
    e.name = std::move(name);
    return e;
}

// The common start of the view events. The content source is left to the callers, since some give
// a known source and others a custom text under another key.
CollectorTracker::Event viewEvent(ContentType view, const Text& contentId) {
    auto e = selfDescribing("view_event");
    e.data.set("view", view);
    put(e.data, "contentId", contentId);
    return e;
}

// A function-local static is created on first use, in a thread-safe way, so a provider can be set
// even while other static objects are being initialised.
std::mutex& providerMutex() {
    static std::mutex mutex;
    return mutex;
}

// Returns a reference to the shared slot itself, so `providerMutex` must be held for as long as
// the reference is used.
Tracker::UserIdProvider& providerSlot() {
    static Tracker::UserIdProvider provider;
    return provider;
}

}  // namespace

// MARK: Tracker (class level)

std::shared_ptr<Tracker> Tracker::make(const std::string& collectorHost, const std::string& appId, bool base64Encoded,
                                       const std::string& trackerNamespace, std::shared_ptr<net::Session> session) {
    // Without a host there is nowhere to post, so the caller gets null instead of a tracker that
    // drops its events.
    if (collectorHost.empty()) return nullptr;
    // An address without "://" gets https; one that names a scheme, plain http included, keeps it.
    // Trailing slashes then go, because the constructor appends the path to this text.
    std::string url = collectorHost.find("://") == std::string::npos ? "https://" + collectorHost : collectorHost;
    while (!url.empty() && url.back() == '/') url.pop_back();
    return std::make_shared<CollectorTracker>(
        CollectorTracker::Settings{std::move(url), appId, base64Encoded, trackerNamespace, std::move(session)});
}

void Tracker::setUserIdProvider(UserIdProvider provider) {
    std::lock_guard lock(providerMutex());
    // Takes effect from the next event that asks for the user id, in existing trackers as well. An
    // empty function removes the provider, and events then carry no "duid".
    providerSlot() = std::move(provider);
}

Tracker::UserIdProvider Tracker::userIdProvider() {
    std::lock_guard lock(providerMutex());
    // Returns a copy made under the lock, so the caller can use it after another thread has
    // replaced the provider.
    return providerSlot();
}

std::optional<std::string> Tracker::userUUID() {
    UserIdProvider provider;
    {
        std::lock_guard lock(providerMutex());
        // Copying keeps the function alive for the call below even if the slot is replaced in the
        // meantime.
        provider = providerSlot();
    }
    // Called outside the lock: the provider may ask for anything, even the tracker.
    return provider ? provider() : std::nullopt;
}

// MARK: Emitter

/// Posts the tracker's events, one POST at a time: an event made while a POST is under way waits, and the events
/// waiting go together in the next POST (at most kMostEventsPerPost, oldest first). A POST under way holds the
/// emitter, so the events waiting are sent even after the tracker has gone.
class CollectorTracker::Emitter : public std::enable_shared_from_this<Emitter> {
public:
    // The URL may be absent when the address did not parse. The emitter is still built, and `add`
    // then discards what it is given.
    Emitter(std::optional<foundation::URL> url, std::shared_ptr<net::Session> session)
        : url_(std::move(url)), session_(std::move(session)) {}

    /// `event`: the event's fields as a JSON object text.
    void add(std::string event) {
        if (!url_) return;  // a collector address that is no URL: nothing can be sent
        std::unique_lock lock(mutex_);
        waiting_.push_back(std::move(event));
        // With a POST under way the event just stays in the queue; `posted` will find it there
        // when that POST ends.
        if (posting_) return;
        // Set under the same lock as the push, so two threads adding at once cannot both start a
        // POST.
        posting_ = true;
        // Returns with the lock released, so nothing guarded may be touched after this call.
        postNext(lock);
    }

private:
    /// With the lock held and a POST to make: takes the oldest waiting events and posts them (outside the lock).
    void postNext(std::unique_lock<std::mutex>& lock) {
        // The events are already JSON texts, so the body is joined by hand and not parsed again:
        // events A and B give a "data" array of A,B. Both callers come here with at least one
        // event waiting, so the array is not empty.
        std::string body = std::string(R"({"schema":")") + kPayloadSchema + R"(","data":[)";
        // Events beyond the limit stay in the queue, in order, and leave with a later POST. With
        // one event more than the limit waiting, the second POST carries that single event.
        for (std::size_t n = 0; n < kMostEventsPerPost && !waiting_.empty(); ++n) {
            if (n > 0) body += ',';
            body += waiting_.front();
            waiting_.pop_front();
        }
        body += "]}";
        // The lock must be released before the task starts: its completion runs `posted`, which
        // takes the same mutex, and other threads can go on adding events during the request.
        lock.unlock();
        foundation::URLRequest request(*url_);
        request.setHTTPMethod("POST");
        request.setValue("application/json; charset=utf-8", "Content-Type");
        request.setHTTPBody(foundation::dataFromText(body));
        // Every end of the task (answer, failure, time-out, cancel) comes here once: the next batch goes then.
        session_
            ->dataTask(std::move(request),
                       [self = shared_from_this()](const auto&, const auto&, const auto&) { self->posted(); })
            ->resume();
    }

    // Called at the end of a POST, whatever its outcome. The batch left the queue when it was
    // posted, so this just decides whether another one follows.
    void posted() {
        std::unique_lock lock(mutex_);
        // The check and the clearing of the flag happen under one lock. An event added at this
        // moment is either seen here or finds the flag cleared and starts its own POST, so none is
        // left waiting without a sender.
        if (waiting_.empty()) {
            posting_ = false;
            return;
        }
        postNext(lock);
    }

    // `postNext` dereferences this without a check, relying on `add` having returned early when it
    // is empty.
    const std::optional<foundation::URL> url_;
    const std::shared_ptr<net::Session> session_;
    std::mutex mutex_;
    std::deque<std::string> waiting_;  ///< guarded by mutex_
    bool posting_ = false;             ///< guarded by mutex_: a POST is under way
};

// MARK: CollectorTracker

std::string CollectorTracker::schema(const std::string& name) {
    // The version is the same for each name, so changing it here changes the schema of all
    // entities and self-describing events at once.
    return "iglu:com.orvio.tracker/" + name + "/jsonschema/1-0-0";
}

std::shared_ptr<net::Session> CollectorTracker::ownSession() {
    // The constructor falls back on this session when the settings bring none.
    return net::ownSessionOf<CollectorTracker>();
}

// The session id is made once, so the events of one tracker share it and a new tracker starts a
// new session. The emitter is built from `settings_`, so that member has to be declared before it.
// An address that does not parse gives the emitter no URL.
CollectorTracker::CollectorTracker(Settings settings)
    : settings_(std::move(settings)),
      sessionId_(lowerUuid()),
      emitter_(std::make_shared<Emitter>(foundation::URL::parse(settings_.collectorUrl + kPath),
                                         settings_.session ? settings_.session : ownSession())) {}

// Takes the event by value so that its parts can be moved into the record. It runs on the caller's
// thread up to and including the hand-over to the emitter.
void CollectorTracker::send(Event event) const {
    json::Object fields;
    fields.set("e", event.kind);
    // A fresh id for each event, in contrast to "sid", which stays the same for the tracker's
    // lifetime.
    fields.set("eid", lowerUuid());
    // Milliseconds since 1970, rounded and written as text: 12.3456 seconds gives "12346". The
    // time is taken now, so an event that waits in the queue keeps the time it was made.
    fields.set("dtm",
               std::to_string(static_cast<std::int64_t>(std::llround(dispatch::now().timeIntervalSince1970() * 1000))));
    fields.set("tna", settings_.trackerNamespace);
    fields.set("aid", settings_.appId);
    fields.set("p", kPlatform);
    fields.set("tv", kVersion);
    // The device user comes from the process-wide provider and the account user from the event
    // itself. Each is left out when absent, so a record may have both, one or neither.
    if (auto deviceUser = userUUID()) fields.set("duid", *deviceUser);
    if (event.accountId) fields.set("uid", *event.accountId);
    fields.set("sid", sessionId_);
    if (event.kind == "se") {
        for (auto& member : event.structured) fields.set(member.key, std::move(member.value));
    } else {
        // Two envelopes are nested: the outer one has the fixed schema for self-describing events,
        // the inner one the schema made from the event's name. The event's own fields sit in the
        // inner "data".
        json::Value inner = entity(event.name, std::move(event.data));
        std::string unstruct = serialized(json::Object{{"schema", kUnstructSchema}, {"data", std::move(inner)}});
        // The key tells the reader how the text is written: "ue_px" for base64 and "ue_pr" for
        // plain JSON held in a string. The contexts below follow the same rule with "cx" and "co".
        if (settings_.base64Encoded) {
            fields.set("ue_px", base64Url(unstruct));
        } else {
            fields.set("ue_pr", std::move(unstruct));
        }
    }
    // An event without contexts gets neither key, rather than an envelope around an empty array.
    if (!event.contexts.empty()) {
        std::string contexts =
            serialized(json::Object{{"schema", kContextsSchema}, {"data", std::move(event.contexts)}});
        if (settings_.base64Encoded) {
            fields.set("cx", base64Url(contexts));
        } else {
            fields.set("co", std::move(contexts));
        }
    }
    // From here on the event is plain text that owns its contents, so the emitter can send it
    // after the tracker has been destroyed.
    emitter_->add(serialized(fields));
}

void CollectorTracker::trackEventForCategory(Text category, Text action, Text label, Text property, double value,
                                             std::optional<LinkReferrer> linkReferrer,
                                             std::optional<CollectionContext> collectionContext,
                                             std::optional<RenderContext> renderContext, CommonArguments common) {
    // The value is a plain number here, not an optional, so "se_va" is written even for 0 and is
    // missing just for NaN or infinity.
    auto e = structured(std::move(category), std::move(action), std::move(label), std::move(property), value);
    // The contexts are sent in the order they are added: referrer, collection, render context,
    // then the account block.
    add(e, linkReferrer);
    add(e, collectionContext);
    add(e, renderContext);
    addCommon(e, common);
    send(std::move(e));
}

void CollectorTracker::trackEventLabel(Text label, Text property, Text action, CommonArguments common) {
    // The parameters come as label, property, action, but `structured` takes category, action,
    // label, property. All four texts have the same type, so a swapped pair would still compile.
    auto e = structured(std::nullopt, std::move(action), std::move(label), std::move(property), std::nullopt);
    addCommon(e, common);
    send(std::move(e));
}

// The launch source is part of each launch event, while the content id appears just when the
// launch has one.
void CollectorTracker::trackAppLaunch(AppLaunchSource source, Text contentId, CommonArguments common) {
    auto e = selfDescribing("app_launch");
    e.data.set("launchSource", source);
    put(e.data, "contentId", contentId);
    addCommon(e, common);
    send(std::move(e));
}

// Carries no account and adds no contexts, so the record has no "uid" and neither "cx" nor "co".
void CollectorTracker::trackUnstructuredEvent(Text event, Text action) {
    auto e = selfDescribing("unstructured_event");
    put(e.data, "event", event);
    put(e.data, "action", action);
    send(std::move(e));
}

void CollectorTracker::trackViewEventWithReferrer(ContentType view, Text contentId, ContentSource contentSource,
                                                  std::optional<LinkReferrer> linkReferrer,
                                                  std::optional<RenderContext> renderContext, CommonArguments common,
                                                  std::optional<MediaMetadata> mediaMetadata,
                                                  std::optional<TracksPreference> tracksPreference) {
    // The media metadata and track preference are added after the account block, while the
    // referrer and render context come before it.
    auto e = viewEvent(view, contentId);
    e.data.set("contentSource", contentSource);
    add(e, linkReferrer);
    add(e, renderContext);
    addCommon(e, common);
    add(e, mediaMetadata);
    add(e, tracksPreference);
    send(std::move(e));
}

void CollectorTracker::trackViewEventWithCustomSourceAndReferrer(ContentType view, Text contentId,
                                                                 Text customContentSource,
                                                                 std::optional<LinkReferrer> linkReferrer,
                                                                 std::optional<RenderContext> renderContext,
                                                                 CommonArguments common) {
    auto e = viewEvent(view, contentId);
    // The custom source is optional free text under its own key. "contentSource" is not written
    // for this event, so a reader has to look at both keys.
    put(e.data, "customContentSource", customContentSource);
    add(e, linkReferrer);
    add(e, renderContext);
    addCommon(e, common);
    send(std::move(e));
}

// The variant for a view without a referrer or render context: its contexts start with the
// account.
void CollectorTracker::trackViewEvent(ContentType view, Text contentId, ContentSource contentSource,
                                      CommonArguments common, std::optional<MediaMetadata> mediaMetadata,
                                      std::optional<TracksPreference> tracksPreference) {
    auto e = viewEvent(view, contentId);
    e.data.set("contentSource", contentSource);
    addCommon(e, common);
    add(e, mediaMetadata);
    add(e, tracksPreference);
    send(std::move(e));
}

void CollectorTracker::trackViewEventWithCustomSource(ContentType view, Text contentId, Text customContentSource,
                                                      CommonArguments common,
                                                      std::optional<MediaMetadata> mediaMetadata,
                                                      std::optional<TracksPreference> tracksPreference) {
    auto e = viewEvent(view, contentId);
    // As in the variant with a referrer, the text goes under "customContentSource" and is left out
    // when absent.
    put(e.data, "customContentSource", customContentSource);
    addCommon(e, common);
    add(e, mediaMetadata);
    add(e, tracksPreference);
    send(std::move(e));
}

void CollectorTracker::trackViewEventWithCollection(ContentType view, Text contentId, ContentSource contentSource,
                                                    std::optional<CollectionContext> collectionContext,
                                                    CommonArguments common) {
    auto e = viewEvent(view, contentId);
    e.data.set("contentSource", contentSource);
    // The collection and its item list travel as one context entity placed before the account, not
    // as fields of the view event.
    add(e, collectionContext);
    addCommon(e, common);
    send(std::move(e));
}

void CollectorTracker::trackViewEventWithExperiments(ContentType view, Text contentId, ContentSource contentSource,
                                                     std::optional<LinkReferrer> linkReferrer,
                                                     std::optional<ProductExperiments> productExperiments) {
    auto e = viewEvent(view, contentId);
    e.data.set("contentSource", contentSource);
    add(e, linkReferrer);
    // Experiments are passed directly, without the common arguments, so this view has no account
    // entity, no sub-profile and no "uid".
    add(e, productExperiments);
    send(std::move(e));
}

void CollectorTracker::trackMediaEvent(Text event, ContentType contentType, Text contentId, ContentSource contentSource,
                                       double value, std::optional<LinkReferrer> linkReferrer,
                                       std::optional<RenderContext> renderContext, CommonArguments common,
                                       std::optional<MediaMetadata> mediaMetadata,
                                       std::optional<TracksPreference> tracksPreference,
                                       std::optional<MediaContext> mediaContext) {
    auto e = selfDescribing("media_event");
    put(e.data, "event", event);
    e.data.set("contentType", contentType);
    put(e.data, "contentId", contentId);
    e.data.set("contentSource", contentSource);
    // Stored as a JSON number in the event data, so 12.5 stays 12.5, unlike the formatted value of
    // a structured event. A value that is not finite is left out and the event is still sent.
    putNumber(e.data, "value", value);
    add(e, linkReferrer);
    add(e, renderContext);
    addCommon(e, common);
    add(e, mediaMetadata);
    add(e, tracksPreference);
    // Added last, after the other media records; when it is absent, the order of the rest does not
    // change.
    add(e, mediaContext);
    send(std::move(e));
}

void CollectorTracker::trackSharedEvent(ContentType contentType, Text context, Text value, Text sharedTo,
                                        ContentSource contentSource, CommonArguments common) {
    auto e = selfDescribing("shared_event");
    e.data.set("contentType", contentType);
    // This "context" is a text field in the event's data and has nothing to do with the context
    // entities added below.
    put(e.data, "context", context);
    put(e.data, "value", value);
    put(e.data, "sharedTo", sharedTo);
    e.data.set("contentSource", contentSource);
    addCommon(e, common);
    send(std::move(e));
}

void CollectorTracker::trackSharedEvent(ContentType contentType, Text context, Text sharedTo,
                                        ContentSource contentSource, CommonArguments common) {
    // Passes no value, so the "value" key is missing from the data. The explicit third argument
    // makes six in all, which selects the overload above and not this one again.
    trackSharedEvent(contentType, std::move(context), std::nullopt, std::move(sharedTo), contentSource,
                     std::move(common));
}

void CollectorTracker::trackPingEvent(ContentType contentType, Text contentId, ContentSource contentSource, Text value,
                                      std::optional<LinkReferrer> linkReferrer, CommonArguments common) {
    auto e = selfDescribing("ping_event");
    e.data.set("contentType", contentType);
    put(e.data, "contentId", contentId);
    e.data.set("contentSource", contentSource);
    // The value of a ping is a text and goes through `put`, where a media event has a number.
    put(e.data, "value", value);
    add(e, linkReferrer);
    addCommon(e, common);
    send(std::move(e));
}

void CollectorTracker::trackExperimentEvent(Text variantId, Text experimentId, Text value, Text accountId,
                                            AccountType accountType, std::optional<SubprofileInfo> subprofile,
                                            ConsentStatus consentStatus) {
    // The experiment is the subject of this event, so its ids are in the data and no separate
    // experiment entity is added.
    auto e = selfDescribing("experiment_event");
    put(e.data, "variantId", variantId);
    put(e.data, "experimentId", experimentId);
    put(e.data, "value", value);
    // Uses the account part alone, since `addCommon` would also expect a list of experiments.
    addAccount(e, accountId, accountType, subprofile, consentStatus);
    send(std::move(e));
}

}  // namespace tracker
