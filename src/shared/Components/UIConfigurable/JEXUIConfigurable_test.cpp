// The UI configuration operations: stack insertion (with out-of-range positions), the classification badge and the
// icon views (names resolve at once, downloads later through the image cache's fake), the progress bar, buttons
// from a ButtonItem, rows of link buttons, custom accessibility actions and the item under a view.
#include <gtest/gtest.h>

#include <limits>

#include "imagecache/FakeImageManager.h"
#include "shared/Components/LinkButton/JEXLinkButton.h"
#include "shared/Components/LinkButton/JEXLinkHandlerResolverable.h"
#include "shared/Components/UIConfigurable/JEXUIConfigurable.h"
#include "shared/Testing/AppTest.h"
#include "ui/toolkit/CollectionViewLayout.h"
#include "ui/toolkit/Harness.h"
#include "ui/toolkit/Label.h"

namespace orvio {
namespace {

using imagecache::FakeImageManager;

/// A screen that adopts the mix-in and the theme.
class ConfigurableScreen : public JEXThemeable, public JEXUIConfigurable {};

// Each test gets its own harness and screen. The harness exists only between the base fixture's
// set-up and tear-down: it is made after the first and destroyed before the second.
class UIConfigurableTest : public testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        harness.emplace();
        screen = std::make_shared<ConfigurableScreen>();
    }
    void TearDown() override {
        harness.reset();
        AppTest::TearDown();
    }

    /// A stack view holding `count` plain views.
    static std::shared_ptr<ui::StackView> stackOf(int count) {
        auto stack = ui::make<ui::StackView>();
        for (int i = 0; i < count; ++i) stack->addArrangedSubview(ui::make<ui::View>());
        return stack;
    }
    // Gives the view's place among the arranged subviews, or -1 if it is not arranged, so a view
    // that was never added cannot be mistaken for one at position 0.
    static std::ptrdiff_t positionIn(const ui::StackView& stack, const std::shared_ptr<ui::View>& view) {
        const auto& arranged = stack.arrangedSubviews();
        const auto it = std::find(arranged.begin(), arranged.end(), view);
        return it == arranged.end() ? -1 : it - arranged.begin();
    }

    std::optional<ui::testing::Harness> harness;
    // Held by shared pointer because the icon calls take the adopter that way, and so that a test
    // can drop this last strong reference and watch what pending loads do.
    std::shared_ptr<ConfigurableScreen> screen;
};

// An index from 0 to the count is used as it stands, and everything else lands at the end. With
// three views, 2 gives position 2, while 4, -1 and no index all give 3.
TEST_F(UIConfigurableTest, AddInsertsWithinTheCountAndAppendsOtherwise) {
    struct Case {
        int count;
        std::optional<std::int64_t> index;
        std::ptrdiff_t expected;
    };
    const Case cases[] = {
        {3, 0, 0},
        {3, 2, 2},
        {3, 3, 3},  // the count itself appends
        {3, 4, 3},  // one beyond appends too
        {3, std::nullopt, 3},
        {1, 2, 1},   // the live card's badge at 2 in a stack of fewer ends up last
        {3, -1, 3},  // negative positions append instead of reaching the stack
        {0, std::numeric_limits<std::int64_t>::min(), 0},
        {2, std::numeric_limits<std::int64_t>::max(), 2},
    };
    for (const Case& c : cases) {
        auto stack = stackOf(c.count);
        auto view = ui::make<ui::View>();
        add(view, *stack, c.index);
        // The -99 only marks a missing index in the failure message; no case uses it as a real
        // index.
        EXPECT_EQ(positionIn(*stack, view), c.expected) << c.count << " at " << c.index.value_or(-99);
        // The view must go in exactly once for every index, so the size grows by one even where
        // the position was out of range.
        EXPECT_EQ(stack->arrangedSubviews().size(), static_cast<std::size_t>(c.count + 1));
    }
}

