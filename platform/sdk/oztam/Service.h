#pragma once
// The audience-measurement service: session and playback calls, and position readings taken from a position
// source every 60 s of clock time between `beginPlayback` and `stop` or `complete`. `Service::make` uses the
// installed factory: by default the recording service (one SDK recording per call, with the position), in tests
// a FakeService.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/Timer.h"
#include "foundation/URL.h"
#include "net/PacedSender.h"
#include "net/Session.h"

namespace oztam {

enum class MediaType { Vod, Live };
/// "vod", "live".
std::string toRaw(MediaType type);

/// What the service reads the playhead from (held weakly).
class PositionSource {
public:
    virtual ~PositionSource() = default;
    virtual double currentPosition() const = 0;
};

using Properties = std::map<std::string, std::string>;

/// The property keys the service knows.
inline constexpr const char* kPropertyKeys[] = {"episodeId",      "channel",  "episodeName",    "usr1",    "seriesName",
                                                "classification", "seriesId", "connectionType", "deviceId"};

inline constexpr double kPositionReadingInterval = 60;

struct ServiceIdentity {
    std::string publisherId;
    std::string vendorVersion;
    bool production = false;
    bool verbose = false;
};

class Service {
public:
    using Factory = std::function<std::shared_ptr<Service>(const ServiceIdentity&)>;

    /// A service from the installed factory; absent when it cannot be made (an empty publisher id).
    static std::shared_ptr<Service> make(ServiceIdentity identity);
    static Factory installFactory(Factory factory);

    virtual ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    const ServiceIdentity& identity() const { return identity_; }

    void adBegin() { call("adBegin"); }
    void adComplete() { call("adComplete"); }
    void complete();
    void haltProgress() { call("haltProgress"); }
    void resumeProgress() { call("resumeProgress"); }
    void seekBegin() { call("seekBegin"); }
    void seekComplete() { call("seekComplete"); }
    void stop();
    void startSession(const std::string& mediaId, const std::string& url, float duration, MediaType mediaType);
    void beginPlayback(const std::string& publisherId, const std::string& mediaId, const std::string& url,
                       float duration, std::weak_ptr<PositionSource> positionSource, const Properties& properties,
                       MediaType mediaType);

    /// The readings taken so far (seconds of media position), in order.
    const std::vector<double>& positionReadings() const { return readings_; }

    /// One call as the service saw it.
    struct Call {
        std::string name;
        std::optional<std::string> publisherId;
        std::optional<std::string> mediaId;
        std::optional<std::string> url;
        std::optional<float> duration;
        std::optional<MediaType> mediaType;
        Properties properties;
        /// The position source's reading at the call, when one is attached and alive.
        std::optional<double> position;
        friend bool operator==(const Call&, const Call&) = default;
    };

protected:
    explicit Service(ServiceIdentity identity) : identity_(std::move(identity)) {}
    virtual void record(const Call& call) = 0;
    virtual void positionRead(double) {}

private:
    void call(std::string name);
    void send(Call call);
    std::optional<double> readPosition() const;
    void stopReadings();

    ServiceIdentity identity_;
    std::weak_ptr<PositionSource> source_;
    std::optional<MediaType> mediaType_;
    std::optional<std::string> mediaId_;
    dispatch::Timer readingTimer_;
    std::vector<double> readings_;
};

/// The real service: posts {"vendorVersion","productionService","publisherId","call","mediaId","mediaType",
/// "properties","positionSeconds","timestampMs"} to {sdkRecordingUrl}/oztam, fire and forget; as many under way as
/// the session may have with one host, the others waiting in order (net::PacedSender).
class RecordingService final : public Service {
public:
    struct Configuration {
        std::optional<foundation::URL> sdkRecordingUrl;  // none: nothing is posted
        std::shared_ptr<net::Session> session;           // null: `ownSession()`
    };
    /// The services' own session, made on first use: their recordings never wait behind the app's own requests at
    /// a host's limit of exchanges, nor hold them up.
    static std::shared_ptr<net::Session> ownSession();

    static void setDefaultConfiguration(Configuration configuration);
    static Configuration defaultConfiguration();
    static std::shared_ptr<RecordingService> make(ServiceIdentity identity, Configuration configuration);
    RecordingService(ServiceIdentity identity, Configuration configuration);

protected:
    void record(const Call& call) override;

private:
    Configuration configuration_;
    std::shared_ptr<net::PacedSender> sender_;
};

}  // namespace oztam
