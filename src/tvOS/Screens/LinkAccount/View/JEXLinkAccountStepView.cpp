/*
 * Draws one numbered step: a ringed number on the left and, beside it, a description above a
 * content line that also hosts the loading spinner. The constructor only stores its arguments;
 * `setUp` builds the views and applies the initial text. Later content goes through
 * `updateContent`, which decides between text, hidden line and spinner. Both setters end up in
 * `updateA11Y`, which composes the spoken label from what the labels hold at that moment, so the
 * order of calls can change what is spoken.
 */
#include "tvOS/Screens/LinkAccount/View/JEXLinkAccountStepView.h"

#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/StackView.h"

#include <algorithm>

namespace orvio {

namespace {
constexpr double kStepRingSide = 76;
constexpr double kStepRingBorder = 5;
constexpr double kStepColumnGap = 30;
constexpr double kStepColumnSpacing = 8;
// Below the priority of a required constraint, so constraints carrying it can give way.
constexpr float kStepMediumPriority = 500;
}  // namespace

// Half the width as radius gives a true circle only for a square label: 76 wide makes a radius of
// 38.
void circle(ui::Label& label, ui::Size size) {
    label.layer().setCornerRadius(size.width / 2);
    label.layer().setBorderWidth(kStepRingBorder);
    label.layer().setBorderColor(orvioWhite());
    label.setClipsToBounds(true);
}

JEXLinkAccountStepView::JEXLinkAccountStepView(std::string stepText, std::optional<std::string> contentText,
                                               bool presentLoadingIndicator)
    : stepLabel_(std::make_shared<design::VELTextStyledLabel>()),
      descriptionLabel_(std::make_shared<ui::Label>()),
      contentLabel_(std::make_shared<design::VELTextStyledLabel>()),
      spinner_(std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::large)),
      presentLoadingIndicator_(presentLoadingIndicator),
      stepText_(std::move(stepText)),
      initialContent_(std::move(contentText)) {}

void JEXLinkAccountStepView::setUp() {
    ui::View::setUp();
    // The subviews come from `make_shared`, which runs only their constructors, so their `setUp`
    // is called here before they are configured.
    for (const auto& o :
         std::initializer_list<std::shared_ptr<ui::Object>>{stepLabel_, descriptionLabel_, contentLabel_, spinner_})
        o->setUp();
    configureUI();
    configureA11Y();
    // Bypasses `setContent`, so `content_` does not take over the initial text. There is no
    // description yet, so no spoken label results.
    updateContent(initialContent_, std::nullopt);
}

void JEXLinkAccountStepView::configureUI() {
    addSubview(stepLabel_);
    orvioText(*stepLabel_, {stepText_, design::VELTextStyleName::headlineSmall, orvioWhite()});
    stepLabel_->setTextAlignment(ui::TextAlignment::center);
    // These two pull the step's height towards the ring's 76 but yield when the column is taller.
    // With a column of 120 the ring keeps its size and stays centred, with 22 above and below.
    auto top = stepLabel_->topAnchor().constraintEqualTo(topAnchor());
    auto bottom = stepLabel_->bottomAnchor().constraintEqualTo(bottomAnchor());
    top->setPriority(kStepMediumPriority);
    bottom->setPriority(kStepMediumPriority);
    ui::Constraint::activate({
        stepLabel_->widthAnchor().constraintEqualToConstant(kStepRingSide),
        stepLabel_->heightAnchor().constraintEqualToConstant(kStepRingSide),
        stepLabel_->leftAnchor().constraintEqualTo(leftAnchor()),
        stepLabel_->centerYAnchor().constraintEqualTo(centerYAnchor()),
        top,
        bottom,
    });

    column_ = ui::make<ui::StackView>();
    column_->setAxis(ui::LayoutAxis::vertical);
    column_->setSpacing(kStepColumnSpacing);
    addSubview(column_);
    ui::Constraint::activate({
        column_->topAnchor().constraintEqualTo(topAnchor()),
        column_->bottomAnchor().constraintEqualTo(bottomAnchor()),
        column_->rightAnchor().constraintEqualTo(rightAnchor()),
        column_->leftAnchor().constraintEqualTo(stepLabel_->rightAnchor(), kStepColumnGap),
    });

    descriptionLabel_->setNumberOfLines(0);
    orvioText(*contentLabel_, {"", design::VELTextStyleName::headlineLarge, orvioWhite()});
    contentLabel_->setHidden(true);
    column_->addArrangedSubview(descriptionLabel_);
    column_->addArrangedSubview(contentLabel_);

    // As a child of the content label the spinner disappears whenever that label is hidden, so the
    // loading state has to show the label.
    contentLabel_->addSubview(spinner_);
    spinner_->setColor(ui::Color::white());
    spinner_->setHidesWhenStopped(true);
    ui::Constraint::activate({
        spinner_->leftAnchor().constraintEqualTo(contentLabel_->leftAnchor()),
        spinner_->centerYAnchor().constraintEqualTo(contentLabel_->centerYAnchor()),
    });
}

