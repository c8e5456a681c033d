/*
 * Builds the link-your-TV screen: heading, three numbered steps, support line and notice on the
 * left, a QR-code picture on the right. `setUp` makes the labels, steps and picture view that the
 * setters write into, so a code, address or picture can be set before the view loads.
 * `viewDidLoad` then places them and sets the reading order. The picture may come before or after
 * that; its proportions are remembered and turned into a width during layout. Dismissal is passed
 * on to the delegate.
 */
#include "tvOS/Screens/LinkAccount/JEXLinkAccountViewController.h"

#include "design-system/JEXFontLoader/JEXFontLoader.h"
#include "design-system/JEXFontLoader/VELText.h"
#include "shared/Config/JEXConfig.h"
#include "shared/EnumsOptionsSets/AssetImages.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "ui/toolkit/Constraint.h"

#include <cmath>

namespace orvio {

namespace {

// Distances from the screen's edges and between blocks, in layout units. The right-hand ones are
// kept positive and negated where they are used, because a constraint's constant grows towards the
// right.
constexpr double kLinkLeft = 106;
constexpr double kLinkHeadingTop = 129;
constexpr double kLinkHeadingFontSize = 76;
constexpr double kLinkLogoWidth = 251.95;
constexpr double kLinkLogoHeight = 80;
constexpr double kLinkPictureTop = 164;
constexpr double kLinkPictureRight = 60;
constexpr double kLinkSpinnerRight = 400;
constexpr double kLinkBlockGap = 100;
constexpr double kLinkNoticeGap = 15;
constexpr double kLinkStepsSpacing = 96;

/// A body-style piece of a step description: large category, white, left aligned, tail truncation.
std::optional<ui::AttributedString> linkBodyText(const std::string& text) {
    // The result may be empty, so callers that join pieces supply an empty string in its place.
    return design::attributedString(text, ui::ContentSizeCategory::large, design::VELTextStyleName::body,
                                    ui::Color::white(), std::nullopt, ui::TextAlignment::left,
                                    ui::LineBreakMode::byTruncatingTail);
}

/// Full stops read as "dot", slashes as "forward slash".
std::string linkSpokenAddress(const std::string& address) {
    // The spaces are part of the replacements, so "a.b/c" becomes "a dot b forward slash c". Going
    // byte by byte does not harm UTF-8 text: the bytes of a multi-byte character never equal a
    // full stop or a slash.
    std::string out;
    for (char c : address) {
        if (c == '.')
            out += " dot ";
        else if (c == '/')
            out += " forward slash ";
        else
            out += c;
    }
    return out;
}

}  // namespace

// A null configuration or a missing emitter falls back to the app's own. The fallback emitter is
// the one current at construction; it is not looked up again when the screen appears.
JEXLinkAccountViewController::JEXLinkAccountViewController(std::shared_ptr<const JEXConfig> jexConfig,
                                                           std::optional<analytics::AnalyticsEmitter> emitter)
    : jexConfig_(jexConfig ? std::move(jexConfig) : JEXConfig::shared()),
      emitter_(emitter ? *emitter : AppEnvironment::currentEmitter()) {}

void JEXLinkAccountViewController::setUp() {
    ui::ViewController::setUp();
    // These views have to exist before the setters below are called, since the setters use them
    // without a null check. Placing them in the hierarchy waits for `configureUI`.
    headingStackView_ = ui::make<ui::StackView>();
    leftPartOfTitleLabel_ = ui::make<design::VELTextStyledLabel>();
    orvioLogoImageView_ = ui::make<ui::ImageView>(imageFromAsset(JEXImageAsset::orvioLogoColor));
    rightPartOfTitleLabel_ = ui::make<design::VELTextStyledLabel>();
    step1View_ = ui::make<JEXLinkAccountStepView>("1", std::nullopt);
    step2View_ = ui::make<JEXLinkAccountStepView>("2", std::nullopt, false);
    step3View_ = ui::make<JEXLinkAccountStepView>("3", std::nullopt);
    supportInfoView_ = ui::make<JEXSupportInfoView>(kSupportTitle, supportAddress());
    infoLabel_ = ui::make<design::VELTextStyledLabel>();
    tutorialFallbackImageView_ = ui::make<ui::ImageView>();
    spinner_ = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::large);
}

std::string JEXLinkAccountViewController::supportAddress() {
    return std::string(JEXConfig::orvioWebHost) + kSupportPath;
}

std::string JEXLinkAccountViewController::spokenSupportAddress() {
    // Derived from the address that is shown, so a change of host or path reaches the spoken form
    // without a second edit.
    return linkSpokenAddress(supportAddress());
}

std::optional<std::string> JEXLinkAccountViewController::canonicalUrl() const {
    return std::string(JEXConfig::analyticsBaseUri) + "/link-your-tv";
}

std::optional<std::string> JEXLinkAccountViewController::uri() const {
    return uriFormat(AnalyticsURISchemeType::app, std::string("linkyourtv"));
}

