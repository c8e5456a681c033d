// Loading the profile list (with the first profile of an empty account) and the avatars.
#include <algorithm>

#include "dispatch/Clock.h"
#include "dispatch/Queue.h"
#include "foundation/Text.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "rx/Sources.h"
#include "shared/Config/ChannelIDs.h"
#include "shared/Networking/OrvioKolvoContext.h"
#include "shared/Subprofiles/SubprofilesManager.h"

namespace orvio {
namespace {

// Loads the family's profile list and the avatars, and makes a first profile when the service
// reports that the account has no dataset. A load is answered from the cache while that is fresh
// and unmarked; otherwise the answer passes through failure handling, sorting and a hop to the
// main queue before the manager's state is updated. The first-profile path chains an avatar load
// into a profile creation and rejoins the same chain, so its result is sorted and cached like a
// fetched list. The asynchronous steps hold the manager weakly and fail or stop if it is gone.
constexpr const char* kNoDisplayNameMessage =
    "Need to create subprofile 0 but linked account display name is unavailable, suggesting that linkState is "
    ".notLinked";
constexpr const char* kNoAvatarLoaderMessage = "Unable to initialize avatar loader";

}  // namespace

// MARK: Profiles

SubprofilesManager::Profiles SubprofilesManager::sorted(Profiles profiles) {
    // Insertion sort: stable, and sound for a comparison under which undated profiles are unordered.
    const auto before = [](const restkit::Subprofile& a, const restkit::Subprofile& b) {
        // False in both directions once a date is missing. An undated profile thus ties with two
        // dated ones that do not tie with each other, which breaks the strict weak ordering
        // std::sort and std::stable_sort require.
        return a.created() && b.created() && *a.created() < *b.created();
    };
    // Each profile moves left past later-dated neighbours and stops at an equal or undated one.
    // With 2 March, undated, 1 March nothing moves: the undated profile stops the last one before
    // it meets the first.
    for (std::size_t i = 1; i < profiles.size(); ++i) {
        for (std::size_t j = i; j > 0 && before(profiles[j], profiles[j - 1]); --j)
            std::swap(profiles[j], profiles[j - 1]);
    }
    return profiles;
}

// Only a family load can be answered from the cache or replace it. A load without family data goes
// to the service even inside the window, because the cache stands for the whole family.
rx::Publisher<SubprofilesManager::Profiles, SubprofilesError> SubprofilesManager::loadSubprofiles(
    const std::optional<std::string>& preferredUid, LoadOptions options) {
    const bool includeFamilyData = options.includeFamilyData;
    {
        std::lock_guard lock(mutex_);
        // The comparison is strict: with a five-second interval, a list stored at 100 is fresh at
        // 104.999 and stale at 105. Without a stamp nothing is fresh.
        const bool fresh = lastCachedSubprofilesUpdate_ &&
                           lastCachedSubprofilesUpdate_->addingTimeInterval(kolvoWriteReadInterval) > dispatch::now();
        if (cachedSubprofiles_ && fresh && includeFamilyData && !subprofileListHasChangedSinceLastLoad_) {
            return rx::Just<SubprofilesError>(*cachedSubprofiles_);
        }
    }
    auto context = std::make_shared<const OrvioKolvoContext>(preferredUid, jexConfig_);
    std::weak_ptr<SubprofilesManager> weak = weak_from_this();
    return restkit::Kolvo::shared()
        .getSubprofiles(std::move(context), options.includePrivateData, includeFamilyData)
        .catchError([weak](const restkit::KolvoError& error) -> rx::Publisher<Profiles, SubprofilesError> {
            auto self = weak.lock();
            if (!self) return rx::Fail<Profiles>(SubprofilesError::unknown("Self is deallocated"));
            return self->handleLoadFailure(error);
        })
        .map([](const Profiles& profiles) { return sorted(profiles); })
        .receiveOn(dispatch::Queue::main())
        .withUnretained(weak)
        .map([includeFamilyData](const std::pair<std::shared_ptr<SubprofilesManager>, Profiles>& paired) {
            const auto& [self, profiles] = paired;
            // Runs on the main queue after sorting, so the cache holds the same order the caller
            // receives. The change mark is cleared after either kind of load, and a failed load
            // reaches neither line.
            if (includeFamilyData) self->setCachedSubprofiles(profiles);
            self->setListChanged(false);
            return profiles;
        });
}

// Recovers from the missing dataset alone; other errors are wrapped and passed on. The created
// profile is returned as a list of one, so the caller's chain continues as if the service had sent
// it.
rx::Publisher<SubprofilesManager::Profiles, SubprofilesError> SubprofilesManager::handleLoadFailure(
    const restkit::KolvoError& error) {
    if (!error.as<restkit::KolvoError::DatasetDoesNotExist>()) {
        return rx::Fail<Profiles>(SubprofilesError::kolvoError(error));
    }
    const auto displayName = gigyaUserContextProvider_ ? gigyaUserContextProvider_->displayName() : std::nullopt;
    // Checked before avatars are loaded, so an account without a display name fails here without
    // sending a creation.
    if (!displayName) return rx::Fail<Profiles>(SubprofilesError::linkedAccountError(kNoDisplayNameMessage));
    return loadAvatarThenCreateProfile(*displayName).map([](const restkit::Subprofile& created) {
        return Profiles{created};
    });
}

// A failed avatar load becomes an empty optional instead of an error, so it cannot stop the
// creation. The hop to the main queue comes before flatMap, so the avatar is chosen and the
// creation started there.
rx::Publisher<restkit::Subprofile, SubprofilesError> SubprofilesManager::loadAvatarThenCreateProfile(
    std::string accountDisplayName) {
    using MaybeImages = std::optional<Images>;
    std::weak_ptr<SubprofilesManager> weak = weak_from_this();
    return loadAvatars()
        .map([](const Images& images) { return MaybeImages(images); })
        // Without avatars the profile is made without one.
        .catchError([](const SubprofilesError&) { return rx::Just<SubprofilesError>(MaybeImages()); })
        .receiveOn(dispatch::Queue::main())
        .flatMap([weak, name = std::move(accountDisplayName)](
                     const MaybeImages& images) -> rx::Publisher<restkit::Subprofile, SubprofilesError> {
            auto self = weak.lock();
            if (!self) return rx::Fail<restkit::Subprofile>(SubprofilesError::unknown(""));
            const auto avatar = images ? self->getNextAvailableAvatar(*images) : std::nullopt;
            // autoSelect is off, so making the first profile does not also make it the active one.
            NewSubprofile first{.displayName = name, .isChild = false, .autoSelect = false};
            if (avatar) {
                first.avatarId = avatar->id ? foundation::text::parseInt64(*avatar->id) : std::nullopt;
                first.avatarURL = avatar->url;
                // The accessibility text is used only when altText is absent.
                first.avatarAccessibilityText = avatar->altText ? avatar->altText : avatar->accessibilityText;
            }
            return self->createSubprofile(std::move(first));
        });
}

// MARK: Avatars

bool SubprofilesManager::isChildAvatar(const restkit::Image& image) {
    return std::any_of(image.tags.begin(), image.tags.end(), [](const std::string& tag) {
        return tag == toRaw(ChannelIDs::JexWumbly) || tag == toRaw(ChannelIDs::JexBexil);
    });
}

// Returns the first image of the wanted kind, in list order, that no cached profile uses and the
// caller does not exclude. When none is left the result is nullopt; a used avatar or one of the
// other kind is not offered instead.
std::optional<restkit::Image> SubprofilesManager::getNextAvailableAvatar(
    const Images& fromList, bool forChildSubprofile, const std::vector<std::int64_t>& excludedAvatarIds) const {
    std::vector<std::int64_t> excluded = excludedAvatarIds;
    for (const auto& profile : cachedSubprofiles().value_or(Profiles{})) {
        if (auto id = profile.avatarId()) excluded.push_back(*id);
    }
    for (const auto& image : fromList) {
        if (isChildAvatar(image) != forChildSubprofile || !image.id) continue;
        const auto id = foundation::text::parseInt64(*image.id);
        // An id that is not a number is passed over, since it cannot be compared with the numeric
        // ids in use. With 3 in use and 4 excluded, a list of "x2", 3 and 4 yields nothing.
        if (id && std::find(excluded.begin(), excluded.end(), *id) == excluded.end()) return image;
    }
    return std::nullopt;
}

rx::Publisher<SubprofilesManager::Images, SubprofilesError> SubprofilesManager::loadAvatars() {
    auto resource = avatarsResource_();
    if (!resource) return rx::Fail<Images>(SubprofilesError::unknown(kNoAvatarLoaderMessage));
    return resource->resourceLoader().mapError([](const foundation::ErrorPtr& error) {
        return SubprofilesError::avatarsUnavailable(SubprofilesError::AvatarsLoadError(error));
    });
}

void SubprofilesManager::loadAvatars(AvatarsCompletion completionHandler) {
    auto resource = avatarsResource_();
    if (!resource) {
        // Called before loadAvatars returns, so callers must be ready for a completion during the
        // call itself.
        completionHandler(core::fail(SubprofilesError::unknown(kNoAvatarLoaderMessage)));
        return;
    }
    resource->load(
        [completionHandler = std::move(completionHandler)](const core::Result<Images, restkit::LoaderError>& result) {
            if (result) return completionHandler(*result);
            completionHandler(
                core::fail(SubprofilesError::avatarsUnavailable(SubprofilesError::AvatarsLoadError(result.error()))));
        });
}

}  // namespace orvio