// A column of 400 by 50 gives 76 + 30 + 400 = 506 by 76, the ring setting the height. Before the
// column exists, or if it reports a negative width, the width is 106.
ui::Size JEXLinkAccountStepView::intrinsicContentSize() const {
    const ui::Size column = column_ ? column_->intrinsicContentSize() : ui::Size{0, 0};
    return {kStepRingSide + kStepColumnGap + std::max(0.0, column.width), std::max(kStepRingSide, column.height)};
}

void JEXLinkAccountStepView::subviewSizeChanged(ui::View& subview) {
    ui::View::subviewSizeChanged(subview);
    // The column's texts make the step's size: the stack of steps lays out again.
    if (&subview == column_.get()) invalidateIntrinsicContentSize();
}

// The radius depends on the laid-out size, so the ring is drawn again after each layout.
void JEXLinkAccountStepView::layoutSubviews() {
    ui::View::layoutSubviews();
    circle(*stepLabel_, stepLabel_->frame().size);
}

// `content_` keeps what the caller gave, never the placeholder, so an empty content still reads as
// empty while loading.
void JEXLinkAccountStepView::setContent(LinkAccountContent content) {
    content_ = std::move(content);
    updateContent(content_.text, content_.a11yLabel);
}

void JEXLinkAccountStepView::setDescAttributedString(std::optional<ui::AttributedString> desc) {
    desc_ = std::move(desc);
    descriptionLabel_->setAttributedText(desc_);
    updateA11Y();
}

void JEXLinkAccountStepView::updateContent(const std::optional<std::string>& text,
                                           const std::optional<std::string>& a11yLabel) {
    contentLabel_->setText(text);
    contentLabel_->setHidden(!text.has_value());
    // Assigned even when absent, so that the spoken form of an earlier code does not outlive it.
    contentLabel_->setAccessibilityLabel(a11yLabel);
    // Must run before the placeholder goes in; otherwise the blanks would become part of the
    // spoken label.
    updateA11Y();
    if (!text && presentLoadingIndicator_) {
        contentLabel_->setText(std::string(kLoadingPlaceholder));
        contentLabel_->setHidden(false);
        spinner_->startAnimating();
    } else {
        spinner_->stopAnimating();
    }
}

void JEXLinkAccountStepView::configureA11Y() {
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTraits::staticText);
    stepLabel_->setIsAccessibilityElement(false);
    descriptionLabel_->setIsAccessibilityElement(false);
    contentLabel_->setIsAccessibilityElement(false);
}

void JEXLinkAccountStepView::updateA11Y() {
    const auto step = stepLabel_->text();
    const auto description = descriptionLabel_->text();
    // Without a number or a description nothing is composed, and a spoken label set earlier stays
    // as it was.
    if (!step || step->empty() || !description || description->empty()) return;
    std::string label = *step + ", " + *description;
    // The spoken form wins over the visible text: "K, 7, Q, 2, ..." is read instead of "K 7 Q 2".
    // With neither, the label ends after the description.
    std::optional<std::string> contentPart = contentLabel_->accessibilityLabel();
    if (!contentPart) contentPart = contentLabel_->text();
    if (contentPart) label += ", " + *contentPart;
    setAccessibilityLabel(label);
}

}  // namespace orvio
