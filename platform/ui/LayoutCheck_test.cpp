/*
 * Checks that the layout check reports real faults in a window, and stays silent on layouts that
 * only look like faults. Tests build views inside a container at a known offset, let layout
 * settle, and compare the findings' kind, path and message. Later tests cover views marked as off
 * screen on purpose, the harness throwing on a faulty describe, and how paths are spelled.
 */
#include "ui/LayoutCheck.h"

#include <gtest/gtest.h>

#include <functional>

#include "ui/ConstraintMaker.h"
#include "ui/Label.h"
#include "ui/Layout.h"
#include "ui/ScrollView.h"
#include "ui/TextModel.h"
#include "ui/TextView.h"
#include "ui/UiTestSupport.h"

namespace ui {
namespace {

using test::UiTest;

class LayoutCheckTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The origin (100,50) is not zero so that messages show window coordinates: a child at
        // (10,10) is reported at (110,60).
        container = make<View>(Rect{{100, 50}, {1000, 800}});
        container->setAccessibilityIdentifier("screen");
        h().window()->addSubview(container);
        h().settle();
    }
    std::vector<LayoutFinding> findings() {
        // Layout has to settle first, since frames made by constraints are not known before.
        // Diagnostics recorded up to then are dropped, so no expected finding can come from an old
        // entry.
        h().settle();
        constraintDiagnostics().clear();
        return layoutFindings(*h().window());
    }
    std::shared_ptr<Label> label(const std::string& text, Rect frame) {
        auto l = make<Label>(frame);
        l->setText(text);
        container->addSubview(l);
        return l;
    }
    std::shared_ptr<View> container;
};

// One faulty layout and the single finding it must give. The path must match whole, while
// inMessage need only occur somewhere in the message.
struct FindingCase {
    const char* name;
    std::function<void(View& container)> build;
    LayoutFinding::Kind kind;
    std::string path;
    std::string inMessage;
};