void JEXLinkAccountViewController::setLinkAccountCode(LinkAccountContent code) {
    linkAccountCode_ = std::move(code);
    // The stored member is passed on because the parameter has been moved from. The step's content
    // is replaced as a whole, so content without text clears the old code from the screen.
    step3View_->setContent(linkAccountCode_);
}

void JEXLinkAccountViewController::setActivateURLString(std::optional<std::string> url) {
    activateURLString_ = std::move(url);
    step1View_->setContent({activateURLString_, std::nullopt});
}

void JEXLinkAccountViewController::setTutorialImage(std::optional<ui::Image> image) {
    tutorialImage_ = std::move(image);
    // Set even when no picture came. An empty result that arrives before the view loads leaves the
    // image view looking untouched, and without this flag `configureUI` would start a spinner that
    // nothing stops.
    tutorialImageAssigned_ = true;
    spinner_->stopAnimating();
    tutorialFallbackImageView_->setImage(tutorialImage_);
    // A zero height would make the division meaningless. A picture of 600 by 600 gives 1.0; a
    // missing picture leaves the earlier proportions in place.
    if (tutorialImage_ && tutorialImage_->size().height > 0) {
        tutorialAspect_ = tutorialImage_->size().width / tutorialImage_->size().height;
        // Asks for layout if the view exists, without causing it to load. Before loading, the
        // stored proportions wait for the first layout pass.
        if (auto* root = viewIfLoaded()) root->setNeedsLayout();
    }
}

void JEXLinkAccountViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    // The picture keeps its proportions at its fixed top and bottom: its width follows its height.
    if (!tutorialAspect_) return;
    // With the picture 916 high (164 below the top of a 1080-high screen), proportions of 1.0 give
    // a width of 916 and 1.5 gives 1374.
    const double width = tutorialFallbackImageView_->frame().size.height * *tutorialAspect_;
    if (!tutorialWidth_) {
        // One width constraint is made on the first pass and then adjusted. Adding another for
        // each new width would leave fixed widths that contradict each other.
        tutorialWidth_ = tutorialFallbackImageView_->widthAnchor().constraintEqualToConstant(width);
        ui::Constraint::activate({tutorialWidth_});
    } else if (std::abs(tutorialWidth_->constant() - width) > 0.01) {
        tutorialWidth_->setConstant(width);
    } else {
        // Returning when the width is within 0.01 is what ends the cycle: a change asks for
        // another layout pass, which calls this method again. Without the early return the screen
        // would keep laying itself out.
        return;
    }
    view()->setNeedsLayout();
}

void JEXLinkAccountViewController::didDismissViewController(ui::ViewController&) {
    // Passes this screen, whichever controller reported the dismissal. The local reference keeps
    // the delegate alive through the call, in which the delegate may be dropped by its own owner.
    if (auto d = delegate()) d->didDismissViewController(*this);
}

void JEXLinkAccountViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    configureUI();
    configureAccessibility();
}

void JEXLinkAccountViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // Tied to appearing, not to loading, so coming back to a screen that is already loaded counts
    // as another view.
    emitScreenViewEventAndCheckReconsentStatus(emitter_, *this);
}