TEST_F(UIConfigurableTest, AddingAViewThatIsAlreadyArrangedMovesItWithoutDuplicates) {
    // A cell configured again re-adds its badge: it is one of the arranged views already.
    for (std::int64_t index : {0, 1, 2, 3, 7, -3}) {
        // The first add gives view, badge, view. The second has to take the badge out of those
        // three and put it back, so the size stays 3 and the last possible position is 2. Index 1
        // leaves it in place, while 3, 7 and -3 all move it to 2.
        auto stack = stackOf(2);
        auto badge = ui::make<ui::View>();
        add(badge, *stack, 1);
        add(badge, *stack, index);
        EXPECT_EQ(stack->arrangedSubviews().size(), 3u) << index;
        const std::ptrdiff_t expected = index >= 0 && index <= 2 ? index : 2;
        EXPECT_EQ(positionIn(*stack, badge), expected) << index;
    }
}

// The code is compared exactly: "MA15" shows the badge, while a lower-case form, an added plus
// sign or no item at all hides it. A rejected call clears the spoken label but leaves the image
// and the stack view alone.
TEST_F(UIConfigurableTest, TheClassificationBadgeShowsOnlyForAnExactCode) {
    auto stack = stackOf(1);
    auto badge = ui::make<ui::ImageView>();
    configureClassificationView(badge, ClassificationItem{"MA15", "the item's own text"}, stack, 2);
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(badge->accessibilityLabel(), "the item's own text");
    EXPECT_EQ(badge->accessibilityTraits(), ui::AccessibilityTraits::staticText);
    EXPECT_EQ(positionIn(*stack, badge), 1) << "position 2 of a one-view stack appends";

    // The 4 by 4 size serves as a marker: finding it again after a rejected call shows that the
    // image was not replaced.
    const ui::Image earlier = ui::Image::withSize({4, 4});
    for (const std::optional<ClassificationItem>& item :
         {std::optional<ClassificationItem>(ClassificationItem{"ma15", "spoken"}),
          std::optional<ClassificationItem>(ClassificationItem{"MA15+", "spoken"}),
          std::optional<ClassificationItem>()}) {
        // A fresh empty stack for each case makes even a single mistaken insertion visible.
        auto other = stackOf(0);
        badge->setImage(earlier);
        configureClassificationView(badge, item, other, 0);
        EXPECT_TRUE(badge->isHidden());
        EXPECT_EQ(badge->accessibilityLabel(), std::nullopt);
        EXPECT_EQ(badge->image()->size(), earlier.size()) << "the image it had stays";
        EXPECT_TRUE(other->arrangedSubviews().empty()) << "the stack view is not touched";
    }
}

