// Design-system values: text style names and their table names, content sizes, language, the palette and the
// icon catalogue's naming rule.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "design-system/JEXFontLoader/Language.h"
#include "design-system/JEXFontLoader/VELContentSize.h"
#include "design-system/JEXFontLoader/VELTextStyleName.h"
#include "design-system/common/Assets/VELImageAsset.h"
#include "design-system/common/VELPalette.h"

namespace design {
namespace {

using W = VELTextStyleName::WUMBLY;

TEST(VELTextStyleName, ValuesAndTheirInverse) {
    // The constant says headline but its value says heading. The value is the text that style
    // reads back, so the two spellings must not be brought into line on one side only.
    EXPECT_EQ(VELTextStyleName::headlineXLarge.value(), "headingXLarge");
    EXPECT_EQ(VELTextStyleName::headlineXSmallCondensed.value(), "headingXSmallCondensed");
    EXPECT_EQ(VELTextStyleName::bodyBold.value(), "bodyBold");
    EXPECT_EQ(VELTextStyleName::wumbly(W::byline).value(), "byline_wumbly");

    struct Case {
        const char* text;
        std::optional<VELTextStyleName> expected;
    };
    // Reading goes by value and by exact case. "headlineXLarge" is a constant's name and not a
    // value, and "byline" exists only with the "_wumbly" ending.
    const Case cases[] = {
        {"headingXLarge", VELTextStyleName::headlineXLarge},
        {"headlineXLarge", std::nullopt},
        {"bodyBold_wumbly", VELTextStyleName::wumbly(W::bodyBold)},
        {"byline", std::nullopt},
        {"Body", std::nullopt},
        {"", std::nullopt},
        {"utilityAction", VELTextStyleName::utilityAction},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VELTextStyleName::style(c.text), c.expected);
    }

    // Every one of the 48 names reads back as itself, and no two share a value.
    std::set<std::string> values;
    // Filled beside the set of texts to exercise equality and hashing of the names themselves, not
    // just of their values.
    std::unordered_set<VELTextStyleName> hashed;
    // Walks the enumeration by number, which needs enumerators without gaps from 0 and
    // utilityAction as the last. A name added behind it is not visited until this bound is moved.
    for (int i = 0; i <= static_cast<int>(VELTextStyleName::Plain::utilityAction); ++i) {
        const VELTextStyleName name(static_cast<VELTextStyleName::Plain>(i));
        EXPECT_EQ(VELTextStyleName::style(name.value()), name) << name.value();
        values.insert(std::string(name.value()));
        hashed.insert(name);
    }
    // The same walk for the second family, bounded by topicBottom, whose place at the end matters
    // in the same way.
    for (int i = 0; i <= static_cast<int>(W::topicBottom); ++i) {
        const auto name = VELTextStyleName::wumbly(static_cast<W>(i));
        EXPECT_EQ(VELTextStyleName::style(name.value()), name) << name.value();
        values.insert(std::string(name.value()));
        hashed.insert(name);
    }
    // Sets drop duplicates, so reaching 48 in both proves that no two names share a text and no
    // two compare equal. Adding a name changes both numbers.
    EXPECT_EQ(values.size(), 48u);
    EXPECT_EQ(hashed.size(), 48u);
    // Both families have a bodyBold; the family is part of a name's identity.
    EXPECT_NE(VELTextStyleName::bodyBold, VELTextStyleName::wumbly(W::bodyBold));
}

TEST(VELContentSize, PlatformCategories) {
    using C = ui::ContentSizeCategory;
    struct Case {
        C category;
        VELContentSize size;
    };
    // An unspecified category is treated as large, the same as the explicit large one. The five
    // accessibility categories map in rising order to AX1 to AX5.
    const Case cases[] = {
        {C::unspecified, VELContentSize::large},
        {C::extraSmall, VELContentSize::xSmall},
        {C::small, VELContentSize::small},
        {C::medium, VELContentSize::medium},
        {C::large, VELContentSize::large},
        {C::extraLarge, VELContentSize::xLarge},
        {C::extraExtraLarge, VELContentSize::xxLarge},
        {C::extraExtraExtraLarge, VELContentSize::xxxLarge},
        {C::accessibilityMedium, VELContentSize::AX1},
        {C::accessibilityLarge, VELContentSize::AX2},
        {C::accessibilityExtraLarge, VELContentSize::AX3},
        {C::accessibilityExtraExtraLarge, VELContentSize::AX4},
        {C::accessibilityExtraExtraExtraLarge, VELContentSize::AX5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.category));
        EXPECT_EQ(velContentSize(c.category), c.size);
    }
    EXPECT_EQ(toRaw(VELContentSize::AX5), "AX5");
    EXPECT_EQ(velContentSizeFromRaw("xxxLarge"), VELContentSize::xxxLarge);
    // Raw texts are matched by exact case, so "ax5" is not AX5.
    EXPECT_FALSE(velContentSizeFromRaw("ax5"));
}

