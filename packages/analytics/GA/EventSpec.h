#pragma once
// The GA event specification files: for one kind of event, under which Measurement Protocol names each
// parameter of a direct hit is sent. One file per event prefix and app ("Play_orvio.json"), in the resource
// bundle "analytics/JEXAnalytics.Core.bundle" of the main bundle. Every failure (bundle or file missing, unreadable,
// not JSON, a required key missing or mistyped) gives no specification, silently; nothing is cached.
//
//   if (auto eventSpec = EventSpec::load(Event::Media::Played, "orvio")) for (auto& t : eventSpec->targets) ...
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/Core/Events/Event.h"

namespace analytics {

struct EventParameter {
    std::string name;          // "name": sent under this name
    std::string friendlyName;  // "friendlyName": the parameter key translated ("" when missing or not text)
    std::string type;          // "type": kept, not consulted
    bool mandatory = false;    // "mandatory": kept, not consulted
    friend bool operator==(const EventParameter&, const EventParameter&) = default;
};

struct DataTool {
    std::string name;  // "toolName"
    std::vector<EventParameter> parameters;
    friend bool operator==(const DataTool&, const DataTool&) = default;
};

class EventSpec {
public:
    std::string eventName;    // "event_name"
    std::string description;  // "Definition"
    std::vector<DataTool> targets;

    /// The name of the resource bundle inside the main bundle, without its extension "bundle".
    static constexpr std::string_view kResourceBundle = "JEXAnalytics.Core";
    /// The folder of the main bundle that holds it.
    static constexpr std::string_view kResourceFolder = "analytics";

    /// Decodes one specification document; absent on any failure.
    static std::optional<EventSpec> decode(std::string_view json);
    /// "<fileName>.json" of the resource bundle, read and decoded anew.
    static std::optional<EventSpec> fromJSONFile(const std::string& fileName);
    /// The file "<prefix>_<appName>".
    static std::optional<EventSpec> load(std::string_view specFilePrefix, std::string_view appName);
    template <MappableParametersNamesSpec E>
    static std::optional<EventSpec> load(E event, std::string_view appName) {
        return load(specFilePrefix(event), appName);
    }
};

}  // namespace analytics
