#pragma once
// Prepares direct Google Analytics hits: translates parameter names through the event's specification file
// (`map`) and derives the Measurement Protocol hit fields ("ec", "ea", "el", "ev", "ni", "cd", "cd161", "cm3",
// "cm7", "cn", "cs", "cm") from the Firebase parameters built for a bus event. A mapper never changes after
// creation; only the search and progress builders edit the caller's dictionary, as documented.
//
//   GAMapper mapper(GADirectSupportedApps::Orvio, {"home"});
//   auto fields = mapper.mandatoryMediaPlayEventParameters(params);   // {"ec": "video ", "ea": "video start", ...}
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/Core/Context/ContextValue.h"
#include "analytics/Core/Events/Event.h"

namespace analytics {

/// Text keys to text values: what Firebase logs and what a hit carries.
using ParameterDict = std::map<std::string, std::string>;

class GAMapper {
public:
    explicit GAMapper(GADirectSupportedApps app, std::vector<std::string> ignoreableScreenTypes = {});

    const std::string& toolName() const { return toolName_; }
    const std::string& appName() const { return appName_; }
    const std::vector<std::string>& ignoreableScreenTypes() const { return ignoreableScreenTypes_; }

    /// The parameters under their names of the "GA" target of the event's specification file, plus "aid";
    /// unchanged when there is no such file or target, or the target lists nothing.
    ParameterDict map(const ParameterDict& parameters, std::string_view specFilePrefix) const;
    template <MappableParametersNamesSpec E>
    ParameterDict map(const ParameterDict& parameters, E event) const {
        return map(parameters, specFilePrefix(event));
    }

    /// "<screen type> <title> : <source>", the screen type blank when ignorable and "undefined" when missing.
    std::string getFormattedScreenName(const ParameterDict& parameters) const;

    ParameterDict mandatoryMediaPrerollEventParameters(const ParameterDict& parameters) const;
    ParameterDict mandatoryMediaPlayEventParameters(const ParameterDict& parameters) const;
    ParameterDict mandatoryMediaPauseEventParameters(const ParameterDict& parameters) const;
    ParameterDict mandatoryMediaCompleteParameters(const ParameterDict& parameters) const;
    /// Below 60 s removes "e_elapsedseconds" from `parameters`.
    ParameterDict mandatoryMediaProgressEventParameters(ParameterDict& parameters, double progress,
                                                        std::optional<double> lastReportedProgress) const;
    ParameterDict mandatoryMediaProgressPercentEventParameters(const ParameterDict& parameters, double percent) const;
    /// Absent unless all three campaign entries are present.
    std::optional<ParameterDict> mandatoryDeeplinkingEventParameters(const ParameterDict& parameters) const;
    /// Absent unless "ue_label" and "ue_action" are present.
    std::optional<ParameterDict> mandatoryUnstructuredEventParameters(const ParameterDict& parameters) const;
    /// Device-linking and re-consent fields; empty for every other user event.
    ParameterDict mandatoryUserEventParameters(Event::User event, const ParameterDict& parameters) const;
    /// Moves "e_query", "e_searchindex", "e_searchpage" into "el", "ea", "ev"; sets "ec", "ni", "cd161".
    void addMandatorySearchEventParameter(ParameterDict& parameters) const;
    /// From the module context's sub-category, action and rich label; empty when one is missing.
    ParameterDict mandatoryModuleEventparameters(Event::Module event, const ContextDict& context) const;

    /// "progress 25%", "complete 100%", ... or "progress <n> seconds" for any other number.
    static std::string progressPercentSuffix(double percent);
    /// The label of most media hits.
    static std::string majorMediaTitle(const ParameterDict& parameters);

private:
    std::string toolName_;
    std::string appName_;
    std::vector<std::string> ignoreableScreenTypes_;
};

}  // namespace analytics
