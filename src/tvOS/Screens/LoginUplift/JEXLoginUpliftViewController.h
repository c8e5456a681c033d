#pragma once
// The login prompt: the first screen of a TV that is not linked. A background picture on a dark charcoal ground,
// the product logo, a two-line headline, one paragraph, the button "EASY, GET STARTED" and a help line naming the
// account web page. The button records the module interaction "login-accept" and asks the delegate to open the
// link-your-TV screen. Each appearance emits "Screen.Viewed" ("Login Prompt") and runs the re-consent check.
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "design-system/common/View/VELTextStyledLabel.h"
#include "shared/Analytics/AnalyticsGTM.h"
#include "shared/Core/JEXCoordinator.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/Image.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class JEXConfig;

/// A 1 by 1 point image filled with the colour (what the button's backgrounds stretch).
std::optional<ui::Image> asSolidColorImage(const ui::Color& color);

/// What the login prompt tells its coordinator; the delegate also hears the screen's dismissal.
class JEXLoginUpliftViewControllerDelegate : public JEXViewControllerDismissable {
public:
    virtual void didTapLinkAccountButton() = 0;
};

class JEXLoginUpliftViewController : public ui::ViewController,
                                     public AnalyticsGTM,
                                     public JEXViewControllerDismissable {
public:
    static constexpr const char* kHeader = "Watch JEX orvio for free.\nAnytime, anywhere.";
    static constexpr const char* kSubHeader =
        "Create profiles, save your favourites and pick up where you\nleft off with a JEX Account.";
    static constexpr const char* kGetStarted = "EASY, GET STARTED";
    static constexpr const char* kFaq = "Tell me more about JEX Accounts, and Privacy at the JEX:";

    explicit JEXLoginUpliftViewController(std::optional<analytics::AnalyticsEmitter> emitter = std::nullopt);
    void setUp() override;
    std::string typeName() const override { return "JEXLoginUpliftViewController"; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    std::shared_ptr<JEXLoginUpliftViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JEXLoginUpliftViewControllerDelegate> d) { delegate_ = std::move(d); }
    const std::optional<ui::Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::optional<ui::Image> image);

    void didDismissViewController(ui::ViewController& controller) override;

    /// The bare address of the account web page ("<host>/orviologin").
    static std::string faqAddress();

    // MARK: AnalyticsGTM
    std::optional<std::string> gTitle() const override { return "Login Prompt"; }
    std::optional<std::string> canonicalUrl() const override;
    std::optional<std::string> uri() const override;
    std::optional<std::string> screenType() const override { return "Login_Prompt"; }
    std::shared_ptr<const JEXConfig> jexConfig() const override;

    const std::shared_ptr<ui::Button>& getStartedButton() const { return getStartedButton_; }
    const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
    const std::shared_ptr<design::VELTextStyledLabel>& headerLabel() const { return headerLabel_; }
    const std::shared_ptr<design::VELTextStyledLabel>& subHeaderLabel() const { return subHeaderLabel_; }
    const std::shared_ptr<ui::ImageView>& infoIconView() const { return infoIconView_; }

private:
    void configureUI();
    void styleButtons();
    void didTapGetStartedButton();
    void emitModuleInteract(const std::string& element, std::int64_t index);

    std::weak_ptr<JEXLoginUpliftViewControllerDelegate> delegate_;
    std::optional<ui::Image> backgroundImage_;
    analytics::AnalyticsEmitter emitter_;
    std::shared_ptr<ui::ImageView> backgroundImageView_;
    std::shared_ptr<ui::ImageView> logoImageView_;
    std::shared_ptr<ui::ImageView> infoIconView_;
    std::shared_ptr<design::VELTextStyledLabel> headerLabel_;
    std::shared_ptr<design::VELTextStyledLabel> subHeaderLabel_;
    std::shared_ptr<design::VELTextStyledLabel> faqLabel_;
    std::shared_ptr<design::VELTextStyledLabel> faqURLLabel_;
    std::shared_ptr<ui::Button> getStartedButton_;
};

}  // namespace orvio
