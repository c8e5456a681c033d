#pragma once
// The application: its delegate, the launch and activation sequence with the matching notifications on the
// default centre, the key window, outbound URL opening (recorded) and the end of the responder chain, where the
// default press behaviours live: arrows move focus; menu ends editing on an open keyboard, else pops a navigation
// stack of two or more, else dismisses the front-most presented controller, else sends the application to the
// background (recorded).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/URL.h"
#include "ui/toolkit/Responder.h"

namespace ui {

class Application;
class Window;

struct LaunchOptions {
    std::optional<foundation::URL> url;
    std::optional<std::string> sourceApplication;
};

struct OpenURLOptions {
    std::optional<std::string> sourceApplication;
};

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(Application&, const LaunchOptions&) { return true; }
    virtual void didBecomeActive(Application&) {}
    virtual void willResignActive(Application&) {}
    virtual bool openURL(Application&, const foundation::URL&, const OpenURLOptions&) { return false; }
    virtual void didReceiveMemoryWarning(Application&) {}
    virtual void didEnterBackground(Application&) {}
    virtual void willEnterForeground(Application&) {}
};

/// What drives the main loop once the application has launched: the plain loop, or a terminal (TerminalHost.h).
class ApplicationHost {
public:
    virtual ~ApplicationHost() = default;
    /// Called before launch (a host may install its clock here).
    virtual void prepare() {}
    /// Runs until the application ends; answers the exit status.
    virtual int run(Application& application) = 0;
};

class Application : public Responder {
public:
    static constexpr const char* kDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
    static constexpr const char* kDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
    static constexpr const char* kWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
    static constexpr const char* kDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
    static constexpr const char* kWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
    static constexpr const char* kDidReceiveMemoryWarningNotification =
        "UIApplicationDidReceiveMemoryWarningNotification";

    enum class State { inactive, active, background };

    static Application& shared();
    static std::shared_ptr<Application> sharedPointer();

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

    /// Starts: the host prepares, then the host runs the loop (the plain main loop when `host` is null), whose
    /// first turn launches (delegate, notification) and activates. Answers the exit status.
    int run(std::shared_ptr<ApplicationDelegate> delegate, LaunchOptions options = {}, ApplicationHost* host = nullptr);
    /// Launch then activation, without running a loop (tests and hosts).
    bool launch(const LaunchOptions& options = {});
    /// Asks the running loop to end.
    void terminate();

    State state() const { return state_; }
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    void receiveMemoryWarning();
    /// The system opening a URL in the app (asks the delegate).
    bool openURLFromSystem(const foundation::URL& url, const OpenURLOptions& options = {});

    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    void setKeyWindow(const std::shared_ptr<Window>& window) { keyWindow_ = window; }

    /// Outbound: opens a URL in another app (recorded); the completion runs in the next turn with true.
    void open(const foundation::URL& url, std::function<void(bool)> completion = {});
    const std::vector<std::string>& openedURLs() const { return opened_; }
    /// How many times menu at the end of the chain sent the application to the background.
    int backgroundRequests() const { return backgroundRequests_; }
    /// Forgets the recorded state (tests).
    void resetForTesting();

    void pressesEnded(const Press& press) override;

    Application() = default;

private:
    std::shared_ptr<ApplicationDelegate> delegate_;
    State state_ = State::inactive;
    std::weak_ptr<Window> keyWindow_;
    std::vector<std::string> opened_;
    int backgroundRequests_ = 0;
};

}  // namespace ui
