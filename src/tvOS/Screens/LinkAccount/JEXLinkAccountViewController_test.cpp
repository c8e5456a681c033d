// The link-your-TV screen and its step and support views through the UI harness: the step states and their spoken
// labels, the screen before and after data arrives, the QR-code picture and spinner, the accessibility order, the
// screen view of each appearance and the pop.
#include "tvOS/Screens/LinkAccount/JEXLinkAccountViewController.h"
#include "tvOS/Screens/LinkAccount/View/JEXRollingImageView.h"

#include <gtest/gtest.h>

#include "analytics/Core/Context/ContextReaders.h"
#include "shared/Core/JEXNavigationController.h"
#include "shared/Testing/AppTest.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/toolkit/Harness.h"

namespace orvio {
namespace {

// Fixture for the screen, its step and support views, and the rolling image view. Screens from
// `makeScreen` report into `events` instead of a real analytics pipeline, so a test can count and
// compare what was emitted.
class LinkScreenTest : public testing::WithAppManagers<testing::AppTest> {
protected:
    // The base goes first, since the route below is added to its `fake` session. The harness
    // exists before any test body makes a view.
    void SetUp() override {
        WithAppManagers::SetUp();
        harness.emplace();
        // The re-consent check of each appearance asks for the link status.
        fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/status"); },
                    Answer::json(404, R"({"message":"device not linked"})"));
    }
    // Reverse order of SetUp: the harness, and with it the root screen it shows, goes while the
    // app's managers still exist.
    void TearDown() override {
        harness.reset();
        WithAppManagers::TearDown();
    }
    // The screen gets no config and an emitter that captures this fixture, so it must not emit
    // after the fixture is gone.
    std::shared_ptr<JEXLinkAccountViewController> makeScreen() {
        return ui::make<JEXLinkAccountViewController>(
            nullptr, analytics::AnalyticsEmitter([this](std::string_view name, const analytics::ContextDict& c) {
                // Only the name and the "URI" entry are kept; an event without a URI is recorded
                // with an empty string rather than dropped.
                events.emplace_back(std::string(name), analytics::readers::text(c, "URI").value_or(""));
            }));
    }

