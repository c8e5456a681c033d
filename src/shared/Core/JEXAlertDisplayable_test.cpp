// Alerts: presenter, buttons, the error formats, the delayed announcement; the localised strings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "shared/Core/JEXAlertDisplayable.h"
#include "shared/LocalizableStrings/LocalizedString.h"
#include "shared/Testing/AppTest.h"
#include "testing/TempDir.h"
#include "ui/toolkit/TestSeams.h"
#include "ui/toolkit/UiTestSupport.h"

namespace orvio {
namespace {

// The mix-in has no pure virtual functions, so adopting it is enough to call its members.
struct Coordinator : JEXAlertDisplayable {};

// Stores the text under the localized description key, which is where the tests expect
// localizedDescription() to find it.
foundation::Error describedError(std::string domain, std::int64_t code, std::string description) {
    foundation::UserInfo info;
    info.emplace(std::string(foundation::kLocalizedDescriptionKey), foundation::UserInfoValue{std::move(description)});
    return foundation::Error(std::move(domain), code, std::move(info));
}

// Gives each test a fresh root controller in the window, so an alert shown without an explicit
// presenter lands on `root`.
class AlertTest : public ui::test::UiTest {
protected:
    void SetUp() override {
        ui::test::UiTest::SetUp();
        root = ui::make<ui::ViewController>();
        h().setRoot(root);
        // Starts from an empty log, so the size checks count only announcements of the running
        // test.
        ui::testing::clearAccessibilityLog();
    }
    // Null when `root` presents nothing and also when it presents another type, so a non-null
    // result proves the alert's class too.
    std::shared_ptr<UIAlertControllerA11Y> presented() const {
        return std::dynamic_pointer_cast<UIAlertControllerA11Y>(root->presentedViewController());
    }
    std::shared_ptr<ui::ViewController> root;
    Coordinator coordinator;
};

// Passes no presenter, which sends the call through the key window lookup. Nothing covers the
// root, so the root is found.
TEST_F(AlertTest, WithoutActionsOneOKButtonOnTheRootController) {
    int completions = 0;
    // An empty optional means no error, hence EXPECT_FALSE for a shown alert.
    EXPECT_FALSE(coordinator.displayAlertMessage("Title", "Message", nullptr, std::nullopt, [&] { ++completions; }));
    h().settle();
    auto alert = presented();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Title");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    EXPECT_EQ(alert->actions()[0]->style(), ui::AlertAction::Style::cancel);
    EXPECT_EQ(completions, 1);

    // Read two seconds after the alert loads, queued behind current speech.
    h().advance(1.9);
    // The two checks bracket the delay: nothing is logged after 1.9 seconds, and the entry is
    // there after 1.9 + 0.2 = 2.1 seconds.
    EXPECT_TRUE(ui::testing::accessibilityLog().empty());
    h().advance(0.2);
    const auto log = ui::testing::accessibilityLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text(), "Message");
    EXPECT_TRUE(log[0].queued());
}

// Names `root` as the presenter, so the lookup is not involved here.
TEST_F(AlertTest, GivenActionsReplaceOK) {
    auto yes = ui::AlertAction::make("Yes");
    auto no = ui::AlertAction::make("No", ui::AlertAction::Style::cancel);
    EXPECT_FALSE(coordinator.displayAlertMessage(std::nullopt, std::nullopt, root, std::vector{yes, no}));
    h().settle();
    ASSERT_TRUE(presented());
    // Compares pointers, so the alert must hold the same two action objects in the same order,
    // with no "OK" added.
    EXPECT_EQ(presented()->actions(), (std::vector{yes, no}));
    h().advance(2.0);
    ASSERT_EQ(ui::testing::accessibilityLog().size(), 1u);
    EXPECT_EQ(ui::testing::accessibilityLog()[0].text(), "") << "an alert without a message announces empty text";
}

// Shows three alerts in turn: a sheet with anchors, a sheet without them and a plain alert.
TEST_F(AlertTest, AnActionSheetPointsAtItsAnchorsAndAnAlertHasNone) {
    auto source = ui::make<ui::View>();
    root->view()->addSubview(source);
    auto item = ui::make<ui::BarButtonItem>("Share");
    EXPECT_FALSE(coordinator.displayAlertMessage("Share", std::nullopt, nullptr, std::nullopt, {},
                                                 {source, item, ui::AlertController::Style::actionSheet}));
    h().settle();
    ASSERT_TRUE(presented());
    EXPECT_EQ(presented()->preferredStyle(), ui::AlertController::Style::actionSheet);
    const auto popover = presented()->popoverPresentationController();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->sourceView(), source);
    EXPECT_EQ(popover->barButtonItem(), item);
    // Closes the first sheet through its only button. While it stayed up, presented() would keep
    // returning it and the next checks would look at the wrong alert.
    presented()->choose(presented()->actions()[0]);
    h().settle();

