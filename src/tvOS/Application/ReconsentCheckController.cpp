/*
 * Limits the consent check to one per period by comparing a stored timestamp with the current
 * time; the time lives in local storage, not in this object.
 */
#include "tvOS/Application/ReconsentCheckController.h"

#include "dispatch/Clock.h"
#include "shared/Config/JEXConfig.h"
#include "tvOS/Application/JEXLinkAccountManager.h"

namespace orvio {

ReconsentCheckController::ReconsentCheckController()
    : ReconsentCheckController(JEXConfig::reconsentCheckFrequency, JEXLinkAccountManager::shared(),
                               JEXLocalStorage::shared()) {}

ReconsentCheckController::ReconsentCheckController(double frequency, std::shared_ptr<LinkedAccountCheckable> checker,
                                                   std::shared_ptr<JEXLocalStorage> localStorage)
    : frequency_(frequency), checker_(std::move(checker)), localStorage_(std::move(localStorage)) {}

std::optional<dispatch::Date> ReconsentCheckController::lastCheckTime() const {
    return localStorage_->lastReconsentCheckTime();
}

void ReconsentCheckController::setLastCheckTime(std::optional<dispatch::Date> date) {
    localStorage_->setLastReconsentCheckTime(date);
}

void ReconsentCheckController::checkReconsentIfApplicable() {
    const dispatch::Date now = dispatch::now();
    // With a period of 60 and now at 1000, an empty store gives 880; 880 + 60 = 940 is not later
    // than 1000, so the check runs.
    const dispatch::Date last = lastCheckTime().value_or(now.addingTimeInterval(-2 * frequency_));
    if (last.addingTimeInterval(frequency_).timeIntervalSince1970() > now.timeIntervalSince1970()) return;
    // Stored before asking, so a check that fails still uses up the period.
    setLastCheckTime(now);
    if (checker_) checker_->checkLinkedAccount(nullptr);
}

}  // namespace orvio
