/*
 * Builds and fills a playlist card: a thumbnail panel with up to three round episode pictures, a
 * duration pill, decoration shapes and a title beneath. setUp() attaches the fixed views once;
 * configureCard() then fills them from a data source and adds the shapes, which join the panel
 * only when the source gives them a place. Pictures arrive later through callbacks that hold the
 * card weakly. A special playlist replaces the three pictures with one large one.
 */
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistCardView.h"

#include "design-system/common/Assets/VELImageAsset.h"
#include "design-system/common/VELPalette.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/toolkit/Animation.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {
namespace {

using PlaylistMaker = ui::constraints::ConstraintMaker;

ui::Color playlistPanelGrey() {
    return colorWithHexString("F5F5F5", 1.0);
}

/// A circular episode picture of the panel.
void playlistRoundPicture(ui::ImageView& view, ui::ContentMode mode, double radius, bool bordered) {
    view.setContentMode(mode);
    view.setClipsToBounds(true);
    view.layer().setCornerRadius(radius);
    if (bordered) {
        view.layer().setBorderWidth(4);
        view.layer().setBorderColor(playlistPanelGrey());
    }
}

}  // namespace

// The views are only created here; setUp() attaches them. The special event icon gets its picture
// now, while the other image views wait for a configuration.
JEXPlaylistCardView::JEXPlaylistCardView(ui::Rect frame)
    : ui::View(frame),
      thumnailView_(ui::make<ui::View>()),
      topImageView_(ui::make<ui::ImageView>()),
      bottomImageView_(ui::make<ui::ImageView>()),
      imageView_(ui::make<ui::ImageView>()),
      titleLabel_(ui::make<design::VELTextStyledLabel>()),
      durationLabel_(ui::make<design::VELTextStyledLabel>()),
      bigShapeImage_(ui::make<ui::ImageView>()),
      smallShapeImage_(ui::make<ui::ImageView>()),
      specialEventIcon_(ui::make<ui::ImageView>(ui::Image::named(kSpecialEventIconName))) {}

void JEXPlaylistCardView::setUp() {
    ui::View::setUp();
    configureCommonUI();
}

void JEXPlaylistCardView::configureCommonUI() {
    addSubview(thumnailView_);
    ui::constraints::make(*thumnailView_, [](PlaylistMaker& m) {
        m.top().equalToSuperview().offset(18);
        m.left().right().equalToSuperview();
        m.height().equalTo(320.0);
    });
    thumnailView_->setClipsToBounds(true);
    thumnailView_->layer().setCornerRadius(6);
    thumnailView_->setBackgroundColor(playlistPanelGrey());

    // The order of adding is the drawing order: the middle picture lies lowest, then the top one,
    // the bottom one and the pill.
    thumnailView_->addSubview(imageView_);
    ui::constraints::make(*imageView_, [](PlaylistMaker& m) {
        m.width().height().equalTo(270.0);
        m.centerX().equalToSuperview();
        m.top().equalToSuperview().offset(20);
    });
    // The radius is half the 270 side, which makes a circle; the two smaller pictures use 75 for
    // 150 in the same way.
    playlistRoundPicture(*imageView_, ui::ContentMode::scaleAspectFit, 135, false);

    thumnailView_->addSubview(topImageView_);
    ui::constraints::make(*topImageView_, [](PlaylistMaker& m) {
        m.width().height().equalTo(150.0);
        m.leading().equalToSuperview().offset(50);
        m.top().equalToSuperview().offset(10);
    });
    playlistRoundPicture(*topImageView_, ui::ContentMode::scaleAspectFit, 75, true);

    thumnailView_->addSubview(bottomImageView_);
    ui::constraints::make(*bottomImageView_, [](PlaylistMaker& m) {
        m.width().height().equalTo(150.0);
        m.leading().equalToSuperview().offset(349);
        m.top().equalToSuperview().offset(145);
    });
    playlistRoundPicture(*bottomImageView_, ui::ContentMode::scaleAspectFill, 75, true);

    addSubview(titleLabel_);
    ui::constraints::make(*titleLabel_, [this](PlaylistMaker& m) {
        m.left().right().equalTo(*thumnailView_);
        m.top().equalTo(thumnailView_->bottomAnchor()).offset(16);
    });
    // A title too long for its single line scrolls instead of wrapping.
    titleLabel_->setNumberOfLines(1);
    titleLabel_->setMarqueeEnabled(true);

    auto clock = ui::make<ui::ImageView>();
    if (auto image = design::VELImageAsset::Clock::_24().imageOrNil()) {
        // Template mode makes the icon take the black tint set below rather than its own colours.
        clock->setImage(image->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate));
    }
    clock->setTintColor(ui::Color::black());
    clock->setContentMode(ui::ContentMode::scaleAspectFill);
    ui::constraints::make(*clock, [](PlaylistMaker& m) { m.width().height().equalTo(24.0); });

    auto pill = ui::make<ui::StackView>(std::vector<std::shared_ptr<ui::View>>{clock, durationLabel_});
    pill->setAxis(ui::LayoutAxis::horizontal);
    pill->setSpacing(6);
    pill->setBackgroundColor(design::color(design::Palette::Brand::Wumbly::skyBlue));
    pill->setLayoutMargins({10, 10, 10, 10});
    pill->setLayoutMarginsRelativeArrangement(true);
    // The 24 point clock plus margins of 10 above and below makes 44, so 22 rounds the ends fully
    // as long as the label is no taller than the clock.
    pill->layer().setCornerRadius(22);
    thumnailView_->addSubview(pill);
    ui::constraints::make(*pill, [](PlaylistMaker& m) {
        m.leading().equalToSuperview().inset(30);
        m.bottom().equalToSuperview().inset(30);
    });
}