// One icon view goes through three calls in a row, so each check also shows what a later
// configuration undoes from the one before: first a known name, then no item, then an unknown
// name.
TEST_F(UIConfigurableTest, IconViewsResolveNamesAtOnceAndHideOnFailure) {
    auto stack = stackOf(2);
    auto icon = ui::make<ui::ImageView>();
    // Setting the theme explicitly lets the expected tint below come from a separately built light
    // theme instead of from the screen under test.
    screen->setPreferredTheme(JEXBrandTheme::light);
    configureClosedCaptionView(screen, icon, IconItem{"closed_captions/24", "closed captions"}, stack, 0);
    ASSERT_TRUE(icon->image());
    EXPECT_EQ(icon->image()->name(), "closed_captions/24");
    EXPECT_FALSE(icon->isHidden());
    EXPECT_EQ(icon->tintColor(), JEXBrandTheme(JEXBrandTheme::light).primaryTextColor());
    EXPECT_EQ(icon->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(icon->accessibilityTraits(), ui::AccessibilityTraits::staticText);
    EXPECT_EQ(icon->accessibilityLabel(), "closed captions");
    EXPECT_EQ(positionIn(*stack, icon), 0);

    // No item: cleared, hidden, label cleared, and still added while the adopter lives.
    auto other = stackOf(1);
    // Without a position the icon is appended, so in a stack of one view it ends up at 1, although
    // it is hidden.
    configureAudioDescriptionView(screen, icon, std::nullopt, other, std::nullopt);
    EXPECT_FALSE(icon->image());
    EXPECT_TRUE(icon->isHidden());
    EXPECT_EQ(icon->accessibilityLabel(), std::nullopt);
    EXPECT_EQ(positionIn(*other, icon), 1);

    // A name that is no image fails the same way.
    configureAudioDescriptionView(screen, icon, IconItem{"no_such_icon/24", "ad"});
    // An unresolved name hides the view like a missing item does, but the item's label is still
    // applied. Only a missing item clears the label.
    EXPECT_TRUE(icon->isHidden());
    EXPECT_EQ(icon->accessibilityLabel(), "ad");
}

// Covers the time between asking for a download and receiving it. The adopter is released in that
// gap, which separates what the image view gets on its own from what depends on the adopter,
// namely being added to the stack.
TEST_F(UIConfigurableTest, ADownloadedIconArrivesLaterAndAGoneAdopterIsNotKeptAlive) {
    // Both replies are scripted before the calls, so each URL has an answer ready when the loads
    // run in settle().
    imageManager->script("https://img.example/cc.png", FakeImageManager::Result::imageOfSize({24, 24}));
    imageManager->script("https://img.example/ad.png", FakeImageManager::Result::imageOfSize({12, 12}));
    auto stack = stackOf(0);
    auto icon = ui::make<ui::ImageView>();
    std::weak_ptr<ConfigurableScreen> weak = screen;
    configureClosedCaptionView(screen, icon, IconItem{"https://img.example/cc.png", "cc"}, stack, 0);
    configureClosedCaptionView(screen, icon, IconItem{"https://img.example/ad.png", "cc"}, stack, 0);
    EXPECT_FALSE(icon->image()) << "downloads complete later";
    // The fixture held the only strong reference, so the weak pointer expires here unless a
    // pending load owns the screen.
    screen.reset();
    EXPECT_TRUE(weak.expired()) << "the pending loads hold the adopter weakly";
    settle();
    ASSERT_TRUE(icon->image()) << "the image view still gets its image";
    EXPECT_EQ(imageManager->loadedURLs().size(), 2u) << "the second load does not cancel the first";
    EXPECT_FALSE(icon->isHidden());
    EXPECT_TRUE(stack->arrangedSubviews().empty()) << "not added once the adopter is gone";
}

TEST_F(UIConfigurableTest, TheProgressBarHidesWithoutAValueAndTakesTheAccentColour) {
    auto bar = ui::make<ui::ProgressView>();
    // Progress and tint start at values the test can recognise, so that the call without a value
    // can be shown to hide the bar and leave both alone.
    bar->setProgress(0.4f);
    bar->progressTintColor = ui::Color::white();
    configureProgressView(*screen, *bar, std::nullopt);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FLOAT_EQ(bar->progress(), 0.4f) << "nothing else changes";
    EXPECT_EQ(bar->progressTintColor, ui::Color::white());

    // Zero is a value and not a missing one: the bar appears, empty, and takes its colours.
    configureProgressView(*screen, *bar, 0.0f);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_FLOAT_EQ(bar->progress(), 0.0f);
    EXPECT_EQ(bar->progressTintColor, screen->theme().accentColor());
    EXPECT_EQ(bar->trackTintColor, ui::Color::clear());
    EXPECT_FALSE(bar->isAccessibilityElement());
}

TEST_F(UIConfigurableTest, ButtonsShowWhatTheItemDescribes) {
    struct Case {
        const char* name;
        std::optional<ButtonItem> item;
        bool hidden;
        std::string label;
        bool hasImage;
    };
    // Each row gives the item's title, icon name and spoken text, then the expected hidden state,
    // label and image. A button hides when it has neither a title nor an icon name, so a spoken
    // text alone does not show it. The label is the spoken text, else the title, else empty. An
    // unknown icon name still counts as a name: the button stays visible without an image.
    const Case cases[] = {
        {"only a spoken text", ButtonItem{std::nullopt, std::nullopt, "Spoken"}, true, "Spoken", false},
        {"a title", ButtonItem{"Play", std::nullopt, std::nullopt}, false, "Play", false},
        {"nothing", std::nullopt, true, "", false},
        {"an empty item", ButtonItem{}, true, "", false},
        {"a design-system icon", ButtonItem{std::nullopt, "play_filled/24", "Play"}, false, "Play", true},
        {"an unknown icon", ButtonItem{std::nullopt, "no_such_icon", std::nullopt}, false, "", false},
    };
    // An event with neither target nor handler is enough here, as no button is tapped.
    const UIEvent event{};
    for (const Case& c : cases) {
        auto button = ui::make<ui::Button>();
        configureButton(*screen, button, c.item, event);
        EXPECT_EQ(button->isHidden(), c.hidden) << c.name;
        EXPECT_EQ(button->accessibilityLabel(), c.label) << c.name;
        EXPECT_EQ(button->image(ui::ControlState::normal).has_value(), c.hasImage) << c.name;
        EXPECT_EQ(button->titleLabel()->textAlignment(), ui::TextAlignment::center) << c.name;
        EXPECT_EQ(button->titleLabel()->lineBreakMode(), ui::LineBreakMode::byWordWrapping) << c.name;
        // The tint depends on the item naming an icon, not on the icon being found, so the unknown
        // icon is checked here as well.
        if (c.item && c.item->iconName) {
            EXPECT_EQ(button->tintColor(), screen->theme().accentAlternateColor()) << c.name;
        }
    }
}

// Configures one button twice, as a reused view would be, to pin what carries over: the styled
// title stays, the plain title is cleared, and the event does not pile up.
TEST_F(UIConfigurableTest, AButtonKeepsItsEarlierStyledTitleAndRegistersTheEventOnce) {
    auto button = ui::make<ui::Button>();
    // The integer's value is never read. The target only has to be a shared object whose lifetime
    // the test can end, because the event delivers only while its target lives.
    auto target = std::make_shared<int>(0);
    std::vector<std::string> sent;
    const UIEvent event{target, [&](ActionSender sender) {
                            sent.push_back(std::holds_alternative<ui::Control*>(sender) ? "control" : "action");
                        }};
    configureButton(*screen, button, ButtonItem{"Watch", std::nullopt, std::nullopt}, event, ui::Color::white());
    ASSERT_TRUE(button->attributedTitle(ui::ControlState::normal));
    EXPECT_EQ(button->attributedTitle(ui::ControlState::normal)->string(), "Watch");
    configureButton(*screen, button, ButtonItem{std::nullopt, std::nullopt, "Spoken"}, event);
    EXPECT_EQ(button->title(ui::ControlState::normal), "") << "only the plain title is cleared";
    ASSERT_TRUE(button->attributedTitle(ui::ControlState::normal));
    EXPECT_EQ(button->attributedTitle(ui::ControlState::normal)->string(), "Watch");

    // A second registration would make this one tap add "control" twice.
    button->sendActions(ui::ControlEvent::touchUpInside);
    EXPECT_EQ(sent, std::vector<std::string>{"control"}) << "configured twice, registered once";
    target.reset();
    button->sendActions(ui::ControlEvent::touchUpInside);
    EXPECT_EQ(sent.size(), 1u) << "a gone target receives nothing";
}

TEST_F(UIConfigurableTest, LinkButtonRowsReuseAppendAndHide) {
    // Makes n links numbered from 0, with path "/show/0" and title "L0" first, so a tapped button
    // can be told by its path.
    auto links = [](int n) {
        std::vector<JEXLink> out;
        for (int i = 0; i < n; ++i)
            out.push_back(JEXLink::withTitle("/show/" + std::to_string(i), "L" + std::to_string(i)));
        return out;
    };
    auto target = std::make_shared<int>(0);
    std::vector<std::string> tapped;
    const UIEvent event{target, [&](ActionSender sender) {
                            // Only control senders are recorded. The resolved link is used without
                            // a check, which holds here because each button in these rows was
                            // given a link.
                            if (auto* const* control = std::get_if<ui::Control*>(&sender)) {
                                tapped.push_back(resolveSenderToLink(*control)->path());
                            }
                        }};

    auto stack = ui::make<ui::StackView>();
    configureJEXLinkButton(*screen, links(5), *stack, event);
    ASSERT_EQ(stack->arrangedSubviews().size(), 5u);
    auto first = std::dynamic_pointer_cast<JEXLinkButton>(stack->subviews()[0]);
    ASSERT_TRUE(first);

    // The theme changes between the two calls, so finding it on the first button shows that a
    // reused button is configured afresh and not merely kept.
    screen->setPreferredTheme(JEXBrandTheme::light);
    configureJEXLinkButton(*screen, links(3), *stack, event);
    ASSERT_EQ(stack->subviews().size(), 5u) << "reused, none made";
    EXPECT_EQ(stack->subviews()[0], first);
    EXPECT_EQ(first->preferredTheme(), JEXBrandTheme::light);
    // Three links over five buttons leave 0 to 2 visible and hide 3 and 4; surplus buttons stay in
    // the stack for later use.
    for (std::size_t j = 0; j < 5; ++j) EXPECT_EQ(stack->subviews()[j]->isHidden(), j >= 3) << j;

    // A plain view has no arranged subviews, so this half checks that rows work through ordinary
    // subviews too, and that a row can grow from three to five.
    auto plain = ui::make<ui::View>();
    configureJEXLinkButton(*screen, links(3), *plain, event);
    configureJEXLinkButton(*screen, links(5), *plain, event);
    ASSERT_EQ(plain->subviews().size(), 5u) << "three reused, two appended";
    for (const auto& subview : plain->subviews()) EXPECT_FALSE(subview->isHidden());

    // The fifth button was appended by the second call. A single "/show/4" shows that it has its
    // own link and that its event was registered once.
    std::dynamic_pointer_cast<ui::Control>(plain->subviews()[4])->sendActions(ui::ControlEvent::touchUpInside);
    EXPECT_EQ(tapped, std::vector<std::string>{"/show/4"});
}

// Follows link buttons through both steps: the visible ones in a row become items, and the items
// that have a source become custom actions. Performing an action must lead back to the link of its
// button.
TEST_F(UIConfigurableTest, LinkButtonsBecomeCustomActionsThatCarryTheirLinks) {
    auto target = std::make_shared<int>(0);
    std::vector<std::string> performed;
    const UIEvent event{target, [&](ActionSender sender) {
                            if (auto* const* action = std::get_if<const ui::AccessibilityCustomAction*>(&sender)) {
                                const auto link = resolveSenderToLink(*action);
                                performed.push_back((*action)->name + " " + (link ? link->path() : "-"));
                            }
                        }};
    // The row ends up with five subviews: "First", an untitled link, a hidden "Third", a button
    // without a link and a label. The hidden button and the label are skipped, which leaves three
    // items; the one without a link yields no action, which leaves two.
    auto row = ui::make<ui::View>();
    configureJEXLinkButton(
        *screen, {JEXLink::withTitle("/a", "First"), JEXLink("/b"), JEXLink::withTitle("/c", "Third")}, *row, event);
    row->subviews()[2]->setHidden(true);
    auto noLink = ui::make<JEXLinkButton>();
    row->addSubview(noLink);
    row->addSubview(ui::make<ui::Label>());

    const auto items = configureJEXLinkButtonAccessibilityItems(*row, event);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 3u) << "visible link buttons only";
    EXPECT_FALSE(items->at(2).accessibilityItem->sourceObj) << "a button without a link has no source";

    const auto actions = configureCustomActions(*items);
    ASSERT_TRUE(actions);
    ASSERT_EQ(actions->size(), 2u);
    EXPECT_EQ((*actions)[0].name, "First");
    EXPECT_EQ((*actions)[1].name, kCustomActionNameNotSupplied);
    // This includes the button without a link: it gives no action, yet it too stops being an
    // accessibility element.
    for (const auto& item : *items) EXPECT_FALSE(item.view->isAccessibilityElement());
    // The handler's result tells whether the event was delivered, so it is true while the target
    // lives and false after the reset below.
    EXPECT_TRUE((*actions)[0].handler());
    EXPECT_TRUE((*actions)[1].handler());
    EXPECT_EQ(performed, (std::vector<std::string>{"First /a", "custom action name not supplied! /b"}));
    target.reset();
    EXPECT_FALSE((*actions)[0].handler()) << "a gone target performs nothing";

    // Items whose sources are all absent give no list, yet every view gives up its accessibility.
    auto bare = ui::make<ui::Button>();
    // Switched on first, so that the check after the call can see it being switched off.
    bare->setIsAccessibilityElement(true);
    EXPECT_FALSE(configureCustomActions({{bare, AccessibilityItem{std::nullopt, event}}, {bare, std::nullopt}}));
    EXPECT_FALSE(bare->isAccessibilityElement());
    // A view without link buttons gives no list at all, not an empty one.
    EXPECT_FALSE(configureJEXLinkButtonAccessibilityItems(*ui::make<ui::View>(), event));
    EXPECT_EQ(accessibilitySource(bare).accessibilityText, std::nullopt);
}

