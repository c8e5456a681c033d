#pragma once
// Inspection and control of the running services: the request log, fault rules, the clock offset and reset.
// The same operations answer under /_control (JSON in and out) and through Server::control().
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "json/Value.h"
#include "services/Exchange.h"
#include "services/FaultRules.h"
#include "services/HitStore.h"
#include "services/Recorder.h"
#include "services/ServiceClock.h"

namespace orvio::services {

class Control {
public:
    Control(ServiceClock& clock, Recorder& recorder, FaultRules& faults, HitStore& hits,
            std::function<void()> resetModules, std::function<json::Value()> state = {},
            std::function<void()> clockChanged = {});

    /// What the collectors received (collector modules record into the same store).
    HitStore& hits() { return hits_; }

    // Request log.
    std::vector<RecordedRequest> requests(std::string_view prefix = "", std::uint64_t since = 0) const;
    void clearRequests();

    // Fault rules.
    std::string addFault(FaultRule rule);
    std::vector<FaultRule> faults() const;
    bool removeFault(const std::string& id);
    void clearFaults();
    bool releaseFault(const std::string& id);
    /// Blocks (bounded, real time) until `count` requests are parked by hold rule `id`.
    bool waitUntilHeld(const std::string& id, int count = 1, double timeoutSeconds = 10) const;

    // Clock.
    double now() const;
    double clockOffset() const;
    void setClockOffset(double seconds);
    void setNow(double epochSeconds);

    /// Back to the fixtures: clears the log, faults (releasing held requests), overrides and clock offset, except
    /// the parts named in `keep` ("hits", "requests", "faults", "clock"), and clears the collectors' hits.
    void reset(const std::set<std::string>& keep = {});

    /// The user-visible state (devices, codes, accounts, profiles, history, saved items, tokens): what
    /// GET /_control/state answers and what --persist keeps.
    json::Value state() const;

    /// Answers a request under /_control. GET /_control answers a short description of the routes and of the fault
    /// rule members.
    Response handle(const Request& request);

    /// What GET /_control answers.
    static json::Value help();

private:
    ServiceClock& clock_;
    Recorder& recorder_;
    FaultRules& faults_;
    HitStore& hits_;
    std::function<void()> resetModules_;
    std::function<json::Value()> state_;
    /// Told after the clock offset changes (the state file keeps it).
    std::function<void()> clockChanged_;
};

}  // namespace orvio::services
