#pragma once
// Asks at most once per period whether the linked account still has consent: the check stores the link state,
// whose consent record may post "LinkAccountConsentRequired". The last check time is kept in the settings store
// so that the period holds across launches.
#include <memory>
#include <optional>

#include "dispatch/Date.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "tvOS/Application/LinkedAccountCheckable.h"

namespace orvio {

class ReconsentCheckController {
public:
    /// Every `JEXConfig::reconsentCheckFrequency` seconds, with the shared account-link manager and store.
    ReconsentCheckController();
    ReconsentCheckController(double frequency, std::shared_ptr<LinkedAccountCheckable> checker,
                             std::shared_ptr<JEXLocalStorage> localStorage);

    double frequency() const { return frequency_; }
    std::optional<dispatch::Date> lastCheckTime() const;
    /// None makes the next call check at once.
    void setLastCheckTime(std::optional<dispatch::Date> date);

    /// When the last check (none stored: now minus twice the period) plus the period is not later than now,
    /// stores now as the last check and asks the checker; otherwise does nothing.
    void checkReconsentIfApplicable();

private:
    double frequency_;
    std::shared_ptr<LinkedAccountCheckable> checker_;
    std::shared_ptr<JEXLocalStorage> localStorage_;
};

}  // namespace orvio
