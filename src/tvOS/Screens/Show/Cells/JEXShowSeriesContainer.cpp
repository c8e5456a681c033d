/*
 * Builds a rail of cards with an information panel in the cell's footer, and fills that panel one
 * value at a time. setUp creates the panel and the icon views, lets the base cell build its own
 * views, then joins the two. The refresh methods afterwards write into those views without
 * rebuilding the layout. Captions, classification and advice go to views the cell owns, placed in
 * the panel's content stack, and not to the panel's own icon row.
 */
#include "tvOS/Screens/Show/Cells/JEXShowSeriesContainer.h"

#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/UIColorExtensions.h"

namespace orvio {

namespace {

// The line count caps how far a text can grow: 3 for the description, 1 for the other panel
// labels.
std::shared_ptr<design::VELTextStyledLabel> seriesInfoLabel(std::size_t lines) {
    auto label = ui::make<design::VELTextStyledLabel>();
    label->setNumberOfLines(lines);
    return label;
}

// Null hides the label and leaves its old text in place, which isVideoInfoEmpty can still see. An
// empty string is not null: it is set as the text and the label is shown.
void seriesInfoRefreshLabel(design::VELTextStyledLabel& label, const std::optional<std::string>& text,
                            design::VELTextStyleName style, ui::Color color) {
    if (!text) {
        label.setHidden(true);
        return;
    }
    orvioText(label, TextStyleItem{*text, style, color});
    label.setHidden(false);
}

}  // namespace

std::shared_ptr<JEXShowSeriesVideoInfoView> JEXShowSeriesVideoInfoView::create() {
    auto panel = ui::make<JEXShowSeriesVideoInfoView>();
    panel->showLabel = seriesInfoLabel(1);
    panel->titleLabel = seriesInfoLabel(1);
    panel->descriptionLabel = seriesInfoLabel(3);
    panel->availableLabel = seriesInfoLabel(1);
    panel->iconsStackView = ui::make<ui::StackView>();
    panel->classificationImageView = ui::make<ui::ImageView>();
    panel->closedCaptionImageView = ui::make<ui::ImageView>();
    panel->iconsStackView->addArrangedSubview(panel->classificationImageView);
    panel->iconsStackView->addArrangedSubview(panel->closedCaptionImageView);
    panel->participantsLabel = seriesInfoLabel(1);
    // The order of the calls below is the order on screen, top to bottom.
    // configureClassificationStackView counts on participantsLabel being the last of them.
    auto content = ui::make<ui::StackView>();
    content->setAxis(ui::LayoutAxis::vertical);
    content->setSpacing(8);
    content->addArrangedSubview(panel->showLabel);
    content->addArrangedSubview(panel->titleLabel);
    content->addArrangedSubview(panel->descriptionLabel);
    content->addArrangedSubview(panel->availableLabel);
    content->addArrangedSubview(panel->iconsStackView);
    content->addArrangedSubview(panel->participantsLabel);
    panel->addSubview(content);
    ui::Constraint::activate({
        content->topAnchor().constraintEqualTo(panel->topAnchor()),
        content->leadingAnchor().constraintEqualTo(panel->leadingAnchor(), 90),
        content->widthAnchor().constraintEqualToConstant(1100),
    });
    // Held weakly: the panel's subview list is what keeps the stack alive, so readers must lock it
    // first.
    panel->contentStackView = content;
    // Runs last because it dereferences the labels and image views assigned above; an earlier call
    // would meet null pointers.
    panel->awakeFromNib();
    return panel;
}

void JEXShowSeriesVideoInfoView::awakeFromNib() {
    for (const auto& label : {titleLabel, showLabel, descriptionLabel, availableLabel, participantsLabel}) {
        label->setText(std::nullopt);
    }
    closedCaptionImageView->setImage(std::nullopt);
    classificationImageView->setImage(std::nullopt);
}

// The cell's own views are made before the base setUp, and configureCommonUI runs after it because
// it needs the base's collection view, heading and footer.
void JEXShowSeriesContainer::setUp() {
    closedCaptionImageView_ = ui::make<ui::ImageView>();
    classificationImageView_ = ui::make<ui::ImageView>();
    classificationAdviceLabel_ = ui::make<ui::Label>();
    classificationStackView_ = ui::make<ui::StackView>();
    infoView_ = JEXShowSeriesVideoInfoView::create();
    JEXCollectionRailCell::setUp();
    configureCommonUI();
}

void JEXShowSeriesContainer::configureCommonUI() {
    collectionView()->registerCell([] { return ui::make<JEXCardCollectionCell>(); },
                                   JEXCardCollectionCell::reuseIdentifier);
    headingLabel()->setHidden(true);
    const auto footer = footerContainer();
    footer->setHidden(false);
    footer->addSubview(infoView_);
    configureClassificationStackView();
    // The panel is tied to all four edges of the footer, starting 4 points below its top.
    ui::Constraint::activate({
        infoView_->topAnchor().constraintEqualTo(footer->topAnchor(), 4),
        infoView_->leadingAnchor().constraintEqualTo(footer->leadingAnchor()),
        infoView_->trailingAnchor().constraintEqualTo(footer->trailingAnchor()),
        infoView_->bottomAnchor().constraintEqualTo(footer->bottomAnchor()),
    });
}

// Puts the row just above the last view of the content stack. With the six views from create(),
// the index is 6 - 1 = 5, between iconsStackView and participantsLabel. The check for zero keeps
// the unsigned subtraction from wrapping round on an empty stack.
void JEXShowSeriesContainer::configureClassificationStackView() {
    arrangeClassificationRow(*classificationStackView_, closedCaptionImageView_, classificationImageView_,
                             classificationAdviceLabel_);
    if (auto content = infoView_->contentStackView.lock()) {
        const auto count = content->arrangedSubviews().size();
        content->insertArrangedSubview(classificationStackView_, count > 0 ? count - 1 : 0);
    }
}

// The heading starts hidden from configureCommonUI, and the first non-null value passed here
// brings it into view.
void JEXShowSeriesContainer::refreshHeading(const std::optional<std::string>& heading, float topSpacing) {
    seriesInfoRefreshLabel(*headingLabel(), heading, design::VELTextStyleName::headlineLarge, ui::Color::white());
    refreshMainStackViewTopHeight(topSpacing);
}

void JEXShowSeriesContainer::refreshTitle(const std::optional<std::string>& title) {
    seriesInfoRefreshLabel(*titleLabel(), title, design::VELTextStyleName::headlineSmall, ui::Color::white());
}

// True on a new cell, because awakeFromNib leaves the title null. Once refreshVideoInfoTitle has
// set a non-empty title, a later null only hides the label, so this stays false. The other panel
// texts play no part.
bool JEXShowSeriesContainer::isVideoInfoEmpty() const {
    const auto text = infoView_->titleLabel->text();
    return !text || text->empty();
}

void JEXShowSeriesContainer::refreshVideoShowTitle(const std::optional<std::string>& title) {
    seriesInfoRefreshLabel(*infoView_->showLabel, title, design::VELTextStyleName::headlineSmall, ui::Color::white());
}

void JEXShowSeriesContainer::refreshVideoInfoTitle(const std::optional<std::string>& title) {
    seriesInfoRefreshLabel(*infoView_->titleLabel, title, design::VELTextStyleName::bodyBold, ui::Color::white());
}

void JEXShowSeriesContainer::refreshVideoInfoDescription(const std::optional<std::string>& desc) {
    seriesInfoRefreshLabel(*infoView_->descriptionLabel, desc, design::VELTextStyleName::body, ui::Color::white());
}

void JEXShowSeriesContainer::refreshVideoInfoAvailableText(const std::optional<std::string>& availableText) {
    seriesInfoRefreshLabel(*infoView_->availableLabel, availableText, design::VELTextStyleName::bodySmall,
                           orvioTVGrey());
}

// A title of "Cast" and names of "Ann, Ben" show as "Cast: Ann, Ben"; a null item leaves the text
// null, which hides the line.
void JEXShowSeriesContainer::refreshVideoInfoParticipants(const std::optional<JEXShowVideoItemViewModel::Cast>& item) {
    std::optional<std::string> text;
    if (item) text = item->title + ": " + item->names;
    seriesInfoRefreshLabel(*infoView_->participantsLabel, text, design::VELTextStyleName::bodySmall, orvioTVGrey());
}

void JEXShowSeriesContainer::refreshVideoInfoClassification(
    const std::optional<JEXShowVideoItemViewModel::Classification>& item) {
    std::optional<ClassificationItem> badge;
    if (item) badge = ClassificationItem{item->code, item->accessibilityText};
    // Fills the cell's own badge view in the classification row; the panel has a view of the same
    // name that is not touched here. A null item is passed on as a null badge.
    configureClassificationView(classificationImageView_, badge);
}

// Unlike the text lines of the panel, null clears the advice here and leaves the label's hidden
// state alone.
void JEXShowSeriesContainer::refreshclassificationAdviceLabel(const std::optional<std::string>& advice) {
    if (advice) {
        classificationAdviceLabel_->setAttributedText(
            attributedString(*advice, design::JEXFontName::sansRegular, ui::Color::white(), 20, std::nullopt, 0));
    } else {
        classificationAdviceLabel_->setAttributedText(std::nullopt);
    }
}

void JEXShowSeriesContainer::refreshVideoInfoClosedCaption(const std::optional<IconItem>& item) {
    // The cell hands itself over as a weak reference, so the call's argument does not by itself
    // keep the cell alive.
    std::weak_ptr<const JEXThemeable> adopter =
        std::static_pointer_cast<const JEXThemeable>(self<JEXShowSeriesContainer>());
    configureClosedCaptionView(adopter, closedCaptionImageView_, item);
}

}  // namespace orvio
