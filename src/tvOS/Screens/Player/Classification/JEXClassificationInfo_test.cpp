// The classification band on the virtual clock: its show and hide timeline, the spoken announcement, codes it
// does not know, holding the countdown while playback is paused, a second showing replacing the first, and the
// immediate Reduce Motion path.
#include <gtest/gtest.h>

#include <cmath>

#include "design-system/common/VELPalette.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "tvOS/Screens/Player/Classification/JEXClassificationInfo.h"
#include "tvOS/Screens/Player/Classification/JEXClassificationLine.h"
#include "ui/toolkit/TestSeams.h"
#include "ui/toolkit/UiTestSupport.h"

namespace orvio {
namespace {

// Hosts one band at the origin of the root view. Times in the tests are seconds after `start`,
// which a test may reset to begin a new timeline.
class ClassificationInfoTest : public ui::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Reset before and after each test, so that neither the Reduce Motion setting nor logged
        // posts carry over.
        ui::testing::resetAccessibility();
        auto root = ui::make<ui::ViewController>();
        band = ui::make<JEXClassificationInfo>(ui::Rect{{0, 0}, {1920, 255}});
        root->view()->addSubview(band);
        h().setRoot(root);
        start = now().timeIntervalSince1970();
    }
    void TearDown() override {
        ui::testing::resetAccessibility();
        UiTest::TearDown();
    }
    /// Gradient, badge and advice alphas as one text ("1 1 0").
    std::string alphas() const {
        // Rounds to whole numbers, so an alpha of 0.5 or more reads as 1.
        auto a = [](const ui::View& v) { return std::to_string(static_cast<int>(std::lround(v.alpha()))); };
        return a(*band->gradientView()) + " " + a(*band->classificationIcon()) + " " + a(*band->classificationAdvice());
    }
    /// Moves to `t` seconds after the fixture started and lets follow-up turns run.
    void at(double t) {
        // A hair past `t`, so that work due exactly at `t` runs whatever the rounding of the clock's seconds.
        h().advance(t - (now().timeIntervalSince1970() - start) + 1e-6);
        h().settle();
    }
    // Tells whether the stroke layer is attached, not whether it is visible: it stays true while
    // the erase animation runs.
    bool lineDrawn() const { return band->lineView()->lineLayer()->superlayer() != nullptr; }
    // Counts only queued announcements, so a post that lost its speech-queue attribute would be
    // missing here.
    std::vector<std::string> announcements() const {
        std::vector<std::string> texts;
        for (const auto& post : ui::testing::accessibilityLog()) {
            if (post.kind == ui::AccessibilityNotification::announcement && post.queued()) texts.push_back(post.text());
        }
        return texts;
    }

    std::shared_ptr<JEXClassificationInfo> band;
    double start = 0;
};

TEST_F(ClassificationInfoTest, AShowingFadesInAnnouncesAndFadesOutAfterAboutNineSeconds) {
    EXPECT_EQ(alphas(), "0 0 0") << "a new band shows nothing";
    band->setViewModel(JEXClassificationInfoViewModel{"G", "Mild themes"});
    EXPECT_EQ(band->classificationAdvice()->text(), "MILD THEMES");
    EXPECT_EQ(band->gradientView()->colors().front(), design::color(design::VELPalette::darkCharcoal).withAlpha(0.95));
    EXPECT_EQ(alphas(), "1 0 0") << "the gradient comes first";
    ASSERT_TRUE(lineDrawn());
    EXPECT_TRUE(band->lineView()->lineLayer()->animation("drawLine").has_value());
    // The line's leading offset is 96, and its top follows the badge, also at 96.
    EXPECT_EQ(band->lineView()->frame().origin, (ui::Point{96, 96}));

    at(0.6);
    EXPECT_EQ(alphas(), "1 1 1") << "badge, then advice";
    at(4.9);
    EXPECT_TRUE(announcements().empty());
    at(5.0);
    // The spoken text keeps the advice's own case, although the label shows it in capitals. The
    // space before the comma belongs to the rating's text.
    EXPECT_EQ(announcements(), (std::vector<std::string>{"g for general , including Mild themes"}));
    at(8.9);
    EXPECT_EQ(alphas(), "1 1 1");
    // The ten-second countdown ends on its ninth tick, at 9 seconds. All three alphas are already
    // 0 because completions here do not wait for the animation durations.
    at(9.05);
    EXPECT_EQ(alphas(), "0 0 0");
    EXPECT_TRUE(band->lineView()->lineLayer()->animation("eraseLine").has_value());
    EXPECT_TRUE(lineDrawn());
    // The erase begins at 9 and lasts 0.6 seconds, so the layer is detached at 9 + 0.6 - 0.1 =
    // 9.5.
    at(9.55);
    EXPECT_FALSE(lineDrawn()) << "the stroke goes 0.1 s before its erase would end";
}

TEST_F(ClassificationInfoTest, AnErasedStrokeGoesOnTimeEvenFromALineLetGoMeanwhile) {
    // The removal holds the line until it has run.
    auto line = ui::make<JEXClassificationLine>(ui::Rect{{0, 0}, {8, 100}});
    line->drawLine(0.5);
    const auto host = line->layerPointer();
    const auto stroke = line->lineLayer();
    ASSERT_EQ(stroke->superlayer(), host);
    line->eraseLine(0.5);
    line.reset();
    // The removal is due at 0.5 - 0.1 = 0.4 seconds; the two checks sit just before and just after
    // it.
    at(0.35);
    EXPECT_EQ(stroke->superlayer(), host);
    at(0.45);
    EXPECT_EQ(stroke->superlayer(), nullptr) << "the stroke goes 0.1 s before its erase would end";
}

