#include "shared/Subprofiles/EditedSubprofile.h"

#include <algorithm>

#include "dispatch/Clock.h"
#include "foundation/Calendar.h"
#include "foundation/Text.h"
#include "rest-kit/kolvo/Dataset/ChannelFilter.h"
#include "shared/Config/ChannelIDs.h"
#include "shared/Subprofiles/SubprofilesManager.h"

namespace orvio {

namespace {

const std::string& wumblyId() {
    static const std::string id(toRaw(ChannelIDs::JexWumbly));
    return id;
}

const std::string& bexilId() {
    static const std::string id(toRaw(ChannelIDs::JexBexil));
    return id;
}

std::optional<std::int64_t> parseYear(const std::optional<std::string>& text) {
    return foundation::text::parseInt64(text.value_or(""));
}

std::int64_t currentYear() {
    return foundation::Calendar::current().year(dispatch::now());
}

}  // namespace

// ---- the channel switches, shared by every view model ------------------------------------------------------

std::vector<std::string> EditSubprofileViewModel::filteredChannelIds() const {
    const auto filter = channelFilter();
    if (!filter || filter->empty()) return {};
    // The editor keeps every piece as it stands, empty ones included, so switching one channel never rewrites
    // the others.
    return restkit::ChannelFilter::parse(*filter, {});
}

bool EditSubprofileViewModel::wumblyFilterIsOn() const {
    const auto filter = channelFilter();
    return filter && filter->find(wumblyId()) != std::string::npos;
}

bool EditSubprofileViewModel::bexilFilterIsOn() const {
    const auto filter = channelFilter();
    return filter && filter->find(bexilId()) != std::string::npos;
}

void EditSubprofileViewModel::updateChannelFilter(const std::string& channelId, bool isOn) {
    auto ids = filteredChannelIds();
    ids.erase(std::remove(ids.begin(), ids.end(), channelId), ids.end());
    if (isOn) ids.push_back(channelId);
    setChannelFilter(restkit::ChannelFilter::join(ids));
}

void EditSubprofileViewModel::setJEXWumblyFilter(bool isOn) {
    updateChannelFilter(wumblyId(), isOn);
}

void EditSubprofileViewModel::setJEXBexilFilter(bool isOn) {
    updateChannelFilter(bexilId(), isOn);
}

// ---- the edited profile ------------------------------------------------------------------------------------

EditedSubprofile::EditedSubprofile(std::optional<restkit::Subprofile> subprofile,
                                   std::shared_ptr<SubprofilesManager> subprofilesManager,
                                   std::shared_ptr<const SubprofileValidatorProtocol> validator)
    : subprofile_(std::move(subprofile)),
      subprofilesManager_(subprofilesManager ? std::move(subprofilesManager) : SubprofilesManager::shared()),
      validator_(validator ? std::move(validator) : std::make_shared<SubprofileValidator>()) {}

std::optional<std::string> EditedSubprofile::subprofileName() const {
    if (pendingName_) return pendingName_;
    return subprofile_ ? subprofile_->displayName() : std::nullopt;
}

std::optional<std::string> EditedSubprofile::yob() const {
    auto year = pendingBirthYear_;
    if (!year && subprofile_) year = subprofile_->birthYear();
    return year ? std::optional<std::string>(std::to_string(*year)) : std::nullopt;
}

void EditedSubprofile::setYob(const std::optional<std::string>& yob) {
    pendingBirthYear_ = parseYear(yob);
}

std::optional<std::string> EditedSubprofile::channelFilter() const {
    if (pendingChannelFilter_) return pendingChannelFilter_;
    return subprofile_ ? subprofile_->channelFilter() : std::nullopt;
}

std::optional<std::int64_t> EditedSubprofile::avatarId() const {
    if (pendingAvatarId_) return pendingAvatarId_;
    return subprofile_ ? subprofile_->avatarId() : std::nullopt;
}

std::optional<std::string> EditedSubprofile::avatarURL() const {
    if (pendingAvatarURL_) return pendingAvatarURL_;
    return subprofile_ ? subprofile_->avatar() : std::nullopt;
}

std::optional<std::string> EditedSubprofile::avatarAccessibilityText() const {
    if (pendingAvatarAccessibilityText_) return pendingAvatarAccessibilityText_;
    return subprofile_ ? subprofile_->avatarAccessibilityText() : std::nullopt;
}

std::optional<bool> EditedSubprofile::isChild() const {
    return subprofile_ ? std::optional<bool>(subprofile_->isChild()) : std::nullopt;
}

std::optional<bool> EditedSubprofile::isMainProfile() const {
    if (!subprofile_) return std::nullopt;
    return subprofilesManager_->isMainSubprofile(*subprofile_);
}

std::optional<std::int64_t> EditedSubprofile::asAge() const {
    const auto year = parseYear(yob());
    if (!year) return std::nullopt;
    return currentYear() - *year;
}

bool EditedSubprofile::hasPendingChanges() const {
    return pendingName_ || pendingBirthYear_ || pendingChannelFilter_ || pendingAvatarId_ || pendingAvatarURL_ ||
           pendingAvatarAccessibilityText_;
}

std::optional<restkit::Dataset> EditedSubprofile::pendingDataset() const {
    if (!subprofile_) return std::nullopt;
    return subprofile_->makeModifiedDataset(pendingName_, pendingBirthYear_, pendingChannelFilter_, pendingAvatarId_,
                                            pendingAvatarURL_, pendingAvatarAccessibilityText_);
}

bool operator==(const EditedSubprofile& a, const EditedSubprofile& b) {
    return a.subprofile_ == b.subprofile_ && a.pendingName_ == b.pendingName_ &&
           a.pendingBirthYear_ == b.pendingBirthYear_ && a.pendingChannelFilter_ == b.pendingChannelFilter_ &&
           a.pendingAvatarURL_ == b.pendingAvatarURL_ && a.pendingAvatarId_ == b.pendingAvatarId_ &&
           a.pendingAvatarAccessibilityText_ == b.pendingAvatarAccessibilityText_;
}

}  // namespace orvio
