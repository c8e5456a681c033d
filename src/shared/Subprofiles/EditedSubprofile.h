#pragma once
// The working copy of one profile while the viewer creates or edits it: the stored profile (none while a new
// profile is made) and one pending value per editable attribute. Reads answer the pending value, else the stored
// one; writes only set pending values, so nothing reaches the user-data service until the edit flow saves. The
// record is shared by reference between the edit flow and every step screen; it is used on the main queue only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rest-kit/kolvo/Dataset/Subprofile.h"
#include "shared/Subprofiles/SubprofileValidator.h"

namespace orvio {

class SubprofilesManager;

/// What the profile screens read and write of the profile being edited. The channel switches are implemented
/// once, over `channelFilter`.
class EditSubprofileViewModel {
public:
    virtual ~EditSubprofileViewModel() = default;

    virtual const SubprofileValidatorProtocol& validator() const = 0;
    virtual std::optional<std::string> subprofileName() const = 0;
    virtual void setSubprofileName(std::optional<std::string> name) = 0;
    /// The year of birth as decimal digits.
    virtual std::optional<std::string> yob() const = 0;
    virtual void setYob(const std::optional<std::string>& yob) = 0;
    virtual std::optional<std::string> channelFilter() const = 0;
    virtual void setChannelFilter(std::optional<std::string> channelFilter) = 0;
    virtual std::optional<std::int64_t> avatarId() const = 0;
    virtual void setAvatarId(std::optional<std::int64_t> avatarId) = 0;
    virtual std::optional<std::string> avatarURL() const = 0;
    virtual void setAvatarURL(std::optional<std::string> avatarURL) = 0;
    virtual std::optional<std::string> avatarAccessibilityText() const = 0;
    virtual void setAvatarAccessibilityText(std::optional<std::string> text) = 0;
    virtual std::optional<bool> isChild() const = 0;
    virtual std::optional<bool> isMainProfile() const = 0;
    /// This year minus the year of birth, unbounded; none without a year that reads as a number.
    virtual std::optional<std::int64_t> asAge() const = 0;

    /// Whether the filter names the children's channel ("jex4wumbly").
    bool wumblyFilterIsOn() const;
    /// Whether the filter names the youth channel ("jex3").
    bool bexilFilterIsOn() const;
    void setJEXWumblyFilter(bool isOn);
    void setJEXBexilFilter(bool isOn);

private:
    std::vector<std::string> filteredChannelIds() const;
    void updateChannelFilter(const std::string& channelId, bool isOn);
};

class EditedSubprofile final : public EditSubprofileViewModel {
public:
    /// `manager` defaults to the shared manager, `validator` to a new SubprofileValidator.
    explicit EditedSubprofile(std::optional<restkit::Subprofile> subprofile,
                              std::shared_ptr<SubprofilesManager> subprofilesManager = nullptr,
                              std::shared_ptr<const SubprofileValidatorProtocol> validator = nullptr);

    const std::optional<restkit::Subprofile>& subprofile() const { return subprofile_; }
    const std::shared_ptr<SubprofilesManager>& subprofilesManager() const { return subprofilesManager_; }

    const std::optional<std::string>& pendingName() const { return pendingName_; }
    const std::optional<std::int64_t>& pendingBirthYear() const { return pendingBirthYear_; }
    const std::optional<std::string>& pendingChannelFilter() const { return pendingChannelFilter_; }
    const std::optional<std::string>& pendingAvatarURL() const { return pendingAvatarURL_; }
    const std::optional<std::int64_t>& pendingAvatarId() const { return pendingAvatarId_; }
    const std::optional<std::string>& pendingAvatarAccessibilityText() const { return pendingAvatarAccessibilityText_; }
    void setPendingBirthYear(std::optional<std::int64_t> year) { pendingBirthYear_ = year; }

    const SubprofileValidatorProtocol& validator() const override { return *validator_; }
    std::optional<std::string> subprofileName() const override;
    void setSubprofileName(std::optional<std::string> name) override { pendingName_ = std::move(name); }
    std::optional<std::string> yob() const override;
    void setYob(const std::optional<std::string>& yob) override;
    std::optional<std::string> channelFilter() const override;
    void setChannelFilter(std::optional<std::string> filter) override { pendingChannelFilter_ = std::move(filter); }
    std::optional<std::int64_t> avatarId() const override;
    void setAvatarId(std::optional<std::int64_t> avatarId) override { pendingAvatarId_ = avatarId; }
    std::optional<std::string> avatarURL() const override;
    void setAvatarURL(std::optional<std::string> url) override { pendingAvatarURL_ = std::move(url); }
    std::optional<std::string> avatarAccessibilityText() const override;
    void setAvatarAccessibilityText(std::optional<std::string> text) override {
        pendingAvatarAccessibilityText_ = std::move(text);
    }
    std::optional<bool> isChild() const override;
    std::optional<bool> isMainProfile() const override;
    std::optional<std::int64_t> asAge() const override;

    /// Whether any attribute has a pending value (writing the stored value back counts; writing none withdraws).
    bool hasPendingChanges() const;
    /// The stored dataset with every pending value written over its key; none without a stored profile.
    std::optional<restkit::Dataset> pendingDataset() const;

    /// Same stored profile (by uid, or both none) and equal pending values.
    friend bool operator==(const EditedSubprofile& a, const EditedSubprofile& b);

private:
    std::optional<restkit::Subprofile> subprofile_;
    std::shared_ptr<SubprofilesManager> subprofilesManager_;
    std::shared_ptr<const SubprofileValidatorProtocol> validator_;
    std::optional<std::string> pendingName_;
    std::optional<std::int64_t> pendingBirthYear_;
    std::optional<std::string> pendingChannelFilter_;
    std::optional<std::string> pendingAvatarURL_;
    std::optional<std::int64_t> pendingAvatarId_;
    std::optional<std::string> pendingAvatarAccessibilityText_;
};

}  // namespace orvio
