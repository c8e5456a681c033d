/*
 * Turns a data layer into a request for the collect endpoint and hands it to a sender, choosing
 * both at the time of the call.
 */
#include "analytics/Tealium/TealiumCollector.h"

#include <iostream>

#include "collect/Endpoints.h"
#include "collect/TealiumRequest.h"

namespace analytics {

TealiumRESTCollector::TealiumRESTCollector(std::optional<foundation::URL> collectionEndpointURL,
                                           std::shared_ptr<collect::Sender> sender)
    : collectionEndpointURL_(std::move(collectionEndpointURL)), sender_(std::move(sender)) {}

void TealiumRESTCollector::collectEvent(const json::Object& dataLayer) {
    const foundation::URL endpoint =
        collectionEndpointURL_ ? *collectionEndpointURL_ : collect::Endpoints::current().collect;
    // Conversion comes before the sender is chosen, so a data layer that fails never reaches one.
    auto request = collect::tealiumRequest(endpoint, dataLayer);
    if (!request) {
        std::cout << "[Tealium] Failed to convert event data to JSON " << request.error().describe() << std::endl;
        return;
    }
    // The local copy holds the sender for the length of the call.
    const auto sender = sender_ ? sender_ : collect::Sender::shared();
    sender->send(std::move(*request));
}

}  // namespace analytics
