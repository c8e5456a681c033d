/*
 * Lays out one tag as a horizontal stack holding an icon, a label or both, chosen by the kind in
 * its TagType. The constructor just stores the kind; setUp() then builds the stack, configureUI()
 * adds the subviews that kind needs, and setTagInfo() fills them. Those last two must agree on the
 * kinds, because setTagInfo() uses the label and image view without a null check. The tag's size
 * is that of its stack, and changes in it are passed up to the row.
 */
#include "tvOS/Screens/Player/InPlayerRecommendation/JEXRecommendedShowInfoTagView.h"

#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/toolkit/Constraint.h"

namespace orvio {

namespace {
constexpr double kRecTagIconSide = 24;
constexpr double kRecTagSpacing = 4;
constexpr double kRecTagFontSize = 20;
}  // namespace

ui::Color TagType::getTheme() const {
    if (std::holds_alternative<Highlighted>(case_)) return orvioOrvioAccent();
    return colorWithHexString("999999");
}

JEXRecommendedShowInfoTagView::JEXRecommendedShowInfoTagView(TagType type)
    : ui::View(ui::Rect{}), type_(std::move(type)) {}

void JEXRecommendedShowInfoTagView::setUp() {
    ui::View::setUp();
    stackView_ = ui::make<ui::StackView>();
    stackView_->setAxis(ui::LayoutAxis::horizontal);
    stackView_->setDistribution(ui::StackView::Distribution::fill);
    stackView_->setBackgroundColor(ui::Color::clear());
    stackView_->setSpacing(kRecTagSpacing);
    // This must come before setTagInfo(), which writes into the views created here.
    configureUI();
    setTagInfo();
}

ui::Size JEXRecommendedShowInfoTagView::intrinsicContentSize() const {
    // The stack does not exist until setUp() has made it, so a size asked for earlier is zero.
    return stackView_ ? stackView_->intrinsicContentSize() : ui::Size{0, 0};
}

void JEXRecommendedShowInfoTagView::subviewSizeChanged(ui::View& subview) {
    ui::View::subviewSizeChanged(subview);
    // The tag reports the stack's size as its own, so when the stack changes, the size known to
    // the tag's parent is out of date too.
    if (&subview == stackView_.get()) invalidateIntrinsicContentSize();
}

void JEXRecommendedShowInfoTagView::configureUI() {
    setIsAccessibilityElement(false);
    addSubview(stackView_);
    ui::Constraint::activate({
        stackView_->topAnchor().constraintEqualTo(topAnchor()),
        stackView_->bottomAnchor().constraintEqualTo(bottomAnchor()),
        stackView_->leadingAnchor().constraintEqualTo(leadingAnchor()),
        stackView_->trailingAnchor().constraintEqualTo(trailingAnchor()),
    });
    // An icon alone returns before the label is made, so tagLabel_ stays null for that kind.
    if (std::holds_alternative<TagType::Icon>(type_.value())) {
        configureImageView();
        return;
    }
    // The image view is added before the label, which puts the icon in front of the text.
    if (std::holds_alternative<TagType::IconWithText>(type_.value())) configureImageView();
    tagLabel_ = ui::make<ui::Label>();
    stackView_->addArrangedSubview(tagLabel_);
}

void JEXRecommendedShowInfoTagView::configureImageView() {
    tagImageView_ = ui::make<ui::ImageView>();
    stackView_->addArrangedSubview(tagImageView_);
    // The fixed sides give the icon 24 by 24 points whatever the size of its image.
    ui::Constraint::activate({
        tagImageView_->heightAnchor().constraintEqualToConstant(kRecTagIconSide),
        tagImageView_->widthAnchor().constraintEqualToConstant(kRecTagIconSide),
    });
}

void JEXRecommendedShowInfoTagView::setTagInfo() {
    const auto theme = type_.getTheme();
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, TagType::Highlighted> || std::is_same_v<C, TagType::ContextualPhrase>) {
                tagLabel_->setAttributedText(attributedText(c.text, theme));
            } else if constexpr (std::is_same_v<C, TagType::IconWithText>) {
                tagImageView_->setTintColor(theme);
                tagImageView_->setImage(c.image);
                tagLabel_->setAttributedText(attributedText(c.text, theme));
            } else {
                // Only Icon is left for this branch; it has no label to fill.
                tagImageView_->setTintColor(theme);
                tagImageView_->setImage(c.image);
            }
        },
        type_.value());
}

ui::AttributedString JEXRecommendedShowInfoTagView::attributedText(const std::string& text,
                                                                   const ui::Color& themeColor) const {
    return attributedString(text, design::JEXFontName::sansBold, themeColor, kRecTagFontSize, std::nullopt, 0,
                            ui::TextAlignment::natural, ui::LineBreakMode::byWordWrapping);
}

}  // namespace orvio
