#include "dispatch/Queue.h"
#include "shared/Subprofiles/PlayEligibility.h"
#include "shared/Subprofiles/SubprofilesManager.h"

namespace orvio {

void SubprofilesManager::eligibleToPlay(const JEXLink& link, std::function<void(bool)> completion) const {
    // The reader is only called before the check returns, while the caller holds the manager. The answer comes
    // at once or from the catalogue's thread: it is handed on in a later main-queue task either way.
    checkEligibleToPlay(
        link, [this] { return activeSubprofile(); }, screenTypeResolver_,
        [completion = std::move(completion)](bool eligible) {
            dispatch::Queue::main().async([completion, eligible] { completion(eligible); });
        });
}

}  // namespace orvio