    // Optional so that its lifetime can be set by hand, inside that of the base fixture's SetUp
    // and TearDown.
    std::optional<ui::testing::Harness> harness;
    // Pairs of event name and URI in the order of emission, from all screens a test makes.
    std::vector<std::pair<std::string, std::string>> events;
};

// Collects the controllers it is told about. The pointers do not own anything and serve only for
// comparing identity, so the test must keep the screen alive itself.
class RecordingDismissable : public JEXViewControllerDismissable {
public:
    void didDismissViewController(ui::ViewController& controller) override { dismissed.push_back(&controller); }
    std::vector<ui::ViewController*> dismissed;
};

// Each case starts from a step holding "first", then gets a description and the case's content, so
// it also proves that the initial text is replaced.
TEST_F(LinkScreenTest, StepViewStatesAndSpokenLabels) {
    struct Case {
        const char* name;
        bool loadingIndicator;
        LinkAccountContent content;
        // `lineShown` is about the content label, not about real content: while loading, the label
        // is visible but holds only the blank placeholder that the spinner sits on.
        bool lineShown;
        std::optional<std::string> lineText;
        bool spinning;
        std::string spoken;
    };
    // The spoken label is number, description and content joined by ", ". The content part is the
    // spoken form if there is one, otherwise the visible text. In the loading case it is missing
    // although the label shows five blanks, because `setContent` composes the spoken label before
    // it puts the placeholder in.
    const Case cases[] = {
        {"loading", true, {}, true, "     ", true, "3, Enter your unique code:"},
        {"code with its spoken form",
         true,
         {"K 7 Q 2", "K, 7, Q, 2, unique code expires at 9:05 PM"},
         true,
         "K 7 Q 2",
         false,
         "3, Enter your unique code:, K, 7, Q, 2, unique code expires at 9:05 PM"},
        {"text without a spoken form",
         true,
         {"www.orvio.example/activate", std::nullopt},
         true,
         "www.orvio.example/activate",
         false,
         "3, Enter your unique code:, www.orvio.example/activate"},
        {"no content line", false, {}, false, std::nullopt, false, "3, Enter your unique code:"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto step = ui::make<JEXLinkAccountStepView>("3", "first", k.loadingIndicator);
        EXPECT_EQ(step->contentLabel()->text(), "first");
        EXPECT_EQ(step->accessibilityLabel(), std::nullopt);  // nothing spoken before a description
        step->setDescAttributedString(ui::AttributedString("Enter your unique code:"));
        step->setContent(k.content);
        EXPECT_EQ(!step->contentLabel()->isHidden(), k.lineShown);
        // The text of a hidden line is of no interest, so the last case skips this check.
        if (k.lineShown) {
            EXPECT_EQ(step->contentLabel()->text(), k.lineText);
        }
        EXPECT_EQ(step->spinner()->isAnimating(), k.spinning);
        EXPECT_EQ(step->accessibilityLabel(), k.spoken);
        EXPECT_TRUE(step->isAccessibilityElement());
        EXPECT_EQ(step->accessibilityTraits(), ui::AccessibilityTraits::staticText);
        // The step is read as one element; if the inner label were one too, the content could be
        // read a second time.
        EXPECT_FALSE(step->contentLabel()->isAccessibilityElement());
    }
    // A description assigned while loading reads the placeholder as the content.
    auto loading = ui::make<JEXLinkAccountStepView>("1", std::nullopt);
    loading->setDescAttributedString(ui::AttributedString("Scan the QR code OR visit the website:"));
    // Six blanks follow the last comma: one from the ", " separator and five from the placeholder.
    // Here no `setContent` comes after the description, so the label is composed from what the
    // content label holds at that moment.
    EXPECT_EQ(loading->accessibilityLabel(), "1, Scan the QR code OR visit the website:,      ");
    // Back to no content: the indicator turns again.
    auto step = ui::make<JEXLinkAccountStepView>("1", std::nullopt);
    step->setContent({"A B", std::nullopt});
    EXPECT_FALSE(step->spinner()->isAnimating());
    step->setContent({});
    EXPECT_TRUE(step->spinner()->isAnimating());
    EXPECT_EQ(step->contentLabel()->text(), JEXLinkAccountStepView::kLoadingPlaceholder);
}

// The two texts are joined without a separator, so the blank between them is the one that ends the
// title.
TEST_F(LinkScreenTest, SupportViewReadsAsTitleThenLink) {
    auto support = ui::make<JEXSupportInfoView>("For support on linking your TV visit: ", "www.orvio.example/link-tv");
    EXPECT_EQ(support->accessibilityLabel(), "For support on linking your TV visit: www.orvio.example/link-tv");
    EXPECT_EQ(support->accessibilityTraits(), ui::AccessibilityTraits::staticText);
    EXPECT_FALSE(support->leftLabel()->isAccessibilityElement());
}

// Checks the layout with no data first, then the arrival of address and code, then a cleared code.
TEST_F(LinkScreenTest, BeforeTheFirstCodeStepsOneAndThreeTurnAndTheAddressStaysWhenTheCodeIsCleared) {
    auto screen = makeScreen();
    harness->setRoot(screen);
    // Placed at their leading edge only, the steps and the support line take the size of their texts: the column
    // of steps is as wide as its widest step, each at least as tall as its ring.
    const auto before = harness->describe();
    EXPECT_NE(before.find("\"Enter your unique code:\""), std::string::npos) << before;
    double widest = 0;
    for (const auto& step : {screen->step1View(), screen->step2View(), screen->step3View()}) {
        const auto description = step->descriptionLabel();
        // 212 in window coordinates: the steps begin at 106, the ring takes 76 and the gap after
        // it 30.
        EXPECT_EQ(description->frameInWindow().minX(), 106 + 76 + 30);
        EXPECT_GE(description->frame().size.width, description->intrinsicContentSize().width);
        widest = std::max(widest, description->intrinsicContentSize().width);
        EXPECT_NEAR(step->stepLabel()->frame().size.height, 76, 1e-9);
        EXPECT_GE(step->frame().size.height, 76 - 1e-9);
    }
    // Step 1 is as wide as the widest of the three descriptions, whichever step has it: 106 for
    // ring and gap plus that width. This holds as long as no content line is wider than the
    // descriptions.
    EXPECT_DOUBLE_EQ(screen->step1View()->frame().size.width, 76 + 30 + widest);
    const auto support = screen->supportInfoView();
    EXPECT_EQ(support->leftLabel()->frameInWindow().minX(), 106);
    EXPECT_DOUBLE_EQ(support->leftLabel()->frame().size.width, support->leftLabel()->intrinsicContentSize().width);
    EXPECT_DOUBLE_EQ(support->rightLabel()->frame().minX(), support->leftLabel()->frame().maxX() + 4);
    EXPECT_TRUE(screen->step1View()->spinner()->isAnimating());
    EXPECT_TRUE(screen->step3View()->spinner()->isAnimating());
    // Step 2 has neither content nor an indicator, so its content line stays hidden instead of
    // showing a spinner.
    EXPECT_TRUE(screen->step2View()->contentLabel()->isHidden());
    EXPECT_TRUE(screen->spinner()->isAnimating());  // the QR-code picture is not there yet

    // Address and code have separate setters and go to different steps: the address to step 1, the
    // code to step 3.
    screen->setActivateURLString("www.orvio.example/activate");
    screen->setLinkAccountCode({"K 7 Q 2", "K, 7, Q, 2, unique code expires at 9:05 PM"});
    harness->settle();
    const auto text = harness->describe();
    EXPECT_NE(text.find("\"K 7 Q 2\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"www.orvio.example/activate\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Watch\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"for free.\""), std::string::npos) << text;
    EXPECT_EQ(screen->step1View()->accessibilityLabel(),
              "1, Scan the QR code OR visit the website:, www.orvio.example/activate");
    // The line break of the visible description is carried into the spoken label unchanged.
    EXPECT_EQ(screen->step2View()->accessibilityLabel(),
              "2, Follow the instructions to log in or sign up for an\nJEX account.");

    // An empty content stands for a code being fetched again. Only step 3 goes back to loading;
    // step 1 must keep the address, which is still valid to read.
    screen->setLinkAccountCode({});
    EXPECT_TRUE(screen->step3View()->spinner()->isAnimating());
    EXPECT_EQ(screen->step1View()->content().text, "www.orvio.example/activate");
}

// Covers three ways to assign: a picture before the view has loaded, no picture after loading, and
// no picture before loading.
TEST_F(LinkScreenTest, TheQRCodePictureKeepsItsProportionsAndStopsTheSpinner) {
    auto before = makeScreen();
    before->setTutorialImage(ui::Image::withSize({600, 600}));
    harness->setRoot(before);
    before->view()->layoutIfNeeded();
    before->view()->layoutIfNeeded();
    EXPECT_FALSE(before->spinner()->isAnimating());
    const auto frame = before->tutorialFallbackImageView()->frame();
    // The height is 1080 - 164 = 916. The picture is square, so the width must be 916 too, and the
    // right edge lies at 1920 - 60 = 1860. The picture's own 600 points matter only as a ratio.
    EXPECT_DOUBLE_EQ(frame.size.height, 1080 - 164);
    EXPECT_DOUBLE_EQ(frame.size.width, frame.size.height);
    EXPECT_DOUBLE_EQ(frame.origin.x + frame.size.width, 1920 - 60);

    auto none = makeScreen();
    harness->setRoot(none);
    EXPECT_TRUE(none->spinner()->isAnimating());
    // Assigning "no picture" is an answer as well: the wait is over and the spinner stops, with
    // the image view left empty.
    none->setTutorialImage(std::nullopt);
    EXPECT_FALSE(none->spinner()->isAnimating());
    EXPECT_FALSE(none->tutorialFallbackImageView()->image().has_value());

    // The same answer given before loading must not be lost. An empty optional looks the same
    // whether it was assigned or never touched, so the screen has to remember the assignment
    // itself.
    auto noneBeforeLoad = makeScreen();
    noneBeforeLoad->setTutorialImage(std::nullopt);
    harness->setRoot(noneBeforeLoad);
    EXPECT_FALSE(noneBeforeLoad->spinner()->isAnimating());
}

// The order is heading, scanning hint, steps 1 to 3, support line, notice. The heading is one
// element although it is made of several views.
TEST_F(LinkScreenTest, AccessibilityOrderAndSpokenSupportAddress) {
    auto screen = makeScreen();
    harness->setRoot(screen);
    const auto& elements = screen->view()->accessibilityElements();
    ASSERT_TRUE(elements.has_value());
    std::vector<std::string> labels;
    for (const auto& e : *elements) labels.push_back(e->accessibilityLabel().value_or("<none>"));
    // Must stop the test on failure, since the lines below index up to 6.
    ASSERT_EQ(labels.size(), 7u);
    EXPECT_EQ(labels[0], "Watch JEX Orvio for free");
    EXPECT_EQ(labels[1], "Launch your mobile phone's camera and point it towards the TV to scan the below QR code");
    EXPECT_EQ(labels[2].substr(0, 3), "1, ");
    // Dots and the slash are spelled out for speech, while the hyphen in "link-tv" stays as it is.
    EXPECT_EQ(labels[5], "For support on linking your TV visit: www dot orvio dot example forward slash link-tv");
    EXPECT_EQ(labels[6],
              "JEX Orvio is a free service. We will never ask for any payment details, including your credit card");
}

// Pushes the screen over a plain root controller, so that the pop has something to return to.
TEST_F(LinkScreenTest, EachAppearanceEmitsOneScreenViewAndAPopTellsTheDelegateOnce) {
    auto root = ui::make<ui::ViewController>();
    auto nav = ui::make<JEXNavigationController>(root);
    harness->setRoot(nav);
    auto screen = makeScreen();
    // The screen holds its delegate weakly, so this local pointer is what keeps it alive until the
    // pop.
    auto delegate = std::make_shared<RecordingDismissable>();
    screen->setDelegate(delegate);
    nav->pushViewController(screen, false);
    harness->settle();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (std::pair<std::string, std::string>{"Screen.Viewed", "app://screen/linkyourtv"}));
    EXPECT_EQ(screen->canonicalUrl(), "https://www.orvio.example/link-your-tv");
    EXPECT_EQ(screen->gTitle(), "Link your TV");

    nav->popViewController(false);
    harness->settle();
    ASSERT_EQ(delegate->dismissed.size(), 1u);
    // Compared by address: `screen` still owns the controller after the pop, so the recorded
    // pointer is valid.
    EXPECT_EQ(delegate->dismissed[0], screen.get());
}

}  // namespace
}  // namespace orvio

