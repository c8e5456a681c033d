/*
 * Connects the login prompt to background loading and routing. The factory builds the coordinator
 * and registers it as the screen's delegate, start asks the loader for pictures and hands the
 * first to the screen, and a button press or dismissal comes back through the delegate methods.
 * The screen holds its delegate weakly, so the caller must keep the coordinator alive for a press
 * to have an effect.
 */
#include "tvOS/Screens/LoginUplift/JEXLoginUpliftCoordinator.h"

#include "shared/Routing/JEXScreenTypeResolver.h"
#include "tvOS/Application/JEXStaticContentManager.h"

namespace orvio {

namespace {

void upliftLoadBackground(std::function<void(std::vector<ui::Image>)> completion) {
    auto manager = JEXStaticContentManager::make();
    // Capturing the manager keeps it alive for as long as the callback is held.
    manager->upliftBackgroundImage([manager, completion](std::vector<StaticImage> images) {
        std::vector<ui::Image> decoded;
        for (const auto& image : images) {
            // Pictures that fail to decode are dropped, so the first one that decodes becomes the
            // background.
            if (auto picture = ui::Image::fromData(image.bytes)) decoded.push_back(*picture);
        }
        completion(std::move(decoded));
    });
}

}  // namespace

std::shared_ptr<JEXLoginUpliftCoordinator> JEXLoginUpliftCoordinator::make(const JEXScreenType& screenType,
                                                                           BackgroundLoader loadBackground) {
    if (!screenType.is<JEXScreenType::LoginUplift>()) return nullptr;
    auto coordinator = std::make_shared<JEXLoginUpliftCoordinator>(screenType, std::move(loadBackground));
    // Done here and not in the constructor, because a shared_ptr to the coordinator exists only
    // once make_shared has returned.
    coordinator->vc_->setDelegate(std::static_pointer_cast<JEXLoginUpliftViewControllerDelegate>(coordinator));
    return coordinator;
}

JEXLoginUpliftCoordinator::JEXLoginUpliftCoordinator(JEXScreenType screenType, BackgroundLoader loadBackground)
    : JEXScreenCoordinator(std::move(screenType)),
      loadBackground_(loadBackground ? std::move(loadBackground) : BackgroundLoader(upliftLoadBackground)),
      vc_(ui::make<JEXLoginUpliftViewController>()) {}

void JEXLoginUpliftCoordinator::start() {
    std::weak_ptr<JEXLoginUpliftCoordinator> weak =
        std::static_pointer_cast<JEXLoginUpliftCoordinator>(shared_from_this());
    loadBackground_([weak](std::vector<ui::Image> images) {
        auto me = weak.lock();
        if (!me) return;
        me->vc_->setBackgroundImage(images.empty() ? std::nullopt : std::optional<ui::Image>(images.front()));
    });
}

void JEXLoginUpliftCoordinator::didTapLinkAccountButton() {
    performStandardNavigationRouting(toLink(JEXScreenType(JEXScreenType::LinkAccount{})), true,
                                     JEXRoutingPresentType::navPush());
}

void JEXLoginUpliftCoordinator::didDismissViewController(ui::ViewController&) {
    requestDismissalFromDelegate();
}

}  // namespace orvio