void JEXPlaylistCardView::configureCard(const JEXPlaylistDataSource& dataSource) {
    configureImages(dataSource);
    configureLabels(dataSource);
    configureDecorationImages(dataSource);
    configureAccessibility(dataSource);
}

// Loads one picture and, when the load reports back, gives its view the source's background
// colour. The result itself is not read, so the colour does not depend on success. Card and view
// are held weakly, so a pending load keeps neither alive; the data source is captured by value for
// use at that later time.
void JEXPlaylistCardView::loadInto(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                                   const JEXPlaylistDataSource& dataSource) {
    std::weak_ptr<JEXPlaylistCardView> weak = self<JEXPlaylistCardView>();
    std::weak_ptr<ui::ImageView> target = view;
    dataSource.imageLoader()->loadImage(*view, url, [weak, target, dataSource](const ImageResult&) {
        const auto colour = dataSource.imageBackgroundColor();
        auto card = weak.lock();
        auto imageView = target.lock();
        if (colour && card && imageView) imageView->layer().setBackgroundColor(colour);
    });
}

void JEXPlaylistCardView::configureImages(const JEXPlaylistDataSource& dataSource) {
    if (const auto special = dataSource.specialPlaylistImage()) {
        // A special picture takes over the whole panel, so the thumbnail addresses are not even
        // asked for.
        configureSpecialPlaylistImage(dataSource, *special);
        return;
    }
    const auto urls = dataSource.playlistCardThumbnailsURLs();
    const auto mode = dataSource.imageContentMode();
    if (urls.middle) {
        // A content mode from the source overrides the one set at construction; without one, the
        // view keeps what it has.
        if (mode) imageView_->setContentMode(*mode);
        loadInto(imageView_, resizedImagePath(*urls.middle, kThumbnailRequestWidth), dataSource);
    } else {
        imageView_->setImage(std::nullopt);
    }
    const std::pair<const std::optional<std::string>*, const std::shared_ptr<ui::ImageView>*> sides[] = {
        {&urls.top, &topImageView_}, {&urls.bottom, &bottomImageView_}};
    // Unlike the middle picture, which is only emptied, a side picture without an address is also
    // hidden, since its grey border would otherwise remain as an empty ring.
    for (const auto& [url, view] : sides) {
        if (*url) {
            (*view)->setHidden(false);
            if (mode) (*view)->setContentMode(*mode);
            loadInto(*view, resizedImagePath(**url, kThumbnailRequestWidth), dataSource);
        } else {
            (*view)->setImage(std::nullopt);
            (*view)->setHidden(true);
        }
    }
}

void JEXPlaylistCardView::configureSpecialPlaylistImage(const JEXPlaylistDataSource& dataSource,
                                                        const std::string& url) {
    // The constraints are replaced, not added to, as the old 270 size would conflict with 327.
    // Starting at 5, the picture ends at 332, so the panel, 320 high and clipping, cuts off the
    // last 12 points.
    ui::constraints::remake(*imageView_, [](PlaylistMaker& m) {
        m.width().height().equalTo(327.0);
        m.centerX().equalToSuperview();
        m.top().equalToSuperview().offset(5);
    });
    // Undoes the circle from configureCommonUI(), as this picture is shown in its own outline. The
    // change lasts for the card's life, and JEXPlaylistCardCell makes a new card for each
    // configuration.
    imageView_->layer().setCornerRadius(0);
    imageView_->setClipsToBounds(false);
    topImageView_->setHidden(true);
    bottomImageView_->setHidden(true);
    loadInto(imageView_, url, dataSource);
}

