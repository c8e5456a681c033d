/*
 * Builds small view trees in a test window, lays them out, and compares what layoutFindings
 * reports with the kind, path and message expected of each. The fixture hangs one container in the
 * window; tests fill it directly or through helpers, then read the findings after a settle,
 * because the check itself runs no pending layout. Table-driven tests empty the container between
 * cases so that each tree is judged alone. Faulty trees must give exactly one finding, which also
 * proves that the other kinds stay silent on them, and their near misses must give none. Later
 * tests replace the window's root with view controllers to cover presentations and the keyboard's
 * header.
 */
#include "ui/toolkit/LayoutCheck.h"
#include "ui/toolkit/OffScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ui/graphics/Image.h"
#include "ui/graphics/TextModel.h"
#include "ui/toolkit/ConstraintMaker.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Layout.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/ShownViews.h"
#include "ui/toolkit/TextField.h"
#include "ui/toolkit/TextView.h"
#include "ui/toolkit/UiTestSupport.h"

namespace ui {
namespace {

using test::UiTest;

/// An entry a viewer can focus (a profile in a picker, a card).
class Entry : public View {
public:
    using View::View;
    // Paths name a view by this string, which is why the focus test expects "Entry[1]" and
    // "Entry".
    std::string typeName() const override { return "Entry"; }
    bool canBecomeFocused() const override { return true; }
};

// Leaves the content mode at its default, under which the distortion cases expect the image to be
// stretched to the frame. The image size is in points: a height of 1 at scale 2 is two pixels.
std::shared_ptr<ImageView> imageView(Size image, Rect frame, double scale = 1) {
    auto v = make<ImageView>(frame);
    v->setImage(Image::withSize(image, scale));
    return v;
}

class LayoutCheckTest : public UiTest {
protected:
    // The base fixture comes first because the harness behind h() is used straight after it.
    void SetUp() override {
        UiTest::SetUp();
        // Frames in the tests are in this container's coordinates while messages give the
        // window's, so add (100,50): a label at (10,10) is reported at (110,60). The container
        // does not clip, so children may be placed beyond its 1000x800.
        container = make<View>(Rect{{100, 50}, {1000, 800}});
        // The identifier is what turns the container's step in each expected path into
        // "View#screen".
        container->setAccessibilityIdentifier("screen");
        h().window()->addSubview(container);
        h().settle();
    }
    // Settles first, so that constraints and frames a test has just set are in force when the
    // window is read. The recorded constraint diagnostics are then emptied before the check runs,
    // so a rejected constraint has to be found without them.
    std::vector<LayoutFinding> findings() {
        h().settle();
        constraintDiagnostics().clear();
        return layoutFindings(*h().window());
    }
    // Adds the label to the container at once and returns it for further changes. A test that
    // wants it under another parent has to take it out again.
    std::shared_ptr<Label> label(const std::string& text, Rect frame) {
        auto l = make<Label>(frame);
        l->setText(text);
        container->addSubview(l);
        return l;
    }
    // Shared by the helpers and tests of the fixture. Once a test calls setRoot, it works on the
    // new controller's view instead.
    std::shared_ptr<View> container;
};

// One fault and the finding it must give. `build` receives an emptied container and must cause a
// single fault, since the loop accepts exactly one finding.
struct FindingCase {
    const char* name;
    std::function<void(View& container)> build;
    LayoutFinding::Kind kind;
    // Compared whole, so it also fixes when a sibling index appears: "Label" for a lone label,
    // "Label[1]" for the second of two.
    std::string path;
    // Looked for anywhere in the message, so a case can pin the numbers that matter and leave out
    // widths that depend on font metrics.
    std::string inMessage;
};

/// A title, and over it `cover` (placed at (0,90) in `container`) holding in `holder` (the cover itself unless given)
/// a caption 15 points down whose line crosses the title's.
void coverATitle(View& container, const std::shared_ptr<View>& cover, const std::shared_ptr<View>& holder = nullptr) {
    // The title spans y 100 to 140 of the container. The cover starts at 90 and the caption 15
    // below that, so the caption spans 105 to 145 and the two lines are bound to cross.
    auto title = make<Label>(Rect{{10, 100}, {300, 40}});
    title->setFont(Font::system(30));
    title->setText(std::string("Glass Mountain"));
    container.addSubview(title);
    // Replaces the origin but keeps the size the caller chose, because the size decides how much
    // of the crossing the cover hides.
    cover->setFrame({{0, 90}, cover->frame().size});
    // Added after the title, so the cover and its caption are drawn later, and the caption is the
    // label named as lying over the other.
    container.addSubview(cover);
    auto caption = make<Label>(Rect{{10, 15}, {300, 40}});
    caption->setFont(Font::system(30));
    caption->setText(std::string("The tide"));
    (holder ? *holder : *cover).addSubview(caption);
}

/// A title, and over it a platter of `colour` at `alpha` holding a caption whose line crosses the title's.
void coverATitleWithAPlatter(View& container, Color colour, double alpha) {
    // At y 90 the platter reaches down to 150, past the ends of both labels (140 and 145). Size is
    // therefore never why the title shows through; colour and alpha decide it.
    auto platter = make<View>(Rect{{0, 0}, {400, 60}});
    platter->setBackgroundColor(colour);
    platter->setAlpha(alpha);
    coverATitle(container, platter);
}

/// A view drawn as one of the platform's panels (the player's info panel) once its type is marked.
class TestPanel : public View {
public:
    using View::View;
    // setBlurredPanel marks panels by type name, so this name must match the string passed there
    // exactly.
    std::string typeName() const override { return "LayoutCheckTestPanel"; }
};

// Each case is a tree with one fault, paired with the finding's kind, its full path and a piece of
// its message. The numbers sit close to the limits of the rules, so a changed frame or font can
// move a case to another kind or to no finding.
TEST_F(LayoutCheckTest, EachKindOfFaultIsFoundAndNamedByItsPath) {
    const FindingCase cases[] = {
        {"an equality the solver rejected as conflicting",
         [](View& c) {
             // Both widths are required and cannot hold together. The finding names the one added
             // second, 200, so the order of the two lines matters to the expected message.
             auto v = make<View>();
             c.addSubview(v);
             constraints::make(*v, [](auto& m) {
                 m.left().top().equalToSuperview();
                 m.height().equalTo(50);
                 m.width().equalTo(100);
                 m.width().equalTo(200);
             });
         },
         LayoutFinding::Kind::rejectedConstraint, "Window/View#screen/View", "\"View.width == 200\""},
        {"a required inequality left unmet",
         [](View& c) {
             // The edges tie the view to the container's width of 1000, which the limit of 300
             // cannot allow. The equality wins and the inequality is the one reported.
             auto v = make<View>();
             c.addSubview(v);
             constraints::make(*v, [](auto& m) {
                 m.edges().equalToSuperview();
                 m.width().lessThanOrEqualTo(300);
             });
         },
         LayoutFinding::Kind::rejectedConstraint, "Window/View#screen/View", "\"View.width <= 300\""},
        {"a label with text and no width",
         [](View& c) {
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
                 // A zero size that comes from a constraint is met by the solver, so the fault is
                 // the empty text and not a rejected constraint.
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
             // Measured at run time instead of written as a number, so the frame stays 0.4 short
             // of the text whatever the font's metrics are. A shortfall under one point is taken
             // for a label meant to fit its text; a larger one would count as truncation by
             // design.
             const double width = TextModel::size("Autoplay", Font::system(20)).width;
             auto l = make<Label>(Rect{{10, 10}, {width - 0.4, 40}});
             l->setFont(Font::system(20));
             l->setText(std::string("Autoplay"));
             c.addSubview(l);
         },
         LayoutFinding::Kind::textCut, "Window/View#screen/Label", "text \"Autoplay\" cut in a frame"},
        {"a label that wraps to more lines than its height holds",
         [](View& c) {
             // A line at size 20 is 24 high, so this frame holds one line while the text wraps to
             // two, 48 high.
             auto l = make<Label>(Rect{{10, 10}, {100, 24}});
             l->setFont(Font::system(20));
             l->setNumberOfLines(0);
             l->setText(std::string("Anytime, anywhere"));
             c.addSubview(l);
         },
         LayoutFinding::Kind::textCut, "Window/View#screen/Label", "wraps to 2 lines, 48 high, in a frame 24 high"},
        {"a label of two lines given the height of one",
         [](View& c) {
             // Here 30 points hold one line of 24 but not the 48 that two need. The line limit of
             // two allows the second line, so it is the height that drops it.
             auto l = make<Label>(Rect{{10, 10}, {100, 30}});
             l->setFont(Font::system(20));
             l->setNumberOfLines(2);
             l->setText(std::string("Eight Great Films to watch"));
             c.addSubview(l);
         },
         LayoutFinding::Kind::textCut, "Window/View#screen/Label", "wraps to 2 lines"},
        {"a one-line label that clips in a frame narrower than its text",
         [](View& c) {
             // No number of lines is set, so the label draws one line. Clipping neither truncates
             // with an ellipsis nor wraps, which makes this a squeezed text and not a cut one.
             auto l = make<Label>(Rect{{10, 10}, {60, 40}});
             l->setFont(Font::system(20));
             l->setLineBreakMode(LineBreakMode::byClipping);
             l->setText(std::string("Autoplay"));  // wider than 60
             c.addSubview(l);
         },
         LayoutFinding::Kind::textSqueezed, "Window/View#screen/Label",
         "text \"Autoplay\" drawn in a frame 60 wide, narrower than its text's"},
        {"a one-line label that wraps by words in a frame narrower than its text",
         [](View& c) {
             auto l = make<Label>(Rect{{10, 10}, {60, 40}});
             l->setFont(Font::system(20));
             // Wrapping by words has no second line to use here, so the text is again one line
             // wider than its frame and gives the same kind as clipping does.
             l->setLineBreakMode(LineBreakMode::byWordWrapping);
             l->setText(std::string("Autoplay"));
             c.addSubview(l);
         },
         LayoutFinding::Kind::textSqueezed, "Window/View#screen/Label",
         "text \"Autoplay\" drawn in a frame 60 wide, narrower than its text's"},
        {"a scrolling title of two lines whose paragraph wraps by words, its last words dropped unmarked",
         [](View& c) {
             // The wrapping mode is set on the text's paragraph style, not on the label, so this
             // case holds only if the check lets the paragraph's mode override the label's own.
             Attributes words;
             words.font = Font::system(20);
             ParagraphStyle wrapping;
             wrapping.lineBreakMode = LineBreakMode::byWordWrapping;
             words.paragraphStyle = wrapping;
             // Two lines of 24 fill the 48 exactly. The height holds the lines allowed, so the
             // words lost are those past the second line, and they vanish without an ellipsis.
             auto l = make<Label>(Rect{{10, 10}, {120, 48}});
             l->setNumberOfLines(2);
             // Scrolling does not excuse the label: it is judged as it is drawn unfocused, when
             // the text stands still.
             l->setMarqueeEnabled(true);
             l->setAttributedText(AttributedString("The Last Orchard in the Glass Mountains", words));
             c.addSubview(l);
         },
         LayoutFinding::Kind::textDropped, "Window/View#screen/Label", "letters dropped without an ellipsis"},
        {"a title narrower than a word that its column has room for",
         [](View& c) {
             // The column's 400 points are what make this a fault: the word would fit in the room
             // to the right of the label's left edge. The long word in the tile, further down,
             // shows the opposite case.
             auto column = make<View>(Rect{{10, 10}, {400, 100}});
             c.addSubview(column);
             // Half a point more than "Mo" needs lets two letters on the line but not a third, so
             // "Moon" has to break inside the word.
             auto l = make<Label>(Rect{{0, 0}, {TextModel::size("Mo", Font::system(20)).width + 0.5, 48}});
             l->setFont(Font::system(20));
             l->setNumberOfLines(2);
             l->setText(std::string("Moon"));
             column->addSubview(l);
         },
         LayoutFinding::Kind::wordBroken, "Window/View#screen/View/Label", "breaks \"Moon\""},
        {"a channel's name drawn over a title",
         [](View& c) {
             // The frames span 100 to 140 and 110 to 150 and the lines cross. The finding goes to
             // the label drawn later, and its message names the earlier one.
             for (const auto& [text, y] : {std::pair{"Glass Mountain", 100.0}, std::pair{"Orvio", 110.0}}) {
                 auto l = make<Label>(Rect{{10, y}, {300, 40}});
                 l->setFont(Font::system(30));
                 l->setText(std::string(text));
                 c.addSubview(l);
             }
         },
         LayoutFinding::Kind::textOverText, "Window/View#screen/Label[1]",
         "text \"Orvio\" drawn over the text \"Glass Mountain\" of Window/View#screen/Label[0]"},
        // A platter hides the text under it only when nothing shows through: neither its colour nor the platter
        // itself may be translucent.
        {"a caption drawn over a title through a translucent platter",
         [](View& c) { coverATitleWithAPlatter(c, Color::grey(0, 0.6), 1); }, LayoutFinding::Kind::textOverText,
         "Window/View#screen/View/Label",
         "text \"The tide\" drawn over the text \"Glass Mountain\" of Window/View#screen/Label"},
        {"a caption drawn over a title through an opaque platter faded out",
         [](View& c) { coverATitleWithAPlatter(c, Color::grey(0), 0.5); }, LayoutFinding::Kind::textOverText,
         "Window/View#screen/View/Label",
         "text \"The tide\" drawn over the text \"Glass Mountain\" of Window/View#screen/Label"},
        {"a label shrunk below its minimum scale",
         [](View& c) {
             // The text is wider than 60 at size 20, so fitting it in 30 takes a scale below the
             // 0.5 set as its minimum.
             auto l = make<Label>(Rect{{10, 10}, {30, 40}});
             l->setFont(Font::system(20));
             l->setAdjustsFontSizeToFitWidth(true);
             l->setMinimumScaleFactor(0.5);
             l->setText(std::string("Autoplay"));
             c.addSubview(l);
         },
         LayoutFinding::Kind::textSqueezed, "Window/View#screen/Label", "below its minimum 0.50"},
        {"a badge stretched along a row",
         [](View& c) {
             // The image is 2 times as wide as high and the frame 1740/24 = 72.5 times, so it is
             // drawn 72.5/2 = 36.25 times too wide.
             c.addSubview(imageView({48, 24}, {{0, 0}, {1740, 24}}));
         },
         LayoutFinding::Kind::distortedImage, "Window/View#screen/ImageView",
         "image 48x24 drawn at 1740x24, 36.25 times too wide for its aspect"},
        {"an icon squashed flat",
         [](View& c) {
             c.addSubview(imageView({40, 40}, {{0, 0}, {40, 30}}));
         },
         LayoutFinding::Kind::distortedImage, "Window/View#screen/ImageView",
         "image 40x40 drawn at 40x30, 1.33 times too wide"},
        {"an icon stretched tall",
         [](View& c) {
             // The frame's aspect is 0.75 against the image's 1. The factor is given the other way
             // up, 1/0.75 = 1.33, so that it reads as above one for tall images too.
             c.addSubview(imageView({40, 40}, {{0, 0}, {30, 40}}));
         },
         LayoutFinding::Kind::distortedImage, "Window/View#screen/ImageView",
         "image 40x40 drawn at 30x40, 1.33 times too tall"},
        {"a label running past the bottom edge",
         [](View& c) {
             // In the window the label spans y 1060 to 1100 and crosses the bottom at 1080.
             // Nothing above it clips, so the part shown equals its whole frame.
             auto l = make<Label>(Rect{{10, 1010}, {300, 40}});
             l->setText(std::string("Privacy notice"));
             c.addSubview(l);
         },
         LayoutFinding::Kind::partlyOffScreen, "Window/View#screen/Label",
         "partly off screen at (110,1060,300,40), (110,1060,300,40) of it shown, beyond (0,0,1920,1080)"},
        {"an entry whose picture crosses the right edge, named once for what it holds",
         [](View& c) {
             // The entry has no content, so its own crossing is not reported. The picture, from x
             // 1850 to 2050, is the outermost view with content, and the name inside it is covered
             // by that one finding.
             auto entry = make<View>(Rect{{1750, 100}, {200, 260}});
             auto picture = imageView({200, 200}, {{0, 0}, {200, 200}});
             entry->addSubview(picture);
             auto name = make<Label>(Rect{{0, 210}, {200, 40}});
             name->setText(std::string("Sam"));
             picture->addSubview(name);
             c.addSubview(entry);
         },
         LayoutFinding::Kind::partlyOffScreen, "Window/View#screen/View/ImageView", "partly off screen"},
        {"a label in a scroll view that is itself cut by the window",
         [](View& c) {
             // The scroll view runs from y 950 to 1250 of the window, so it lets the label show in
             // full, from 1050 to 1090. The window's edge at 1080 is then what cuts it.
             auto scroll = make<ScrollView>(Rect{{0, 900}, {1000, 300}});
             scroll->setContentSize({1000, 300});
             c.addSubview(scroll);
             auto l = make<Label>(Rect{{0, 100}, {300, 40}});
             l->setText(std::string("Series 2"));
             scroll->addSubview(l);
         },
         LayoutFinding::Kind::partlyOffScreen, "Window/View#screen/ScrollView/Label", "(100,1050,300,40) of it shown"},
        {"a view below the bottom of the window",
         [](View& c) {
             c.addSubview(make<View>(Rect{{0, 1100}, {1920, 100}}));
         },
         LayoutFinding::Kind::offScreen, "Window/View#screen/View", "off screen at (100,1150,1920,100)"},
        {"an empty view left of the window",
         [](View& c) {
             // A view of no size still has a position, so it is reported when that lies outside
             // the window.
             c.addSubview(make<View>(Rect{{-300, 10}, {0, 0}}));
         },
         LayoutFinding::Kind::offScreen, "Window/View#screen/View", "off screen at (-200,60,0,0)"},
        {"a view beyond what its scroll view can scroll to",
         [](View& c) {
             // Scrolling reaches content up to x 3000. The view at 100 is in reach and gives no
             // finding, while the one at 3100 can never be brought into sight.
             auto scroll = make<ScrollView>(Rect{{0, 0}, {1000, 300}});
             scroll->setContentSize({3000, 300});
             c.addSubview(scroll);
             scroll->addSubview(make<View>(Rect{{100, 0}, {100, 100}}));
             scroll->addSubview(make<View>(Rect{{3100, 0}, {100, 100}}));
         },
         LayoutFinding::Kind::offScreen, "Window/View#screen/ScrollView/View[1]", "what its scroll view can show"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Loops over a copy, because removing a view changes the list of subviews being walked.
        for (const auto& v : std::vector(container->subviews())) v->removeFromSuperview();
        tc.build(*container);
        const auto found = findings();
        // Stops the test here, since the lines below read found[0]. The failure prints the
        // findings, and the trace names the case.
        ASSERT_EQ(found.size(), 1u) << formatLayoutFindings(found);
        EXPECT_EQ(found[0].kind, tc.kind);
        EXPECT_EQ(found[0].path, tc.path);
        EXPECT_NE(found[0].message.find(tc.inMessage), std::string::npos) << found[0].message;
        EXPECT_NE(found[0].message.find(tc.path), std::string::npos) << found[0].message;
    }
}

// These views come near the rules of the table above but break none, and they stand in the window
// together. A finding on one of them means a rule has become too wide.
TEST_F(LayoutCheckTest, WhatShowsOrCannotShowIsNotAFault) {
    // Text with room, a label without text, hidden and transparent texts, optional constraints, scroll content
    // beyond the window that scrolling brings into sight.
    label("Title", {{0, 0}, {300, 40}});
    label("", {{0, 50}, {0, 0}});
    label("Hidden", {{0, 60}, {0, 0}})->setHidden(true);
    label("Faded", {{0, 70}, {0, 0}})->setAlpha(0);
    auto optional = make<View>();
    container->addSubview(optional);
    constraints::make(*optional, [](auto& m) {
        m.left().top().equalToSuperview();
        m.size().equalTo(Size{100, 100});
    });
    // An optional width of 400 loses to the required 100. The priority is lowered before
    // activation, so the constraint is already optional when it enters the layout.
    auto loose = optional->anchors().width().constraintEqualToConstant(400);
    loose->setPriority(LayoutPriority::defaultHigh);
    loose->setActive(true);
    auto scroll = make<ScrollView>(Rect{{0, 200}, {1000, 300}});
    // The view at x 3000 lies beyond the window's right edge but within the 4000 points of
    // content, so scrolling can show it.
    scroll->setContentSize({4000, 300});
    container->addSubview(scroll);
    scroll->addSubview(make<View>(Rect{{3000, 0}, {300, 300}}));
    // A card half scrolled out of its rail: the rail shows only its visible half, inside the window.
    auto card = label("Half scrolled", {{900, 0}, {300, 40}});
    // The helper has put the label in the container, so it moves to the rail here. Only its first
    // 100 points then lie within the rail's 1000.
    card->removeFromSuperview();
    scroll->addSubview(card);
    // A view with no content of its own may reach past the edges (a backdrop); a clipping view cuts what it holds.
    container->addSubview(make<View>(Rect{{-100, -50}, {2120, 1180}}));
    // The label inside runs from y 700 to 1700 of the window, far past the bottom, but the clip
    // ends at 750. What is judged is the part shown, so clipping is what keeps this tree free of
    // findings.
    auto clip = make<View>(Rect{{0, 600}, {1000, 100}});
    clip->setClipsToBounds(true);
    container->addSubview(clip);
    auto cut = make<Label>(Rect{{0, 50}, {300, 1000}});
    cut->setText(std::string("Tall, cut by its parent"));
    cut->setNumberOfLines(0);
    clip->addSubview(cut);

    const auto found = findings();
    EXPECT_TRUE(found.empty()) << formatLayoutFindings(found);
}

// A blur leaves nothing of what lies behind it to be read: text on one of the platform's panels or on a visual effect
// view crosses nothing under it, where the blur reaches (its outset included) and while it is drawn whole.
TEST_F(LayoutCheckTest, TextOnABlurCoversTheTextBehindIt) {
    // The second argument is how far the blur reaches past the panel's bounds: 0 for the plain
    // panel and 20 for the menu's. The cases with panels 30 high depend on this difference.
    setBlurredPanel("LayoutCheckTestPanel", 0);
    setBlurredPanel("LayoutCheckTestMenuPanel", 20);
    class MenuPanel : public View {
    public:
        using View::View;
        std::string typeName() const override { return "LayoutCheckTestMenuPanel"; }
    };
    // `found` says whether the caption must be reported as crossing the title. The cases come in
    // near pairs, so that one property at a time decides: alpha, width, reach, type or effect.
    const struct {
        const char* name;
        std::function<void(View& container)> build;
        bool found;
    } cases[] = {
        {"a panel over the title",
         [](View& c) {
             coverATitle(c, make<TestPanel>(Rect{{0, 0}, {400, 60}}));
         },
         false},
        {"a panel faded out",
         [](View& c) {
             auto panel = make<TestPanel>(Rect{{0, 0}, {400, 60}});
             panel->setAlpha(0.5);
             coverATitle(c, panel);
         },
         true},
        {"a panel narrower than where the texts cross",
         [](View& c) {
             // Covers x 0 to 40 while both texts start at 10 and run on past 40, so part of the
             // crossing stays unblurred. Hiding some of it is not enough.
             coverATitle(c, make<TestPanel>(Rect{{0, 0}, {40, 60}}));
         },
         true},
        // Panels 30 high: the caption's line reaches below them, where only a menu's outset blurs the title.
        {"a caption on a menu's panel, past its bounds but on its blur",
         [](View& c) {
             // The panel spans y 90 to 120 and its blur reaches 20 further, to 140, where the
             // title's frame ends. The same height without an outset stops at 120 and leaves the
             // crossing in view.
             coverATitle(c, make<MenuPanel>(Rect{{0, 0}, {400, 30}}));
         },
         false},
        {"a caption past the reach of a panel's blur",
         [](View& c) {
             coverATitle(c, make<TestPanel>(Rect{{0, 0}, {400, 30}}));
         },
         true},
        {"a view of no marked type",
         [](View& c) {
             coverATitle(c, make<View>(Rect{{0, 0}, {400, 60}}));
         },
         true},
        {"a visual effect view with a blur",
         [](View& c) {
             auto blur = make<VisualEffectView>(BlurEffectStyle::regular);
             blur->setFrame({{0, 0}, {400, 60}});
             // The content view gets the cover's frame size at origin zero, so a caption placed in
             // it lands where it would in the cover itself.
             blur->contentView()->setFrame({{0, 0}, {400, 60}});
             coverATitle(c, blur, blur->contentView());
         },
         false},
        {"a visual effect view without an effect",
         [](View& c) {
             // Without an effect there is no blur, so the view's type alone must not count as
             // hiding what is behind it.
             auto clear = make<VisualEffectView>();
             clear->setFrame({{0, 0}, {400, 60}});
             clear->contentView()->setFrame({{0, 0}, {400, 60}});
             coverATitle(c, clear, clear->contentView());
         },
         true},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        for (const auto& v : std::vector(container->subviews())) v->removeFromSuperview();
        tc.build(*container);
        const auto found = findings();
        ASSERT_EQ(found.size(), tc.found ? 1u : 0u) << formatLayoutFindings(found);
        if (tc.found) {
            EXPECT_EQ(found[0].kind, LayoutFinding::Kind::textOverText);
            EXPECT_NE(found[0].message.find("\"The tide\" drawn over the text \"Glass Mountain\""), std::string::npos)
                << found[0].message;
        }
    }
}

// Text that is cut as designed, or not cut at all, is no fault.
TEST_F(LayoutCheckTest, TextCutByDesignOrSizedToItsOwnWidthIsNotAFault) {
    // A status tag sized to its own text: bold 15 with a kern of 0.3 measures 78 (as sums of 7.8).
    Attributes tag;
    tag.font = Font::boldSystem(15);
    tag.kern = 0.3;
    // Ten characters of 7.8 add up to 78, but 7.8 has no exact binary form, so a sum may differ in
    // its last digits. A label exactly as wide as its text must not be taken for one that is a
    // fraction short.
    auto status = make<Label>();
    status->setAttributedText(AttributedString("New Series", tag));
    container->addSubview(status);
    // Pins the position and sets no width or height, so the size comes from the text. The last
    // expectation of this test checks that the width is exactly the measured one.
    constraints::make(*status, [](auto& m) { m.left().top().equalToSuperview(); });
    // One line cut in a fixed width: a title that truncates as designed.
    label("A title far too long for the width of its card", {{0, 100}, {200, 40}});
    // Lines that all fit the height.
    auto wrapped = label("Anytime, anywhere", {{0, 200}, {100, 48}});
    // The same text and width as the case that fails at a height of 24; 48 holds both lines.
    wrapped->setFont(Font::system(20));
    wrapped->setNumberOfLines(0);
    // A label that shrinks its text to fit, and one that scrolls it.
    auto shrinks = label("Autoplay", {{0, 300}, {79, 40}});
    shrinks->setFont(Font::system(20));
    shrinks->setAdjustsFontSizeToFitWidth(true);
    auto scrolls = label("Autoplay", {{0, 400}, {79, 40}});
    scrolls->setFont(Font::system(20));
    scrolls->setMarqueeEnabled(true);
    // A label that shrinks within its minimum scale, and a clipping one wide enough for its text.
    auto shrinksEnough = label("Autoplay", {{0, 450}, {60, 40}});
    shrinksEnough->setFont(Font::system(20));
    shrinksEnough->setAdjustsFontSizeToFitWidth(true);
    // The same minimum as in the failing case, but with 60 points of width instead of 30, which
    // the text reaches without going below half its size.
    shrinksEnough->setMinimumScaleFactor(0.5);
    // Rounded up, so the frame is never narrower than the text and clipping has nothing to cut.
    auto clips = label("Autoplay", {{0, 500}, {std::ceil(TextModel::size("Autoplay", Font::system(20)).width), 40}});
    clips->setFont(Font::system(20));
    clips->setLineBreakMode(LineBreakMode::byClipping);

    // A word wider than its tile and the tile's column breaks between its letters; a title of two lines cut with
    // an ellipsis.
    auto tile = make<View>(Rect{{400, 0}, {120, 200}});
    // The word is wider than the label and than the tile around it, so there is no room it could
    // have used and the break is accepted.
    container->addSubview(tile);
    auto longWord = make<Label>(Rect{{0, 0}, {120, 96}});
    longWord->setFont(Font::system(20));
    longWord->setNumberOfLines(0);
    longWord->setText(std::string("Supercalifragilistic"));
    tile->addSubview(longWord);
    // The label keeps its default line-break mode, which marks the cut with an ellipsis. That mark
    // separates it from the two-line title reported for dropped text.
    auto twoLines = label("The Long Road Home Through the Glass Mountains", {{0, 600}, {200, 48}});
    twoLines->setFont(Font::system(20));
    twoLines->setNumberOfLines(2);
    // Lines one under the other touch without overlapping; a screen presented on its own backdrop covers the text
    // under it.
    label("Above", {{0, 700}, {300, 40}});
    // The first label ends at y 740, where this one begins. A shared edge is not a crossing.
    label("Below", {{0, 740}, {300, 40}});
    auto presented = make<View>(Rect{{0, 690}, {600, 100}});
    // The caption on this view spans y 700 to 740, exactly over "Above". The opaque colour keeps
    // that from being text over text; a translucent one would let the title through, as the
    // platter cases show.
    presented->setBackgroundColor(Color::grey(0.1));
    container->addSubview(presented);
    auto over = make<Label>(Rect{{0, 10}, {300, 40}});
    over->setText(std::string("Presented"));
    presented->addSubview(over);

    const auto found = findings();
    EXPECT_TRUE(found.empty()) << formatLayoutFindings(found);
    EXPECT_EQ(status->frame().width(), TextModel::size(*status->attributedText(), status->font()).width);
}

TEST_F(LayoutCheckTest, AViewMarkedOffScreenOnPurposeIsLeftOutWithWhatItHolds) {
    // At x 2100 of the window, beyond its right edge at 1920.
    auto parked = make<View>(Rect{{2000, 0}, {400, 200}});
    container->addSubview(parked);
    parked->addSubview(make<View>(Rect{{0, 0}, {100, 100}}));
    auto text = make<Label>(Rect{{0, 100}, {300, 40}});
    text->setText(std::string("Up next"));
    parked->addSubview(text);
    // The parked view and its two children all lie outside, yet there is one finding: the children
    // are not reported again under a parent that is.
    ASSERT_EQ(findings().size(), 1u);

    // Set on the parent alone; the children carry no mark of their own and are excused through it.
    setIntentionallyOffScreen(*parked, true);
    auto found = findings();
    EXPECT_TRUE(found.empty()) << formatLayoutFindings(found);

    // Only the position is excused: a text without room inside it is still found.
    text->setFrame({{0, 100}, {0, 40}});
    found = findings();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, LayoutFinding::Kind::emptyText);
}

// Checks the link between the findings and the harness: describe throws a LayoutFault carrying the
// finding's message, and does so only while the layout check is switched on.
TEST_F(LayoutCheckTest, TheHarnessFailsADescribeOfAFaultyWindowNamingTheView) {
    auto l = label("Play All", {{10, 10}, {0, 0}});
    try {
        (void)h().describe();
        // Reached only if describe returns normally. Without it a harness that had stopped
        // checking would pass unnoticed.
        FAIL() << "describe passed a label laid out 0x0";
    } catch (const testing::LayoutFault& fault) {
        const std::string what = fault.what();
        EXPECT_NE(what.find("text \"Play All\" laid out 0x0"), std::string::npos) << what;
        EXPECT_NE(what.find("Window/View#screen/Label"), std::string::npos) << what;
    }
    // With the check off, the same faulty window is described and the label's text is in the
    // result. That shows the text alone does not give the fault away.
    h().setChecksLayout(false);
    EXPECT_NE(h().describe().find("Play All"), std::string::npos);
    h().setChecksLayout(true);
    // The check is on again and the label now has room, so the earlier throw came from its layout
    // and not from describe itself.
    l->setFrame({{10, 10}, {200, 40}});
    EXPECT_NO_THROW((void)h().describe());
}

// A view with an identifier is named by it and loses its index, but still counts among its
// siblings: the third label is [2], not [1].
TEST_F(LayoutCheckTest, PathsNameControllersIdentifiersAndSiblingsOfOneType) {
    auto first = label("One", {{0, 0}, {100, 40}});
    auto second = label("Two", {{0, 50}, {100, 40}});
    second->setAccessibilityIdentifier("two");
    auto third = label("Three", {{0, 100}, {100, 40}});
    EXPECT_EQ(layoutPath(*first), "Window/View#screen/Label[0]");
    EXPECT_EQ(layoutPath(*second), "Window/View#screen/Label#two");
    EXPECT_EQ(layoutPath(*third), "Window/View#screen/Label[2]");
    auto controller = make<ViewController>();
    h().setRoot(controller);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the rest of the path open.
    EXPECT_EQ(layoutPath(*controller->view()).rfind("Window/@ViewController:View", 0), 0u)
        << layoutPath(*controller->view());
}

// Images drawn as their content mode draws them: in proportion, or stretched where they are made to be.
TEST_F(LayoutCheckTest, ImagesInProportionOrMadeToStretchAreNotDistorted) {
    struct Case {
        const char* name;
        Size image;
        double scale;
        ContentMode mode;
        Size frame;
    };
    // The frame of 481x270 has an aspect of 1.781 against the picture's 1.778, about 0.2 % off and
    // well inside the 5 % allowed. The two thin images are stretched hundreds of times, but along
    // their thin direction.
    const Case cases[] = {
        {"a picture filling a frame of its aspect", {1280, 720}, 1, ContentMode::scaleToFill, {480, 270}},
        {"a frame a point off the picture's aspect", {1280, 720}, 1, ContentMode::scaleToFill, {481, 270}},
        {"a badge fitted into a wide row", {48, 24}, 1, ContentMode::scaleAspectFit, {1740, 24}},
        {"artwork filling a frame of another aspect", {1280, 720}, 1, ContentMode::scaleAspectFill, {300, 300}},
        {"an icon centred", {40, 40}, 1, ContentMode::center, {400, 30}},
        {"a gradient one pixel wide stretched across", {1, 256}, 1, ContentMode::scaleToFill, {1700, 300}},
        {"a fill two pixels high at scale 2 stretched down", {200, 1}, 2, ContentMode::scaleToFill, {200, 900}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        for (const auto& v : std::vector(container->subviews())) v->removeFromSuperview();
        auto v = imageView(tc.image, {{0, 0}, tc.frame}, tc.scale);
        // Set per case because the mode decides: the 48x24 badge in a 1740x24 row is a fault when
        // stretched and none when fitted.
        v->setContentMode(tc.mode);
        container->addSubview(v);
        const auto found = findings();
        EXPECT_TRUE(found.empty()) << formatLayoutFindings(found);
    }
}

// The focused entry lies wholly on screen: inside the window, and inside what its scroll view shows.
TEST_F(LayoutCheckTest, TheFocusedViewMustLieWhollyOnScreen) {
    // The rail shows x 100 to 1100 of the window. The second entry lies from 950 to 1250, so half
    // of its 300 points are out of sight although it is well inside the window.
    auto rail = make<ScrollView>(Rect{{0, 100}, {1000, 300}});
    rail->setContentSize({3000, 300});
    container->addSubview(rail);
    // The entries hold no text or image, so a cut entry gives no finding for being partly off
    // screen. What remains is the finding for the focused view, and only while it has the focus.
    auto shown = make<Entry>(Rect{{100, 0}, {300, 300}});
    auto halfScrolled = make<Entry>(Rect{{850, 0}, {300, 300}});
    rail->addSubview(shown);
    rail->addSubview(halfScrolled);
    auto belowTheEdge = make<Entry>(Rect{{0, 900}, {300, 200}});  // the window's bottom at 1030 of the container
    container->addSubview(belowTheEdge);

    ASSERT_TRUE(h().focus(shown, true));
    auto found = findings();
    EXPECT_TRUE(found.empty()) << formatLayoutFindings(found);

    const struct {
        std::shared_ptr<View> entry;
        std::string path;
        std::string inMessage;
    } faults[] = {
        {halfScrolled, "Window/View#screen/ScrollView/Entry[1]",
         "focused at (950,150,300,300), not wholly inside (100,150,1000,300)"},
        {belowTheEdge, "Window/View#screen/Entry", "focused at (100,950,300,200), not wholly inside"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.path);
        ASSERT_TRUE(h().focus(fault.entry, true));
        // Moving the focus may scroll the rail to the entry, so the offset is put back after the
        // focus call. In the opposite order the card could be in full view when checked.
        rail->setContentOffset({0, 0});  // the rail left where it was: the focused card half out of sight
        found = findings();
        ASSERT_EQ(found.size(), 1u) << formatLayoutFindings(found);
        EXPECT_EQ(found[0].kind, LayoutFinding::Kind::focusOffScreen);
        EXPECT_EQ(found[0].path, fault.path);
        EXPECT_NE(found[0].message.find(fault.inMessage), std::string::npos) << found[0].message;
    }
}

// A screen presented over another draws its texts over its presenter's only where the presenter still shows: over
// full screen keeps it, a blur over full screen blurs it, a full-screen presentation takes it away.
TEST_F(LayoutCheckTest, TextOverTheTextOfAPresenterThatStillShows) {
    // The presenter's heading spans y 200 to 240 and each presented title 210 to 250 from the same
    // left edge, so they cross wherever both are drawn. The presentation style alone decides
    // whether the heading still shows.
    auto presenter = make<ViewController>();
    auto heading = make<Label>(Rect{{90, 200}, {400, 40}});
    heading->setText(std::string("Watchlist"));
    presenter->view()->addSubview(heading);
    h().setRoot(presenter);
    const struct {
        ModalPresentationStyle style;
        bool found;
    } cases[] = {
        {ModalPresentationStyle::overFullScreen, true},
        {ModalPresentationStyle::blurOverFullScreen, false},
        {ModalPresentationStyle::fullScreen, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(static_cast<int>(tc.style));
        auto presented = make<ViewController>();
        // A clear background keeps the presented view from hiding the heading itself, which would
        // make the styles indistinguishable.
        presented->view()->setBackgroundColor(Color::clear());
        auto title = make<Label>(Rect{{90, 210}, {400, 40}});
        title->setText(std::string("Series 1"));
        presented->view()->addSubview(title);
        presented->setModalPresentationStyle(tc.style);
        presenter->present(presented, false);
        h().settle();
        const auto found = layoutFindings(*h().window());
        // Does not stop the test on a wrong count, so the dismissal below still runs; the next
        // block checks for an empty list before reading it.
        EXPECT_EQ(found.size(), tc.found ? 1u : 0u) << formatLayoutFindings(found);
        if (tc.found && !found.empty()) {
            EXPECT_EQ(found[0].kind, LayoutFinding::Kind::textOverText);
            EXPECT_NE(found[0].message.find("\"Series 1\" drawn over the text \"Watchlist\""), std::string::npos)
                << found[0].message;
        }
        // Each case must start from the presenter alone, or the next screen would be presented
        // over the last one.
        presenter->dismiss(false);
        h().settle();
    }
    // Under a full-screen presentation nothing is drawn, the screens it covers in turn included.
    auto playlist = make<ViewController>();
    // The playlist has a clear background and a text over the heading's place. With a second
    // full-screen presentation on top, neither text may be reported, so covering has to carry down
    // through the chain.
    playlist->view()->setBackgroundColor(Color::clear());
    auto playAll = make<Label>(Rect{{90, 210}, {400, 40}});
    playAll->setText(std::string("Play All"));
    playlist->view()->addSubview(playAll);
    playlist->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
    presenter->present(playlist, false);
    h().settle();
    auto player = make<ViewController>();
    player->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
    playlist->present(player, false);
    h().settle();
    const auto found = layoutFindings(*h().window());
    EXPECT_TRUE(found.empty()) << formatLayoutFindings(found);
}

/// A screen that asks for text with a header on the keyboard, as a profile's steps do.
class KeyboardStep : public ViewController {
public:
    // The screen hands its header to the keyboard here. The header is never added to the screen's
    // own view, so walking that tree would not reach it.
    std::shared_ptr<View> inputAccessoryView() const override { return header; }
    std::shared_ptr<View> header;
};

// The keyboard hosts its screen's header over the window, outside its tree: what the header holds is checked where
// the keyboard draws it.
TEST_F(LayoutCheckTest, TheKeyboardsHeaderIsCheckedWhereTheKeyboardDrawsIt) {
    auto step = make<KeyboardStep>();
    step->header = make<View>();
    step->header->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Gives the header its width; its height comes from the chain of constraints below.
    step->header->widthAnchor().constraintEqualToConstant(1000)->setActive(true);
    auto title = make<Label>();
    title->setText(std::string("Child's year of birth"));
    title->setFont(Font::system(48));
    auto notice = make<Label>();
    notice->setText(std::string("We only use this to suggest shows."));
    notice->setFont(Font::system(30));
    for (const auto& label : {title, notice}) {
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        step->header->addSubview(label);
    }
    // No limit on lines, so the notice wraps within the header's width and grows downwards. The
    // second half of the test relies on this to push it off the screen.
    notice->setNumberOfLines(0);
    // Top to bottom, the title, a gap of 24, the notice and a margin of 20 leave no slack, so the
    // texts set the header's height. A longer notice therefore makes the header taller instead of
    // being cut.
    Constraint::activate({
        title->topAnchor().constraintEqualTo(step->header->topAnchor()),
        title->leftAnchor().constraintEqualTo(step->header->leftAnchor()),
        notice->topAnchor().constraintEqualTo(title->bottomAnchor(), 24),
        notice->widthAnchor().constraintEqualTo(step->header->widthAnchor()),
        notice->leftAnchor().constraintEqualTo(step->header->leftAnchor()),
        notice->bottomAnchor().constraintEqualTo(step->header->bottomAnchor(), -20),
    });
    auto field = make<TextField>();
    step->view()->addSubview(field);
    // The screen's own heading lies under the keyboard's opaque band, the header's texts over it.
    auto heading = make<Label>(Rect{{0, 60}, {1920, 200}});
    // Centred across the full width at y 60 to 260, so its text lies behind the header's. No
    // finding is expected, because the keyboard's band hides it.
    heading->setFont(Font::system(48));
    heading->setTextAlignment(TextAlignment::center);
    heading->setText(std::string("My Account, Change profile"));
    step->view()->addSubview(heading);
    h().setRoot(step);
    // Making the field first responder brings up the keyboard and with it the header, so the
    // screen must already be the root. The settle that follows lays out both.
    ASSERT_TRUE(field->becomeFirstResponder());
    h().settle();

    auto found = layoutFindings(*h().window());
    EXPECT_TRUE(found.empty()) << formatLayoutFindings(found);

    // A notice of forty lines runs off the screen's bottom.
    std::string longNotice;
    // Forty sentences wrap to far more lines than fit below the title, so the notice crosses the
    // bottom edge while the title above stays in view.
    for (int i = 0; i < 40; ++i) longNotice += "We only use this to suggest shows for a child of that age. ";
    notice->setText(longNotice);
    h().settle();
    found = layoutFindings(*h().window());
    ASSERT_EQ(found.size(), 1u) << formatLayoutFindings(found);
    EXPECT_EQ(found[0].kind, LayoutFinding::Kind::partlyOffScreen);
    // The path goes through the keyboard and not the screen that owns the header: the View is the
    // header, and Label[1] the notice added after the title.
    EXPECT_EQ(found[0].path, "Window/Keyboard/View/Label[1]");
    field->resignFirstResponder();
    // The overlong notice still exists, but with the keyboard down nothing draws it, so it must no
    // longer be checked.
    EXPECT_TRUE(layoutFindings(*h().window()).empty()) << "the keyboard is down";
}

}  // namespace
}  // namespace ui
