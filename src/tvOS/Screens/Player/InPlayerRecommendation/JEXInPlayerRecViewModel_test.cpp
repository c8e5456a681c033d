/*
 * Checks the view model against shows built in memory, with only the fields a case needs filled
 * in. The phrase and info-row tests run tables of cases and print the case name on a mismatch.
 * They compare a single getter as well as the text joined from it, which helps to tell a wrong
 * value from a wrong join. Each model is made inside its own test or loop pass, so no case depends
 * on an earlier one.
 */
#include "tvOS/Screens/Player/InPlayerRecommendation/JEXInPlayerRecViewModel.h"

#include <gtest/gtest.h>

#include <functional>

#include "design-system/common/VELPalette.h"
#include "shared/Testing/AppTest.h"

namespace orvio {
namespace {

using Phrases = restkit::ContextualPhrases;

// Starts from default fields, lets the callback change them and moves them into the show. Without
// a callback the defaults stand, which the gradient test uses.
restkit::Show recShow(const std::function<void(restkit::Show::Fields&)>& edit = nullptr) {
    restkit::Show::Fields f;
    if (edit) edit(f);
    return restkit::Show(std::move(f));
}

// Adds nothing to its base; it gives these tests a suite name of their own.
class JEXInPlayerRecViewModelTest : public testing::AppTest {};

TEST_F(JEXInPlayerRecViewModelTest, PhrasesAreTheFirstThreeInGroupOrderUpperCased) {
    struct Case {
        const char* name;
        std::optional<Phrases> phrases;
        std::vector<std::string> expected;
        // The absent value here means that no text at all may come back, not even a bare "Genre:
        // ".
        std::optional<std::string> genre;
    };
    // Four phrases in two groups put the limit inside the second group: "dark" takes the third
    // place and "tense" is left out.
    Phrases genreAndMood;
    genreAndMood.genre = {{"Drama", "crime"}};
    genreAndMood.mood = {{"dark", "tense"}};
    // An empty phrase takes up a place like any other, which is why the joined text starts with a
    // bare separator.
    Phrases emptyKept;
    emptyKept.channel = {{""}};
    emptyKept.genre = {{"Comedy"}};
    Phrases groupOrder;  // declared order wins over field order of the data
    groupOrder.other = {{"other"}};
    groupOrder.channel = {{"chan"}};
    groupOrder.need = {{"need"}};
    // A group that is present but has no phrases passes the check for a missing group and must
    // still add nothing.
    Phrases allEmpty;
    allEmpty.genre = std::vector<std::string>{};
    // The German sharp s becomes two letters in upper case, so a mapping of one character to one
    // character would fail here. "crime" stands in two groups and must come out twice.
    Phrases unicode;
    unicode.theme = {{"straße", "crime"}};
    unicode.audience = {{"crime"}};
    const std::vector<Case> cases{
        {"genre and mood", genreAndMood, {"DRAMA", "CRIME", "DARK"}, "Genre: DRAMA, CRIME, DARK"},
        {"empty phrase kept", emptyKept, {"", "COMEDY"}, "Genre: , COMEDY"},
        {"group order", groupOrder, {"CHAN", "NEED", "OTHER"}, "Genre: CHAN, NEED, OTHER"},
        {"all groups empty", allEmpty, {}, std::nullopt},
        {"no record", std::nullopt, {}, std::nullopt},
        {"full case mapping, duplicates kept", unicode, {"STRASSE", "CRIME", "CRIME"}, "Genre: STRASSE, CRIME, CRIME"},
    };
    for (const auto& c : cases) {
        const JEXInPlayerRecViewModel model(recShow([&](auto& f) { f.phrases = c.phrases; }));
        EXPECT_EQ(model.contextualPhrases(), c.expected) << c.name;
        EXPECT_EQ(model.genreA11ytext(), c.genre) << c.name;
    }
}

TEST_F(JEXInPlayerRecViewModelTest, TheTitleIsTheStyledDisplayTitleAndTheWatchTextUsesThePlainTitle) {
    // The two titles are set in separate models, which proves that neither stands in for the
    // other.
    const JEXInPlayerRecViewModel onlyTitle(recShow([](auto& f) { f.title = "Low Tide"; }));
    EXPECT_FALSE(onlyTitle.title());
    EXPECT_EQ(onlyTitle.watchButtonA11ytext(), "Watch Low Tide");

    const JEXInPlayerRecViewModel onlyDisplay(recShow([](auto& f) { f.displayTitle = "LOW TIDE: Season 2"; }));
    ASSERT_TRUE(onlyDisplay.title());
    EXPECT_EQ(onlyDisplay.title()->string(), "LOW TIDE: Season 2");
    const auto attributes = onlyDisplay.title()->attributes(0);
    EXPECT_EQ(attributes.foregroundColor, ui::Color::white());
    // This has to stop the test on failure, because the next lines dereference the font and the
    // paragraph style.
    ASSERT_TRUE(attributes.font && attributes.paragraphStyle);
    EXPECT_EQ(attributes.font->pointSize(), 96);
    EXPECT_EQ(attributes.paragraphStyle->minimumLineHeight, 105);
    EXPECT_EQ(onlyDisplay.watchButtonA11ytext(), "Watch ");
}

TEST_F(JEXInPlayerRecViewModelTest, TheInfoRowIsSpokenFromThePresentTextsInOrder) {
    struct Case {
        const char* name;
        std::function<void(restkit::Show::Fields&)> edit;
        std::string expected;
        std::optional<std::string> episodes;
    };
    const std::vector<Case> cases{
        {"captions only", [](auto& f) { f.captionsAvailable = true; }, "Closed caption available", std::nullopt},
        {"no captions", [](auto&) {}, "Closed caption not available", std::nullopt},
        {"zero episodes silence the captions text",
         [](auto& f) {
             f.captionsAvailable = true;
             // The count is present but 0: the episode text drops it, and its presence silences
             // the captions text, so the whole row is "".
             f.episodeCount = 0;
         },
         "", std::nullopt},
        {"one episode has no singular", [](auto& f) { f.episodeCount = 1; }, "1 episodes", "1 episodes"},
        {"everything",
         [](auto& f) {
             // Every source is filled in, yet the captions text is missing from the expected row
             // because there is an episode count. The duration comes from "1 hour", not from the
             // displayed "1h".
             f.status = restkit::Status{"New", restkit::StatusTheme::Default};
             f.phrases = Phrases{};
             f.phrases->genre = {{"drama"}};
             f.episodeCount = 12;
             f.displayDuration = "1h";
             f.displayDurationAccessible = "1 hour";
             f.classification = "M";
             f.captionsAvailable = true;
         },
         "New, Genre: DRAMA, 12 episodes, Duration 1 hour, m recommended for people aged 15 years and older",
         "12 episodes"},
        {"an unknown or lower-case rating is no rating, the shown duration is never spoken",
         [](auto& f) {
             // "pg" matches no rating, and the displayed duration has no spoken partner, so only
             // the captions text is left.
             f.classification = "pg";
             f.displayDuration = "1h";
         },
         "Closed caption not available", std::nullopt},
    };
    for (const auto& c : cases) {
        const JEXInPlayerRecViewModel model(recShow(c.edit));
        EXPECT_EQ(model.infoStackA11ytext(), c.expected) << c.name;
        EXPECT_EQ(model.displayEpisodeCount(), c.episodes) << c.name;
    }
}

TEST_F(JEXInPlayerRecViewModelTest, TheBadgeComesOnlyFromAnExactRatingCode) {
    const JEXInPlayerRecViewModel rated(recShow([](auto& f) { f.classification = "MA15"; }));
    EXPECT_EQ(rated.classificationType(), JEXClassificationType::MA15);
    EXPECT_TRUE(rated.classificationIcon());
    // Near misses: lower case, a trailing plus, a leading space and an empty code. Each is a
    // present value, so it gets past the check for a missing field and has to be refused by the
    // lookup itself.
    for (const char* code : {"pg", "MA15+", " G", ""}) {
        const JEXInPlayerRecViewModel model(recShow([&](auto& f) { f.classification = code; }));
        EXPECT_FALSE(model.classificationType()) << code;
        EXPECT_FALSE(model.classificationIcon()) << code;
    }
}

TEST_F(JEXInPlayerRecViewModelTest, TheRampsFadeTheDarkCharcoalAtTheirThirdStop) {
    // A show with default fields is enough, as the ramps do not depend on the show.
    const JEXInPlayerRecViewModel model(recShow());
    const auto base = design::color(design::VELPalette::darkCharcoal);
    EXPECT_EQ(model.verticalGradientColors(),
              (std::vector<ui::Color>{base, base, base.withAlpha(0.5), base.withAlpha(0)}));
    EXPECT_EQ(model.horizontalGradientColors(),
              (std::vector<ui::Color>{base, base, base.withAlpha(0.81), base.withAlpha(0)}));
}

}  // namespace
}  // namespace orvio
