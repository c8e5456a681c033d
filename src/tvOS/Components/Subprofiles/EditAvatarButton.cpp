/*
 * Puts a round avatar into the edit row and fills it from an optional image path. The avatar hangs
 * on the chevron inherited from SubprofileEditRow, so the base setUp() runs before the avatar is
 * added and constrained. After that setAvatar() changes the picture or the background and leaves
 * the layout alone.
 */
#include "tvOS/Components/Subprofiles/EditAvatarButton.h"

#include <cstdint>

#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "ui/toolkit/ConstraintMaker.h"
#include "ui/toolkit/Layer.h"

namespace orvio {

namespace {
constexpr double kAvatarRowGap = 20;
}  // namespace

EditAvatarButton::EditAvatarButton(ui::Rect frame)
    : SubprofileEditRow(frame), avatarImageOrvio_(ui::make<ui::ImageView>()) {}

void EditAvatarButton::setUp() {
    SubprofileEditRow::setUp();
    addSubview(avatarImageOrvio_);
    auto chevron = navRightImageOrvio_;
    ui::constraints::make(*avatarImageOrvio_, [chevron](ui::constraints::ConstraintMaker& m) {
        m.centerY().equalToSuperview();
        m.size().equalTo(ui::Size{kAvatarSize, kAvatarSize});
        m.trailing().equalTo(chevron->anchors().leading()).offset(-kAvatarRowGap);
    });
    // Half of 60 gives a radius of 30, a full circle; the clipping makes the picture itself follow
    // that shape.
    avatarImageOrvio_->layer().setCornerRadius(kAvatarSize / 2);
    avatarImageOrvio_->setClipsToBounds(true);
    avatarImageOrvio_->setHidden(false);
    avatarImageOrvio_->setContentMode(ui::ContentMode::scaleAspectFit);
}

void EditAvatarButton::setAvatar(const std::optional<std::string>& avatarImagePath) {
    if (avatarImagePath) {
        loadImagePath(*avatarImageOrvio_,
                      resizedImagePath(*avatarImagePath, static_cast<std::int64_t>(kRequestedAvatarWidth)));
        return;
    }
    avatarImageOrvio_->setImage(std::nullopt);
    avatarImageOrvio_->setBackgroundColor(ui::Color::gray());
}

}  // namespace orvio