TEST(Language, OnlyExactlyEnIsEnglish) {
    EXPECT_EQ(Language::with("en"), Language::english());
    // A region suffix, capitals or an empty code all miss the exact match. Such a code is kept as
    // it was given, so it can still be read back.
    for (const char* code : {"en-GB", "EN", ""}) {
        SCOPED_TRACE(code);
        const Language language = Language::with(code);
        EXPECT_EQ(language.kind(), Language::Kind::nonEglish);
        EXPECT_EQ(language.code(), code);
    }
}

TEST(VELPalette, ColoursFromTheirNumbers) {
    // The expected components are written out as fractions of 255, independently of the
    // hexadecimal helper that other checks here use.
    EXPECT_EQ(color(VELPalette::master), ui::Color::rgb(253 / 255.0, 198 / 255.0, 5 / 255.0, 1));
    EXPECT_EQ(color(VELPalette::darkCharcoal), ui::Color::rgb(0x1E / 255.0, 0x21 / 255.0, 0x24 / 255.0));
    EXPECT_EQ(velPaletteFromRaw(0x646464), VELPalette::aaGray);
    // Zero is a valid palette number and must not be taken for a missing value.
    EXPECT_EQ(velPaletteFromRaw(0), VELPalette::black);
    EXPECT_FALSE(velPaletteFromRaw(0x123456));
    // With the top byte dropped, 0x0000FF remains: no red, no green and full blue.
    EXPECT_EQ(colorWithNetHex(0xFF0000FF), ui::Color::rgb(0, 0, 1, 1)) << "the top byte reaches no component";
    EXPECT_EQ(colorWithNetHex(0), ui::Color::rgb(0, 0, 0, 1)) << "opaque black, not clear";
}

TEST(VELPalette, StatusAndBrandGroupsResolveWithinTheirOwnEnumeration) {
    using namespace Palette;
    EXPECT_EQ(paletteFromRaw<Brand::Fennic>(0), Brand::Fennic::accent);
    // The same number belongs to two brands, and the template argument alone decides which
    // enumeration answers. For a brand that does not list it, such as the one two lines below, the
    // lookup gives nothing.
    EXPECT_EQ(paletteFromRaw<Brand::Orvio>(0x646464), Brand::Orvio::accent);
    EXPECT_EQ(paletteFromRaw<Brand::Lumeno>(0x646464), Brand::Lumeno::accent);
    EXPECT_FALSE(paletteFromRaw<Brand::Talvery>(0x646464));
    EXPECT_EQ(paletteFromRaw<Status>(0xFFB300), Status::live);
    EXPECT_FALSE(paletteFromRaw<Status>(0xEE0014)) << "the app's status red is not the palette's";
    EXPECT_EQ(paletteFromRaw<Brand::Wumbly>(0x666666), Brand::Wumbly::charcoal);
    EXPECT_EQ(color(Brand::Wumbly::white), colorWithNetHex(0xF6F6F7));
    // Two enumerations may use one name for different colours, so a gray cannot be moved from one
    // to the other by name.
    EXPECT_NE(color(Brand::Wumbly::gray), color(VELPalette::gray));
    EXPECT_EQ(color(Brand::Wumbly::crocodileTeal), color(Brand::Wumbly::crocodileTeal));
    EXPECT_EQ(color(Brand::Bexil::assistant), colorWithNetHex(0x3455DB));
}

TEST(VELBrand, FiveColoursPerBrand) {
    struct Case {
        VELBrand brand;
        std::uint32_t primary, secondary, assistantDefault, assistantLight;
        ui::Color videoAlternate;
    };
    // Each row gives primary, secondary, assistant default, assistant light and video alternate.
    // Only orvio has a light assistant colour that differs from the default one; only lumeno and
    // fennic use white as the video alternate.
    const std::vector<Case> cases{
        {VELBrand::talvery, 0x0F1010, 0x00CFFF, 0x002AFF, 0x002AFF, ui::Color::black()},
        {VELBrand::orvio, 0x23DDD9, 0x23DDD9, 0x23DDD9, 0x008481, ui::Color::black()},
        {VELBrand::bexil, 0xE6F300, 0x25C4FF, 0x3455DB, 0x3455DB, ui::Color::black()},
        {VELBrand::lumeno, 0x5C0FE9, 0x00CB99, 0x5C0FE9, 0x5C0FE9, ui::Color::white()},
        {VELBrand::fennic, 0xEF4135, 0xEF4135, 0xE03125, 0xE03125, ui::Color::white()},
        {VELBrand::wumbly, 0x007BC1, 0xFFD503, 0x007BC1, 0x007BC1, ui::Color::black()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.brand.primaryColor(), colorWithNetHex(c.primary));
        EXPECT_EQ(c.brand.secondaryColor(), colorWithNetHex(c.secondary));
        EXPECT_EQ(c.brand.assistantDefaultColor(), colorWithNetHex(c.assistantDefault));
        EXPECT_EQ(c.brand.assistantLightColor(), colorWithNetHex(c.assistantLight));
        EXPECT_EQ(c.brand.videoAlternateColor(), c.videoAlternate);
    }
}

