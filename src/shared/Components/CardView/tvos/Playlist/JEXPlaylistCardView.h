#pragma once
// The playlist card of a channel's playlist rail: a rounded thumbnail panel with three circular episode pictures
// (or, for a special playlist, one large square picture and a special-event badge), a duration pill with a clock
// icon, two decoration shapes placed by the card's position, and the title under the panel. Focus enlarges the
// panel and moves the title down. A card is made for one configuration (its cell makes a new one each time);
// images come through the data source's image loader. Make it with `ui::make<JEXPlaylistCardView>()`.
#include <memory>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistDataSource.h"
#include "ui/toolkit/FocusEnvironment.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/View.h"

namespace orvio {

class JEXPlaylistCardView : public ui::View {
public:
    /// The width, in points, at which the three thumbnails are requested.
    static constexpr int kThumbnailRequestWidth = 190;
    /// The app image of the special-event badge.
    static constexpr const char* kSpecialEventIconName = "specialEventIcon";

    explicit JEXPlaylistCardView(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "JEXPlaylistCardView"; }

    /// Pictures, texts, decorations, then the spoken label.
    virtual void configureCard(const JEXPlaylistDataSource& dataSource);
    /// Removes the pictures and texts; the layout, hidden flags and the placed badge stay.
    virtual void clearCard();
    /// Scales the panel by 1.1 and moves the title 32 points down while focused, inside the focus animation.
    virtual void updateOnFocusChange(bool isFocused, ui::FocusAnimationCoordinator& coordinator);

    const std::shared_ptr<ui::View>& thumnailView() const { return thumnailView_; }
    const std::shared_ptr<ui::ImageView>& topImageView() const { return topImageView_; }
    const std::shared_ptr<ui::ImageView>& bottomImageView() const { return bottomImageView_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<design::VELTextStyledLabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<design::VELTextStyledLabel>& durationLabel() const { return durationLabel_; }
    const std::shared_ptr<ui::ImageView>& bigShapeImage() const { return bigShapeImage_; }
    const std::shared_ptr<ui::ImageView>& smallShapeImage() const { return smallShapeImage_; }
    const std::shared_ptr<ui::ImageView>& specialEventIcon() const { return specialEventIcon_; }

private:
    void configureCommonUI();
    void configureImages(const JEXPlaylistDataSource& dataSource);
    void configureSpecialPlaylistImage(const JEXPlaylistDataSource& dataSource, const std::string& url);
    void loadInto(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                  const JEXPlaylistDataSource& dataSource);
    void configureLabels(const JEXPlaylistDataSource& dataSource);
    void configureDecorationImages(const JEXPlaylistDataSource& dataSource);
    void configureAccessibility(const JEXCardViewDataSource& dataSource);

    std::shared_ptr<ui::View> thumnailView_;
    std::shared_ptr<ui::ImageView> topImageView_;
    std::shared_ptr<ui::ImageView> bottomImageView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<design::VELTextStyledLabel> titleLabel_;
    std::shared_ptr<design::VELTextStyledLabel> durationLabel_;
    std::shared_ptr<ui::ImageView> bigShapeImage_;
    std::shared_ptr<ui::ImageView> smallShapeImage_;
    std::shared_ptr<ui::ImageView> specialEventIcon_;
};

}  // namespace orvio
