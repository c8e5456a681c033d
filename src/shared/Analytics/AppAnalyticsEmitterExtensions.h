#pragma once
// The app's own event operations over the analytics emitter: the watchlist module event of the show page, and the
// unstructured event that only goes out when remote configuration enables it.
#include <map>
#include <optional>
#include <string>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "analytics/Core/Content/LinkReferrer.h"
#include "analytics/Core/ModuleEvents/ModuleEventContext.h"
#include "analytics/Core/UserEvents/UnstructuredEventEmitter.h"
#include "shared/Config/JEXConfigProvider.h"

namespace orvio {

/// The "Module.Interact" context of adding a show to (or removing it from) the watchlist: button
/// "add_to_watch_list" / "remove_from_watch_list", label predefined `add_to_watch_list` / custom
/// "remove_from_watch_list", action "interact", property "added" / "removed", uri "orvio://show/" + the title
/// unchanged, screen type "show", the profile manager's consent at this moment.
analytics::ModuleEventContext watchlistEventContext(bool isAdding, const std::string& showTitle,
                                                    const std::string& canonicalURL,
                                                    const std::optional<analytics::LinkReferrer>& linkReferer);
void emitWatchlistEvent(const analytics::AnalyticsEmitter& emitter, bool isAdding, const std::string& showTitle,
                        const std::string& canonicalURL, const std::optional<analytics::LinkReferrer>& linkReferer);

/// "App.unstructured" with the label and dimensions unchanged, only when `emitUnstructuredEventEnabled`.
void emitUnstructuredEventIfEnabled(const analytics::AnalyticsEmitter& emitter, const JEXConfigProvider& jexConfig,
                                    const std::string& label,
                                    const std::optional<std::map<std::string, std::string>>& firebaseCustomDimensions,
                                    bool shouldAddPrefixToLabel = false);

}  // namespace orvio
