// Create, update and delete, and the cache updates they make.
#include "dispatch/Queue.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "shared/Networking/OrvioKolvoContext.h"
#include "shared/Subprofiles/SubprofilesManager.h"

namespace orvio {

// Creates and deletes profiles through the Kolvo client and keeps the cached list in step with the
// server. Optional fields without a value are left out of the creation dataset. Both requests hold
// the manager weakly and do their follow-up on the main queue, after a success only. The cache
// helpers copy the list, change the copy and write it back whole, so two of them running at the
// same time could lose a change; running them on the main queue prevents that.
restkit::Dataset SubprofilesManager::creationDataset(const NewSubprofile& subprofile) {
    restkit::Dataset dataset;
    dataset["displayName"] = subprofile.displayName;
    if (subprofile.avatarURL) dataset["avatar"] = *subprofile.avatarURL;
    if (subprofile.avatarId) dataset["avatarId"] = *subprofile.avatarId;
    if (subprofile.avatarAccessibilityText) dataset["avatarAccessibilityText"] = *subprofile.avatarAccessibilityText;
    dataset["isChild"] = subprofile.isChild;
    if (subprofile.birthYear) dataset["birthYear"] = *subprofile.birthYear;
    if (subprofile.channelFilter) dataset["channelFilter"] = *subprofile.channelFilter;
    return dataset;
}

rx::Publisher<restkit::Subprofile, SubprofilesError> SubprofilesManager::createSubprofile(NewSubprofile subprofile) {
    auto context = std::make_shared<const OrvioKolvoContext>(std::nullopt, jexConfig_);
    std::weak_ptr<SubprofilesManager> weak = weak_from_this();
    // Copied out so that the closure below carries one flag instead of the whole new profile.
    const bool autoSelect = subprofile.autoSelect;
    return restkit::Kolvo::shared()
        .createSubprofile(std::move(context), creationDataset(subprofile))
        .mapError([](const restkit::KolvoError& error) { return SubprofilesError::kolvoError(error); })
        .receiveOn(dispatch::Queue::main())
        .map([weak, autoSelect](const restkit::Subprofile& created) {
            // Runs behind receiveOn(), so on the main queue, and before the subscriber gets the
            // profile. If the manager is gone, the subscriber still gets it and only the follow-up
            // is skipped.
            if (auto self = weak.lock()) {
                if (autoSelect) self->setActiveSubprofile(created);
                self->addSubprofileToCache(created);
                self->emitSubprofileCreationModuleEvent(created);
                self->setListChanged(true);
            }
            return created;
        });
}

void SubprofilesManager::deleteSubprofile(const restkit::Subprofile& subprofile, DeleteCompletion completionHandler) {
    // The main profile is refused before any request is made. The error still comes in a later
    // task, so the handler is never called before this method returns.
    if (isMainSubprofile(subprofile)) {
        dispatch::Queue::main().async([completionHandler = std::move(completionHandler)] {
            completionHandler(core::fail(SubprofilesError::mainSubprofileNotDeletable()));
        });
        return;
    }
    auto context = std::make_shared<const OrvioKolvoContext>(subprofile.uid(), jexConfig_);
    std::weak_ptr<SubprofilesManager> weak = weak_from_this();
    restkit::Kolvo::shared().deleteSubprofile(
        std::move(context), [weak, subprofile, completionHandler = std::move(completionHandler)](
                                const core::Result<core::Void, restkit::KolvoError>& result) {
            dispatch::Queue::main().asyncAlways(
                weak, [subprofile, completionHandler, result](SubprofilesManager* self) {
                    // Leaves before the cache, the active profile and the list flag are touched,
                    // so a failed deletion changes nothing here.
                    if (!result) return completionHandler(core::fail(SubprofilesError::kolvoError(result.error())));
                    if (self) {
                        self->removeSubprofileFromCache(subprofile);
                        self->emitSubprofileDeletionModuleEvent(subprofile);
                        const auto active = self->activeSubprofile();
                        if (active && *active == subprofile) self->setActiveSubprofile(std::nullopt);
                        self->setListChanged(true);
                    }
                    completionHandler({});
                });
        });
}

// Without a provider, or without a uid from it, no profile counts as the main one, and
// deleteSubprofile() goes on to its request.
bool SubprofilesManager::isMainSubprofile(const restkit::Subprofile& subprofile) const {
    if (!gigyaUserContextProvider_) return false;
    const auto uid = gigyaUserContextProvider_->uid();
    return uid && *uid == subprofile.uid();
}

// MARK: Cache

void SubprofilesManager::addSubprofileToCache(const restkit::Subprofile& subprofile) {
    // A missing cache counts as an empty list, so the first profile added creates the cache.
    auto profiles = cachedSubprofiles().value_or(Profiles{});
    profiles.push_back(subprofile);
    setCachedSubprofiles(std::move(profiles));
}

// Replaces the entry with the same uid in its place, so the order stays. With no cache or no match
// it returns without a write, which leaves the cache's update time alone.
void SubprofilesManager::updateSubprofileInCache(const restkit::Subprofile& updatedSubprofile) {
    auto profiles = cachedSubprofiles();
    if (!profiles) return;
    for (auto& profile : *profiles) {
        if (profile.uid() == updatedSubprofile.uid()) {
            profile = updatedSubprofile;
            setCachedSubprofiles(std::move(profiles));
            // The list was moved away in the line above, so the loop must not go on over it.
            return;
        }
    }
}

void SubprofilesManager::removeSubprofileFromCache(const restkit::Subprofile& removedSubprofile) {
    auto profiles = cachedSubprofiles();
    if (profiles) std::erase(*profiles, removedSubprofile);
    // Written back even when nothing was removed; a missing cache is passed on as nullopt and does
    // not become an empty list.
    setCachedSubprofiles(std::move(profiles));
}

}  // namespace orvio