/// The catalogue's naming rule: the base is the icon name with "_" before each inner capital, in lower case.
std::string baseFromName(std::string_view name) {
    std::string base;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Every capital after the first character gets its own underscore: "TextSms" becomes
        // "text_sms", and a run such as "ABc" would become "a_bc". Digits get none. The cast is
        // needed because the character functions are undefined for negative char values.
        if (i > 0 && std::isupper(static_cast<unsigned char>(name[i]))) base += '_';
        base += static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    }
    return base;
}

TEST(VELImageAsset, EveryIconHasFourRenditionsNamedByTheRule) {
    std::size_t count = 0;
    std::set<std::string_view> bases;
// The list macro calls this once per icon with its type name and base. The type name is used as
// code, so an icon that lacks one of the four accessors already fails to compile. The counter adds
// up the entries as they are expanded.
#define CHECK_ICON(Enum, base)                                                    \
    EXPECT_EQ(VELImageAsset::Enum::_16().name, std::string(base) + "/16");        \
    EXPECT_EQ(VELImageAsset::Enum::_24().name, std::string(base) + "/24");        \
    EXPECT_EQ(VELImageAsset::Enum::_32().name, std::string(base) + "/32");        \
    EXPECT_EQ(VELImageAsset::Enum::vector().name, std::string(base) + "/vector"); \
    ++count;
    VEL_IMAGE_ASSET_LIST(CHECK_ICON)
#undef CHECK_ICON
    EXPECT_EQ(count, 372u) << "361 pictograms and 11 logos";

    // Starts empty, which sorts before any name, so the first icon passes. The strict comparison
    // also rules out two icons with one name.
    std::string_view previous;
    for (const VELImageAsset::Icon& icon : VELImageAsset::allIcons()) {
        // Collected to compare the count afterwards: two icons with one base would share the names
        // of their renditions and so the same images.
        bases.insert(icon.baseName);
        EXPECT_LT(previous, icon.enumName) << "kept in code-point order of the names";
        previous = icon.enumName;
        // Two icons depart from the rule with a hyphen; the rule would give "nav_down" and
        // "jex_mark". They are listed here so that every other icon is held to the rule.
        if (icon.enumName == "NavDown") {
            EXPECT_EQ(icon.baseName, "nav-down");
        } else if (icon.enumName == "JexMark") {
            EXPECT_EQ(icon.baseName, "jex-mark");
        } else {
            EXPECT_EQ(icon.baseName, baseFromName(icon.enumName)) << icon.enumName;
        }
    }
    EXPECT_EQ(bases.size(), VELImageAsset::allIcons().size());
    // The logos: the maker's mark in five forms and one per brand.
    EXPECT_EQ(VELImageAsset::BrandOrvio::vector().name, "brand_orvio/vector");
    EXPECT_EQ(VELImageAsset::JexLogoHorizontal::_24().name, "jex_logo_horizontal/24");
    EXPECT_EQ(VELImageAsset::JexMark::_32().name, "jex-mark/32");

    EXPECT_EQ(VELImageAsset::TextSms::_24().name, "text_sms/24");
    EXPECT_EQ(VELImageAsset::ChevronDownFilledCircle::_32().name, "chevron_down_filled_circle/32");
    EXPECT_EQ(VELImageAsset::NavDown::_16().name, "nav-down/16");
    EXPECT_EQ(VELImageAsset::SkipBackFifteen::_16().name, "skip_back_fifteen/16");
    EXPECT_EQ(VELImageAsset::getImage("play/24").name, VELImageAsset::Play::_24().name);
    // An empty name still gives an asset, with that empty name, and does not fail at this point.
    EXPECT_EQ(VELImageAsset::getImage("").name, "");
}

TEST(VELImageAsset, AConstantIsMadeOnceAlsoUnderConcurrentFirstReads) {
    // Each thread writes its own slot and the slots are read only after both joins, so the test
    // adds no race of its own. Comparing addresses, not names, shows that both threads got the
    // same object.
    const VELImageAssetType* seen[2] = {};
    std::thread a([&] { seen[0] = &VELImageAsset::Tiktok::_32(); });
    std::thread b([&] { seen[1] = &VELImageAsset::Tiktok::_32(); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0]->name, "tiktok/32");
}

}  // namespace
}  // namespace design
