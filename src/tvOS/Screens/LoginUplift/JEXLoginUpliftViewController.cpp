/*
 * Builds the login prompt, styles its button and reports what the viewer does. The views are
 * created in setUp, placed and styled in viewDidLoad, and the screen view is emitted in
 * viewDidAppear. The layout is a chain: headline, paragraph and button each hang below the item
 * before and share the logo's left edge, while the help line is anchored to the bottom. A button
 * press records the interaction and then tells the weakly held delegate. The analytics getters
 * supply the title, address and screen type that the interaction event carries.
 */
#include "tvOS/Screens/LoginUplift/JEXLoginUpliftViewController.h"

#include "analytics/Core/Content/LinkReferrer.h"
#include "analytics/Core/ModuleEvents/ModuleEventContext.h"
#include "design-system/JEXFontLoader/JEXFontLoader.h"
#include "design-system/common/Assets/VELImageAsset.h"
#include "shared/Config/JEXConfig.h"
#include "shared/EnumsOptionsSets/AssetImages.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "ui/render/ImageRenderer.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/NavigationController.h"

namespace orvio {

namespace {
// Left margin in points. Only the logo uses it directly; the other items align with the logo or
// follow the info icon, so changing it moves the whole column but not the background.
constexpr double kUpliftLeft = 120;

/// The design system's "info/32" icon; none when its resource bundle is not installed.
// As the catalogue declares it: a template, so that the view's tint colours it.
std::optional<ui::Image> upliftInfoIcon() {
    return design::VELImageAsset::Info::_32().imageOrNil();
}
}  // namespace

// A single colour has no detail to lose when stretched, so one point is enough. The result is
// empty when the renderer cannot be made, and callers pass that on as the background.
std::optional<ui::Image> asSolidColorImage(const ui::Color& color) {
    auto renderer = ui::ImageRenderer::make({1, 1}, 1.0, false);
    if (!renderer) return std::nullopt;
    renderer->fill({{0, 0}, {1, 1}}, color);
    return renderer->image();
}

// An emitter passed in takes precedence; without one the environment's current emitter is fetched
// once, at construction.
JEXLoginUpliftViewController::JEXLoginUpliftViewController(std::optional<analytics::AnalyticsEmitter> emitter)
    : emitter_(emitter ? *emitter : AppEnvironment::currentEmitter()) {}

// Creates the views without placing them. They exist before viewDidLoad, so a background picture
// that arrives early can already be set.
void JEXLoginUpliftViewController::setUp() {
    ui::ViewController::setUp();
    backgroundImageView_ = ui::make<ui::ImageView>();
    logoImageView_ = ui::make<ui::ImageView>();
    infoIconView_ = ui::make<ui::ImageView>();
    headerLabel_ = ui::make<design::VELTextStyledLabel>();
    subHeaderLabel_ = ui::make<design::VELTextStyledLabel>();
    faqLabel_ = ui::make<design::VELTextStyledLabel>();
    faqURLLabel_ = ui::make<design::VELTextStyledLabel>();
    getStartedButton_ = ui::make<ui::Button>();
}

std::string JEXLoginUpliftViewController::faqAddress() {
    return std::string(JEXConfig::orvioWebHost) + "/orviologin";
}

std::optional<std::string> JEXLoginUpliftViewController::canonicalUrl() const {
    return std::string(JEXConfig::analyticsBaseUri) + "/login-prompt";
}

std::optional<std::string> JEXLoginUpliftViewController::uri() const {
    return uriFormat(AnalyticsURISchemeType::app, std::string("login-prompt"));
}

std::shared_ptr<const JEXConfig> JEXLoginUpliftViewController::jexConfig() const {
    return JEXConfig::shared();
}

// Needs setUp to have run, because the image view pointer is null until then. An empty value
// removes the picture and leaves the charcoal ground showing.
void JEXLoginUpliftViewController::setBackgroundImage(std::optional<ui::Image> image) {
    backgroundImage_ = std::move(image);
    backgroundImageView_->setImage(backgroundImage_);
}

// Passes the dismissal on to the delegate; it is dropped when the delegate is unset or already
// destroyed.
void JEXLoginUpliftViewController::didDismissViewController(ui::ViewController& controller) {
    if (auto d = delegate()) d->didDismissViewController(controller);
}

void JEXLoginUpliftViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
    view()->setBackgroundColor(orvioDarkCharcoal());
    configureUI();
    styleButtons();
}

void JEXLoginUpliftViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // Coming back from the pushed link screen is an appearance too, so it emits another view
    // event.
    emitScreenViewEventAndCheckReconsentStatus(emitter_, *this);
}

void JEXLoginUpliftViewController::configureUI() {
    auto root = view();
    // Added first so that the views added later are drawn over it.
    root->addSubview(backgroundImageView_);
    backgroundImageView_->setIsAccessibilityElement(false);
    ui::Constraint::activate({
        backgroundImageView_->leftAnchor().constraintEqualTo(root->leftAnchor()),
        backgroundImageView_->rightAnchor().constraintEqualTo(root->rightAnchor()),
        backgroundImageView_->topAnchor().constraintEqualTo(root->topAnchor()),
        backgroundImageView_->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
    });

    root->addSubview(logoImageView_);
    logoImageView_->setImage(imageFromAsset(JEXImageAsset::orvioLogoColor));
    logoImageView_->setIsAccessibilityElement(false);
    ui::Constraint::activate({
        logoImageView_->leftAnchor().constraintEqualTo(root->leftAnchor(), kUpliftLeft),
        logoImageView_->topAnchor().constraintEqualTo(root->topAnchor(), 134),
        logoImageView_->widthAnchor().constraintEqualToConstant(220),
        logoImageView_->heightAnchor().constraintEqualToConstant(70),
    });

    root->addSubview(headerLabel_);
    // Zero lifts the line limit, which the line break in kHeader needs. No width or right edge is
    // constrained here, so a longer headline needs its own breaks in the text.
    headerLabel_->setNumberOfLines(0);
    headerLabel_->setVelTextStyleName(design::VELTextStyleName::headlineLarge);
    headerLabel_->setTextColor(ui::Color::white());
    headerLabel_->setText(std::string(kHeader));
    headerLabel_->setAccessibilityTraits(ui::AccessibilityTraits::header);
    ui::Constraint::activate({
        headerLabel_->leftAnchor().constraintEqualTo(logoImageView_->leftAnchor()),
        headerLabel_->topAnchor().constraintEqualTo(logoImageView_->bottomAnchor(), 113),
    });

    root->addSubview(subHeaderLabel_);
    subHeaderLabel_->setNumberOfLines(0);
    subHeaderLabel_->setVelTextStyleName(design::VELTextStyleName::body);
    subHeaderLabel_->setTextColor(ui::Color::white());
    subHeaderLabel_->setText(std::string(kSubHeader));
    ui::Constraint::activate({
        subHeaderLabel_->leftAnchor().constraintEqualTo(logoImageView_->leftAnchor()),
        subHeaderLabel_->topAnchor().constraintEqualTo(headerLabel_->bottomAnchor(), 38),
    });

    root->addSubview(getStartedButton_);
    getStartedButton_->setTitle(std::string(kGetStarted));
    // The button is owned by this screen and stores the action, so a strong capture would form a
    // cycle that keeps both alive.
    std::weak_ptr<JEXLoginUpliftViewController> weak = self<JEXLoginUpliftViewController>();
    getStartedButton_->addAction(ui::ControlEvent::primaryActionTriggered, "didTapGetStartedButton",
                                 [weak](ui::Control&) {
                                     if (auto me = weak.lock()) me->didTapGetStartedButton();
                                 });
    ui::Constraint::activate({
        getStartedButton_->leftAnchor().constraintEqualTo(logoImageView_->leftAnchor()),
        getStartedButton_->topAnchor().constraintEqualTo(subHeaderLabel_->bottomAnchor(), 71),
        getStartedButton_->widthAnchor().constraintEqualToConstant(387),
        getStartedButton_->heightAnchor().constraintEqualToConstant(68),
    });

    root->addSubview(infoIconView_);
    infoIconView_->setImage(upliftInfoIcon());
    infoIconView_->setTintColor(orvioWhite70());
    infoIconView_->setIsAccessibilityElement(false);
    // Only the left and bottom edges are fixed; the size is left to the image view. The help text
    // and the address both hang off this icon, so moving it moves the whole help line.
    ui::Constraint::activate({
        infoIconView_->leftAnchor().constraintEqualTo(logoImageView_->leftAnchor()),
        infoIconView_->bottomAnchor().constraintEqualTo(root->bottomAnchor(), -81),
    });

    root->addSubview(faqLabel_);
    faqLabel_->setVelTextStyleName(design::VELTextStyleName::bodySmall);
    faqLabel_->setTextColor(orvioWhite70());
    faqLabel_->setText(std::string(kFaq));
    ui::Constraint::activate({
        faqLabel_->leftAnchor().constraintEqualTo(infoIconView_->rightAnchor(), 12),
        faqLabel_->centerYAnchor().constraintEqualTo(infoIconView_->centerYAnchor()),
    });

    root->addSubview(faqURLLabel_);
    faqURLLabel_->setVelTextStyleName(design::VELTextStyleName::bodySmall);
    faqURLLabel_->setTextColor(ui::Color::white());
    faqURLLabel_->setText(faqAddress());
    // The address starts 6 points after the help text ends, so a longer help text pushes it to the
    // right.
    ui::Constraint::activate({
        faqURLLabel_->leftAnchor().constraintEqualTo(faqLabel_->rightAnchor(), 6),
        faqURLLabel_->centerYAnchor().constraintEqualTo(faqLabel_->centerYAnchor()),
    });
}

