// Status tags from catalogue ids, with their text style, colours and icon; classifications from exact codes.
#include <gtest/gtest.h>

#include "shared/EnumsOptionsSets/JEXClassificationType.h"
#include "shared/EnumsOptionsSets/JEXSignUpPromptType.h"
#include "shared/EnumsOptionsSets/JEXStatusTheme.h"
#include "shared/Extensions/UIColorExtensions.h"

namespace orvio {
namespace {

// The last three ids differ from a real one by case, by being empty and by a trailing blank; none
// may be folded or trimmed into a match.
TEST(JEXStatusTheme, FromIdAndTitle) {
    struct Case {
        const char* id;
        std::optional<JEXStatusTheme::Kind> kind;
    };
    const Case cases[] = {
        {"default", JEXStatusTheme::Kind::default_},
        {"live", JEXStatusTheme::Kind::live},
        {"breaking", JEXStatusTheme::Kind::breaking},
        {"developing", JEXStatusTheme::Kind::developing},
        {"Live", std::nullopt},
        {"", std::nullopt},
        {"live ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto status = JEXStatusTheme::from(c.id, "T");
        ASSERT_EQ(status.has_value(), c.kind.has_value());
        // The assertion above has already confirmed that an id without an expected kind gives no
        // status, so there is nothing further to compare.
        if (!status) continue;
        EXPECT_EQ(status->kind(), *c.kind);
        // Reads the id back through the kind, which catches an id table whose order has drifted
        // from the enum.
        EXPECT_EQ(status->id(), c.id);
        EXPECT_EQ(status->title(), "T");
        EXPECT_FALSE(status->styleName());
    }
}

// Covers the four kinds' backgrounds, and both sources of the text style: the base one and one
// handed in.
TEST(JEXStatusTheme, TagLooks) {
    const auto live = *JEXStatusTheme::from("live", "LIVE");
    EXPECT_EQ(live.textStyle(), (TextStyleItem{"LIVE", design::VELTextStyleName::button, ui::Color::black()}));
    EXPECT_EQ(live.backgroundColor(), orvioStatusYellow());
    ASSERT_TRUE(live.icon());
    EXPECT_EQ(live.icon()->name, "radio/vector");

    // The empty title is kept as a valid tag text, and this is the one kind with white text.
    const auto breaking = *JEXStatusTheme::from("breaking", "");
    EXPECT_EQ(breaking.textStyle(), (TextStyleItem{"", design::VELTextStyleName::button, ui::Color::white()}));
    EXPECT_EQ(breaking.backgroundColor(), orvioStatusRed());
    EXPECT_FALSE(breaking.icon());

    // Shares its background with `live` but not its icon, so the two kinds cannot be merged.
    const auto developing = *JEXStatusTheme::from("developing", "D", design::VELTextStyleName::statusLabelSmall);
    EXPECT_EQ(developing.textStyle(),
              (TextStyleItem{"D", design::VELTextStyleName::statusLabelSmall, ui::Color::black()}));
    EXPECT_EQ(developing.backgroundColor(), orvioStatusYellow());
    EXPECT_FALSE(developing.icon());

    EXPECT_EQ(JEXStatusTheme::from("default", "N")->backgroundColor(), orvioOrvioPrimary());
}

// Takes each of the six codes to its type and back, then on to the badge's image name, so a table
// row out of order or with the wrong badge fails here.
TEST(JEXClassificationType, ExactCodesAndTheirBadges) {
    struct Case {
        const char* code;
        JEXClassificationType type;
        const char* badge;
    };
    const Case cases[] = {
        {"G", JEXClassificationType::G, "classification_g"},
        {"PG", JEXClassificationType::PG, "classification_pg"},
        {"M", JEXClassificationType::M, "classification_m"},
        {"MA", JEXClassificationType::MA, "classification_ma"},
        {"MA15", JEXClassificationType::MA15, "classification_ma15"},
        {"R", JEXClassificationType::R, "classification_r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(classificationTypeFromRaw(c.code), c.type);
        EXPECT_EQ(toRaw(c.type), c.code);
        EXPECT_EQ(toRaw(iconImageAsset(c.type)), c.badge);
    }
    // Near misses that must not match: lower case, a trailing plus, nothing at all and a leading
    // blank.
    for (const char* code : {"pg", "MA15+", "", " G"}) EXPECT_FALSE(classificationTypeFromRaw(code)) << code;
    EXPECT_EQ(accessibilityText(JEXClassificationType::MA), accessibilityText(JEXClassificationType::MA15));
    // The trailing blank is part of the expected text; trimming it in the table would fail this
    // check.
    EXPECT_EQ(accessibilityText(JEXClassificationType::G), "g for general ");
}

// Samples names that cannot be guessed from their cases, such as "orvio_transparent" for
// `orvioLogoColor`.
TEST(JEXImageAsset, RawValuesAreExact) {
    EXPECT_EQ(toRaw(JEXImageAsset::closedCaptions), "Rating_Closed_Captions");
    EXPECT_EQ(toRaw(JEXImageAsset::orvioLogoColor), "orvio_transparent");
    // The case is spelled `branShapeYellow` while its image name says "brand", so the lookup must
    // go by the table's name.
    EXPECT_EQ(imageAssetFromRaw("brand-shape-yellow"), JEXImageAsset::branShapeYellow);
    for (const char* raw : {"rating_closed_captions", "", "orvioLogo "}) EXPECT_FALSE(imageAssetFromRaw(raw)) << raw;
}

// Both components are parsed, and one is also written, so the writer and the parser, which hold
// separate copies of the text, are checked against the same spelling.
TEST(JEXSignUpPromptType, PathComponents) {
    EXPECT_EQ(pathComponent(JEXSignUpPromptType::addToWatchlist), "add-to-watchlist");
    EXPECT_EQ(signUpPromptTypeFromPathComponent("add-to-watchlist"), JEXSignUpPromptType::addToWatchlist);
    EXPECT_EQ(signUpPromptTypeFromPathComponent("onboarding"), JEXSignUpPromptType::onboarding);
    // A capital letter is enough to make the component unknown.
    EXPECT_FALSE(signUpPromptTypeFromPathComponent("Onboarding"));
}

}  // namespace
}  // namespace orvio