// Covers accented letters, a letter that becomes two ("ß" to "SS"), and letters outside the
// Latin-1 range.
TEST_F(ClassificationInfoTest, AdviceIsUpperCasedLetterByLetterInAnyLanguage) {
    const std::vector<std::pair<std::string, std::string>> advice{
        {"Mild themes", "MILD THEMES"},
        {"Scènes de violence", "SCÈNES DE VIOLENCE"},
        {"Straße", "STRASSE"},
        {"ÿ œ ǆ ω", "Ÿ Œ Ǆ Ω"},
    };
    for (const auto& [given, shown] : advice) {
        band->setViewModel(JEXClassificationInfoViewModel{"PG", given});
        EXPECT_EQ(band->classificationAdvice()->text(), shown) << given;
    }
}

TEST_F(ClassificationInfoTest, AnUnknownCodeStillRunsTheBandButShowsAndSaysNothing) {
    // The code is not recognised, so `updateUI` returns before it touches label or image, leaving
    // both without a value rather than empty.
    band->setViewModel(JEXClassificationInfoViewModel{"PG-13", "Violence"});
    EXPECT_FALSE(band->classificationAdvice()->text().has_value());
    EXPECT_FALSE(band->classificationIcon()->image().has_value());
    at(0.6);
    EXPECT_EQ(alphas(), "1 1 1");
    at(9);
    EXPECT_EQ(alphas(), "0 0 0");
    EXPECT_TRUE(announcements().empty());

    band->setViewModel(JEXClassificationInfoViewModel{"M", ""});
    EXPECT_EQ(band->classificationAdvice()->text(), "");
    EXPECT_EQ(band->lineView()->frame().size.height, 52) << "badge plus gap";
    // `start` is not reset, so the second model, assigned at 9, is announced at 9 + 5 = 14.
    at(14);
    ASSERT_EQ(announcements().size(), 1u);
    EXPECT_TRUE(announcements()[0].ends_with(", including "));
}

// The deadline stays at 10 while playback is paused, and a resume starts ticks afresh. Resumed at
// 5.2, the ticks fall at 6.2, 7.2, 8.2 and 9.2, and the last finds 0.8 seconds left. Resumed at
// 9.5 or 20, the first tick, one second later, is already past the deadline.
TEST_F(ClassificationInfoTest, PausedPlaybackHoldsTheBandUntilTheFirstTickUnderASecond) {
    struct Case {
        double resumeAt;
        double leavesAt;
    };
    for (const auto& c : {Case{5.2, 9.2}, Case{9.5, 10.5}, Case{20, 21}}) {
        SCOPED_TRACE(c.resumeAt);
        // The cases share one band, so each starts its own timeline for `at`.
        start = now().timeIntervalSince1970();
        band->setViewModel(JEXClassificationInfoViewModel{"MA15", "Strong violence"});
        at(3.5);
        band->setShouldPauseTimer(true);
        at(c.resumeAt);
        EXPECT_EQ(alphas(), "1 1 1") << "held on screen while paused";
        band->setShouldPauseTimer(false);
        at(c.leavesAt - 0.05);
        EXPECT_EQ(alphas(), "1 1 1");
        at(c.leavesAt + 0.05);
        EXPECT_EQ(alphas(), "0 0 0");
        // Lets the delayed removal of the stroke, 0.5 seconds after the band leaves, run before
        // the next case draws it again.
        at(c.leavesAt + 2);
    }
}

TEST_F(ClassificationInfoTest, ASecondShowingReplacesTheCountdownAndKeepsBothAnnouncements) {
    band->setViewModel(JEXClassificationInfoViewModel{"PG", "Coarse language"});
    // Holding the first scheduler keeps it ticking after it is replaced. Its end at 9 seconds must
    // therefore be ignored because the band has dropped the subscription, not because the
    // scheduler is gone.
    auto first = band->timer();
    at(4);
    band->setViewModel(JEXClassificationInfoViewModel{"R", "Sex scenes"});
    EXPECT_NE(band->timer(), first);
    at(12.9);
    EXPECT_EQ(alphas(), "1 1 1") << "the first countdown never completes";
    // The second countdown starts at 4 and ends on its ninth tick, at 4 + 9 = 13. The
    // announcements fall at 5 and 9.
    at(13.05);
    EXPECT_EQ(alphas(), "0 0 0");
    EXPECT_EQ(announcements().size(), 2u);
}

TEST_F(ClassificationInfoTest, WithReduceMotionShowingAndHidingAreImmediateAndTheLineIsASolidBar) {
    ui::testing::setReduceMotionEnabled(true);
    band->setViewModel(JEXClassificationInfoViewModel{"M", "Drug references"});
    EXPECT_EQ(alphas(), "1 1 1");
    EXPECT_EQ(band->lineView()->backgroundColor(), orvioOrvioPrimary());
    EXPECT_FALSE(band->lineView()->isHidden());
    EXPECT_FALSE(lineDrawn()) << "no stroke";
    // The countdown is the same as with motion; only the fades are skipped, so the band leaves on
    // the ninth tick.
    at(9);
    EXPECT_EQ(alphas(), "0 0 0");
    EXPECT_TRUE(band->lineView()->isHidden());
    EXPECT_EQ(band->lineView()->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(announcements().size(), 1u) << "the announcement is unaffected";
}

}  // namespace
}  // namespace orvio
