// Colour helpers (hexadecimal text, components of the two colour models, alpha, hexadecimal output, offsets),
// duration texts, whole numbers from text, image-path resizing at the screen scale and an item's image variants.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "shared/Extensions/CollectionItemV3Image.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "shared/Extensions/UIntExtensions.h"
#include "testing/MainLoopTest.h"
#include "ui/toolkit/TestSeams.h"

namespace orvio {
namespace {

// The text is read as one hexadecimal number whose low three bytes are red, green and blue; a
// leading "#" and the letter case make no difference.
TEST(UIColorExtensions, HexStringConstructor) {
    const ui::Color amber = ui::Color::rgb(1.0, 179 / 255.0, 0.0);
    EXPECT_EQ(colorWithHexString("FFB300"), amber);
    EXPECT_EQ(colorWithHexString("#FFB300"), amber);
    EXPECT_EQ(colorWithHexString("ffb300"), amber);
    EXPECT_EQ(colorWithHexString("FFFFFF", 0.5), ui::Color::rgb(1, 1, 1, 0.5));
    // The digits are not doubled as in CSS: "FFF" is 0x000FFF, so red is 0x00, green 0x0F (15) and
    // blue 0xFF.
    EXPECT_EQ(colorWithHexString("FFF"), ui::Color::rgb(0, 15 / 255.0, 1.0)) << "three digits are a small number";
    // The extra leading byte, 11, is dropped and not taken as an alpha, which stays at its default
    // of 1.
    EXPECT_EQ(colorWithHexString("11FFB300"), amber) << "only the low 24 bits count";
    EXPECT_EQ(colorWithHexString("zz", 0.3), ui::Color::rgb(0, 0, 0, 0.3));
    EXPECT_EQ(colorWithHexString(""), ui::Color::rgb(0, 0, 0, 1));
    EXPECT_EQ(colorWithHexString("", 0.4), ui::Color::rgb(0, 0, 0, 0.4)) << "no digits: black at the given alpha";
    EXPECT_EQ(colorWithHexString("#", 0.4), ui::Color::rgb(0, 0, 0, 0.4));
}

// Each pixel is four bytes in the order red, green, blue, alpha, and the loops visit all six so
// that an unfilled edge would show.
TEST(UIColorExtensions, SolidImageFillsTheWholeSize) {
    const ui::Image image = solidImage(orvioStatusRed(), {3, 2});
    ASSERT_NE(image.bitmap(), nullptr);
    EXPECT_EQ(image.size(), (ui::Size{3, 2}));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const std::uint8_t* p = image.bitmap()->pixel(x, y);
            EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{0xEE, 0x00, 0x14, 0xFF}));
        }
    }
    // One side of zero is enough to get an image without a bitmap, so callers cannot count on
    // bitmap() for an empty size.
    EXPECT_EQ(solidImage(orvioStatusRed(), {0, 5}).bitmap(), nullptr) << "a size the renderer refuses";
}

// A colour outside the RGB model reads as four zeros, its alpha included. That carries through the
// helpers built on the components: alpha() on white gives translucent black, while the same white
// made from "FFFFFF" is an RGB colour and stays white.
TEST(UIColorExtensions, ComponentHelpersReadOnlyRGBColours) {
    EXPECT_EQ(getComponents(orvioWhite()), (ColorComponents{0, 0, 0, 0}));
    EXPECT_EQ(getComponents(orvioOrvioAccent()), (ColorComponents{35 / 255.0, 221 / 255.0, 217 / 255.0, 1}));
    EXPECT_EQ(alpha(orvioTVGrey(), 0.5), ui::Color::rgb(201 / 255.0, 201 / 255.0, 201 / 255.0, 0.5));
    EXPECT_EQ(alpha(orvioGrey(), 0.7), ui::Color::rgb(0, 0, 0, 0.7));
    EXPECT_EQ(alpha(ui::Color::white(), 0.6), ui::Color::rgb(0, 0, 0, 0.6));
    EXPECT_EQ(alpha(colorWithHexString("FFFFFF"), 0.6), ui::Color::rgb(1, 1, 1, 0.6));

    EXPECT_EQ(hexString(orvioStatusYellow()), "FFB300");
    EXPECT_EQ(hexString(orvioOrvioPrimary()), "2EBDBA");
    EXPECT_EQ(hexString(orvioWhite()), "000000");
    // Each channel is 201/255, about 0.79; adding 0.5 gives about 1.29, written as FF, and taking
    // away 1.0 gives about -0.21, written as 00.
    EXPECT_EQ(hexString(offsetColor(orvioTVGrey(), 0.5, true)), "FFFFFF") << "out-of-range channels are clamped";
    EXPECT_EQ(hexString(offsetColor(orvioTVGrey(), 1.0, false)), "000000");

    // The offset is added to the three colour channels and not to alpha, which stays 1 here; the
    // red channel starts at 0 and so ends at 0.25.
    EXPECT_EQ(offsetColor(orvioOrvioPrimaryDark(), 0.25, true),
              ui::Color::rgb(0.25, 132 / 255.0 + 0.25, 129 / 255.0 + 0.25, 1));
    // The channels start from the zeros read for a non-RGB colour, and offsetColor itself does not
    // clamp: -0.1 stays in the colour, and the limits apply only when hexString writes it.
    EXPECT_EQ(offsetColor(orvioWhite(), 0.1, false), ui::Color::rgb(-0.1, -0.1, -0.1, 0));

    // A random colour has no expected value, so repeated draws check only that the channels stay
    // within 0 to 1 and that the colour is opaque.
    for (int i = 0; i < 20; ++i) {
        const ColorComponents c = getComponents(randomColor());
        for (double v : {c.red, c.green, c.blue}) EXPECT_TRUE(v >= 0.0 && v <= 1.0) << v;
        EXPECT_EQ(c.alpha, 1.0);
    }
}

