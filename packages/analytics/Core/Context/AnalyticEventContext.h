#pragma once
// The interface of every event context, the common content parameters of screen-level contexts, and two helpers
// on context dictionaries.
//
//   struct MyContext : EventContextCommonParametersProtocol {
//       std::string uri() const override { return "orvio://home"; }
//       Event::Family eventFamily() const override { return Event::Family::Screen; }
//       ContextDict eventContext() const override { return commonEventContextParameters(); }
//   };
#include <optional>
#include <string>
#include <string_view>

#include "analytics/Core/Content/ContentSource.h"
#include "analytics/Core/Content/ContentType.h"
#include "analytics/Core/Context/ContextValue.h"
#include "analytics/Core/Context/UserConsent.h"
#include "analytics/Core/Events/Event.h"

namespace analytics {

/// The key under which a caller's trace identifier travels in every context.
inline constexpr std::string_view traceIDKey = "TraceID";

class AnalyticEventContextProtocol {
public:
    virtual ~AnalyticEventContextProtocol() = default;
    /// The family under which the event is posted.
    virtual Event::Family eventFamily() const = 0;
    /// The context's own parameters.
    virtual ContextDict eventContext() const = 0;
    /// The dictionary for sending; by default exactly `eventContext()`.
    virtual ContextDict contextInfo() const { return eventContext(); }
};

/// Compact JSON text of the dictionary (keys in key order, "/" written as "\/"); absent when a value cannot be
/// written as JSON (a date, a typed value, a non-finite number).
std::optional<std::string> jsonString(const ContextDict& dict);

/// Without a trace id, the dictionary unchanged; with one, a copy whose "TraceID" holds it (replacing any
/// earlier value).
ContextDict withTraceID(ContextDict dict, const std::optional<std::string>& traceID);

/// The content parameters shared by screen-level contexts. Every one but `uri` defaults to absent.
class EventContextCommonParametersProtocol : public AnalyticEventContextProtocol {
public:
    virtual std::optional<std::string> appEnvironment() const { return std::nullopt; }
    virtual std::string uri() const = 0;
    virtual std::optional<std::string> contentID() const { return std::nullopt; }
    virtual std::optional<std::string> canonicalURLString() const { return std::nullopt; }
    virtual std::optional<std::string> category() const { return std::nullopt; }
    virtual std::optional<std::string> programId() const { return std::nullopt; }
    virtual std::optional<std::string> programName() const { return std::nullopt; }
    virtual std::optional<std::string> seriesId() const { return std::nullopt; }
    virtual std::optional<std::string> seriesName() const { return std::nullopt; }
    virtual std::optional<std::string> episodeId() const { return std::nullopt; }
    virtual std::optional<std::string> episodeName() const { return std::nullopt; }
    virtual std::optional<ContentType> contentType() const { return std::nullopt; }
    virtual std::optional<ContentSourceType> contentSource() const { return std::nullopt; }
    virtual std::optional<UserConsent> userConsent() const { return std::nullopt; }

    /// "Environment", "URI", "Id" (content id, else programme id), "CanonicalUrl", "Categories", "ProgramID",
    /// "ProgramName", "SeriesID", "showName" (series name), "MediaId" (episode id), "episodeName", "MediaSource"
    /// (a predefined `ContentSource` as a typed value; nothing for a custom source) and "ContentType" (its text);
    /// absent values are left out, then the consent's entries are merged in (guest when there is none).
    ContextDict commonEventContextParameters() const;
};

}  // namespace analytics
