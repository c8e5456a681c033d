#pragma once
// How browse and profile coordinators react to "LinkAccountConsentRequired": the coordinator whose screen is in
// front presents the re-consent screen over itself; once that screen has gone, the next such notification is let
// pass once without presenting anything.
//
//   class JEXHomeCoordinator : public JEXScreenCoordinator, public ReconsentObservable, ... {
//       void didRequestDismiss(const std::shared_ptr<JEXCoordinator>& child) override {
//           reconsentDidRequestDismiss(*this, child);   // replaces the shared default
//       }
//   };
//   // at the end of making it:  coordinator->observeReconsent(*coordinator);
//
// Main thread only (the account-link manager posts there).
#include <memory>

#include "foundation/NotificationCenter.h"
#include "shared/Core/JEXCoordinator.h"

namespace orvio {

/// Whether `coordinator` is the re-consent screen's.
bool isReconsentCoordinator(const JEXCoordinator& coordinator);

class ReconsentObservable {
public:
    virtual ~ReconsentObservable() = default;

    /// Subscribes `self` (held weakly) on the default notification centre; every call adds one more subscription,
    /// kept as long as this object.
    void observeReconsent(JEXScreenCoordinator& self);

    /// False for a new coordinator; set when a re-consent child is dismissed, used up by the next notification.
    bool ignoreNextReconsentNotification() const { return ignoreNext_; }
    void setIgnoreNextReconsentNotification(bool ignore) { ignoreNext_ = ignore; }

    /// The re-consent form of `didRequestDismiss`: a dismissed re-consent child sets the skip flag; any child is then
    /// removed from `self`.
    void reconsentDidRequestDismiss(JEXCoordinator& self, const std::shared_ptr<JEXCoordinator>& child);

    /// The notification's handling for `self`: see the header comment.
    void handleConsentRequired(JEXScreenCoordinator& self, const foundation::Notification& notification);

private:
    bool ignoreNext_ = false;
    std::vector<foundation::NotificationObserver> observers_;
};

}  // namespace orvio
