#pragma once
// The login prompt's coordinator: loads the background picture (the first of the static content's list) into the
// screen and, when the viewer presses "EASY, GET STARTED", pushes the link-your-TV screen onto the login prompt's
// navigation controller through routing. The app coordinator makes and starts it when the first screen is the login
// prompt. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Screens/LoginUplift/JEXLoginUpliftViewController.h"
#include "ui/graphics/Image.h"

namespace orvio {

class JEXLoginUpliftCoordinator final : public JEXScreenCoordinator,
                                        public JEXAcceptsDismissalDelegate,
                                        public JEXLoginUpliftViewControllerDelegate {
public:
    /// Loads the background pictures (possibly none); the default reads the static content.
    using BackgroundLoader = std::function<void(std::function<void(std::vector<ui::Image>)>)>;

    /// Null for any screen type but `loginUplift`.
    static std::shared_ptr<JEXLoginUpliftCoordinator> make(const JEXScreenType& screenType,
                                                           BackgroundLoader loadBackground = {});

    std::shared_ptr<ui::ViewController> rootViewController() const override { return vc_; }
    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    const std::shared_ptr<JEXLoginUpliftViewController>& upliftViewController() const { return vc_; }
    /// Loads the background picture.
    void start() override;
    /// Routes to the link-your-TV screen (pushed, animated).
    void didTapLinkAccountButton() override;
    void didDismissViewController(ui::ViewController& controller) override;

    JEXLoginUpliftCoordinator(JEXScreenType screenType, BackgroundLoader loadBackground);

private:
    BackgroundLoader loadBackground_;
    std::shared_ptr<JEXLoginUpliftViewController> vc_;
};

}  // namespace orvio
