/*
 * Checks what the application's delegate and its notification observers see, and in what order.
 * Both append to one log, so a single list comparison proves the order between them as well as
 * within each. The second test follows an outbound URL from its immediate record to its later
 * completion, then checks the focused item.
 */
#include <gtest/gtest.h>

#include "foundation/NotificationCenter.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/UiTestSupport.h"

namespace ui {
namespace {

using test::Events;
using test::UiTest;

class RecordingDelegate : public ApplicationDelegate {
public:
    explicit RecordingDelegate(std::shared_ptr<Events> log) : log_(std::move(log)) {}
    bool didFinishLaunching(Application&, const LaunchOptions& options) override {
        // A launch without a URL logs "launch -", so it still leaves an entry to compare.
        log_->push_back("launch " + (options.url ? options.url->absoluteString() : std::string("-")));
        return true;
    }
    void didBecomeActive(Application&) override { log_->push_back("active"); }
    void willResignActive(Application&) override { log_->push_back("resign"); }
    void didEnterBackground(Application&) override { log_->push_back("background"); }
    void willEnterForeground(Application&) override { log_->push_back("foreground"); }
    void didReceiveMemoryWarning(Application&) override { log_->push_back("memory"); }
    bool openURL(Application&, const foundation::URL& url, const OpenURLOptions& o) override {
        log_->push_back("open " + url.absoluteString() + " from " + o.sourceApplication.value_or("?"));
        return true;
    }

private:
    std::shared_ptr<Events> log_;
};

class ApplicationTest : public UiTest {
protected:
    // The application is shared between tests, so its recorded state is cleared here, before the
    // base fixture tears down.
    void TearDown() override {
        Application::shared().resetForTesting();
        UiTest::TearDown();
    }
};

TEST_F(ApplicationTest, LaunchActivationAndTheLifeCyclePostTheirNotificationsAfterTheDelegate) {
    auto log = std::make_shared<Events>();
    auto center = foundation::NotificationCenter::make();
    // The override comes before the launch because the application posts on the default centre,
    // while the observers below listen on this one.
    auto scope = foundation::NotificationCenter::overrideDefaultForTest(center);
    std::vector<foundation::NotificationObserver> observers;
    // Each observer captures its name by value; the pointer stays valid because it refers to a
    // string literal.
    for (const char* name :
         {Application::kDidFinishLaunchingNotification, Application::kDidBecomeActiveNotification,
          Application::kWillResignActiveNotification, Application::kDidEnterBackgroundNotification,
          Application::kWillEnterForegroundNotification, Application::kDidReceiveMemoryWarningNotification})
        observers.push_back(
            center->addObserver(name, [log, name](const foundation::Notification&) { log->push_back(name); }));
    auto& app = Application::shared();
    app.setDelegate(std::make_shared<RecordingDelegate>(log));
    LaunchOptions options;
    options.url = foundation::URL::parse("orvio://show/42");
    EXPECT_TRUE(app.launch(options));
    // Leaving makes four entries, resign before background, each followed by its notification;
    // coming back gives foreground, then active again.
    app.enterBackground();
    app.enterForeground();
    app.receiveMemoryWarning();
    EXPECT_TRUE(app.openURLFromSystem(*foundation::URL::parse("orvio://live"), {std::string("com.example.remote")}));
    // Comparing the whole list also catches doubled or stray entries. Opening the URL adds the
    // delegate's line alone.
    EXPECT_EQ(*log,
              (Events{"launch orvio://show/42", Application::kDidFinishLaunchingNotification, "active",
                      Application::kDidBecomeActiveNotification, "resign", Application::kWillResignActiveNotification,
                      "background", Application::kDidEnterBackgroundNotification, "foreground",
                      Application::kWillEnterForegroundNotification, "active",
                      Application::kDidBecomeActiveNotification, "memory",
                      Application::kDidReceiveMemoryWarningNotification, "open orvio://live from com.example.remote"}));
}

TEST_F(ApplicationTest, OutboundURLsAreRecordedAndTheScreenKnowsTheFocusedItem) {
    auto& app = Application::shared();
    bool opened = false;
    app.open(*foundation::URL::parse("https://example.com/help"), [&](bool ok) { opened = ok; });
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"https://example.com/help"}));
    // The URL is recorded at once, but the completion must not run inside open(); settle() lets
    // the later turn happen.
    EXPECT_FALSE(opened);
    h().settle();
    EXPECT_TRUE(opened);

    auto root = make<ViewController>();
    auto button = make<Control>(Rect{{0, 0}, {100, 100}});
    root->view()->addSubview(button);
    h().setRoot(root);
    app.setKeyWindow(h().window());
    EXPECT_EQ(Screen::main().focusedItem(), button);
}

}  // namespace
}  // namespace ui
