/*
 * Builds and fills the header cell of a playlist: a text column with name, description, duration
 * pill and Play All button, beside an image column with the logo, a large picture and two smaller
 * ones on a ring around it. setUp() creates the views, with the pill, the button and the brand
 * shapes hidden until setupStaticUIElements() is told that the model is not empty. setDetails()
 * and setPlaylistImages() put in the content, and prepareForReuse() clears texts and pictures but
 * keeps the views and their visibility. A press of the button goes to the weakly held delegate.
 */
#include "tvOS/Screens/PlaylistDetail/Cells/JEXPlaylistDetailCell.h"

#include "design-system/common/VELPalette.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/ImageLoading.h"
#include "tvOS/Screens/PlaylistDetail/JEXPlaylistDetailUtil.h"

namespace orvio {

namespace {

// Clipping is what lets a corner radius set later on the layer cut the picture to a circle. Size
// and place come from the caller's constraints, hence no autoresizing constraints.
std::shared_ptr<ui::ImageView> playlistHeaderEpisodeImageView() {
    auto view = ui::make<ui::ImageView>();
    view->setClipsToBounds(true);
    view->setContentMode(ui::ContentMode::scaleAspectFit);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}

// Makes a label that wraps to at most the given number of lines and is announced as a header by
// accessibility.
std::shared_ptr<design::VELTextStyledLabel> playlistHeaderLabel(std::size_t lines) {
    auto label = ui::make<design::VELTextStyledLabel>();
    label->setIsAccessibilityElement(true);
    label->setAccessibilityTraits(ui::AccessibilityTraits::header);
    label->setNumberOfLines(lines);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

}  // namespace

// The order matters: the two configure calls need their container views, and the focus guide needs
// the Play All button that configureDetailContainerView() creates.
void JEXPlaylistDetailCell::setUp() {
    ui::CollectionViewCell::setUp();
    auto content = contentView();
    containerStackView_ = ui::make<ui::StackView>();
    containerStackView_->setAxis(ui::LayoutAxis::horizontal);
    containerStackView_->setSpacing(60);
    containerStackView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(containerStackView_);
    // The row is inset by 88 on the leading side only. On the trailing side it meets the cell's
    // edge, and the image column keeps its own distance with its inner offsets.
    ui::Constraint::activate({
        containerStackView_->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 88),
        containerStackView_->topAnchor().constraintEqualTo(content->topAnchor()),
        containerStackView_->trailingAnchor().constraintEqualTo(content->trailingAnchor()),
        containerStackView_->bottomAnchor().constraintEqualTo(content->bottomAnchor()),
    });
    detailContainerView_ = ui::make<ui::View>();
    imageContainerView_ = ui::make<ui::View>();
    // The order of adding is the order in the row: text column first, image column after it.
    containerStackView_->addArrangedSubview(detailContainerView_);
    containerStackView_->addArrangedSubview(imageContainerView_);
    configureDetailContainerView();
    configureImageContainerView();

