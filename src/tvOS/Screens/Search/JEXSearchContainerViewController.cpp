/*
 * Wraps the search controller for display and gives analytics the screen's address. The web and
 * app forms are both built from one path constant, so they change together.
 */
#include "tvOS/Screens/Search/JEXSearchContainerViewController.h"

#include "shared/Environment/AppEnvironment.h"
#include "tvOS/Application/AppEmitterExtensions.h"

namespace orvio {

// Without an emitter of its own, it takes the environment's current one, once, at construction.
JEXSearchContainerViewController::JEXSearchContainerViewController(
    std::shared_ptr<ui::SearchController> searchController, std::optional<analytics::AnalyticsEmitter> emitter)
    : ui::SearchContainerViewController(std::move(searchController)),
      jexConfig_(JEXConfig::shared()),
      emitter_(emitter ? *emitter : AppEnvironment::currentEmitter()) {}

void JEXSearchContainerViewController::viewDidAppear(bool animated) {
    // The base class finishes its own handling of the appearance before the event and the check
    // run.
    ui::SearchContainerViewController::viewDidAppear(animated);
    emitScreenViewEventAndCheckReconsentStatus(emitter_, *this);
}

std::optional<std::string> JEXSearchContainerViewController::canonicalUrl() const {
    return std::string(JEXConfig::analyticsBaseUri) + "/" + kPath;
}

std::optional<std::string> JEXSearchContainerViewController::uri() const {
    return uriFormat(AnalyticsURISchemeType::app, std::string(kPath));
}

}  // namespace orvio