TEST_F(LayoutCheckTest, EachKindOfFaultIsFoundAndNamedByItsPath) {
    const FindingCase cases[] = {
        {"an equality the solver rejected as conflicting",
         [](View& c) {
             auto v = make<View>();
             c.addSubview(v);
             constraints::make(*v, [](auto& m) {
                 m.left().top().equalToSuperview();
                 m.height().equalTo(50);
                 m.width().equalTo(100);
                 // Conflicts with the width of 100 above. Both are required, and the finding is
                 // expected to name this later one.
                 m.width().equalTo(200);
             });
         },
         LayoutFinding::Kind::rejectedConstraint, "Window/View#screen/View", "\"View.width == 200\""},
        {"a required inequality left unmet",
         [](View& c) {
             auto v = make<View>();
             c.addSubview(v);
             constraints::make(*v, [](auto& m) {
                 m.edges().equalToSuperview();
                 // The edges already fix the width to the container's 1000, so a limit of 300
                 // cannot hold.
                 m.width().lessThanOrEqualTo(300);
             });
         },
         LayoutFinding::Kind::rejectedConstraint, "Window/View#screen/View", "\"View.width <= 300\""},
        {"a label with text and no width",
         [](View& c) {
             // Only the width is zero. The expected position is the frame's origin plus the
             // container's: 10+100 and 10+50.
             auto l = make<Label>(Rect{{10, 10}, {0, 40}});
             l->setText(std::string("Episodes"));
             c.addSubview(l);
         },
         LayoutFinding::Kind::emptyText, "Window/View#screen/Label",
         "text \"Episodes\" laid out 0x40 at (110,60,0,40)"},
        {"a label sized by constraints to no height",
         [](View& c) {
             auto l = make<Label>();
             l->setText(std::string("Live"));
             c.addSubview(l);
             constraints::make(*l, [](auto& m) {
                 m.left().top().equalToSuperview().offset(5);
                 m.width().equalTo(80);
                 // The height comes from a constraint that the solver can satisfy, so the fault is
                 // the text without room and not a rejected constraint.
                 m.height().equalTo(0);
             });
         },
         LayoutFinding::Kind::emptyText, "Window/View#screen/Label", "laid out 80x0"},
        {"a text view with text and no height",
         [](View& c) {
             auto t = make<TextView>(Rect{{0, 0}, {400, 0}});
             t->setText("A long description");
             c.addSubview(t);
         },
         LayoutFinding::Kind::emptyText, "Window/View#screen/TextView", "\"A long description\" laid out 400x0"},
        {"a label short of its own text by less than a point",
         [](View& c) {
             // The width is measured instead of written as a number, so the frame stays exactly
             // 0.4 short whatever the text model's metrics are.
             const double width = TextModel::size("Autoplay", Font::system(20)).width;
             auto l = make<Label>(Rect{{10, 10}, {width - 0.4, 40}});
             l->setFont(Font::system(20));
             l->setText(std::string("Autoplay"));
             c.addSubview(l);
         },
         LayoutFinding::Kind::textCut, "Window/View#screen/Label", "text \"Autoplay\" cut in a frame"},
        {"a label that wraps to more lines than its height holds",
         [](View& c) {
             // The expected message gives two lines as 48 high, so one line takes 24 and this
             // frame holds just the first.
             auto l = make<Label>(Rect{{10, 10}, {100, 24}});
             l->setFont(Font::system(20));
             l->setNumberOfLines(0);
             l->setText(std::string("Anytime, anywhere"));
             c.addSubview(l);
         },
         LayoutFinding::Kind::textCut, "Window/View#screen/Label", "wraps to 2 lines, 48 high, in a frame 24 high"},
        {"a label of two lines given the height of one",
         [](View& c) {
             // A height of 30 holds one line of 24 but not the 48 that two lines need, although
             // the label allows two.
             auto l = make<Label>(Rect{{10, 10}, {100, 30}});
             l->setFont(Font::system(20));
             l->setNumberOfLines(2);
             l->setText(std::string("Eight Great Films to watch"));
             c.addSubview(l);
         },
         LayoutFinding::Kind::textCut, "Window/View#screen/Label", "wraps to 2 lines"},
        {"a view below the bottom of the window",
         [](View& c) {
             // The window's y is 50+1100, which gives the 1150 in the message.
             c.addSubview(make<View>(Rect{{0, 1100}, {1920, 100}}));
         },
         LayoutFinding::Kind::offScreen, "Window/View#screen/View", "off screen at (100,1150,1920,100)"},
        {"an empty view left of the window",
         [](View& c) {
             // Even a view of size 0x0 is reported when its position, -300+100 = -200, lies
             // outside the window.
             c.addSubview(make<View>(Rect{{-300, 10}, {0, 0}}));
         },
         LayoutFinding::Kind::offScreen, "Window/View#screen/View", "off screen at (-200,60,0,0)"},
        {"a view beyond what its scroll view can scroll to",
         [](View& c) {
             auto scroll = make<ScrollView>(Rect{{0, 0}, {1000, 300}});
             // The content ends at x 3000. The first view spans 100 to 200 and can be seen; the
             // second starts at 3100, which no scrolling reaches. Only the second may be reported,
             // hence the index 1 in the path.
             scroll->setContentSize({3000, 300});
             c.addSubview(scroll);
             scroll->addSubview(make<View>(Rect{{100, 0}, {100, 100}}));
             scroll->addSubview(make<View>(Rect{{3100, 0}, {100, 100}}));
         },
         LayoutFinding::Kind::offScreen, "Window/View#screen/ScrollView/View[1]", "what its scroll view can show"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Iterates over a copy, because removing a view changes the list of subviews. The
        // container must be empty again, or an earlier case's fault would be counted in the next
        // one.
        for (const auto& v : std::vector(container->subviews())) v->removeFromSuperview();
        tc.build(*container);
        const auto found = findings();
        // Fatal on a mismatch, since the lines below read the first element. Exactly one finding
        // also shows that a fault is not reported twice under another kind.
        ASSERT_EQ(found.size(), 1u) << formatLayoutFindings(found);
        EXPECT_EQ(found[0].kind, tc.kind);
        EXPECT_EQ(found[0].path, tc.path);
        EXPECT_NE(found[0].message.find(tc.inMessage), std::string::npos) << found[0].message;
        EXPECT_NE(found[0].message.find(tc.path), std::string::npos) << found[0].message;
    }
}

TEST_F(LayoutCheckTest, WhatShowsOrCannotShowIsNotAFault) {
    // Text with room, a label without text, hidden and transparent texts, optional constraints, scroll content
    // beyond the window that scrolling brings into sight.
    label("Title", {{0, 0}, {300, 40}});
    // No size at all, but also no text that could be lost.
    label("", {{0, 50}, {0, 0}});
    label("Hidden", {{0, 60}, {0, 0}})->setHidden(true);
    label("Faded", {{0, 70}, {0, 0}})->setAlpha(0);
    auto optional = make<View>();
    container->addSubview(optional);
    constraints::make(*optional, [](auto& m) {
        m.left().top().equalToSuperview();
        m.size().equalTo(Size{100, 100});
    });
    auto loose = optional->anchors().width().constraintEqualToConstant(400);
    // The priority is lowered before activation, so the width of 400 is optional from the start.
    // It loses to the required 100 above, and breaking an optional constraint is not a finding.
    loose->setPriority(LayoutPriority::defaultHigh);
    loose->setActive(true);
    auto scroll = make<ScrollView>(Rect{{0, 200}, {1000, 300}});
    scroll->setContentSize({4000, 300});
    container->addSubview(scroll);
    // Spans 3000 to 3300 inside content 4000 wide, so it can be scrolled into view.
    scroll->addSubview(make<View>(Rect{{3000, 0}, {300, 300}}));

    const auto found = findings();
    EXPECT_TRUE(found.empty()) << formatLayoutFindings(found);
}

// Text that is cut as designed, or not cut at all, is no fault.
TEST_F(LayoutCheckTest, TextCutByDesignOrSizedToItsOwnWidthIsNotAFault) {
    // A status tag sized to its own text: bold 15 with a kern of 0.3 measures 78 (as sums of 7.8).
    Attributes tag;
    tag.font = Font::boldSystem(15);
    // Ten characters of 7.8 each make 78. Adding 7.8 ten times in floating point need not give
    // exactly 78, so a label sized to its own text is a test of rounding in the check.
    tag.kern = 0.3;
    auto status = make<Label>();
    status->setAttributedText(AttributedString("New Series", tag));
    container->addSubview(status);
    // Only the position is constrained; the width has to come from the label's own text.
    constraints::make(*status, [](auto& m) { m.left().top().equalToSuperview(); });
    // One line cut in a fixed width: a title that truncates as designed.
    label("A title far too long for the width of its card", {{0, 100}, {200, 40}});
    // Lines that all fit the height.
    auto wrapped = label("Anytime, anywhere", {{0, 200}, {100, 48}});
    // The same text, font and width as the wrapping case that fails at a height of 24. Here the
    // height of 48 holds both lines.
    wrapped->setFont(Font::system(20));
    wrapped->setNumberOfLines(0);
    // A label that shrinks its text to fit, and one that scrolls it.
    auto shrinks = label("Autoplay", {{0, 300}, {79, 40}});
    shrinks->setFont(Font::system(20));
    shrinks->setAdjustsFontSizeToFitWidth(true);
    auto scrolls = label("Autoplay", {{0, 400}, {79, 40}});
    scrolls->setFont(Font::system(20));
    scrolls->setMarqueeEnabled(true);

    const auto found = findings();
    EXPECT_TRUE(found.empty()) << formatLayoutFindings(found);
    // Confirms that the label really got its measured width, so that the silence above is not due
    // to a wider frame.
    EXPECT_EQ(status->frame().width(), TextModel::size(*status->attributedText(), status->font()).width);
}

TEST_F(LayoutCheckTest, AViewMarkedOffScreenOnPurposeIsLeftOutWithWhatItHolds) {
    auto parked = make<View>(Rect{{2000, 0}, {400, 200}});
    container->addSubview(parked);
    parked->addSubview(make<View>(Rect{{0, 0}, {100, 100}}));
    auto text = make<Label>(Rect{{0, 100}, {300, 40}});
    text->setText(std::string("Up next"));
    parked->addSubview(text);
    // The child and the label are off screen too, yet one finding is expected: what an off-screen
    // view holds is not listed again.
    ASSERT_EQ(findings().size(), 1u);

    setIntentionallyOffScreen(*parked, true);
    auto found = findings();
    EXPECT_TRUE(found.empty()) << formatLayoutFindings(found);

    // Only the position is excused: a text without room inside it is still found.
    text->setFrame({{0, 100}, {0, 40}});
    found = findings();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, LayoutFinding::Kind::emptyText);
}