    // Absent anchors are set as absent; the centred alert has no popover at all.
    EXPECT_FALSE(coordinator.displayAlertMessage("Sheet", std::nullopt, nullptr, std::nullopt, {},
                                                 {nullptr, nullptr, ui::AlertController::Style::actionSheet}));
    h().settle();
    ASSERT_TRUE(presented() && presented()->popoverPresentationController());
    EXPECT_EQ(presented()->popoverPresentationController()->sourceView(), nullptr);
    EXPECT_EQ(presented()->popoverPresentationController()->barButtonItem(), nullptr);
    presented()->choose(presented()->actions()[0]);
    h().settle();
    // Passes anchors but leaves the style at its default, alert, to show that the anchors alone do
    // not create a popover.
    EXPECT_FALSE(coordinator.displayAlertMessage("Alert", std::nullopt, nullptr, std::nullopt, {}, {source, item}));
    h().settle();
    ASSERT_TRUE(presented());
    EXPECT_EQ(presented()->popoverPresentationController(), nullptr);
}

TEST_F(AlertTest, ErrorFormats) {
    // One row: the error and the optional preferred title go in, the title and message expected on
    // the alert come out. No row passes a preferred message.
    struct Case {
        foundation::Error error;
        std::optional<std::string> preferredTitle;
        std::string title;
        std::string message;
    };
    // The first two rows share the code but not the domain, so they show that the code alone
    // selects the network texts. The second also shows that a preferred title leaves the message
    // alone. The third falls back to "Error" and the error's description.
    const std::vector<Case> cases{
        {describedError("NSURLErrorDomain", -1009, "offline"), std::nullopt, "Network unavailable",
         "Please check your internet connection and try again."},
        {describedError("Other", -1009, "offline"), "Oops", "Oops",
         "Please check your internet connection and try again."},
        {describedError("Other", 5, "Something broke."), std::nullopt, "Error", "Something broke."},
    };
    for (const Case& c : cases) {
        coordinator.displayErrorMessage(c.error, c.preferredTitle);
        h().settle();
        auto alert = presented();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), c.title);
        EXPECT_EQ(alert->message(), c.message);
        // Clears the alert before the next row, so that each row is presented on the root and
        // presented() does not return the previous alert.
        root->dismiss(false);
        h().settle();
    }
}

// Installs no root controller, unlike AlertTest, so the presenter lookup must come back empty.
class AlertWithoutWindow : public testing_support::MainLoopTest {};

TEST_F(AlertWithoutWindow, NothingToPresentOn) {
    // Has to exist before the call, so that it collects the line printed during it.
    foundation::console::Capture console;
    Coordinator coordinator;
    EXPECT_EQ(coordinator.displayAlertMessage("T", "M"), JEXAlertDisplayableError::noPresentingViewControllerFound);
    EXPECT_EQ(console.lines(), std::vector<std::string>{"error - tvos no viewcontroller found to present alert vc"});
}

/// An app whose bundle has two strings.
class LocalizedStringTest : public testing::AppTest {
protected:
    // The files are written in the constructor, which googletest runs before SetUp(), so the
    // bundle is in place by then.
    LocalizedStringTest() {
        std::filesystem::create_directories(dir.path() / "strings/en.lproj");
        // The stream is a temporary that closes at the end of this statement, so the strings are
        // on disk before the bundle is opened.
        std::ofstream(dir.path() / "strings/en.lproj/Localizable.strings")
            << "\"greeting\" = \"Hello %@, %@ new\";\n\"order\" = \"%2$@ before %1$@ at 100%%\";\n";
        bundle = foundation::Bundle::at(dir.path());
    }
    // As a member it is ready before the constructor body writes into it, and it lasts as long as
    // the test.
    testing_support::TempDir dir;
};

TEST_F(LocalizedStringTest, MissingKeysAnswerThemselvesAndFormatsFill) {
    EXPECT_EQ(localizedString("missing.key"), "missing.key");
    EXPECT_EQ(localizedFormattedString("greeting", {"Sam", "3"}), "Hello Sam, 3 new");
    // Numbered placeholders pick by position: %2$@ takes "b", %1$@ takes "a", and %% becomes a
    // single percent sign.
    EXPECT_EQ(localizedFormattedString("order", {"a", "b"}), "b before a at 100%");
    // The second placeholder becomes empty while the spaces on both sides stay, hence the two
    // spaces before "new".
    EXPECT_EQ(localizedFormattedString("greeting", {"Sam"}), "Hello Sam,  new") << "a missing argument leaves \"\"";
    EXPECT_EQ(std::string(LocalizableKeys::FeaturedCard::playButtonHint), "featuredcard.playButton.hint");
}

}  // namespace
}  // namespace orvio
