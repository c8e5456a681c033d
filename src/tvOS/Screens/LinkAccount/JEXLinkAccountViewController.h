#pragma once
// The link-your-TV screen: a heading with the product logo, the QR-code picture, three numbered steps (scan the
// code or visit the activation page; log in or sign up; enter the unique code), the support line and the notice
// that the service is free. It fetches and decides nothing: its coordinator pushes the activation address, the code
// (cleared while a new one is fetched) and the QR-code picture into it; each assignment works on the views at once,
// also before the view has loaded. It takes no remote press and holds nothing focusable. Each appearance emits
// "Screen.Viewed" ("Link your TV") and runs the periodic re-consent check. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "design-system/common/View/VELTextStyledLabel.h"
#include "shared/Analytics/AnalyticsGTM.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Screens/LinkAccount/View/JEXLinkAccountStepView.h"
#include "tvOS/Screens/LinkAccount/View/JEXSupportInfoView.h"
#include "ui/graphics/Image.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class JEXConfig;

class JEXLinkAccountViewController : public ui::ViewController,
                                     public AnalyticsGTM,
                                     public JEXViewControllerDismissable {
public:
    static constexpr const char* kSupportTitle = "For support on linking your TV visit: ";
    static constexpr const char* kSupportPath = "/link-tv";

    explicit JEXLinkAccountViewController(std::shared_ptr<const JEXConfig> jexConfig = nullptr,
                                          std::optional<analytics::AnalyticsEmitter> emitter = std::nullopt);
    void setUp() override;
    std::string typeName() const override { return "JEXLinkAccountViewController"; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    std::shared_ptr<JEXViewControllerDismissable> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JEXViewControllerDismissable> delegate) { delegate_ = std::move(delegate); }

    const LinkAccountContent& linkAccountCode() const { return linkAccountCode_; }
    void setLinkAccountCode(LinkAccountContent code);
    const std::optional<std::string>& activateURLString() const { return activateURLString_; }
    void setActivateURLString(std::optional<std::string> url);
    const std::optional<ui::Image>& tutorialImage() const { return tutorialImage_; }
    void setTutorialImage(std::optional<ui::Image> image);

    /// Forwards to the delegate with this screen as the controller, whatever controller it was given.
    void didDismissViewController(ui::ViewController& controller) override;

    // MARK: AnalyticsGTM
    std::optional<std::string> gTitle() const override { return "Link your TV"; }
    std::optional<std::string> screenType() const override { return "Link your TV"; }
    std::optional<std::string> contentType() const override { return "screen"; }
    std::optional<std::string> canonicalUrl() const override;
    std::optional<std::string> uri() const override;
    std::shared_ptr<const JEXConfig> jexConfig() const override { return jexConfig_; }

    /// The support page's address (host and path, no scheme) and its spoken form.
    static std::string supportAddress();
    static std::string spokenSupportAddress();

    // Views, for tests.
    const std::shared_ptr<JEXLinkAccountStepView>& step1View() const { return step1View_; }
    const std::shared_ptr<JEXLinkAccountStepView>& step2View() const { return step2View_; }
    const std::shared_ptr<JEXLinkAccountStepView>& step3View() const { return step3View_; }
    const std::shared_ptr<JEXSupportInfoView>& supportInfoView() const { return supportInfoView_; }
    const std::shared_ptr<ui::ImageView>& tutorialFallbackImageView() const { return tutorialFallbackImageView_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }
    const std::shared_ptr<ui::StackView>& headingStackView() const { return headingStackView_; }
    const std::shared_ptr<design::VELTextStyledLabel>& infoLabel() const { return infoLabel_; }

private:
    void configureUI();
    void configureAccessibility();

    std::weak_ptr<JEXViewControllerDismissable> delegate_;
    LinkAccountContent linkAccountCode_;
    std::optional<std::string> activateURLString_;
    std::optional<ui::Image> tutorialImage_;
    bool tutorialImageAssigned_ = false;
    std::optional<double> tutorialAspect_;
    std::shared_ptr<ui::Constraint> tutorialWidth_;
    std::shared_ptr<const JEXConfig> jexConfig_;
    analytics::AnalyticsEmitter emitter_;

    std::shared_ptr<ui::StackView> headingStackView_;
    std::shared_ptr<design::VELTextStyledLabel> leftPartOfTitleLabel_;
    std::shared_ptr<ui::ImageView> orvioLogoImageView_;
    std::shared_ptr<design::VELTextStyledLabel> rightPartOfTitleLabel_;
    std::shared_ptr<JEXLinkAccountStepView> step1View_;
    std::shared_ptr<JEXLinkAccountStepView> step2View_;
    std::shared_ptr<JEXLinkAccountStepView> step3View_;
    std::shared_ptr<JEXSupportInfoView> supportInfoView_;
    std::shared_ptr<design::VELTextStyledLabel> infoLabel_;
    std::shared_ptr<ui::ImageView> tutorialFallbackImageView_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
};

}  // namespace orvio