// Describing a window runs the check as well, and a fault surfaces as an exception whose text
// carries the same message and path as a finding.
TEST_F(LayoutCheckTest, TheHarnessFailsADescribeOfAFaultyWindowNamingTheView) {
    auto l = label("Play All", {{10, 10}, {0, 0}});
    try {
        (void)h().describe();
        FAIL() << "describe passed a label laid out 0x0";
    } catch (const testing::LayoutFault& fault) {
        const std::string what = fault.what();
        EXPECT_NE(what.find("text \"Play All\" laid out 0x0"), std::string::npos) << what;
        EXPECT_NE(what.find("Window/View#screen/Label"), std::string::npos) << what;
    }
    // With the check off, the same faulty window is described as usual, and the text without room
    // still appears.
    h().setChecksLayout(false);
    EXPECT_NE(h().describe().find("Play All"), std::string::npos);
    // Switched back on before the frame is repaired, so the describe below passes because of the
    // layout and not because the check is off.
    h().setChecksLayout(true);
    l->setFrame({{10, 10}, {200, 40}});
    EXPECT_NO_THROW((void)h().describe());
}

TEST_F(LayoutCheckTest, PathsNameControllersIdentifiersAndSiblingsOfOneType) {
    auto first = label("One", {{0, 0}, {100, 40}});
    auto second = label("Two", {{0, 50}, {100, 40}});
    second->setAccessibilityIdentifier("two");
    auto third = label("Three", {{0, 100}, {100, 40}});
    EXPECT_EQ(layoutPath(*first), "Window/View#screen/Label[0]");
    EXPECT_EQ(layoutPath(*second), "Window/View#screen/Label#two");
    // The index counts all siblings of the type, including the one shown by its identifier, so the
    // third label is 2 and not 1.
    EXPECT_EQ(layoutPath(*third), "Window/View#screen/Label[2]");
    auto controller = make<ViewController>();
    h().setRoot(controller);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // A controller's root view is written with the controller before it.
    EXPECT_EQ(layoutPath(*controller->view()).rfind("Window/@ViewController:View", 0), 0u)
        << layoutPath(*controller->view());
}

}  // namespace
}  // namespace ui
