// The playlist card's view model and the children's theme: thumbnails from the items' images, the special image,
// the duration and spoken texts, the shapes' places by position; and the poster card's view model.
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistDataSource.h"

#include <gtest/gtest.h>

#include "rest-kit/orvio/Video/Video.h"
#include "shared/Components/CardView/tvos/Playlist/JEXKidPlaylistTheme.h"
#include "shared/Components/CardView/tvos/PosterCard/JEXPosterCardViewDataSource.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "testing/MainLoopTest.h"
#include "ui/toolkit/Screen.h"
#include "ui/toolkit/TestSeams.h"

namespace orvio {
namespace {

// Name and URL are optional so that cases can build images that lack either one.
restkit::ImageInfo playlistImage(std::optional<std::string> name, std::optional<std::string> url,
                                 std::string type = "square") {
    restkit::ImageInfo i;
    i.name = std::move(name);
    i.url = std::move(url);
    i.type = std::move(type);
    return i;
}

// Passing no images makes an item whose list is absent, which the data source handles on a
// different path from a list that is empty.
std::shared_ptr<const restkit::CollectionItem> playlistItem(std::optional<std::vector<restkit::ImageInfo>> images,
                                                            std::optional<std::string> showTitle = std::nullopt) {
    restkit::Video::Fields f;
    f.images = std::move(images);
    f.showTitle = std::move(showTitle);
    return std::make_shared<restkit::Video>(std::move(f));
}

/// Records what the data source asks of its theme provider.
struct RecordingTheme final : JEXPlaylistThemeProvider {
    // The recording fields are mutable because the provider's methods are const and the data
    // source holds it through a pointer to const.
    mutable std::vector<bool> specialFlags;
    std::optional<ui::Point> padding = ui::Point{1, 2};
    std::optional<ui::Size> size = ui::Size{3, 4};
    // Counts requests for the big shape's size; smallShapeSize does not add to it.
    mutable int sizeRequests = 0;
    ui::Color thumnailBackgroundColor() const override { return ui::Color::white(); }
    ui::Color durationBackgroundColor() const override { return ui::Color::white(); }
    // Returns a value with neither picture set, which lets a test tell "no pictures" from "no
    // decoration answer at all".
    DecorationImages getImages(std::int64_t, bool special) const override {
        specialFlags.push_back(special);
        return {};
    }
    std::optional<ui::Point> bigShapePadding(std::int64_t, bool special) const override {
        specialFlags.push_back(special);
        return padding;
    }
    std::optional<ui::Size> bigShapeSize(std::int64_t, bool special) const override {
        specialFlags.push_back(special);
        ++sizeRequests;
        return size;
    }
    std::optional<ui::Point> smallShapePadding(std::int64_t, bool special) const override {
        specialFlags.push_back(special);
        return padding;
    }
    std::optional<ui::Size> smallShapeSize(std::int64_t, bool special) const override {
        specialFlags.push_back(special);
        return size;
    }
};

// The collection gets no images of its own here, so it is an ordinary playlist until a test adds a
// "squareThumbnail".
restkit::MixedCollection playlistCollection(std::vector<restkit::MixedCollection::Item> items) {
    restkit::MixedCollection c;
    c.title = "Bedtime";
    c.mixedItems = std::move(items);
    return c;
}

TEST(JEXPlaylistDataSource, ThumbnailsAreTheItemsSquareOneImagesInOrder) {
    struct Case {
        const char* name;
        std::vector<restkit::MixedCollection::Item> items;
        PlaylistCardThumbnailsURLs expected;
    };
    // The second case collects a, b, c, d across both items and drops d, showing that the first
    // item's images are used up before the second's. In the third, three of the four images are
    // rejected, so a moves up to the middle instead of keeping its fourth position.
    const Case cases[] = {
        {"no matching image",
         {playlistItem(std::vector{playlistImage("squareTwoThumbnail", "x")}), playlistItem(std::nullopt)},
         {}},
        {"two from the first item, one from the second",
         {playlistItem(std::vector{playlistImage("squareOneThumbnail", "a"), playlistImage("squareOneThumbnail", "b")}),
          playlistItem(
              std::vector{playlistImage("squareOneThumbnail", "c"), playlistImage("squareOneThumbnail", "d")})},
         {"a", "b", "c"}},
        {"no URL is skipped; letter case and no name never match",
         {playlistItem(std::vector{playlistImage("squareOneThumbnail", std::nullopt),
                                   playlistImage("SquareOneThumbnail", "x"), playlistImage(std::nullopt, "y"),
                                   playlistImage("squareOneThumbnail", "a")})},
         {"a", std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases) {
        // The theme plays no part in choosing thumbnails; the constructor just needs one.
        const JEXPlaylistDataSource ds(std::make_shared<JEXKidPlaylistTheme>(), playlistCollection(c.items), 0);
        EXPECT_EQ(ds.playlistCardThumbnailsURLs(), c.expected) << c.name;
    }
}

TEST(JEXPlaylistDataSource, SpecialImageIsTheFirstSquareThumbnailOfTheCollection) {
    auto c = playlistCollection({});
    const auto theme = std::make_shared<RecordingTheme>();
    EXPECT_FALSE(JEXPlaylistDataSource(theme, c, 0).isSpecialPlaylist()) << "no images of its own";
    // The second image has the right name and a URL, yet it must not be used: the search ends at
    // the first name match, even though that one has no URL.
    c.images = std::vector{playlistImage("squareThumbnail", std::nullopt), playlistImage("squareThumbnail", "late")};
    EXPECT_FALSE(JEXPlaylistDataSource(theme, c, 0).specialPlaylistImage()) << "the first one has no URL";
    // An image of another name ahead of the match does not stop the search.
    c.images = std::vector{playlistImage("other", "o"), playlistImage("squareThumbnail", "s")};
    const JEXPlaylistDataSource special(theme, c, 0);
    EXPECT_EQ(special.specialPlaylistImage(), "s");

    theme->specialFlags.clear();
    special.decorationImages();
    special.bigShapePaddingAndSize();
    special.smallShapePaddingAndSize();
    // Five flags are one for the pictures plus padding and size for each of the two shapes. The
    // count depends on the recording theme giving a padding, because the size would otherwise not
    // be asked.
    EXPECT_EQ(theme->specialFlags, std::vector<bool>(5, true)) << "every theme request is told it is special";
}

TEST(JEXPlaylistDataSource, TextsAndSpokenLabel) {
    // The middle item has no show title, so the label must go from A to B with no empty part and
    // no doubled comma between them.
    auto c = playlistCollection(
        {playlistItem(std::nullopt, "A"), playlistItem(std::nullopt), playlistItem(std::nullopt, "B")});
    c.collectionDisplayDurationAccessible = "1 hour";
    c.images = std::vector{playlistImage("squareThumbnail", "s")};
    const JEXPlaylistDataSource ds(std::make_shared<JEXKidPlaylistTheme>(), c, 3, "channel");
    // The parts come in a fixed order, with "Special" before the spoken duration. The duration
    // here is the accessible one; the display duration is unset, which the empty text below
    // confirms.
    EXPECT_EQ(ds.preferredAccessibilityText(), "Play list,Bedtime,Special,1 hour,including ,A,B");
    EXPECT_EQ(ds.primaryTextStyleItem(),
              (TextStyleItem{"Bedtime", design::VELTextStyleName::bodyBold, ui::Color::white()}));
    EXPECT_EQ(ds.durationTextStyleItem(), (TextStyleItem{"", design::VELTextStyleName::utility, ui::Color::black()}))
        << "no duration gives an empty text, not none";
    EXPECT_EQ(ds.theme(), JEXBrandTheme::light);
    EXPECT_EQ(ds.channelID(), "channel");
    EXPECT_TRUE(ds.imageLoader()) << "the default loader";

    const JEXPlaylistDataSource plain(std::make_shared<JEXKidPlaylistTheme>(), playlistCollection({}), 0);
    // Without special image, spoken duration or items, just the three fixed parts remain, and the
    // trailing space is kept.
    EXPECT_EQ(plain.preferredAccessibilityText(), "Play list,Bedtime,including ");
    // The theme is changed on the copy and read back from the original, which would reveal state
    // shared between them.
    auto copy = plain;
    copy.setTheme(JEXBrandTheme::defaultTheme);
    EXPECT_EQ(plain.theme(), JEXBrandTheme::light) << "copies are independent";
}

TEST(JEXPlaylistDataSource, ShapeNeedsBothPaddingAndSize) {
    const auto theme = std::make_shared<RecordingTheme>();
    const JEXPlaylistDataSource ds(theme, playlistCollection({}), 0);
    EXPECT_EQ(ds.bigShapePaddingAndSize(), (ShapePaddingAndSize{{1, 2}, {3, 4}}));
    // The data source points to this same theme object and asks it afresh on each call, so changes
    // made here show up without building a new data source.
    theme->size.reset();
    EXPECT_FALSE(ds.smallShapePaddingAndSize());
    theme->padding.reset();
    // The counter already stands at 1 from the successful big shape request above, so it is set
    // back before checking that no further request is made.
    theme->sizeRequests = 0;
    EXPECT_FALSE(ds.bigShapePaddingAndSize());
    EXPECT_EQ(theme->sizeRequests, 0) << "no padding: the size is not asked";
    // By now the theme has no padding, no size and no pictures, and the decoration answer is still
    // there with both images empty.
    EXPECT_TRUE(ds.decorationImages()) << "always present";
}

TEST(JEXKidPlaylistTheme, PicturesAndPlacesByPosition) {
    struct Case {
        std::int64_t position;
        bool special;
        const char* big;
        const char* small;
        std::optional<ShapePaddingAndSize> bigShape, smallShape;
    };
    // Places repeat along the rail while pictures can differ: special positions 3 and 5 share both
    // shapes' geometry but not the small picture. Negative positions are covered too. Position -1
    // has picture names but no places, whereas special position -4 has the same places as special
    // position 2.
    const Case cases[] = {
        {0, false, "WattleYellow", "JEXBlue", ShapePaddingAndSize{{410, -34}, {136, 134}},
         ShapePaddingAndSize{{-485, 135}, {86, 85}}},
        {5, false, "SkyBlue", "WattleYellow", ShapePaddingAndSize{{410, -45}, {159, 157}},
         ShapePaddingAndSize{{-480, 150}, {74, 73}}},
        {7, false, "WattleYellow", "SkyBlue", ShapePaddingAndSize{{350, -60}, {118, 116}},
         ShapePaddingAndSize{{-10, 114}, {62, 61}}},
        {2, true, "WattleYellow", "SkyBlue", ShapePaddingAndSize{{410, -45}, {118, 116}},
         ShapePaddingAndSize{{-485, 125}, {42, 40}}},
        {3, true, "TreeFrogGreen", "OrangeOrange", ShapePaddingAndSize{{379, -69}, {136, 134}},
         ShapePaddingAndSize{{-10, 114}, {86, 85}}},
        {5, true, "TreeFrogGreen", "organic-shape-line", ShapePaddingAndSize{{379, -69}, {136, 134}},
         ShapePaddingAndSize{{-10, 114}, {86, 85}}},
        {-1, false, "WattleYellow", "AppleRed", std::nullopt, std::nullopt},
        {-4, true, "OrangeOrange", "TreeFrogGreen", ShapePaddingAndSize{{410, -45}, {118, 116}},
         ShapePaddingAndSize{{-485, 125}, {42, 40}}},
        {-1, true, "SkyBlue", "JEXBlue", std::nullopt, std::nullopt},
    };
    const auto theme = std::make_shared<JEXKidPlaylistTheme>();
    for (const auto& c : cases) {
        // The names are checked apart from the pictures, so a wrong choice shows up as a name
        // instead of a missing image.
        const auto names = JEXKidPlaylistTheme::imageNames(c.position, c.special);
        EXPECT_EQ(names.big, c.big) << c.position << (c.special ? " special" : "");
        EXPECT_EQ(names.small, c.small) << c.position << (c.special ? " special" : "");
        // The special flag cannot be handed to the data source; it is derived from the collection,
        // so the special cases add a "squareThumbnail" image.
        auto collection = playlistCollection({});
        if (c.special) collection.images = std::vector{playlistImage("squareThumbnail", "s")};
        const JEXPlaylistDataSource ds(theme, collection, c.position);
        EXPECT_EQ(ds.bigShapePaddingAndSize(), c.bigShape) << c.position;
        EXPECT_EQ(ds.smallShapePaddingAndSize(), c.smallShape) << c.position;
    }
    const auto pictures = theme->getImages(0, false);
    // This has to be an ASSERT, because the next lines dereference both pictures.
    ASSERT_TRUE(pictures.bigImage && pictures.smallImage) << "the app's artwork";
    EXPECT_EQ(pictures.bigImage->name(), "WattleYellow");
    EXPECT_EQ(pictures.smallImage->name(), "JEXBlue");
    EXPECT_TRUE(theme->getImages(1, true).smallImage) << "organic-shape-line";
    EXPECT_EQ(theme->thumnailBackgroundColor(), ui::Color::white());
    // Dividing by 255.0 keeps the fractions; with whole numbers 84 / 255 would be 0.
    EXPECT_EQ(theme->durationBackgroundColor(), ui::Color::rgb(84 / 255.0, 204 / 255.0, 227 / 255.0));
}

TEST(JEXPosterCardViewDataSource, TitleAndPortraitImage) {
    // The scale holds until the test ends. It turns the 500 point request into the 1000 in the
    // expected URLs, including the fallback one further down.
    ui::testing::ScopedScreenScale scale(2);
    restkit::Video::Fields f;
    f.displayTitle = "Bluey";
    f.portraitTitledThumbnail = "https://img.example/i/own.jpg";
    // Both sources of a portrait picture are filled with different file names, so the resulting
    // path tells which one was chosen. The image is picked by its type, "portrait-titled"; its
    // name is a filler.
    f.images = std::vector{playlistImage("p", "https://img.example/i/typed.jpg", "portrait-titled")};
    const JEXPosterCardViewDataSource both(std::make_shared<restkit::Video>(f));
    EXPECT_EQ(both.imagePath(), "https://img.example/1000/typed.jpg") << "the typed image wins, 500 points at 2x";
    EXPECT_EQ(both.primaryTextStyleItem(),
              (TextStyleItem{"Bluey", design::VELTextStyleName::bodyBold, orvioOrvioPrimary()}));
    EXPECT_EQ(both.theme(), JEXBrandTheme::defaultTheme);
    EXPECT_FALSE(both.houseNumber());
    EXPECT_FALSE(both.preferredAccessibilityText());
    EXPECT_FALSE(both.imagePathFor(ui::TraitCollection{}));

    // With the typed image gone, the video's own thumbnail field is used, and it gets the same
    // width treatment.
    f.images.reset();
    EXPECT_EQ(JEXPosterCardViewDataSource(std::make_shared<restkit::Video>(f)).imagePath(),
              "https://img.example/1000/own.jpg");
    f.portraitTitledThumbnail.reset();
    // An empty title and a missing title are tested separately: the first gives a text item with
    // "", the second gives no item.
    f.displayTitle = "";
    const JEXPosterCardViewDataSource neither(std::make_shared<restkit::Video>(f));
    EXPECT_FALSE(neither.imagePath());
    EXPECT_EQ(neither.primaryTextStyleItem()->text, "") << "an empty title is still a title";
    f.displayTitle.reset();
    EXPECT_FALSE(JEXPosterCardViewDataSource(std::make_shared<restkit::Video>(f)).primaryTextStyleItem());
}

}  // namespace
}  // namespace orvio