void JEXLinkAccountViewController::configureUI() {
    auto root = view();
    root->setBackgroundColor(orvioDarkCharcoal());

    // Heading: "Watch" [logo] "for free."
    headingStackView_->setAxis(ui::LayoutAxis::horizontal);
    headingStackView_->setSpacing(20);
    headingStackView_->setDistribution(ui::StackView::Distribution::equalSpacing);
    // The heading is two labels around a picture, so it is made a single element with one
    // sentence; read piece by piece, the logo would break it up.
    headingStackView_->setIsAccessibilityElement(true);
    headingStackView_->setAccessibilityLabel("Watch JEX Orvio for free");
    const auto headingFont = design::JEXFontLoader::font(design::JEXFontName::sansBold, kLinkHeadingFontSize);
    for (const auto& [label, text] :
         {std::pair{leftPartOfTitleLabel_, "Watch"}, {rightPartOfTitleLabel_, "for free."}}) {
        label->setText(std::string(text));
        label->setTextColor(orvioWhite());
        // If the font cannot be had, the label keeps the one it has and the heading still shows.
        if (headingFont) label->setFont(*headingFont);
    }
    root->addSubview(headingStackView_);
    headingStackView_->addArrangedSubview(leftPartOfTitleLabel_);
    headingStackView_->addArrangedSubview(orvioLogoImageView_);
    headingStackView_->addArrangedSubview(rightPartOfTitleLabel_);
    ui::Constraint::activate({
        headingStackView_->topAnchor().constraintEqualTo(root->topAnchor(), kLinkHeadingTop),
        headingStackView_->leadingAnchor().constraintEqualTo(root->leadingAnchor(), kLinkLeft),
        orvioLogoImageView_->widthAnchor().constraintEqualToConstant(kLinkLogoWidth),
        orvioLogoImageView_->heightAnchor().constraintEqualToConstant(kLinkLogoHeight),
    });

    // The QR-code picture fills the right part of the screen; the spinner turns in its place until it is there.
    tutorialFallbackImageView_->setContentMode(ui::ContentMode::scaleAspectFill);
    // Filling can draw beyond the frame while the width does not yet match the picture, and
    // clipping keeps that off the steps on the left.
    tutorialFallbackImageView_->setClipsToBounds(true);
    tutorialFallbackImageView_->setIsAccessibilityElement(true);
    tutorialFallbackImageView_->setAccessibilityLabel(
        "Launch your mobile phone's camera and point it towards the TV to scan the below QR code");
    root->addSubview(tutorialFallbackImageView_);
    // No width or left edge is fixed here. The height follows from top and bottom, and
    // `viewDidLayoutSubviews` adds the width once the proportions are known, so the picture grows
    // leftwards from its right edge.
    ui::Constraint::activate({
        tutorialFallbackImageView_->topAnchor().constraintEqualTo(root->topAnchor(), kLinkPictureTop),
        tutorialFallbackImageView_->rightAnchor().constraintEqualTo(root->rightAnchor(), -kLinkPictureRight),
        tutorialFallbackImageView_->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
    });
    spinner_->setColor(ui::Color::white());
    root->addSubview(spinner_);
    ui::Constraint::activate({
        spinner_->centerYAnchor().constraintEqualTo(root->centerYAnchor()),
        spinner_->rightAnchor().constraintEqualTo(root->rightAnchor(), -kLinkSpinnerRight),
    });
    // The picture's answer may have come before the view loaded. Its call to stop the spinner is
    // then already past, so starting it now would leave it turning.
    if (!tutorialFallbackImageView_->image() && !tutorialImageAssigned_) spinner_->startAnimating();

    // The three steps.
    auto steps = ui::make<ui::StackView>();
    steps->setAxis(ui::LayoutAxis::vertical);
    steps->setSpacing(kLinkStepsSpacing);
    root->addSubview(steps);
    steps->addArrangedSubview(step1View_);
    steps->addArrangedSubview(step2View_);
    steps->addArrangedSubview(step3View_);
    ui::Constraint::activate({
        steps->topAnchor().constraintEqualTo(headingStackView_->bottomAnchor(), kLinkBlockGap),
        steps->leadingAnchor().constraintEqualTo(root->leadingAnchor(), kLinkLeft),
    });

    ui::AttributedString step1;
    // A piece that cannot be styled is left out and the others still form the line. The spaces
    // around "OR" belong to the middle piece, which is set in a heavier font.
    step1.append(linkBodyText("Scan the QR code").value_or(ui::AttributedString()));
    step1.append(attributedString(" OR ", design::JEXFontName::sansBlack, ui::Color::white(), 29, 36, 0,
                                  ui::TextAlignment::natural, ui::LineBreakMode::byWordWrapping));
    step1.append(linkBodyText("visit the website:").value_or(ui::AttributedString()));
    step1View_->setDescAttributedString(step1);
    step2View_->setDescAttributedString(
        linkBodyText("Follow the instructions to log in or sign up for an\nJEX account."));
    step3View_->setDescAttributedString(linkBodyText("Enter your unique code:"));

    // Support line and notice.
    root->addSubview(supportInfoView_);
    supportInfoView_->setAccessibilityLabel(std::string(kSupportTitle) + spokenSupportAddress());
    // Each block hangs from the bottom of the one above, so a step that grows taller pushes the
    // support line and the notice down instead of running into them.
    ui::Constraint::activate({
        supportInfoView_->topAnchor().constraintEqualTo(steps->bottomAnchor(), kLinkBlockGap),
        supportInfoView_->leadingAnchor().constraintEqualTo(root->leadingAnchor(), kLinkLeft),
    });
    root->addSubview(infoLabel_);
    // Zero lifts the line limit, which the notice needs because its text contains a line break.
    infoLabel_->setNumberOfLines(0);
    orvioText(*infoLabel_, {"JEX Orvio is a free service. We will never ask for any payment \ndetails, including "
                            "your credit card.",
                            design::VELTextStyleName::body, orvioOrvioPrimary()});
    // The spoken text is given separately, without the line break that serves the layout.
    infoLabel_->setAccessibilityLabel(
        "JEX Orvio is a free service. We will never ask for any payment details, including your credit card");
    ui::Constraint::activate({
        infoLabel_->topAnchor().constraintEqualTo(supportInfoView_->bottomAnchor(), kLinkNoticeGap),
        infoLabel_->leadingAnchor().constraintEqualTo(root->leadingAnchor(), kLinkLeft),
    });
}

void JEXLinkAccountViewController::configureAccessibility() {
    // The picture is read straight after the heading, ahead of step 1, which asks the viewer to
    // scan it. The spinner is left out of the order.
    view()->setAccessibilityElements(
        std::vector<std::shared_ptr<ui::View>>{headingStackView_, tutorialFallbackImageView_, step1View_, step2View_,
                                               step3View_, supportInfoView_, infoLabel_});
}

}  // namespace orvio
