/*
 * Turns session and playback calls into records and samples the playhead while playback runs. Each
 * public call builds a `Call` and passes it through `send`, which adds the current position and
 * the remembered media, then hands it to the subclass's `record`: the fake keeps it in a list, the
 * recording service posts it as JSON. `beginPlayback` attaches the position source and starts the
 * timer; `stop` and `complete` record themselves first, then end both. The factory and the default
 * configuration are shared by the whole process behind one mutex.
 */
#include "oztam/Service.h"

#include <cmath>
#include <mutex>

#include "dispatch/Clock.h"
#include "foundation/URLRequest.h"
#include "json/Serialize.h"
#include "json/Value.h"
#include "oztam/FakeService.h"

namespace oztam {
namespace {

struct Defaults {
    std::mutex mutex;
    // Empty unless one is installed; `make` then builds a recording service.
    Service::Factory factory;
    RecordingService::Configuration configuration;
};

Defaults& defaults() {
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static Defaults instance;
    return instance;
}

}  // namespace

std::string toRaw(MediaType type) {
    return type == MediaType::Live ? "live" : "vod";
}

std::shared_ptr<Service> Service::make(ServiceIdentity identity) {
    Factory factory;
    RecordingService::Configuration configuration;
    {
        // Copies both under the lock and uses them after releasing it. A factory that called
        // `installFactory` or `defaultConfiguration` while the lock was held would lock the same
        // non-recursive mutex twice.
        std::lock_guard lock(defaults().mutex);
        factory = defaults().factory;
        configuration = defaults().configuration;
    }
    // An installed factory receives the identity as it is, even with an empty publisher id; the
    // check below guards only the recording service.
    if (factory) return factory(identity);
    if (identity.publisherId.empty()) return nullptr;
    return RecordingService::make(std::move(identity), std::move(configuration));
}

Service::Factory Service::installFactory(Factory factory) {
    std::lock_guard lock(defaults().mutex);
    // Hands back the factory it replaces so that the caller can restore it later; installing an
    // empty one brings back the default.
    return std::exchange(defaults().factory, std::move(factory));
}

Service::~Service() = default;

std::optional<double> Service::readPosition() const {
    // The locked pointer keeps the source alive for the length of the read. The answer is absent
    // before a source is attached, after it is destroyed and after readings stop.
    if (auto source = source_.lock()) return source->currentPosition();
    return std::nullopt;
}

void Service::send(Call call) {
    // The position is always read afresh, while media type and id are filled in only where the
    // call left them out. A `seekBegin` after `startSession` thus carries that session's media id.
    call.position = readPosition();
    if (!call.mediaType) call.mediaType = mediaType_;
    if (!call.mediaId) call.mediaId = mediaId_;
    record(call);
}

void Service::call(std::string name) {
    Call c;
    c.name = std::move(name);
    send(std::move(c));
}

void Service::startSession(const std::string& mediaId, const std::string& url, float duration, MediaType mediaType) {
    mediaId_ = mediaId;
    mediaType_ = mediaType;
    Call c;
    c.name = "startSession";
    c.mediaId = mediaId;
    c.url = url;
    c.duration = duration;
    c.mediaType = mediaType;
    send(std::move(c));
}

void Service::beginPlayback(const std::string& publisherId, const std::string& mediaId, const std::string& url,
                            float duration, std::weak_ptr<PositionSource> positionSource, const Properties& properties,
                            MediaType mediaType) {
    // Source and media are stored before sending, so this call already carries a position and
    // later ones inherit the media.
    source_ = std::move(positionSource);
    mediaId_ = mediaId;
    mediaType_ = mediaType;
    Call c;
    c.name = "beginPlayback";
    c.publisherId = publisherId;
    c.mediaId = mediaId;
    c.url = url;
    c.duration = duration;
    c.mediaType = mediaType;
    c.properties = properties;
    send(std::move(c));
    // Position readings on the main loop's clock until stop or complete.
    readingTimer_ = dispatch::Timer::scheduled(kPositionReadingInterval, true, [this](dispatch::Timer&) {
        // With the source gone this turn adds nothing, not even a placeholder, so the list can be
        // shorter than the number of intervals.
        if (auto position = readPosition()) {
            readings_.push_back(*position);
            positionRead(*position);
        }
    });
}

void Service::stopReadings() {
    readingTimer_.invalidate();
    // Later calls carry no position from here on, though they still carry the media.
    source_.reset();
}

void Service::complete() {
    // Recorded before the readings stop, because stopping drops the source and the call would lose
    // its position. `stop` keeps the same order.
    call("complete");
    stopReadings();
}

void Service::stop() {
    call("stop");
    stopReadings();
}

// MARK: - Recording service

void RecordingService::setDefaultConfiguration(Configuration configuration) {
    std::lock_guard lock(defaults().mutex);
    // Reaches only services made afterwards; each one keeps its own copy.
    defaults().configuration = std::move(configuration);
}

RecordingService::Configuration RecordingService::defaultConfiguration() {
    std::lock_guard lock(defaults().mutex);
    return defaults().configuration;
}

std::shared_ptr<RecordingService> RecordingService::make(ServiceIdentity identity, Configuration configuration) {
    return std::make_shared<RecordingService>(std::move(identity), std::move(configuration));
}

RecordingService::RecordingService(ServiceIdentity identity, Configuration configuration)
    : Service(std::move(identity)), configuration_(std::move(configuration)) {
    // The session must be settled first: the sender takes both the session and its limit of
    // connections per host from it.
    if (!configuration_.session) configuration_.session = ownSession();
    sender_ = net::PacedSender::make(configuration_.session,
                                     configuration_.session->configuration().httpMaximumConnectionsPerHost);
}

std::shared_ptr<net::Session> RecordingService::ownSession() {
    return net::ownSessionOf<RecordingService>();
}

void RecordingService::record(const Call& call) {
    if (!configuration_.sdkRecordingUrl) return;
    json::Object properties;
    // The keys come from a map, so none repeats.
    for (const auto& [key, value] : call.properties) properties.appendUnchecked(key, value);
    json::Object body;
    body.appendUnchecked("vendorVersion", identity().vendorVersion);
    body.appendUnchecked("productionService", identity().production);
    // Only `beginPlayback` names a publisher; other calls fall back to the one the service was
    // made with.
    body.appendUnchecked("publisherId", call.publisherId.value_or(identity().publisherId));
    body.appendUnchecked("call", call.name);
    if (call.mediaId) body.appendUnchecked("mediaId", *call.mediaId);
    if (call.mediaType) body.appendUnchecked("mediaType", toRaw(*call.mediaType));
    if (call.url) body.appendUnchecked("url", *call.url);
    if (call.duration) body.appendUnchecked("durationSeconds", static_cast<double>(*call.duration));
    body.appendUnchecked("properties", std::move(properties));
    // JSON has no form for NaN or infinity, so such a position is left out, as an absent one is.
    if (call.position && std::isfinite(*call.position)) body.appendUnchecked("positionSeconds", *call.position);
    // Whole milliseconds, rounded down: 12.3456 s becomes 12345. The time comes from the current
    // dispatch clock, so a virtual clock governs it in tests.
    body.appendUnchecked(
        "timestampMs",
        static_cast<std::int64_t>(std::floor(dispatch::currentClock()->now().timeIntervalSince1970() * 1000.0)));
    foundation::URLRequest request(configuration_.sdkRecordingUrl->appendingPathComponent("oztam"));
    request.setHTTPMethod("POST");
    request.setValue("application/json", "Content-Type");
    request.setHTTPBody(foundation::dataFromText(json::serialize(json::Value(std::move(body))).value_or("{}")));
    sender_->send(std::move(request));
}

// MARK: - Fakes

FakeServices::FakeServices() {
    // The lambda holds shared pointers and not `this`, so a copy of the factory taken by `make`
    // stays valid even if this object is destroyed before the copy runs.
    previous_ = Service::installFactory(
        [made = made_, canMake = canMake_](const ServiceIdentity& identity) -> std::shared_ptr<Service> {
            if (!*canMake) return nullptr;
            auto service = std::make_shared<FakeService>(identity);
            made->push_back(service);
            return service;
        });
}

FakeServices::~FakeServices() {
    // Puts back what was installed before. Nested instances must therefore be destroyed in the
    // reverse order of their creation.
    Service::installFactory(std::move(previous_));
}

}  // namespace oztam