void JEXPlaylistCardView::configureLabels(const JEXPlaylistDataSource& dataSource) {
    // An absent text item leaves its label as it was.
    if (const auto title = dataSource.primaryTextStyleItem()) orvioText(*titleLabel_, *title);
    if (const auto duration = dataSource.durationTextStyleItem()) orvioText(*durationLabel_, *duration);
}

void JEXPlaylistCardView::configureDecorationImages(const JEXPlaylistDataSource& dataSource) {
    const auto images = dataSource.decorationImages();
    // Without decoration images the method ends here, so the special event icon further down is
    // not added either.
    if (!images) return;
    if (const auto big = dataSource.bigShapePaddingAndSize()) {
        bigShapeImage_->setImage(images->bigImage);
        // Added after the pill and the pictures, the shape is drawn over them. A negative y lifts
        // it past the panel's top edge, where it is clipped: a shape 134 high at -34 shows its
        // lower 100 points.
        thumnailView_->addSubview(bigShapeImage_);
        ui::constraints::remake(*bigShapeImage_, [&](PlaylistMaker& m) {
            m.width().equalTo(big->size.width);
            m.height().equalTo(big->size.height);
            m.top().equalToSuperview().offset(big->padding.y);
            m.leading().equalToSuperview().offset(big->padding.x);
        });
    }
    if (const auto small = dataSource.smallShapePaddingAndSize()) {
        smallShapeImage_->setImage(images->smallImage);
        thumnailView_->addSubview(smallShapeImage_);
        ui::constraints::remake(*smallShapeImage_, [&](PlaylistMaker& m) {
            m.width().equalTo(small->size.width);
            m.height().equalTo(small->size.height);
            m.top().equalToSuperview().offset(small->padding.y);
            // This x counts from the trailing edge, unlike the big shape's, which counts from the
            // leading one. A negative value moves the shape inwards: -10 leaves 10 points between
            // it and the panel's right side.
            m.trailing().equalToSuperview().offset(small->padding.x);
        });
    }
    if (dataSource.isSpecialPlaylist()) {
        thumnailView_->addSubview(specialEventIcon_);
        ui::constraints::remake(*specialEventIcon_, [](PlaylistMaker& m) {
            m.top().equalToSuperview();
            m.width().equalTo(46.0);
            m.height().equalTo(66.0);
            m.leading().equalToSuperview().offset(30);
        });
    }
}

void JEXPlaylistCardView::configureAccessibility(const JEXCardViewDataSource& dataSource) {
    // Without a text the card keeps its present label and its present state as an accessibility
    // element.
    if (auto text = dataSource.preferredAccessibilityText()) {
        setIsAccessibilityElement(true);
        setAccessibilityLabel(std::move(text));
    }
}

// Empties pictures and texts only; the views, their constraints and the accessibility label stay
// in place.
void JEXPlaylistCardView::clearCard() {
    imageView_->setImage(std::nullopt);
    bottomImageView_->setImage(std::nullopt);
    topImageView_->setImage(std::nullopt);
    bigShapeImage_->setImage(std::nullopt);
    smallShapeImage_->setImage(std::nullopt);
    durationLabel_->setText(std::nullopt);
    titleLabel_->setText(std::nullopt);
}

void JEXPlaylistCardView::updateOnFocusChange(bool isFocused, ui::FocusAnimationCoordinator& coordinator) {
    const auto panel = isFocused ? ui::AffineTransform::scale(1.1, 1.1) : ui::AffineTransform::identity();
    // Scaled by 1.1, the 320 high panel becomes 352 high. The title moves down by the same 32
    // points, which keeps it clear of the grown panel.
    const auto title = isFocused ? ui::AffineTransform::translation(0, 32) : ui::AffineTransform::identity();
    std::weak_ptr<JEXPlaylistCardView> weak = self<JEXPlaylistCardView>();
    // Both directions go through the focusing animations. The transforms are worked out beforehand
    // and captured by value, and the card is held weakly in case it goes before the animation
    // runs.
    coordinator.addCoordinatedFocusingAnimations([weak, panel, title] {
        // The duration is read inside the coordinated block, so it is the one of the focus
        // animation then running.
        ui::animate(ui::inheritedAnimationDuration(), [&] {
            auto card = weak.lock();
            if (!card) return;
            card->thumnailView_->setTransform(panel);
            card->titleLabel_->setTransform(title);
        });
    });
}

}  // namespace orvio
