#pragma once
// The Picture row of the edit-profile screen: the title, a chevron and, just before it, the profile's avatar in a
// circle 60 points across. Looks, focus animation and select press: SubprofileEditRow; the avatar does not change
// with focus.
#include <memory>
#include <optional>
#include <string>

#include "tvOS/Components/Subprofiles/SubprofileEditRow.h"

namespace orvio {

class EditAvatarButton : public SubprofileEditRow {
public:
    static constexpr double kAvatarSize = 60;
    /// The width requested from the image service, in points (times the screen scale).
    static constexpr double kRequestedAvatarWidth = 120;

    explicit EditAvatarButton(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "EditAvatarButton"; }

    /// With a URL, loads it (resized) into the circle, cancelling the previous load; a failed load leaves the
    /// circle as it was. Without one, clears the image and makes the circle grey (the grey stays behind later
    /// images). An earlier load still running is not cancelled then.
    void setAvatar(const std::optional<std::string>& avatarImagePath);

    const std::shared_ptr<ui::ImageView>& avatarImageOrvio() const { return avatarImageOrvio_; }

private:
    std::shared_ptr<ui::ImageView> avatarImageOrvio_;
};

}  // namespace orvio
