#include "ui/toolkit/ShownViews.h"

#include <gtest/gtest.h>

#include "ui/toolkit/Label.h"
#include "ui/toolkit/LayoutCheck.h"
#include "ui/toolkit/UiTestSupport.h"
#include "ui/toolkit/ViewController.h"
#include "ui/toolkit/Window.h"

namespace ui {
// Named namespaces: the test sources are compiled in unity batches, where anonymous names could clash.
namespace shown_views_test {

using test::UiTest;

const char* nameOf(ScreenCover cover) {
    switch (cover) {
        case ScreenCover::none:
            return "none";
        case ScreenCover::blurs:
            return "blurs";
        case ScreenCover::hides:
            return "hides";
    }
    return "?";
}

class ShownViewsTest : public UiTest {
protected:
    std::shared_ptr<ViewController> root() {
        auto controller = make<ViewController>();
        h().setRoot(controller);
        h().settle();
        return controller;
    }
    /// `style` presented over the root, settled (appeared) or not (appearing).
    std::shared_ptr<ViewController> presented(ViewController& over, ModalPresentationStyle style, bool settled) {
        auto controller = make<ViewController>();
        controller->setModalPresentationStyle(style);
        over.present(controller, false);
        if (settled) h().settle();
        return controller;
    }
};

TEST_F(ShownViewsTest, WhatAPresentationDoesToTheScreensUnderIt) {
    enum class Moment { appearing, appeared, goingAway };
    struct Case {
        ModalPresentationStyle style;
        Moment moment;
        ScreenCover cover;
    };
    using S = ModalPresentationStyle;
    const Case cases[] = {
        {S::fullScreen, Moment::appearing, ScreenCover::none},
        {S::fullScreen, Moment::appeared, ScreenCover::hides},
        {S::fullScreen, Moment::goingAway, ScreenCover::none},
        {S::automatic, Moment::appearing, ScreenCover::none},
        {S::automatic, Moment::appeared, ScreenCover::hides},
        {S::overFullScreen, Moment::appearing, ScreenCover::none},
        {S::overFullScreen, Moment::appeared, ScreenCover::none},
        {S::overFullScreen, Moment::goingAway, ScreenCover::none},
        {S::blurOverFullScreen, Moment::appearing, ScreenCover::blurs},
        {S::blurOverFullScreen, Moment::appeared, ScreenCover::blurs},
        {S::blurOverFullScreen, Moment::goingAway, ScreenCover::blurs},
    };
    for (const auto& tc : cases) {
        auto under = root();
        auto over = presented(*under, tc.style, tc.moment != Moment::appearing);
        if (tc.moment == Moment::goingAway) over->dismiss(false);  // (its screen stays until the next turn)
        const std::string name = "style " + std::to_string(static_cast<int>(tc.style)) + ", moment " +
                                 std::to_string(static_cast<int>(tc.moment));
        ASSERT_EQ(h().window()->subviews().size(), 2u) << name;
        EXPECT_STREQ(nameOf(coverOf(*over->view())), nameOf(tc.cover)) << name;
        EXPECT_STREQ(nameOf(coverOf(*under->view())), "none") << name << ": the root's screen";
        h().settle();
    }
}

TEST_F(ShownViewsTest, AScreenNotShownAndAChildsScreenCoverNothing) {
    auto under = root();
    auto over = presented(*under, ModalPresentationStyle::fullScreen, true);
    auto child = make<ViewController>();
    over->addChild(child);
    over->view()->addSubview(child->view());
    child->didMoveToParent(over.get());
    h().settle();
    ASSERT_STREQ(nameOf(coverOf(*over->view())), "hides");
    EXPECT_STREQ(nameOf(coverOf(*child->view())), "none") << "a child's screen lies inside its container's";
    over->view()->setHidden(true);
    EXPECT_STREQ(nameOf(coverOf(*over->view())), "none") << "hidden";
    over->view()->setHidden(false);
    over->view()->setAlpha(0);
    EXPECT_STREQ(nameOf(coverOf(*over->view())), "none") << "transparent";
}

TEST_F(ShownViewsTest, TheFirstScreenLeftInSight) {
    // The root, a full-screen presentation, a blur over it, an alert over that: what each reader starts from.
    auto screen = root();
    auto full = presented(*screen, ModalPresentationStyle::fullScreen, true);
    auto blur = presented(*full, ModalPresentationStyle::blurOverFullScreen, true);
    auto alert = presented(*blur, ModalPresentationStyle::overFullScreen, true);
    const View& window = *h().window();
    ASSERT_EQ(window.subviews().size(), 4u);
    struct Case {
        const char* what;
        ScreenCover cover;
        std::size_t first;
    };
    const Case cases[] = {
        {"drawn (the full-screen one takes the root away)", ScreenCover::hides, 1},
        {"read clear (the blur's, over what it blurs)", ScreenCover::blurs, 2},
        {"read in words (the alert alone)", ScreenCover::none, 3},
    };
    for (const auto& tc : cases) EXPECT_EQ(firstScreenLeft(window, tc.cover), tc.first) << tc.what;

    // A screen not shown leaves those under it in sight: the alert hidden is read past, and with the full-screen one
    // hidden too, the root is drawn again.
    alert->view()->setHidden(true);
    EXPECT_EQ(firstScreenLeft(window, ScreenCover::none), 2u);
    full->view()->setHidden(true);
    EXPECT_EQ(firstScreenLeft(window, ScreenCover::hides), 0u);
    EXPECT_EQ(firstScreenLeft(window, ScreenCover::blurs), 2u);
}

// The layout check reads the texts a viewer can read: two texts of a screen drawn over each other are a fault while
// the screen shows, and none under a blur or a full-screen presentation.
TEST_F(ShownViewsTest, TheLayoutCheckReadsNoTextUnderABlur) {
    auto under = root();
    for (const auto& [text, y] : {std::pair{"Watchlist", 200.0}, std::pair{"Series 1", 210.0}}) {
        auto label = make<Label>(Rect{{90, y}, {400, 40}});
        label->setText(std::string(text));
        under->view()->addSubview(label);
    }
    const auto overlaps = [&] {
        int count = 0;
        for (const auto& finding : layoutFindings(*h().window()))
            count += finding.kind == LayoutFinding::Kind::textOverText ? 1 : 0;
        return count;
    };
    ASSERT_EQ(overlaps(), 1);
    const struct {
        ModalPresentationStyle style;
        int overlaps;
    } cases[] = {
        {ModalPresentationStyle::overFullScreen, 1},
        {ModalPresentationStyle::blurOverFullScreen, 0},
        {ModalPresentationStyle::fullScreen, 0},
    };
    for (const auto& tc : cases) {
        auto over = presented(*under, tc.style, true);
        over->view()->setBackgroundColor(Color::clear());
        EXPECT_EQ(overlaps(), tc.overlaps) << "style " << static_cast<int>(tc.style);
        under->dismiss(false);
        h().settle();
    }
}

}  // namespace shown_views_test
}  // namespace ui