namespace orvio {
namespace {

// Fewer than two pictures leave nothing to turn to: the view stays still, empty or with its single
// picture.
TEST_F(LinkScreenTest, TheRollingImageViewTurnsThroughItsPicturesEveryInterval) {
    const auto a = ui::Image::withSize({1, 1});
    const auto b = ui::Image::withSize({2, 2});
    const auto c = ui::Image::withSize({3, 3});
    auto none = ui::make<JEXRollingImageView>(std::vector<ui::Image>{});
    auto one = ui::make<JEXRollingImageView>(std::vector<ui::Image>{a});
    EXPECT_FALSE(none->image().has_value());
    EXPECT_FALSE(none->isRotating());
    EXPECT_FALSE(one->isRotating());
    EXPECT_EQ(one->image()->size().width, 1);

    // Each picture has its own width, so the list of widths tells which one is shown. Four steps
    // of 20 seconds over three pictures give 1, 2, 3, then the wrap to 1, and 2 again.
    auto three = ui::make<JEXRollingImageView>(std::vector<ui::Image>{a, b, c}, 20.0, 2.5);
    std::vector<double> widths{three->image()->size().width};
    for (int i = 0; i < 4; ++i) {
        advance(20.0);
        harness->settle();
        widths.push_back(three->image()->size().width);
    }
    EXPECT_EQ(widths, (std::vector<double>{1, 2, 3, 1, 2}));

    // Destroyed while its timer is scheduled: no later tick reaches it.
    std::weak_ptr<JEXRollingImageView> weak = three;
    three.reset();
    // `three` was the last owner, so this also shows that the scheduled timer does not keep the
    // view alive.
    EXPECT_TRUE(weak.expired());
    advance(40.0);
}

}  // namespace
}  // namespace orvio
