#pragma once
// Where finished Tealium data layers go. `TealiumRESTCollector` posts each one as JSON to the collect endpoint,
// fire and forget: nothing is returned, retried or kept.
//
//   auto collector = std::make_shared<analytics::TealiumRESTCollector>();   // the current collect endpoint
//   collector->collectEvent(dataLayer);
#include <memory>
#include <optional>

#include "collect/Sender.h"
#include "foundation/URL.h"
#include "json/Value.h"

namespace analytics {

class TealiumCollector {
public:
    virtual ~TealiumCollector() = default;
    virtual void collectEvent(const json::Object& dataLayer) = 0;
};

class TealiumRESTCollector final : public TealiumCollector {
public:
    /// Posts to `collectionEndpointURL`, or to the collect endpoint current at each send when absent
    /// (`collect::Endpoints::current().collect`), through `sender` (the shared sender when null).
    explicit TealiumRESTCollector(std::optional<foundation::URL> collectionEndpointURL = std::nullopt,
                                  std::shared_ptr<collect::Sender> sender = nullptr);

    /// One POST with "Content-Type: application/json", time-out 60 s. A data layer that cannot be written as
    /// JSON prints "[Tealium] Failed to convert event data to JSON <reason>" and sends nothing.
    void collectEvent(const json::Object& dataLayer) override;

private:
    std::optional<foundation::URL> collectionEndpointURL_;
    std::shared_ptr<collect::Sender> sender_;
};

}  // namespace analytics
