/*
 * Each factory method makes a fresh coordinator that owns one JEXPlaceholderViewController. Plain
 * coordinators do nothing in start(), so the default detail text stays; the link and profile ones
 * begin a request there and write its outcome through setDetail and addButton. Their callbacks
 * hold the coordinator weakly, so an answer that arrives after the coordinator has gone is
 * dropped. The labels and the button container are created in viewDidLoad, which is why the
 * controller's mutators ask for view() first.
 */
#include "tvOS/Application/PlaceholderScreens.h"

#include "dispatch/Queue.h"
#include "rx/Cancellable.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace orvio {

namespace {

// Shared left edge and width of three stacked blocks: title from y 160 to 220, detail from 230 to
// 270, button container from 300 to 900. A change to one block's height has to leave the next
// one's start clear.
constexpr double kLeft = 120;
constexpr double kWidth = 1200;

/// A placeholder screen with its coordinator: nothing to load unless a subclass says otherwise.
class PlaceholderCoordinator : public AppScreenCoordinator,
                               public std::enable_shared_from_this<PlaceholderCoordinator> {
public:
    // A channel id is given only for channel tabs; the other screens leave it empty, and
    // channelId() then reports none.
    PlaceholderCoordinator(std::string screenName, std::optional<std::string> channelId = std::nullopt)
        : controller_(ui::make<JEXPlaceholderViewController>(std::move(screenName))), channelId_(std::move(channelId)) {
        // The name is read back from the controller because `screenName` was moved from in the
        // initialiser list.
        controller_->setTitle(controller_->screenName());
    }
    std::shared_ptr<ui::ViewController> rootViewController() override { return controller_; }
    void start() override {}
    std::optional<std::string> channelId() const override { return channelId_; }

protected:
    std::shared_ptr<JEXPlaceholderViewController> controller_;
    std::optional<std::string> channelId_;
};

/// The login prompt's stand-in: asks for a link code and shows it; the status poll links the device.
class LinkPlaceholder final : public PlaceholderCoordinator {
public:
    LinkPlaceholder() : PlaceholderCoordinator("Link your TV") {}
    void start() override {
        controller_->setDetail("Asking for a link code...");
        // weak_from_this() comes from the base class, so the pointer has the base type and the
        // callback casts it down. It needs the coordinator to be owned by a shared_ptr, as the
        // factory's make_shared ensures; otherwise lock() would yield null and the answer would be
        // lost.
        std::weak_ptr<PlaceholderCoordinator> weak = weak_from_this();
        JEXLinkAccountManager::shared()->getLinkAccountCode(
            [weak](const devicelink::LinkResult<devicelink::LinkAccountCode>& result) {
                auto self = weak.lock();
                if (!self) return;
                // The static_cast holds because this lambda is created only in
                // LinkPlaceholder::start(), so the object locked here is a LinkPlaceholder.
                auto* me = static_cast<LinkPlaceholder*>(self.get());
                if (result) {
                    me->controller_->setDetail("Code " + result->code + " - enter it at " + result->url);
                } else {
                    me->controller_->setDetail("No link code: " + result.error().localizedDescription());
                }
            });
    }
};

/// The profile list's stand-in: the account's profiles as buttons; selecting one makes it active.
class SubprofilesPlaceholder final : public PlaceholderCoordinator {
public:
    SubprofilesPlaceholder() : PlaceholderCoordinator("Who's watching") {}
    void start() override {
        controller_->setDetail("Loading profiles...");
        std::weak_ptr<PlaceholderCoordinator> weak = weak_from_this();
        // The subscription is kept in a member so that it outlasts start(); calling start() again
        // replaces it.
        subscription_ = SubprofilesManager::shared()
                            ->loadSubprofiles(std::nullopt)
                            .sink(
                                [weak](const SubprofilesManager::Profiles& profiles) {
                                    auto self = weak.lock();
                                    if (!self) return;
                                    static_cast<SubprofilesPlaceholder*>(self.get())->show(profiles);
                                },
                                [weak](const rx::Completion<SubprofilesError>& completion) {
                                    auto self = weak.lock();
                                    // A normal completion is ignored: the text that show() wrote
                                    // for the delivered profiles stays, and only a failure
                                    // overwrites it.
                                    if (!self || !completion.isFailure()) return;
                                    static_cast<SubprofilesPlaceholder*>(self.get())
                                        ->controller_->setDetail("Profiles not loaded: " +
                                                                 completion.error().localizedDescription());
                                });
    }

private:
    void show(const SubprofilesManager::Profiles& profiles) {
        controller_->setDetail(profiles.empty() ? "No profiles" : "Choose a profile");
        // Old buttons go first, so a second delivery replaces the list instead of adding the same
        // profiles below it.
        controller_->clearButtons();
        for (const auto& profile : profiles) {
            // A profile without a display name is labelled with its uid. The action captures the
            // profile by value, since `profiles` is only a reference valid during this call while
            // the button may be pressed much later.
            controller_->addButton(profile.displayName().value_or(profile.uid()),
                                   [profile] { SubprofilesManager::shared()->setActiveSubprofile(profile); });
        }
    }
    rx::Cancellable subscription_;
};

}  // namespace

