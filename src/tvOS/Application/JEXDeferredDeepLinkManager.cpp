/*
 * Runs a parked link from a copy of the block taken when it is scheduled, so a `clear` made before
 * the main-queue task runs empties the slot but does not call off that run.
 */
#include "tvOS/Application/JEXDeferredDeepLinkManager.h"

#include "dispatch/Queue.h"

namespace orvio {

std::shared_ptr<JEXDeferredDeepLinkManager> JEXDeferredDeepLinkManager::shared() {
    static const auto instance = make();
    return instance;
}

void JEXDeferredDeepLinkManager::setDeepLink(Block block) {
    block_ = std::move(block);
}

bool JEXDeferredDeepLinkManager::performDeepLink() {
    if (!block_) return false;
    std::weak_ptr<JEXDeferredDeepLinkManager> weak = weak_from_this();
    dispatch::Queue::main().asyncAlways(weak, [block = block_](JEXDeferredDeepLinkManager* self) {
        block();
        if (self) self->block_ = nullptr;
    });
    return true;
}

void JEXDeferredDeepLinkManager::clear() {
    block_ = nullptr;
}

}  // namespace orvio
