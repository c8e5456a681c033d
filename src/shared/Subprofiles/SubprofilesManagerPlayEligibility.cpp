#include "shared/Subprofiles/PlayEligibility.h"
#include "shared/Subprofiles/SubprofilesManager.h"

namespace orvio {

void SubprofilesManager::eligibleToPlay(const JEXLink& link, std::function<void(bool)> completion) const {
    // The reader is only called before the check returns, while the caller holds the manager.
    checkEligibleToPlay(link, [this] { return activeSubprofile(); }, screenTypeResolver_, std::move(completion));
}

}  // namespace orvio
