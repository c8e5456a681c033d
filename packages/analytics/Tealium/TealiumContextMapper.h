#pragma once
// Turns an analytics event's context dictionary into the flat data layer the Tealium collect service receives:
// the base fields (account, application, identity), the common content fields, and each family's own fields.
// Entries are taken only when they have the expected type; nothing ever fails. The only state that changes is
// the advertising id.
//
//   TealiumContextMapper mapper(TealiumDataSource::OrvioTvSandbox, true);
//   if (auto name = mapper.tealiumEventName("Screen.Viewed", Event::Family::Screen))
//       collector->collectEvent(mapper.screenEventParameters(context, *name));
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/Core/Context/ContextValue.h"
#include "analytics/Core/Events/Event.h"
#include "analytics/Core/MediaEvents/MediaEventContext.h"
#include "analytics/Tealium/TealiumDataSource.h"
#include "json/Value.h"

namespace analytics {

/// The Tealium wire name of a catalogue event, or absent.
std::optional<std::string_view> tealiumName(Event::Screen event);
std::optional<std::string_view> tealiumName(Event::Media event);
std::optional<std::string_view> tealiumName(Event::Article event);
std::optional<std::string_view> tealiumName(Event::User event);
std::optional<std::string_view> tealiumName(Event::Module event);
/// The first media event (declaration order) whose wire name is exactly `name`.
std::optional<Event::Media> mediaEventFromTealiumName(std::string_view name);
/// The user events Tealium is told about, in lookup order.
const std::vector<Event::User>& tealiumReportableEvents();

class TealiumContextMapper {
public:
    using DataLayer = json::Object;

    TealiumContextMapper(TealiumDataSource dataSource, bool sendUserID, std::optional<std::string> IDFA = std::nullopt)
        : dataSource_(dataSource), sendUserID_(sendUserID), IDFA_(std::move(IDFA)) {}

    TealiumDataSource dataSource() const { return dataSource_; }
    bool sendUserID() const { return sendUserID_; }
    const std::optional<std::string>& IDFA() const { return IDFA_; }
    /// Replaces the advertising id sent as "u_advertisingid"; absent clears it.
    void updateIDFA(std::optional<std::string> idfa) { IDFA_ = std::move(idfa); }

    std::optional<std::string> tealiumEventName(std::string_view name, Event::Family family) const;

    DataLayer baseEventParameters(const ContextDict& context) const;
    DataLayer commonEventParameters(const ContextDict& context, std::string_view tealiumEventName) const;
    std::string visitorID(const ContextDict& context) const;

    DataLayer screenEventParameters(const ContextDict& context, std::string_view eventName) const;
    DataLayer mediaEventParameters(const ContextDict& context, std::string_view tealiumEventName) const;
    DataLayer mediaPlayEventParameters(const ContextDict& context, std::string_view eventName) const;
    DataLayer mediaAddOrRemoveEventparameters(const ContextDict& context, std::string_view eventName) const;
    DataLayer mediaProgressEventParameters(const ContextDict& context, double elapsedSeconds,
                                           std::string_view tealiumEventName) const;
    DataLayer mediaProgressPercentEventParameters(const ContextDict& context, double elapsedPercentage,
                                                  std::string_view tealiumEventName) const;
    bool isPlaybackItemPreroll(const ContextDict& context) const;
    DataLayer articleEventParameters(const ContextDict& context, std::string_view eventName) const;
    /// Empty (not even the base fields) for a name of no reportable user event.
    DataLayer userEventParameters(const ContextDict& context, std::string_view tealiumEventName) const;
    std::optional<std::string> idfa(const ContextDict& context) const;
    /// Only for the add and remove advertising-id events; empty for any other.
    DataLayer updateADDorRemoveIDFAEventParameter(const ContextDict& context,
                                                  Event::User addOrRemoveIDFAUserEvent) const;
    DataLayer moduleEventParameters(const ContextDict& context, std::string_view eventName) const;

    // Context readers (the "media" ones serve screen and article contexts too).
    std::optional<std::string> userID(const ContextDict& context) const;
    std::optional<std::vector<std::string>> categories(const ContextDict& context) const;
    std::optional<std::string> canonicalURL(const ContextDict& context) const;
    std::optional<std::string> contentSource(const ContextDict& context) const;
    std::optional<std::string> elapsedSecondsWithFormatting(const ContextDict& context) const;
    std::optional<std::int64_t> elapsedPercentage(const ContextDict& context) const;
    /// The screen metadata JSON object with "e_" keys renamed "d_" and every key lower-cased.
    std::optional<json::Object> metadataContext(const ContextDict& context) const;

private:
    bool consented(const ContextDict& context) const;
    bool subprofileApplies(const ContextDict& context) const;
    std::string visitorIDWith(const ContextDict& context, const std::string& platformID) const;

    TealiumDataSource dataSource_;
    bool sendUserID_;
    std::optional<std::string> IDFA_;
};

/// The device's vendor identifier as upper-case UUID text, or the all-zero UUID.
std::string tealiumPlatformID();

}  // namespace analytics