// The colour model matters as much as the shade: the component helpers read only RGB colours, so
// moving a brand colour from one model to the other changes what alpha() and hexString() make of
// it.
TEST(UIColorExtensions, BrandColoursKeepTheirModels) {
    EXPECT_EQ(orvioGrey(), orvioOrvioLegacyGrey());
    EXPECT_EQ(orvioDarkCharcoal().model(), ui::Color::Model::grey);
    EXPECT_EQ(orvioTVGrey().model(), ui::Color::Model::rgb);
    EXPECT_EQ(hexString(orvioStatusRed()), "EE0014");
    EXPECT_EQ(orvioStatusLive().alpha(), 0.9);
}

// The clock text pads minutes and seconds to two digits and shows hours only when there are some.
// The current-time text drops the seconds and keeps the plural even for 1. The position text
// leaves out parts that are zero, so 0 seconds gives an empty text, and uses the singular for 1.
TEST(UIntExtensions, DurationTexts) {
    struct Case {
        std::uint64_t seconds;
        const char* clock;
        const char* current;
        const char* position;
    };
    // For example, 7322 is 2 × 3600 + 2 × 60 + 2. Hours do not roll over into days, so 90061 reads
    // as 25 hours, and the largest 64-bit value leaves 15 seconds after its whole hours.
    const Case cases[] = {
        {0, "00:00", "0 minutes", ""},
        {59, "00:59", "0 minutes", "59 seconds"},
        {60, "01:00", "1 minutes", "1 minute"},
        {61, "01:01", "1 minutes", "1 minute 1 second"},
        {3600, "1:00:00", "1 hours, 0 minutes", "1 hour"},
        {3605, "1:00:05", "1 hours, 0 minutes", "1 hour 5 seconds"},
        {3661, "1:01:01", "1 hours, 1 minutes", "1 hour 1 minute 1 second"},
        {7322, "2:02:02", "2 hours, 2 minutes", "2 hours 2 minutes 2 seconds"},
        {90061, "25:01:01", "25 hours, 1 minutes", "25 hours 1 minute 1 second"},
        {std::numeric_limits<std::uint64_t>::max(), "5124095576030431:00:15", "5124095576030431 hours, 0 minutes",
         "5124095576030431 hours 15 seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(formatVideoTime(c.seconds), c.clock);
        EXPECT_EQ(formatVideoCurrentTime(c.seconds), c.current);
        EXPECT_EQ(formatVideoTrackPositionAccessible(c.seconds), c.position);
    }
}

TEST(UIntExtensions, WholeNumberFromText) {
    EXPECT_EQ(uintFromText("42"), 42u);
    EXPECT_EQ(uintFromText("+7"), 7u);
    EXPECT_EQ(uintFromText("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
    // In order: no digits, a trailing letter, a leading space, a minus sign, and one more than the
    // largest 64-bit value. The whole text must be a number in range; nothing is trimmed or cut
    // short.
    for (const char* text : {"", "42a", " 42", "-1", "18446744073709551616"}) EXPECT_FALSE(uintFromText(text)) << text;
    EXPECT_FALSE(uintFromText(std::nullopt));
}

class ImagePathResizing : public testing_support::MainLoopTest {};

TEST_F(ImagePathResizing, WidthAndSizeForms) {
    const std::string path = "https://img.example/i/show.jpg";
    {
        // The scale of 2 holds until the end of this block. The size form multiplies before it
        // truncates: 300.9 becomes 601.8 and then 601, where truncating first would give 600.
        ui::testing::ScopedScreenScale scale(2.0);
        EXPECT_EQ(resizedImagePath(path, 512), "https://img.example/1024/show.jpg");
        EXPECT_EQ(resizedImagePath(path, 512, false), "https://img.example/512/show.jpg");
        EXPECT_EQ(resizedImagePath(path, ui::Size{300.9, 169.5}), "https://img.example/601x339/show.jpg");
        EXPECT_EQ(resizedImagePath(path, std::numeric_limits<std::int64_t>::max()), path)
            << "a width that overflows when scaled leaves the path alone";
    }
    struct Case {
        const char* path;
        std::int64_t width;
        const char* expected;
    };
    // In "/i/i/" the two segments share the middle slash, so replacing the first uses it up and
    // "i/" is left over. Zero and negative widths are written as they are, not refused.
    const Case cases[] = {
        {"/i/a/i/b", 512, "/512/a/512/b"}, {"/i/i/", 512, "/512/i/"}, {"/I/a", 512, "/I/a"}, {"i/a/i", 512, "i/a/i"},
        {"play/24", 512, "play/24"},       {"/i/", 0, "/0/"},         {"/i/", -3, "/-3/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Scaling is on by default here too; the widths come out as passed because the screen
        // scale is 1 outside the block above.
        EXPECT_EQ(resizedImagePath(c.path, c.width), c.expected);
    }
    EXPECT_EQ(resizedImagePath(path, ui::Size{300.9, 169.5}, false), "https://img.example/300x169/show.jpg");
    // The infinite width alone keeps the path unchanged, even though the height of 1 would
    // convert.
    EXPECT_EQ(resizedImagePath(path, ui::Size{std::numeric_limits<double>::infinity(), 1}), path);
}

// An item whose images are the only real data: the variants are worked out from images() alone, so
// the other overrides exist just to make the class concrete and answer empty values.
class ItemWithImages : public restkit::CollectionItem {
public:
    explicit ItemWithImages(std::optional<std::vector<restkit::ImageInfo>> images) : images_(std::move(images)) {}
    Text selfHref() const override { return {}; }
    Text deeplinkHref() const override { return {}; }
    std::optional<restkit::Trailer> trailerInfo() const override { return {}; }
    Text title() const override { return {}; }
    Text displayTitle() const override { return {}; }
    Text thumbnail() const override { return {}; }
    Text showTitle() const override { return {}; }
    std::optional<std::uint64_t> showId() const override { return {}; }
    std::optional<restkit::DirectPlayableVideo> playableVideo() const override { return {}; }
    Text kickerTitle() const override { return {}; }
    std::vector<std::string> tags() const override { return {}; }
    Text showHref() const override { return {}; }
    Text channel() const override { return {}; }
    Text channelTitle() const override { return {}; }
    Text derivedShowSlug() const override { return {}; }
    std::optional<std::vector<restkit::ImageInfo>> images() const override { return images_; }

private:
    std::optional<std::vector<restkit::ImageInfo>> images_;
};

restkit::ImageInfo image(std::optional<std::string> url, std::optional<std::string> name, std::string type) {
    restkit::ImageInfo info;
    info.url = std::move(url);
    info.name = std::move(name);
    info.type = std::move(type);
    return info;
}

TEST(CollectionItemV3Image, FirstMatchingRecordPerVariant) {
    // The order of the records is part of the test: the episode thumbnail and the first square-one
    // record have no URL and stand ahead of records that do.
    const ItemWithImages item({{
        image(std::nullopt, "episodeThumbnail", "thumb"),
        image("u-series", "seriesThumbnail", "thumb"),
        image(std::nullopt, std::nullopt, "square-one"),
        image("u-square-one-later", std::nullopt, "square-one"),
        image("u-portrait", "p", "portrait-titled"),
        image("u-logo", "fullColorContentLogo", "logo"),
        image("u-titled", std::nullopt, "thumb-titled"),
        image("u-two", std::nullopt, "square-two"),
    }});
    const CollectionItemV3Image v = v3Image(item);
    EXPECT_EQ(v.thumbnail, "u-series") << "an episode thumbnail without a URL falls back to the series thumbnail";
    EXPECT_FALSE(v.squareOneThumbnail) << "the first square-one record has no URL; later ones are not consulted";
    EXPECT_EQ(v.portraitTitledThumbnail, "u-portrait");
    EXPECT_EQ(v.fullColorContentLogo, "u-logo");
    EXPECT_EQ(v.titledThumbnail, "u-titled");
    EXPECT_EQ(v.squareTwoThumbnail, "u-two");

    // The list is absent here, not empty. The temporary item ends with this statement, which is
    // fine as the variants hold strings of their own.
    const CollectionItemV3Image none = v3Image(ItemWithImages(std::nullopt));
    EXPECT_FALSE(none.portraitTitledThumbnail || none.fullColorContentLogo || none.thumbnail || none.titledThumbnail ||
                 none.squareOneThumbnail || none.squareTwoThumbnail);
}

}  // namespace
}  // namespace orvio