// Serves ten cells for any section, all dequeued under "Cell", the identifier the test has to
// register before the first layout.
class RailSource : public ui::CollectionViewDataSource {
public:
    int numberOfItemsInSection(ui::CollectionView&, int) override { return 10; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& cv, ui::IndexPath ip) override {
        return cv.dequeueCell("Cell", ip);
    }
};

// Looks up the item under a view by where the view lies in the collection view, for a view inside
// a cell, one between two items and one outside the hierarchy.
TEST_F(UIConfigurableTest, TheItemAndCellUnderANestedView) {
    // Items 200 wide, 50 apart, at x = 250 i.
    auto layout = ui::make<ui::CollectionViewFlowLayout>();
    layout->setScrollDirection(ui::ScrollDirection::horizontal);
    layout->setItemSize({200, 250});
    layout->setMinimumLineSpacing(50);
    auto cv = ui::make<ui::CollectionView>(ui::Rect{{0, 0}, {1000, 300}}, layout);
    cv->registerCell([] { return ui::make<ui::CollectionViewCell>(); }, "Cell");
    auto source = std::make_shared<RailSource>();
    cv->setDataSource(source);
    harness->window()->addSubview(cv);
    // Cells are created during layout, so cellForItem below has nothing to return until this has
    // run.
    harness->settle();

    auto cell = cv->cellForItem({0, 1});
    ASSERT_TRUE(cell);
    // Item 1 starts at x = 250, so this view lies at 270 to 320 in the collection view's
    // coordinates, inside the item's 250 to 450.
    auto nested = ui::make<ui::View>(ui::Rect{{20, 30}, {50, 50}});
    cell->contentView()->addSubview(nested);
    EXPECT_EQ(indexPathContaining(*nested, *cv), (ui::IndexPath{0, 1}));
    EXPECT_EQ(cellContaining(*nested, *cv), cell);

    // Item 0 ends at 200 and item 1 starts at 250, so a view from 210 to 220 touches neither,
    // although it is a subview of the collection view.
    auto inGap = ui::make<ui::View>(ui::Rect{{210, 0}, {10, 10}});
    cv->addSubview(inGap);
    EXPECT_EQ(indexPathContaining(*inGap, *cv), std::nullopt);
    EXPECT_EQ(cellContaining(*inGap, *cv), nullptr);

    // With no superview to convert from, its origin of 0, 0 counts as a collection view position,
    // which falls in item 0.
    auto outside = ui::make<ui::View>(ui::Rect{{0, 0}, {10, 10}});
    EXPECT_EQ(indexPathContaining(*outside, *cv), (ui::IndexPath{0, 0})) << "a detached view at its own origin";
}

}  // namespace
}  // namespace orvio