void JEXLoginUpliftViewController::styleButtons() {
    // A button added to this list gets the same font, title colours and backgrounds.
    for (const auto& button : {getStartedButton_}) {
        // The font is replaced only when it loads and the button has a title label; otherwise the
        // button keeps the font it had.
        if (auto font = design::JEXFontLoader::font(design::JEXFontName::sansBold, 29); font && button->titleLabel())
            button->titleLabel()->setFont(*font);
        button->setTitleColor(orvioWhite70(), ui::ControlState::normal);
        button->setTitleColor(orvioDarkCharcoal(), ui::ControlState::focused);
        button->setTitleColor(orvioDarkCharcoal(), ui::ControlState::highlighted);
        // Backgrounds pair with the title colours above: clear under light text at rest, white
        // under dark text when focused or pressed. Change both together, or the title can vanish
        // into its background.
        button->setBackgroundImage(asSolidColorImage(ui::Color::clear()), ui::ControlState::normal);
        button->setBackgroundImage(asSolidColorImage(ui::Color::white()), ui::ControlState::focused);
        button->setBackgroundImage(asSolidColorImage(ui::Color::white()), ui::ControlState::highlighted);
    }
}

void JEXLoginUpliftViewController::didTapGetStartedButton() {
    // Recorded before the delegate is told, so the press is counted even when no delegate is left
    // to open the next screen.
    emitModuleInteract("login-accept", 0);
    if (auto d = delegate()) d->didTapLinkAccountButton();
}

void JEXLoginUpliftViewController::emitModuleInteract(const std::string& element, std::int64_t index) {
    // The same string is used in canonicalUrl and uri, so change all three together to keep the
    // events consistent.
    const std::string contentId = "login-prompt";
    const std::string title = gTitle().value_or("");
    analytics::LinkReferrer referrer(analytics::ModuleType::Screen, contentId, analytics::ContentSource::App, index,
                                     title, contentId, uri().value_or(""), std::nullopt, std::nullopt, 0, std::nullopt);
    // Consent is a fixed guest value and is not looked up. A missing title, address or screen type
    // becomes an empty string instead of stopping the event. A press on the button gives element
    // "login-accept", index 0, title "Login Prompt" and screen type "Login_Prompt".
    auto context = analytics::ModuleEventContext::interact({
        .interactedElement = analytics::InteractedElement::button(element),
        .contentType = analytics::ContentType::predefined(analytics::PredefinedContentType::Screen),
        .contentId = contentId,
        .userConsent = analytics::UserConsent::guest(),
        .screenType = screenType().value_or(""),
        .campaignName = "loginuplift",
        .humanReadableTitle = title,
        .linkReferrer = referrer,
    });
    analytics::emitModuleEvent(emitter_, analytics::Event::Module::Interact, context);
}

}  // namespace orvio
