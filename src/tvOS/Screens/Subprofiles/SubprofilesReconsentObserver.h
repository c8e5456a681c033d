#pragma once
// The profile screens' answer to "LinkAccountConsentRequired": while the screen is the app's front-most one, a
// notification carrying a consent that is not granted routes its coordinator to the re-consent screen. The flag
// `ignoreNextReconsentNotification` (set when the re-consent screen itself has just gone) swallows the next
// notification.
//
// Main queue only; the observation ends with the object.
#include <functional>
#include <memory>

#include "foundation/NotificationCenter.h"
#include "ui/ViewController.h"

namespace orvio {

class JEXCoordinator;

class SubprofilesReconsentObserver {
public:
    SubprofilesReconsentObserver() = default;
    /// Observes for `coordinator` (held weakly), whose screen is `screen` (held weakly).
    void observe(std::weak_ptr<JEXCoordinator> coordinator, std::weak_ptr<ui::ViewController> screen);

    bool ignoreNextReconsentNotification = false;

private:
    void handle(const foundation::Notification& notification);

    std::weak_ptr<JEXCoordinator> coordinator_;
    std::weak_ptr<ui::ViewController> screen_;
    foundation::NotificationObserver observer_;
};

/// Whether `coordinator` is the re-consent screen's.
bool isReconsentCoordinator(const JEXCoordinator& coordinator);

}  // namespace orvio
