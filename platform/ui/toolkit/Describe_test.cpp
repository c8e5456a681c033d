/*
 * Checks the text that describe() gives for a window: which views appear, how they are nested, and
 * which marks show focus and control state. Each test builds a controller with its views, installs
 * it as root through the h() harness and compares the result with a literal tree. The first test
 * covers plain, focused, disabled, hidden and off-screen views and then asks for frames; the
 * second puts an alert over the root.
 */
#include <gtest/gtest.h>

#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/LayoutCheck.h"
#include "ui/toolkit/OffScreen.h"
#include "ui/toolkit/UiTestSupport.h"

namespace ui {
namespace {

using test::UiTest;

// A control with a type name of its own, so the focused line can be told apart from the buttons
// around it.
class Card : public Control {
public:
    using Control::Control;
    std::string typeName() const override { return "Card"; }
};

// The returned name differs from the C++ class name on purpose of the check: the tree prints what
// typeName() answers.
class DescribedScreen : public ViewController {
public:
    std::string typeName() const override { return "HomeViewController"; }
};

class DescribeTest : public UiTest {};

TEST_F(DescribeTest, PrintsTheVisibleTreeWithControllersFocusAndStates) {
    auto root = make<DescribedScreen>();
    auto& v = *root->view();
    auto title = make<Label>();
    title->setText(std::string("Home"));
    title->setAccessibilityIdentifier("title");
    title->setFrame({{80, 60}, {400, 50}});
    v.addSubview(title);
    auto play = make<Button>();
    play->setTitle(std::string("Play"));
    // With a title for the selected state set too, the tree must show "Playing", the title now in
    // effect, and not "Play".
    play->setTitle(std::string("Playing"), ControlState::selected);
    play->setSelected(true);
    play->setFrame({{80, 200}, {200, 80}});
    v.addSubview(play);
    auto card = make<Card>(Rect{{400, 200}, {300, 200}});
    card->setAccessibilityLabel(std::string("Episode 1"));
    v.addSubview(card);
    // The poster gets no frame here; the framed output below expects 300 by 200, the size of its
    // image.
    auto poster = make<ImageView>(std::optional<Image>(Image::withSize({300, 200}).withName("poster")));
    card->addSubview(poster);
    auto disabled = make<Button>();
    disabled->setTitle(std::string("Buy"));
    disabled->setEnabled(false);
    disabled->setFrame({{800, 200}, {100, 80}});
    v.addSubview(disabled);
    auto spinner = make<ActivityIndicatorView>();
    spinner->setFrame({{900, 500}, {64, 64}});
    spinner->startAnimating();
    v.addSubview(spinner);
    auto hidden = make<Label>();
    hidden->setText(std::string("secret"));
    hidden->setHidden(true);
    v.addSubview(hidden);
    auto faded = make<View>(Rect{{0, 0}, {10, 10}});
    faded->setAlpha(0);
    // The label inside has no alpha of its own set, so its absence from the output shows that a
    // transparent view takes its subtree with it.
    faded->addSubview(make<Label>());
    v.addSubview(faded);
    auto offscreen = make<Label>();
    offscreen->setText(std::string("far away"));
    offscreen->setFrame({{2000, 0}, {100, 40}});
    setIntentionallyOffScreen(*offscreen, true);  // left out of the description, and no fault of the layout
    v.addSubview(offscreen);
    h().setRoot(root);
    // Focus comes after setRoot, since a focus system turns down a view that is not in its window.
    h().focus(card);

    // The star follows the indentation of the focused line and does not shift its children: Card
    // is indented by four, its poster by six.
    EXPECT_EQ(h().describe(),
              "Window\n"
              "  @HomeViewController\n"
              "  View\n"
              "    Label #title \"Home\"\n"
              "    Button \"Playing\" [selected]\n"
              "    * Card label=\"Episode 1\"\n"
              "      ImageView image=poster\n"
              "    Button \"Buy\" [disabled]\n"
              "    ActivityIndicatorView [animating]\n");

    DescribeOptions withFrames;
    withFrames.frames = true;
    const std::string framed = h().describe(withFrames);
    // Frames are in window coordinates: the poster sits at the card's origin, so it prints 400,200
    // and not 0,0.
    EXPECT_NE(framed.find("      ImageView image=poster (400,200,300,200)\n"), std::string::npos) << framed;
    EXPECT_NE(framed.find("Window (0,0,1920,1080)\n"), std::string::npos);
}

TEST_F(DescribeTest, PresentedControllersFollowTheRootTreeAndAnAlertIsOneLine) {
    auto root = make<DescribedScreen>();
    auto label = make<Label>();
    label->setText(std::string("Behind"));
    label->setFrame({{0, 0}, {100, 40}});
    root->view()->addSubview(label);
    h().setRoot(root);
    auto alert = make<AlertController>(std::string("No connection"), std::string("Try again later."));
    alert->addAction(AlertAction::make("OK"));
    alert->addAction(AlertAction::make("Cancel", AlertAction::Style::cancel));
    root->present(alert, true);
    // The alert is presented animated, so the harness settles before the tree is read.
    h().settle();
    EXPECT_EQ(h().describe(),
              "Window\n"
              "  @HomeViewController\n"
              "  View\n"
              "    Label \"Behind\"\n"
              "  @AlertController\n"
              "  * Alert \"No connection\" \"Try again later.\" [OK] [Cancel]\n");
}

}  // namespace
}  // namespace ui
