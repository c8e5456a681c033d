/*
 * Builds the summary at the top of the show page, with logo, title, status row, texts and a row of
 * buttons, and keeps it up to date. The panel's create() makes the fixed layout, and the cell's
 * setUp places it and adds a classification row of its own. The refresh methods then fill single
 * parts; refreshStatusClassificationRowHiddenState reads the hidden flags they leave, so it
 * belongs after the status tag and phrases. Buttons are reused across refreshes, and a press
 * reaches the delegate with the button's link. Focus is steered by a guide over the button row and
 * by preferredFocusEnvironments.
 */
#include "tvOS/Screens/Show/Cells/JEXShowSummaryCell.h"

#include <algorithm>

#include "shared/Components/LinkButton/JEXLinkHandlerResolverable.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/toolkit/Control.h"

namespace orvio {

namespace {

constexpr const char* kSummaryTapKey = "JEXShowSummaryCell.handleTvButtonTapped";
// The panel lies at the cell's leading layout margin: the TV's safe area (80) and the default margin (8). Its texts
// and buttons start where the rails below start, at the screen's horizontal safe margin.
constexpr double kSummaryCellMargin = 80 + 8;
// The panel starts 88 points into the cell, so 88 plus this inset equals the horizontal safe
// margin. The sum holds only while the cell's leading layout margin is 88; change both together.
constexpr double kSummaryContentInset = JEXConfig::horizontalSafeMargin - kSummaryCellMargin;
constexpr double kSummaryLogoHeight = 60;
constexpr double kSummaryLogoMaxWidth = 200;

std::shared_ptr<ui::StackView> summaryStack(ui::LayoutAxis axis, double spacing) {
    auto stack = ui::make<ui::StackView>();
    stack->setAxis(axis);
    stack->setSpacing(spacing);
    return stack;
}

}  // namespace

// Makes the panel with its views connected but without texts or buttons; the cell fills them
// later. The text column hangs from the top and the button row from the bottom, with no constraint
// between the two.
std::shared_ptr<JEXShowSummary_tvos> JEXShowSummary_tvos::create() {
    auto panel = ui::make<JEXShowSummary_tvos>();
    panel->logoImageView = ui::make<ui::ImageView>();
    panel->logoImageView->setContentMode(ui::ContentMode::scaleAspectFit);
    // The logo sits over the title's start: a row as wide as the column holds it at its leading edge, 60 points
    // tall and at most 200 wide (the cell gives it its art's proportions once the art is in).
    auto logoRow = ui::make<ui::View>();
    logoRow->addSubview(panel->logoImageView);
    // The logo's width has just an upper limit here. The cell adds the constraint that ties width
    // to height, because the art is not loaded yet.
    ui::Constraint::activate({
        logoRow->heightAnchor().constraintEqualToConstant(kSummaryLogoHeight),
        panel->logoImageView->topAnchor().constraintEqualTo(logoRow->topAnchor()),
        panel->logoImageView->bottomAnchor().constraintEqualTo(logoRow->bottomAnchor()),
        panel->logoImageView->leadingAnchor().constraintEqualTo(logoRow->leadingAnchor()),
        panel->logoImageView->widthAnchor().constraintLessThanOrEqualToConstant(kSummaryLogoMaxWidth),
    });
    panel->titleLabel = ui::make<design::VELTextStyledLabel>();
    panel->titleLabel->setNumberOfLines(2);
    panel->statusTagView = ui::make<JEXStatusTagView>();
    panel->classificationImageView = ui::make<ui::ImageView>();
    panel->closedCaptionImageView = ui::make<ui::ImageView>();
    // The panel's own badge views are never filled: they start hidden, so they leave the status row alone.
    panel->classificationImageView->setHidden(true);
    panel->closedCaptionImageView->setHidden(true);
    panel->contextualPhrasesStackView = summaryStack(ui::LayoutAxis::horizontal, 16);
    panel->statusRowStackView = summaryStack(ui::LayoutAxis::horizontal, 16);
    // The order here is the order along the row, from the leading edge: status tag, phrases, then
    // the two hidden badge views.
    panel->statusRowStackView->addArrangedSubview(panel->statusTagView);
    panel->statusRowStackView->addArrangedSubview(panel->contextualPhrasesStackView);
    panel->statusRowStackView->addArrangedSubview(panel->classificationImageView);
    panel->statusRowStackView->addArrangedSubview(panel->closedCaptionImageView);

    panel->descriptionLabel = ui::make<design::VELTextStyledLabel>();
    panel->descriptionLabel->setNumberOfLines(4);
    panel->hostDirectorLabel = ui::make<design::VELTextStyledLabel>();
    panel->castLabel = ui::make<design::VELTextStyledLabel>();
    panel->availabilityLabel = ui::make<design::VELTextStyledLabel>();
    auto text = summaryStack(ui::LayoutAxis::vertical, 12);
    text->addArrangedSubview(panel->statusRowStackView);
    text->addArrangedSubview(panel->descriptionLabel);
    text->addArrangedSubview(panel->hostDirectorLabel);
    text->addArrangedSubview(panel->castLabel);
    text->addArrangedSubview(panel->availabilityLabel);
    // The cell locks this reference before use; the main stack, which takes the text stack as its
    // third row below, keeps it alive.
    panel->textStackView = text;

    panel->mainStackView = summaryStack(ui::LayoutAxis::vertical, 20);
    panel->mainStackView->addArrangedSubview(logoRow);
    panel->mainStackView->addArrangedSubview(panel->titleLabel);
    panel->mainStackView->addArrangedSubview(text);
    panel->addSubview(panel->mainStackView);
    // The column is fixed at 1000 points wide and has no bottom constraint, so its height follows
    // its contents and hidden rows.
    ui::Constraint::activate({
        panel->mainStackView->topAnchor().constraintEqualTo(panel->topAnchor(), 40),
        panel->mainStackView->leadingAnchor().constraintEqualTo(panel->leadingAnchor(), kSummaryContentInset),
        panel->mainStackView->widthAnchor().constraintEqualToConstant(1000),
    });

    // This area runs the full width of the panel, while the buttons inside it start at the content
    // inset. The cell lays its focus guide over the whole area, so the guide also covers the empty
    // space beside the buttons.
    panel->tvButtonRowFocusGuideView = ui::make<ui::View>();
    panel->addSubview(panel->tvButtonRowFocusGuideView);
    panel->tvButtonsStackView = summaryStack(ui::LayoutAxis::horizontal, 40);
    panel->tvButtonRowFocusGuideView->addSubview(panel->tvButtonsStackView);
    // The row is as tall as its area, 144 points, and ends 20 points above the panel's bottom
    // edge.
    ui::Constraint::activate({
        panel->tvButtonRowFocusGuideView->leadingAnchor().constraintEqualTo(panel->leadingAnchor()),
        panel->tvButtonRowFocusGuideView->trailingAnchor().constraintEqualTo(panel->trailingAnchor()),
        panel->tvButtonRowFocusGuideView->bottomAnchor().constraintEqualTo(panel->bottomAnchor(), -20),
        panel->tvButtonRowFocusGuideView->heightAnchor().constraintEqualToConstant(144),
        panel->tvButtonsStackView->topAnchor().constraintEqualTo(panel->tvButtonRowFocusGuideView->topAnchor()),
        panel->tvButtonsStackView->leadingAnchor().constraintEqualTo(panel->tvButtonRowFocusGuideView->leadingAnchor(),
                                                                     kSummaryContentInset),
        panel->tvButtonsStackView->heightAnchor().constraintEqualToConstant(144),
    });
    return panel;
}

// The panel and the badge views must exist before configureCommonUI, which dereferences them.
void JEXShowSummaryCell::setUp() {
    ui::CollectionViewCell::setUp();
    summaryView_ = JEXShowSummary_tvos::create();
    closedCaptionImageView_ = ui::make<ui::ImageView>();
    classificationImageView_ = ui::make<ui::ImageView>();
    classificationAdviceLabel_ = ui::make<ui::Label>();
    classificationStackView_ = ui::make<ui::StackView>();
    configureCommonUI();
}

void JEXShowSummaryCell::configureCommonUI() {
    auto content = contentView();
    content->addSubview(summaryView_);
    configureClassificationStackView();
    auto margins = layoutMarginsGuide();
    auto trailing = summaryView_->trailingAnchor().constraintEqualTo(margins->anchors().trailing());
    // Lowered before activation, so the trailing edge can give way if a stronger constraint
    // conflicts with it.
    trailing->setPriority(750);
    ui::Constraint::activate({
        summaryView_->topAnchor().constraintEqualTo(topAnchor()),
        summaryView_->bottomAnchor().constraintEqualTo(bottomAnchor()),
        summaryView_->leadingAnchor().constraintEqualTo(margins->anchors().leading()),
        trailing,
    });
    const auto& logo = summaryView_->logoImageView;
    loadImagePath(*logo, "orvioLogo");
    // Ties the logo's width to its height in the art's proportions. Art of 300 by 100 gives a
    // ratio of 3, so a 60 point tall logo is 180 wide, within the limit of 200. The height check
    // prevents a division by zero, and without an image at this point no ratio is set.
    if (const auto art = logo->image(); art && art->size().height > 0)
        logo->widthAnchor()
            .constraintEqualTo(logo->heightAnchor(), art->size().width / art->size().height, 0)
            ->setActive(true);
    const auto& guide = summaryView_->tvButtonFocusGuide;
    // The guide has to belong to the view before its constraints are activated, since they relate
    // it to another view in the same tree.
    summaryView_->addLayoutGuide(guide);
    const auto& area = summaryView_->tvButtonRowFocusGuideView;
    ui::Constraint::activate({
        guide->anchors().top().constraintEqualTo(area->topAnchor()),
        guide->anchors().bottom().constraintEqualTo(area->bottomAnchor()),
        guide->anchors().leading().constraintEqualTo(area->leadingAnchor()),
        guide->anchors().trailing().constraintEqualTo(area->trailingAnchor()),
    });
}

void JEXShowSummaryCell::configureClassificationStackView() {
    arrangeClassificationRow(*classificationStackView_, closedCaptionImageView_, classificationImageView_,
                             classificationAdviceLabel_);
    if (auto text = summaryView_->textStackView.lock()) {
        // The index is the row count of the main stack: logo row, title and text stack make 3. In
        // the text stack that places the classification row after hostDirectorLabel and before
        // castLabel.
        const auto position = summaryView_->mainStackView->arrangedSubviews().size();
        text->insertArrangedSubview(classificationStackView_, position);
    }
}

// Shared by the title and the text lines. Null hides the label and returns early, so its old text
// and accessibility label remain; an empty string is set and shown. Because the accessibility
// values are written together with the text, a visible line and its spoken label change in step.
void JEXShowSummaryCell::refreshTextLine(design::VELTextStyledLabel& label, const std::optional<std::string>& text,
                                         design::VELTextStyleName style, ui::Color color,
                                         const std::optional<std::string>& accessibilityLabel) {
    if (!text) {
        label.setHidden(true);
        return;
    }
    orvioText(label, TextStyleItem{*text, style, color});
    label.setAccessibilityTraits(ui::AccessibilityTraits::staticText);
    label.setAccessibilityLabel(accessibilityLabel);
    label.setIsAccessibilityElement(true);
    label.setHidden(false);
}

// The title takes a separate spoken text; the other lines pass their visible text for both.
void JEXShowSummaryCell::refreshTitle(const std::optional<std::string>& title,
                                      const std::optional<std::string>& accessibilityText) {
    refreshTextLine(*summaryView_->titleLabel, title, design::VELTextStyleName::headlineLarge, ui::Color::white(),
                    accessibilityText);
}

void JEXShowSummaryCell::refreshDescription(const std::optional<std::string>& desc) {
    refreshTextLine(*summaryView_->descriptionLabel, desc, design::VELTextStyleName::body, ui::Color::white(), desc);
}

void JEXShowSummaryCell::refreshHostDirector(const std::optional<JEXShowViewModel::HostDirector>& item) {
    std::optional<std::string> text;
    // A title of "Host" and a name of "Ann" become "Host: Ann". A null item leaves the text null,
    // so the line is hidden.
    if (item) text = item->title + ": " + item->name;
    refreshTextLine(*summaryView_->hostDirectorLabel, text, design::VELTextStyleName::bodySmall, orvioTVGrey(), text);
}

void JEXShowSummaryCell::refreshCast(const std::optional<JEXShowViewModel::Cast>& item) {
    std::optional<std::string> text;
    if (item) text = item->title + ": " + item->names;
    refreshTextLine(*summaryView_->castLabel, text, design::VELTextStyleName::bodySmall, orvioTVGrey(), text);
}

void JEXShowSummaryCell::refreshAvailability(const std::optional<std::string>& text) {
    refreshTextLine(*summaryView_->availabilityLabel, text, design::VELTextStyleName::bodySmall, orvioTVGrey(), text);
}

void JEXShowSummaryCell::refreshStatusTag(const std::optional<JEXStatusTheme>& item) {
    summaryView_->statusTagView->refreshStatus(item);
    // Set after the refresh, so this value is the one that stands: the tag's title is not a
    // separate accessibility element.
    summaryView_->statusTagView->titleLabel()->setIsAccessibilityElement(false);
}

// Fills the cell's own badge view, not the panel's view of the same name, which stays hidden. For
// that reason the badge has no effect on refreshStatusClassificationRowHiddenState.
void JEXShowSummaryCell::refreshClassification(const std::optional<JEXShowViewModel::Classification>& item) {
    std::optional<ClassificationItem> badge;
    if (item) badge = ClassificationItem{item->code, item->accessibilityText};
    configureClassificationView(classificationImageView_, badge);
    classificationImageView_->setIsAccessibilityElement(false);
}

void JEXShowSummaryCell::refreshClosedCaption(const std::optional<IconItem>& item) {
    // Needs the cell to be owned by a shared pointer already, so it cannot be called from the
    // constructor. The reference is passed on weakly.
    std::weak_ptr<const JEXThemeable> adopter = std::static_pointer_cast<const JEXThemeable>(
        std::static_pointer_cast<const JEXShowSummaryCell>(shared_from_this()));
    configureClosedCaptionView(adopter, closedCaptionImageView_, item);
    closedCaptionImageView_->setIsAccessibilityElement(false);
}

void JEXShowSummaryCell::refreshclassificationAdviceLabel(const std::optional<std::string>& advice) {
    if (advice) {
        classificationAdviceLabel_->setAttributedText(
            attributedString(*advice, design::JEXFontName::sansRegular, ui::Color::white(), 20, std::nullopt, 0));
    } else {
        // Null clears the text but does not hide the label.
        classificationAdviceLabel_->setAttributedText(std::nullopt);
    }
    classificationAdviceLabel_->setIsAccessibilityElement(false);
}

// Null hides the stack and keeps its old tags. A list replaces the tags, and an empty list removes
// them yet leaves the stack visible, so the status row then counts as having something to show.
void JEXShowSummaryCell::refreshContextualPhrases(const std::optional<std::vector<std::string>>& phrases) {
    const auto& stack = summaryView_->contextualPhrasesStackView;
    if (!phrases) {
        stack->setHidden(true);
        return;
    }
    // A copy of the list, so that removing tags in the loop does not disturb the iteration.
    const auto tags = stack->arrangedSubviews();
    for (const auto& tag : tags) {
        stack->removeArrangedSubview(tag);
        // Leaving the arranged list does not take a view out of its superview; without this step
        // the old tags would stay on screen.
        tag->removeFromSuperview();
    }
    for (const auto& phrase : *phrases) {
        auto tag = ui::make<design::VELTextStyledLabel>();
        tag->setIsAccessibilityElement(false);
        orvioText(*tag, TextStyleItem{phrase, design::VELTextStyleName::bodyBold, colorWithHexString("999999", 1.0)});
        stack->addArrangedSubview(tag);
    }
    stack->setHidden(false);
}

// Hides the row when its four views are hidden, so that it takes no space in the text stack. The
// two badge views start hidden and are not shown by this cell, so in practice the status tag and
// the phrases decide. Call it after those two are refreshed, or it works from their previous
// state.
void JEXShowSummaryCell::refreshStatusClassificationRowHiddenState() {
    const auto& p = *summaryView_;
    const bool allHidden = p.statusTagView->isHidden() && p.classificationImageView->isHidden() &&
                           p.closedCaptionImageView->isHidden() && p.contextualPhrasesStackView->isHidden();
    p.statusRowStackView->setHidden(allHidden);
}

// Updates buttons by position and makes new ones where the row runs out. With two buttons in the
// row and three links, the first two are updated in place and the third is created and appended. A
// null item or an empty link list hides the row.
void JEXShowSummaryCell::refreshTVButtons(const std::optional<JEXShowViewModel::TvButtonLinks>& item) {
    const auto& row = summaryView_->tvButtonsStackView;
    bool rowHidden = true;
    if (item) {
        for (std::size_t i = 0; i < item->links.size(); ++i) {
            // Read again on every pass, because updateTvButton may have appended a button in the
            // pass before.
            const auto arranged = row->arrangedSubviews();
            std::shared_ptr<JEXCaptionButtonView> button;
            if (i < arranged.size()) button = std::dynamic_pointer_cast<JEXCaptionButtonView>(arranged[i]);
            if (!button) button = ui::make<JEXCaptionButtonView>();
            updateTvButton(button, item->style, item->links[i], row);
            rowHidden = false;
        }
        const auto arranged = row->arrangedSubviews();
        // Taken after the loop, so that newly added buttons count: focus that enters through the
        // guide is sent to the last button in the row.
        if (!arranged.empty()) summaryView_->tvButtonFocusGuide->setPreferredFocusEnvironments({arranged.back()});
    }
    row->setHidden(rowHidden);
}

// Serves new and reused buttons alike, so it sets the action, style, title, spoken label, link and
// image again each time.
void JEXShowSummaryCell::updateTvButton(const std::shared_ptr<JEXCaptionButtonView>& button, JEXShowTVButtonStyle style,
                                        const JEXLink& link, const std::shared_ptr<ui::StackView>& parentStackView) {
    if (!parentStackView) return;
    // Registering under one key replaces an earlier registration: each button reports to the cell once.
    std::weak_ptr<JEXShowSummaryCell> weak = std::static_pointer_cast<JEXShowSummaryCell>(shared_from_this());
    // The cell holds the button through its panel and the button holds this closure, so a strong
    // reference to the cell would form a cycle and neither would be freed.
    button->addAction(ui::ControlEvent::primaryActionTriggered, kSummaryTapKey, [weak](ui::Control& sender) {
        if (auto cell = weak.lock()) cell->handleTvButtonTapped(sender);
    });
    button->setButtonStyle(style);
    button->setTitle(link.title());
    button->setIsAccessibilityElement(true);
    button->setAccessibilityTraits(ui::AccessibilityTraits::button);
    button->setAccessibilityLabel(link.accessibilityText());
    // The link is stored on the button, because the tap handler is given nothing but the sender. A
    // reused button must get its new link here, or a press would report the old one.
    button->userInfo = link;
    // The closure holds the button until the load has finished. A failed load leaves the button's
    // image as it was.
    loadImagePath(link.imageResource().value_or(""), [button](const ImageResult& result) {
        if (result) button->setImage(*result);
    });
    const auto arranged = parentStackView->arrangedSubviews();
    // A reused button is already in the row and keeps its place; just a new one is appended.
    if (std::find(arranged.begin(), arranged.end(), button) == arranged.end()) {
        parentStackView->addArrangedSubview(button);
    }
}

// Recovers the link and the button from the sender and passes both to the delegate. If the link,
// the delegate or the button type is missing, the press is dropped without effect.
void JEXShowSummaryCell::handleTvButtonTapped(ui::Control& sender) {
    const auto link = resolveSender<JEXLink>(&sender);
    auto button = std::dynamic_pointer_cast<JEXCaptionButtonView>(sender.shared_from_this());
    auto d = delegate();
    if (!link || !d || !button) return;
    d->didSelectTvButton(*link, button);
}

std::vector<std::shared_ptr<ui::FocusEnvironment>> JEXShowSummaryCell::preferredFocusEnvironments() const {
    // The buttons in row order, so the first takes the focus when the page shows; but a button that holds the
    // focus comes first: a reload of the page while the viewer is on a button (the one just pressed) leaves the
    // focus there rather than sending it back to the first.
    std::vector<std::shared_ptr<ui::FocusEnvironment>> buttons;
    const auto arranged = summaryView_->tvButtonsStackView->arrangedSubviews();
    // Two passes keep the row order within each group. For buttons A, B and C with the focus on B
    // the result is B, A, C; with no button focused the first pass adds nothing and the result is
    // A, B, C. An empty row gives an empty list.
    for (const auto& view : arranged)
        if (view->isFocused()) buttons.push_back(view);
    for (const auto& view : arranged)
        if (!view->isFocused()) buttons.push_back(view);
    return buttons;
}

}  // namespace orvio