JEXPlaceholderViewController::JEXPlaceholderViewController(std::string screenName)
    : screenName_(std::move(screenName)) {}

void JEXPlaceholderViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto title = ui::make<ui::Label>();
    title->setText(screenName_);
    title->setFrame({{kLeft, 160}, {kWidth, 60}});
    view()->addSubview(title);
    detail_ = ui::make<ui::Label>();
    // Default text, which a screen keeps until setDetail is called. A start() that sets its own
    // detail triggers this load first and then overwrites the default.
    detail_->setText(std::string(kNotBuiltYet));
    detail_->setFrame({{kLeft, 230}, {kWidth, 40}});
    view()->addSubview(detail_);
    // Buttons get a container of their own so that its subview count equals the number of buttons;
    // addButton derives each position from that count.
    buttons_ = ui::make<ui::View>();
    buttons_->setFrame({{kLeft, 300}, {kWidth, 600}});
    view()->addSubview(buttons_);
}

void JEXPlaceholderViewController::setDetail(std::string text) {
    // `detail_` is null until viewDidLoad has run, so the view is requested before the label is
    // touched. This lets a coordinator set the detail before its screen is shown.
    view();
    detail_->setText(std::move(text));
}

void JEXPlaceholderViewController::addButton(std::string title, std::function<void()> action) {
    view();
    auto button = ui::make<ui::Button>();
    button->setTitle(std::move(title));
    // Rows are 90 apart and 70 high, which leaves a gap of 20: the first button sits at y 0, the
    // second at 90, the third at 180. The count is taken before the new button is added.
    const double y = static_cast<double>(buttons_->subviews().size()) * 90;
    button->setFrame({{0, y}, {400, 70}});
    button->addAction(ui::ControlEvent::primaryActionTriggered, "select",
                      [action = std::move(action)](ui::Control&) { action(); });
    buttons_->addSubview(button);
    // The new button may be the first thing on the screen that can take focus, so the focus system
    // is asked to look again.
    setNeedsFocusUpdate();
}

// Takes the last subview off until none is left, rereading the list on each pass because removal
// changes it. The next addButton then starts again at y 0.
void JEXPlaceholderViewController::clearButtons() {
    view();
    while (!buttons_->subviews().empty()) buttons_->subviews().back()->removeFromSuperview();
}

std::shared_ptr<AppScreenCoordinator> PlaceholderScreens::makeLoginUplift() {
    return std::make_shared<LinkPlaceholder>();
}
// The skip flag is left unnamed and has no effect here: the list appears even for an account with
// a single profile.
std::shared_ptr<AppScreenCoordinator> PlaceholderScreens::makeSubprofiles(bool) {
    return std::make_shared<SubprofilesPlaceholder>();
}
std::shared_ptr<AppScreenCoordinator> PlaceholderScreens::makeHome() {
    return std::make_shared<PlaceholderCoordinator>("Home");
}
std::shared_ptr<AppScreenCoordinator> PlaceholderScreens::makeSearch() {
    return std::make_shared<PlaceholderCoordinator>("Search");
}
std::shared_ptr<AppScreenCoordinator> PlaceholderScreens::makeWatchLive() {
    return std::make_shared<PlaceholderCoordinator>("Watch Live");
}
std::shared_ptr<AppScreenCoordinator> PlaceholderScreens::makeChannelsCategories() {
    return std::make_shared<PlaceholderCoordinator>("Channels & Categories");
}
// The channel's name serves as the title, and its id is kept so that the coordinator can be
// matched to its channel tab.
std::shared_ptr<AppScreenCoordinator> PlaceholderScreens::makeChannel(const ChannelTab& channel) {
    return std::make_shared<PlaceholderCoordinator>(channel.displayName, channel.channelId);
}
std::shared_ptr<AppScreenCoordinator> PlaceholderScreens::makeSettings() {
    return std::make_shared<PlaceholderCoordinator>("Settings");
}

}  // namespace orvio
