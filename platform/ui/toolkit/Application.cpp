/*
 * Takes the application through launch and its active, inactive and background states, and turns
 * remote presses into focus moves, selections and steps back. run queues launch on the main queue,
 * and launch ends by activating. The four state changes set state_ first, then tell the delegate,
 * then post the notification, so both listeners already see the new state. Presses act on the key
 * window, and a menu press that nothing else takes sends the application to the background.
 */
#include "ui/toolkit/Application.h"

#include "dispatch/Queue.h"
#include "dispatch/RunLoop.h"
#include "foundation/NotificationCenter.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/NavigationController.h"
#include "ui/toolkit/TabBarController.h"
#include "ui/toolkit/Window.h"

namespace ui {

namespace {
void postNotification(const char* name) {
    foundation::NotificationCenter::defaultCenter()->post(name);
}
}  // namespace

std::shared_ptr<Application> Application::sharedPointer() {
    // Held by a shared_ptr so that the launch queued by run can share ownership of it.
    static const std::shared_ptr<Application> application = make<Application>();
    return application;
}

Application& Application::shared() {
    return *sharedPointer();
}

int Application::run(std::shared_ptr<ApplicationDelegate> delegate, LaunchOptions options, ApplicationHost* host) {
    detail::requireMainThread("ui::Application::run");
    setDelegate(std::move(delegate));
    // The host prepares before the launch is queued, and so before the delegate hears of it.
    if (host) host->prepare();
    // The loop's first turn launches, then activates.
    dispatch::Queue::main().async([self = sharedPointer(), options] { self->launch(options); });
    // A host drives the loop itself and supplies the result. Without one, the main run loop runs
    // until terminate stops it, and the result is 0.
    if (host) return host->run(*this);
    dispatch::RunLoop::main().run();
    return 0;
}

bool Application::launch(const LaunchOptions& options) {
    detail::requireMainThread("ui::Application::launch");
    detail::installEndOfTurnHooks();
    bool ok = true;
    // The delegate's answer is only passed back to the caller: the notification and the activation
    // follow even when it is false. Without a delegate the answer is true.
    if (delegate_) ok = delegate_->didFinishLaunching(*this, options);
    postNotification(kDidFinishLaunchingNotification);
    becomeActive();
    return ok;
}

void Application::terminate() {
    dispatch::RunLoop::main().stop();
}

void Application::becomeActive() {
    detail::requireMainThread("ui::Application::becomeActive");
    // A repeated call stops here, so the delegate and the observers hear of one activation once.
    if (state_ == State::active) return;
    state_ = State::active;
    if (delegate_) delegate_->didBecomeActive(*this);
    postNotification(kDidBecomeActiveNotification);
}

void Application::resignActive() {
    detail::requireMainThread("ui::Application::resignActive");
    if (state_ != State::active) return;
    state_ = State::inactive;
    if (delegate_) delegate_->willResignActive(*this);
    postNotification(kWillResignActiveNotification);
}

void Application::enterBackground() {
    detail::requireMainThread("ui::Application::enterBackground");
    // An active application passes through inactive on its way, so willResignActive is heard
    // before didEnterBackground. When already in the background this call does nothing and the
    // next check returns.
    resignActive();
    if (state_ == State::background) return;
    state_ = State::background;
    if (delegate_) delegate_->didEnterBackground(*this);
    postNotification(kDidEnterBackgroundNotification);
}

void Application::enterForeground() {
    detail::requireMainThread("ui::Application::enterForeground");
    if (state_ != State::background) return;
    // The state has to leave background before becomeActive below, so that the delegate sees
    // inactive while it is told of the return.
    state_ = State::inactive;
    if (delegate_) delegate_->willEnterForeground(*this);
    postNotification(kWillEnterForegroundNotification);
    becomeActive();
}

void Application::receiveMemoryWarning() {
    detail::requireMainThread("ui::Application::receiveMemoryWarning");
    if (delegate_) delegate_->didReceiveMemoryWarning(*this);
    postNotification(kDidReceiveMemoryWarningNotification);
}

bool Application::openURLFromSystem(const foundation::URL& url, const OpenURLOptions& options) {
    detail::requireMainThread("ui::Application::openURLFromSystem");
    return delegate_ && delegate_->openURL(*this, url, options);
}

void Application::open(const foundation::URL& url, std::function<void(bool)> completion) {
    detail::requireMainThread("ui::Application::open");
    // The address is only recorded, and the completion hears true in a later turn, not inside this
    // call.
    opened_.push_back(url.absoluteString());
    if (completion) dispatch::Queue::main().async([completion = std::move(completion)] { completion(true); });
}

void Application::resetForTesting() {
    opened_.clear();
    backgroundRequests_ = 0;
    // Set directly, so neither the delegate nor observers are told of this change.
    state_ = State::inactive;
    delegate_.reset();
    keyWindow_.reset();
}

// Without a key window every press is dropped. Menu tries its steps from the inside out and stops
// at the first that applies: the visible keyboard, a navigation stack, a presented controller, the
// tab bar, and last the background.
void Application::pressesEnded(const Press& press) {
    auto window = keyWindow();
    if (!window) return;
    switch (press.type) {
        case PressType::upArrow:
            window->focusSystem().moveFocus(FocusHeading::up);
            return;
        case PressType::downArrow:
            window->focusSystem().moveFocus(FocusHeading::down);
            return;
        case PressType::leftArrow:
            window->focusSystem().moveFocus(FocusHeading::left);
            return;
        case PressType::rightArrow:
            window->focusSystem().moveFocus(FocusHeading::right);
            return;
        case PressType::select: {
            if (auto focused = window->focusedView()) focused->performDefaultSelect();
            return;
        }
        case PressType::menu: {
            // If the keyboard is visible but does not take the press, the steps below still get
            // their turn.
            if (Keyboard::shared().isVisible() && Keyboard::shared().handleMenu()) return;
            // The innermost navigation stack of two or more on the focused chain pops (without focus: the one
            // showing in the front-most controller).
            auto front = window->frontMostViewController();
            View* start = window->focusedView().get();
            // viewIfLoaded avoids loading a view just to find where to start; with none, the climb
            // below is skipped.
            if (!start && front) start = front->viewIfLoaded();
            std::shared_ptr<NavigationController> nav;
            // Climbs from the focused view and stops at the first stack that can pop. A stack
            // holding only its root is passed over: with an inner stack of one and an outer stack
            // of three, the outer one pops.
            for (View* v = start; v && !nav; v = v->superviewRaw()) {
                auto candidate = std::dynamic_pointer_cast<NavigationController>(v->owningViewController());
                if (candidate && candidate->viewControllers().size() >= 2) nav = candidate;
            }
            if (!window->focusedView() && front && !nav) {
                // Goes the other way, from the front controller down through the top controllers,
                // and does not stop at the first match, so the deepest stack of two or more wins.
                // It ends at the first controller that is not a navigation controller.
                for (auto c = front; c;) {
                    auto candidate = std::dynamic_pointer_cast<NavigationController>(c);
                    if (candidate && candidate->viewControllers().size() >= 2) nav = candidate;
                    c = candidate ? candidate->topViewController() : nullptr;
                }
            }
            if (nav) {
                nav->popViewController(true);
                return;
            }
            // A front-most controller other than the root is taken as presented over it, so menu
            // closes it.
            if (front && front != window->rootViewController()) {
                front->dismiss(true);
                return;
            }
            // Inside a tab's content, menu takes focus up to the selected tab; from the tab bar it goes on.
            if (auto focused = window->focusedView()) {
                for (View* v = focused->superviewRaw(); v; v = v->superviewRaw()) {
                    auto tabs = std::dynamic_pointer_cast<TabBarController>(v->owningViewController());
                    if (!tabs) continue;
                    auto bar = tabs->tabBar();
                    auto item = tabs->tabItemView(tabs->selectedIndex());
                    // When focus is already in the bar, or the selected tab does not accept it,
                    // the press goes on to the background step. Only the nearest tab bar
                    // controller is tried, hence the break.
                    if (bar && !focused->isDescendant(*bar) && item && window->focusSystem().updateFocus(item)) return;
                    break;
                }
            }
            // Counted on every such press, even if the application is already in the background
            // and enterBackground changes nothing.
            ++backgroundRequests_;
            enterBackground();
            return;
        }
        case PressType::playPause:
            return;
    }
}

}  // namespace ui
