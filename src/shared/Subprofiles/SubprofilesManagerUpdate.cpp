// Saving an edited profile.
#include "dispatch/Queue.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "shared/Networking/OrvioKolvoContext.h"
#include "shared/Subprofiles/EditedSubprofile.h"
#include "shared/Subprofiles/SubprofilesManager.h"

namespace orvio {

// Sends the pending changes of a profile to the server and brings the manager in line with the
// answer. The handler is called from a main-queue task on each path: with an error if no profile
// is stored, with the stored profile if there is nothing to send, otherwise with the server's
// answer. After a success the cache, the active profile, the list flag and the analytics event
// come first, so the handler already sees the new state.
void SubprofilesManager::updateSubprofile(const EditedSubprofile& editedSubprofile,
                                          UpdateCompletion completionHandler) {
    const auto& stored = editedSubprofile.subprofile();
    if (!stored) {
        dispatch::Queue::main().async([completionHandler = std::move(completionHandler)] {
            completionHandler(core::fail(restkit::KolvoError::unknown(noStoredSubprofileMessage)));
        });
        return;
    }
    auto dataset = editedSubprofile.pendingDataset();
    if (!editedSubprofile.hasPendingChanges() || !dataset) {
        dispatch::Queue::main().async(
            [completionHandler = std::move(completionHandler), stored = *stored] { completionHandler(stored); });
        return;
    }
    auto context = std::make_shared<const OrvioKolvoContext>(stored->uid(), jexConfig_);
    // The request does not keep the manager alive. If it is gone when the answer comes, the
    // updates are skipped and the handler is still called.
    std::weak_ptr<SubprofilesManager> weak = weak_from_this();
    restkit::Kolvo::shared().updateSubprofile(
        std::move(context), std::move(*dataset),
        [weak, completionHandler =
                   std::move(completionHandler)](const core::Result<restkit::Subprofile, restkit::KolvoError>& result) {
            dispatch::Queue::main().asyncAlways(weak, [completionHandler, result](SubprofilesManager* self) {
                if (!result) return completionHandler(result);
                const restkit::Subprofile& updated = *result;
                if (self) {
                    self->updateSubprofileInCache(updated);
                    const auto active = self->activeSubprofile();
                    if (active && active->uid() == updated.uid()) {
                        self->setActiveSubprofile(updated);
                        // Posted directly, while setActiveSubprofile() posts from a later task, so
                        // observers get this one before Changed or Reassigned.
                        self->center_->post(editedActiveSubprofileNotification, std::any(*self->activeSubprofile()));
                    }
                    self->setListChanged(true);
                    self->emitSubprofileModificationModuleEvent(updated);
                }
                completionHandler(updated);
            });
        });
}

}  // namespace orvio