    // An invisible area from the button's top leading corner to the cell's bottom trailing corner.
    // Focus that moves into it, for example upwards from an item far to the right below, is passed
    // to Play All, although the button itself covers just a small part of the area.
    focusGuide_ = std::make_shared<ui::FocusGuide>();
    content->addLayoutGuide(focusGuide_);
    ui::Constraint::activate({
        focusGuide_->anchors().top().constraintEqualTo(playAllButton_->topAnchor()),
        focusGuide_->anchors().leading().constraintEqualTo(playAllButton_->leadingAnchor()),
        focusGuide_->anchors().bottom().constraintEqualTo(content->bottomAnchor()),
        focusGuide_->anchors().trailing().constraintEqualTo(content->trailingAnchor()),
    });
    focusGuide_->setPreferredFocusEnvironments({playAllButton_});
}

// The column is a chain from top to bottom: name, a gap of 47, description, a gap of 40, pill,
// then the button 112 below it. Each part hangs from the bottom of the one before, so a name of
// two lines or a longer description pushes everything under it down.
void JEXPlaylistDetailCell::configureDetailContainerView() {
    auto column = detailContainerView_;
    playlistNameLabel_ = playlistHeaderLabel(2);
    column->addSubview(playlistNameLabel_);
    auto titleSpacer = ui::make<ui::View>();
    titleSpacer->setTranslatesAutoresizingMaskIntoConstraints(false);
    column->addSubview(titleSpacer);
    descriptionLabel_ = playlistHeaderLabel(5);
    column->addSubview(descriptionLabel_);
    auto descriptionSpacer = ui::make<ui::View>();
    descriptionSpacer->setTranslatesAutoresizingMaskIntoConstraints(false);
    column->addSubview(descriptionSpacer);
    ui::Constraint::activate({
        playlistNameLabel_->topAnchor().constraintEqualTo(column->topAnchor(), 69),
        playlistNameLabel_->leadingAnchor().constraintEqualTo(column->leadingAnchor()),
        playlistNameLabel_->trailingAnchor().constraintEqualTo(column->trailingAnchor()),
        titleSpacer->topAnchor().constraintEqualTo(playlistNameLabel_->bottomAnchor()),
        titleSpacer->leadingAnchor().constraintEqualTo(column->leadingAnchor()),
        titleSpacer->trailingAnchor().constraintEqualTo(column->trailingAnchor()),
        titleSpacer->heightAnchor().constraintEqualToConstant(47),
        descriptionLabel_->topAnchor().constraintEqualTo(titleSpacer->bottomAnchor()),
        descriptionLabel_->leadingAnchor().constraintEqualTo(column->leadingAnchor()),
        descriptionLabel_->trailingAnchor().constraintEqualTo(column->trailingAnchor()),
        descriptionSpacer->topAnchor().constraintEqualTo(descriptionLabel_->bottomAnchor()),
        descriptionSpacer->leadingAnchor().constraintEqualTo(column->leadingAnchor()),
        descriptionSpacer->trailingAnchor().constraintEqualTo(column->trailingAnchor()),
        descriptionSpacer->heightAnchor().constraintEqualToConstant(40),
    });

    durationView_ = ui::make<ui::View>();
    durationView_->setBackgroundColor(design::color(design::Palette::Brand::Wumbly::skyBlue));
    // Half of the pill's height of 50, which makes both ends full half circles.
    durationView_->layer().setCornerRadius(25);
    durationView_->setHidden(true);
    durationView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    column->addSubview(durationView_);
    durationImageView_ = ui::make<ui::ImageView>();
    durationImageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    loadImagePath(*durationImageView_, "clock/vector", ui::Color::black());
    durationView_->addSubview(durationImageView_);
    durationLabel_ = playlistHeaderLabel(1);
    durationView_->addSubview(durationLabel_);
    // The width of 44 holds until setDetails() measures the real text. The constraint is kept in a
    // member so that its constant can be changed then.
    durationWidth_ = durationLabel_->widthAnchor().constraintEqualToConstant(44);
    // The pill's trailing edge follows the label's; the layout places views from their containers inwards, so
    // the pill also gets the width that edge gives it, kept in step with the label's width (setDetails).
    durationPillWidth_ = durationView_->widthAnchor().constraintEqualToConstant(kDurationPillChrome + 44);
    // Beside the label the pill holds 26 + 18 + 4 + 26 = 74: the leading inset, the clock, the gap
    // and the trailing inset. kDurationPillChrome has to equal that sum, or the pill's stated
    // width contradicts its trailing edge. Change these numbers and the constant together.
    ui::Constraint::activate({
        durationView_->topAnchor().constraintEqualTo(descriptionSpacer->bottomAnchor()),
        durationView_->leadingAnchor().constraintEqualTo(column->leadingAnchor()),
        durationView_->heightAnchor().constraintEqualToConstant(50),
        durationPillWidth_,
        durationView_->trailingAnchor().constraintEqualTo(durationLabel_->trailingAnchor(), 26),
        durationImageView_->centerYAnchor().constraintEqualTo(durationView_->centerYAnchor()),
        durationImageView_->leadingAnchor().constraintEqualTo(durationView_->leadingAnchor(), 26),
        durationImageView_->widthAnchor().constraintEqualToConstant(18),
        durationImageView_->heightAnchor().constraintEqualToConstant(18),
        durationLabel_->centerYAnchor().constraintEqualTo(durationImageView_->centerYAnchor()),
        durationLabel_->leadingAnchor().constraintEqualTo(durationImageView_->trailingAnchor(), 4),
        durationLabel_->heightAnchor().constraintEqualTo(durationImageView_->heightAnchor()),
        durationWidth_,
    });

    playAllButton_ = ui::make<JEXCaptionButtonView>();
    playAllButton_->setButtonStyle(JEXShowTVButtonStyle::iconButton);
    playAllButton_->setTitle(std::string("Play All"));
    // The button is held weakly, so a load that finishes after the button is gone does nothing. A
    // failed load leaves the button with its title and no icon.
    loadImagePath("play_filled/vector",
                  [button = std::weak_ptr<JEXCaptionButtonView>(playAllButton_)](const ImageResult& result) {
                      if (auto b = button.lock(); b && result) b->setImage(*result);
                  });
    playAllButton_->setAccessibilityTraits(ui::AccessibilityTraits::button);
    playAllButton_->setIsAccessibilityElement(true);
    playAllButton_->setHidden(true);
    playAllButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The cell owns the button and the button keeps this action, so a strong reference to the cell
    // would form a cycle and neither would be freed.
    std::weak_ptr<JEXPlaylistDetailCell> weak = self<JEXPlaylistDetailCell>();
    playAllButton_->addAction(ui::ControlEvent::primaryActionTriggered, "playAll", [weak](ui::Control&) {
        auto cell = weak.lock();
        if (!cell) return;
        // The delegate is looked up at each press, so it can be set or replaced after setUp().
        // Without one the press has no effect.
        if (auto d = cell->delegate_.lock()) d->didSelectPlayAllButton();
    });
    column->addSubview(playAllButton_);
    ui::Constraint::activate({
        playAllButton_->leadingAnchor().constraintEqualTo(column->leadingAnchor()),
        playAllButton_->topAnchor().constraintEqualTo(durationView_->bottomAnchor(), 112),
    });
}

// The square's position carries the rest: it hangs 10.6 under the logo and 320 from the column's
// trailing edge, and both brand shapes are placed relative to it.
void JEXPlaylistDetailCell::configureImageContainerView() {
    auto column = imageContainerView_;
    logoImageView_ = ui::make<ui::ImageView>();
    logoImageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    logoImageView_->setContentMode(ui::ContentMode::scaleAspectFit);  // the word mark keeps its proportions
    column->addSubview(logoImageView_);
    loadImagePath(*logoImageView_, "orvioLogo");
    playlistImageContainer_ = ui::make<ui::View>();
    playlistImageContainer_->setBackgroundColor(ui::Color::clear());
    // The ring pictures are centred near the edge of the circle and may reach outside the square,
    // so clipping here would cut them off.
    playlistImageContainer_->setClipsToBounds(false);
    playlistImageContainer_->setTranslatesAutoresizingMaskIntoConstraints(false);
    column->addSubview(playlistImageContainer_);
    blueBrandImageView_ = ui::make<ui::ImageView>();
    yellowbrandImageView_ = ui::make<ui::ImageView>();
    // The shapes are children of the column, not of the square, and wait hidden for
    // setupStaticUIElements().
    for (const auto& shape : {blueBrandImageView_, yellowbrandImageView_}) {
        shape->setHidden(true);
        shape->setTranslatesAutoresizingMaskIntoConstraints(false);
        column->addSubview(shape);
    }
    loadImagePath(*blueBrandImageView_, "brand-shape-blue");
    loadImagePath(*yellowbrandImageView_, "brand-shape-yellow");
    // From leading to trailing, the column's width is 90 for the yellow shape, 25 of gap, the
    // square's side and 320 of margin, so 435 + kImageSquareSide. kImageColumnWidth must equal
    // that sum, since the leading edge is tied to the yellow shape as well. The blue shape takes
    // 85 + 40 = 125 of the margin and so fits inside it.
    ui::Constraint::activate({
        logoImageView_->topAnchor().constraintEqualTo(column->topAnchor(), 59),
        logoImageView_->trailingAnchor().constraintEqualTo(column->trailingAnchor(), -80),
        logoImageView_->widthAnchor().constraintEqualToConstant(271),
        logoImageView_->heightAnchor().constraintEqualToConstant(66),
        playlistImageContainer_->topAnchor().constraintEqualTo(logoImageView_->bottomAnchor(), 10.6),
        playlistImageContainer_->trailingAnchor().constraintEqualTo(column->trailingAnchor(), -320),
        playlistImageContainer_->heightAnchor().constraintEqualToConstant(kImageSquareSide),
        playlistImageContainer_->widthAnchor().constraintEqualTo(playlistImageContainer_->heightAnchor()),
        blueBrandImageView_->bottomAnchor().constraintEqualTo(playlistImageContainer_->centerYAnchor(), -68),
        blueBrandImageView_->leadingAnchor().constraintEqualTo(playlistImageContainer_->trailingAnchor(), 85),
        blueBrandImageView_->widthAnchor().constraintEqualToConstant(40),
        blueBrandImageView_->heightAnchor().constraintEqualToConstant(38),
        yellowbrandImageView_->topAnchor().constraintEqualTo(playlistImageContainer_->centerYAnchor(), 112),
        yellowbrandImageView_->trailingAnchor().constraintEqualTo(playlistImageContainer_->leadingAnchor(), -25),
        yellowbrandImageView_->widthAnchor().constraintEqualToConstant(90),
        yellowbrandImageView_->heightAnchor().constraintEqualToConstant(89),
        column->leadingAnchor().constraintEqualTo(yellowbrandImageView_->leadingAnchor()),
        // What that edge makes the column's width, stated for the row, which sizes its columns before their
        // contents: the text column takes the rest.
        column->widthAnchor().constraintEqualToConstant(kImageColumnWidth),
    });
    configurePlaylistImageContainer();
}

// The centre picture fills the square. The ring pictures are added after it, so they are drawn on
// top where they overlap.
void JEXPlaylistDetailCell::configurePlaylistImageContainer() {
    auto square = playlistImageContainer_;
    firstEpisodeImageView_ = playlistHeaderEpisodeImageView();
    square->addSubview(firstEpisodeImageView_);
    ui::Constraint::activate({
        firstEpisodeImageView_->leadingAnchor().constraintEqualTo(square->leadingAnchor()),
        firstEpisodeImageView_->trailingAnchor().constraintEqualTo(square->trailingAnchor()),
        firstEpisodeImageView_->topAnchor().constraintEqualTo(square->topAnchor()),
        firstEpisodeImageView_->bottomAnchor().constraintEqualTo(square->bottomAnchor()),
    });
    // The ring is the circle inscribed in the square; its size is fixed, so the points are computed once from the
    // square's own side rather than from a layout pass.
    const ui::Point centre{kImageSquareSide / 2, kImageSquareSide / 2};
    const double radius = kImageSquareSide / 2;
    // The two angles, 220 and 40, are half a turn apart, so the points lie opposite each other
    // across the centre.
    const auto upperLeft = JEXPlaylistDetailUtil::getPointOnCircumfurence(centre, radius, 220);
    const auto lowerRight = JEXPlaylistDetailUtil::getPointOnCircumfurence(centre, radius, 40);
    // The vertical offset counts downwards from the square's top, so this lifts the second picture
    // by 40 and lowers the third by 40. Equal shifts keep the pair symmetrical about the centre,
    // slightly off the exact circle.
    secondCenter_ = {upperLeft.x, upperLeft.y - 40};
    thirdCenter_ = {lowerRight.x, lowerRight.y + 40};
    secondEpisodeImageView_ = playlistHeaderEpisodeImageView();
    thirdEpisodeImageView_ = playlistHeaderEpisodeImageView();
    for (const auto& [view, point] :
         {std::pair{secondEpisodeImageView_, secondCenter_}, std::pair{thirdEpisodeImageView_, thirdCenter_}}) {
        square->addSubview(view);
        // The points are measured from the square's left and top edges, so the horizontal offset
        // uses the left anchor; a leading anchor would mirror it in a right-to-left layout.
        ui::Constraint::activate({
            view->centerXAnchor().constraintEqualTo(square->leftAnchor(), point.x),
            view->centerYAnchor().constraintEqualTo(square->topAnchor(), point.y),
            view->widthAnchor().constraintEqualToConstant(kRingImageSide),
            view->heightAnchor().constraintEqualToConstant(kRingImageSide),
        });
    }
}

// An empty model changes nothing. Views revealed once stay visible through reuse, because
// resetCell() does not hide them.
void JEXPlaylistDetailCell::setupStaticUIElements(bool isModelEmpty) {
    if (isModelEmpty) return;
    blueBrandImageView_->setHidden(false);
    yellowbrandImageView_->setHidden(false);
    durationView_->setHidden(false);
    playAllButton_->setHidden(false);
}

void JEXPlaylistDetailCell::setDetails(const std::string& title, const std::string& description,
                                       const std::string& duration) {
    orvioText(*playlistNameLabel_, TextStyleItem{title, design::VELTextStyleName::headlineLarge, ui::Color::white()});
    orvioText(*descriptionLabel_, TextStyleItem{description, design::VELTextStyleName::body, ui::Color::white()});
    orvioText(*durationLabel_, TextStyleItem{duration, design::VELTextStyleName::utility, ui::Color::black()});
    // The text and its style must be set before this, since the measured width depends on both.
    const double textWidth = durationLabel_->intrinsicContentSize().width;
    // Both constants move together because the pill's trailing edge is tied to the label's. A text
    // 90 wide gives a label of 90 and a pill of 74 + 90 = 164.
    durationWidth_->setConstant(textWidth);
    durationPillWidth_->setConstant(kDurationPillChrome + textWidth);
}

// Without a model the pictures stay as they are. A path that is missing leaves its view untouched,
// which after resetCell() means empty.
void JEXPlaylistDetailCell::setPlaylistImages(const std::optional<PlaylistDetaiImageModel>& model) {
    if (!model) return;
    // A radius of half the side turns each square view into a circle. Other playlist types keep
    // the current radius, which is 0 after a reset.
    if (model->playlistType == PlaylistType::normal) {
        firstEpisodeImageView_->layer().setCornerRadius(kImageSquareSide / 2);
        secondEpisodeImageView_->layer().setCornerRadius(kRingImageSide / 2);
        thirdEpisodeImageView_->layer().setCornerRadius(kRingImageSide / 2);
    }
    if (auto centre = model->resizedCenterImagePath()) loadImagePath(*firstEpisodeImageView_, *centre);
    // The first path goes to the upper left picture and the second to the lower right one. With a
    // single path the third view gets no picture, and paths after the second are not used.
    if (auto ring = model->resizedRingImagePaths(); ring && !ring->empty()) {
        loadImagePath(*secondEpisodeImageView_, (*ring)[0]);
        if (ring->size() > 1) loadImagePath(*thirdEpisodeImageView_, (*ring)[1]);
    }
}

// Sets the reading order: the button first, then name, duration and description, which differs
// from the order on screen. The given text labels the button alone; the labels speak for
// themselves.
void JEXPlaylistDetailCell::setAccessibilityLabel(const std::string& text) {
    contentView()->setAccessibilityElements(
        std::vector<std::shared_ptr<ui::View>>{playAllButton_, playlistNameLabel_, durationLabel_, descriptionLabel_});
    playAllButton_->setAccessibilityLabel(text);
}

void JEXPlaylistDetailCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    resetCell();
}

// Removes what belongs to the previous playlist. The pill keeps its last width until setDetails()
// measures the next text.
void JEXPlaylistDetailCell::resetCell() {
    playlistNameLabel_->setText(std::nullopt);
    descriptionLabel_->setText(std::nullopt);
    durationLabel_->setText(std::nullopt);
    for (const auto& view : {firstEpisodeImageView_, secondEpisodeImageView_, thirdEpisodeImageView_}) {
        // The load is cancelled before the picture is cleared. A load still running could
        // otherwise put the old playlist's picture into the reused cell.
        cancelImageLoad(*view);
        view->setImage(std::nullopt);
        // setPlaylistImages() sets a radius for normal playlists only, so without this a cell
        // reused for another type would still show round pictures.
        view->layer().setCornerRadius(0);
    }
}

// When focus is offered to the cell as a whole, it goes to the button, the same target the focus
// guide names.
std::vector<std::shared_ptr<ui::FocusEnvironment>> JEXPlaylistDetailCell::preferredFocusEnvironments() const {
    return {playAllButton_};
}

}  // namespace orvio
