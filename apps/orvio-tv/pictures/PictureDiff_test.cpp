/*
 * Tests the comparison, the mask reader and the PNG functions on small pictures drawn in memory.
 * The comparison tests draw a reference from one fixed set of boxes, change a copy of the boxes or
 * single pixels, and check the verdict, the counts or the marked pixels against numbers worked out
 * from the box positions. Moving a box in the shared set therefore means working out those numbers
 * again. Tests that need files put them in a temporary directory of their own.
 */
#include "PictureDiff.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "testing/TempDir.h"

namespace orvio::pictures {
namespace {

struct Box {
    int x, y, width, height;
    std::uint8_t r, g, b;
};

// A dark screen with a few boxes on it, as a screen's picture is made of.
Picture screen(const std::vector<Box>& boxes, int width = 320, int height = 180) {
    // The cast comes first so that the whole product is computed as size_t rather than int.
    Picture p{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* px = p.pixel(x, y);
            px[0] = px[1] = px[2] = 0x20;
            px[3] = 255;
        }
    }
    // Later boxes paint over earlier ones. Nothing clips them here, so a box must lie inside the
    // picture; alpha stays at the background's 255.
    for (const auto& b : boxes) {
        for (int y = b.y; y < b.y + b.height; ++y) {
            for (int x = b.x; x < b.x + b.width; ++x) {
                std::uint8_t* px = p.pixel(x, y);
                px[0] = b.r, px[1] = b.g, px[2] = b.b;
            }
        }
    }
    return p;
}

// The second box covers x 160 to 199 and y 100 to 119. The tests below rely on these edges.
const std::vector<Box> kScreen = {{20, 20, 120, 60, 0xF5, 0xC5, 0x18}, {160, 100, 40, 20, 0xFF, 0xFF, 0xFF}};

// The builds reproduce the references exactly: the smallest change a viewer could be shown fails the comparison.
TEST(PictureDiffTest, AnyChangeFailsTheComparisonEvenTheSmallest) {
    // `actual` is a function, so each picture is built only when the loop reaches its case.
    struct Case {
        const char* what;
        std::function<Picture()> actual;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"the same picture", [] { return screen(kScreen); }, true},
        {"a panel two levels off in one channel (#1E2124 for #202020)",
         [] {
             auto boxes = kScreen;
             // Red goes from 0xF5 to 0xF3 over the whole 120 by 60 box, so 7200 pixels change by
             // two levels.
             boxes[0].r -= 2;
             return screen(boxes);
         },
         false},
        {"the whole background a level darker",
         [] {
             // Picking pixels by red 0x20 leaves both boxes alone, as their red is 0xF5 and 0xFF.
             Picture p = screen(kScreen);
             for (int y = 0; y < p.height; ++y)
                 for (int x = 0; x < p.width; ++x)
                     if (p.pixel(x, y)[0] == 0x20) p.pixel(x, y)[0] = 0x1F;
             return p;
         },
         false},
        {"twenty pixels cut from a stroke (a last letter's stem)",
         [] {
             Picture p = screen(kScreen);
             // Column 199 is the white box's last one, so its right edge loses one pixel in each
             // of 20 rows.
             for (int y = 100; y < 120; ++y) p.pixel(199, y)[1] = 0x20;
             return p;
         },
         false},
        {"a single pixel a level off",
         [] {
             Picture p = screen(kScreen);
             p.pixel(5, 5)[2] += 1;
             return p;
         },
         false},
        {"one box in another colour",
         [] {
             auto boxes = kScreen;
             boxes[1].g = 0xC0;
             return screen(boxes);
         },
         false},
        {"one box moved by four points",
         [] {
             auto boxes = kScreen;
             boxes[1].x += 4;
             return screen(boxes);
         },
         false},
        {"one box gone", [] { return screen({kScreen[0]}); }, false},
        {"another size", [] { return screen(kScreen, 320, 181); }, false},
    };
    const Picture reference = screen(kScreen);
    for (const auto& c : cases) {
        const auto result = compare(reference, c.actual());
        EXPECT_EQ(result.matches, c.matches) << c.what << ": " << result.summary();
    }
    // A looser tolerance, where a caller asks for one, lets exactly that much through.
    Picture shifted = screen(kScreen);
    // Green drops from 0xFF to 0xFD in 20 pixels, which puts both limits to the test: two levels,
    // twenty pixels.
    for (int y = 100; y < 120; ++y) shifted.pixel(199, y)[1] -= 2;
    const auto tolerance = [](int channels, long pixels) {
        Tolerance t;
        t.channelTolerance = channels;
        t.changedPixelsAllowed = pixels;
        return t;
    };
    // Both limits are inclusive: tolerance 2 passes and 1 fails, then 20 allowed pixels pass and
    // 19 fail.
    EXPECT_TRUE(compare(reference, shifted, tolerance(2, 0)).matches);
    EXPECT_FALSE(compare(reference, shifted, tolerance(1, 0)).matches);
    EXPECT_TRUE(compare(reference, shifted, tolerance(0, 20)).matches);
    EXPECT_FALSE(compare(reference, shifted, tolerance(0, 19)).matches);
}

TEST(PictureDiffTest, TheDifferenceNamesWhereThePicturesDifferAndMarksIt) {
    auto boxes = kScreen;
    boxes[1].x += 4;
    const Picture reference = screen(kScreen);
    const Picture actual = screen(boxes);
    const auto result = compare(reference, actual);
    ASSERT_TRUE(result.changedArea);
    // The box moves from x 160…199 to 164…203. White stays white where the two overlap, so only
    // columns 160…163 and 200…203 change: two strips of 4 by 20 pixels, within bounds 44 wide.
    EXPECT_EQ(result.changedArea->x, 160);
    EXPECT_EQ(result.changedArea->width, 44);
    EXPECT_EQ(result.changedPixels, 2 * 4 * 20);
    const Picture diff = differencePicture(reference, actual);
    // x 161 lies in the strip the box left, while x 170 is white in both pictures. Green tells
    // them apart: 0 in magenta, equal to red in grey.
    EXPECT_EQ(diff.pixel(161, 110)[1], 0) << "a changed pixel is magenta";
    EXPECT_EQ(diff.pixel(170, 110)[1], diff.pixel(170, 110)[0]) << "an unchanged pixel is grey";
}

TEST(PictureDiffTest, AMaskedAreaIsLeftOutAndOnlyIt) {
    auto boxes = kScreen;
    boxes[1].g = 0x00;  // the white box turns magenta
    const Picture reference = screen(kScreen);
    const Picture actual = screen(boxes);
    // The first mask spans x 150…209 and hides the whole box. The second ends at x 179, so columns
    // 180…199 still count as changed.
    EXPECT_TRUE(compare(reference, actual, {.masked = {{150, 90, 60, 40}}}).matches);
    EXPECT_FALSE(compare(reference, actual, {.masked = {{150, 90, 30, 40}}}).matches) << "half of it is still seen";

    testing_support::TempDir dir;
    // nullopt in `areas` means that the file must be refused. The first file mixes a comment line,
    // a blank line and a trailing comment, and still gives two areas.
    const struct {
        const char* text;
        std::optional<std::vector<Rect>> areas;
    } files[] = {
        {"# the services' address\n150 90 60 40\n\n10 10 5 5 # and the code\n",
         std::vector<Rect>{{150, 90, 60, 40}, {10, 10, 5, 5}}},
        {"150 90 60\n", std::nullopt},
        {"150 90 60 40 7\n", std::nullopt},
        {"150 90 0 40\n", std::nullopt},
        {"left 90 60 40\n", std::nullopt},
    };
    for (const auto& f : files) {
        const std::string path = (dir.path() / "picture.mask").string();
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // readMask opens it. Each round overwrites the same file.
        std::ofstream(path) << f.text;
        std::string error;
        const auto areas = readMask(path, error);
        ASSERT_EQ(areas.has_value(), f.areas.has_value()) << f.text << error;
        if (!areas) {
            // The colon after the file name shows that the message goes on to the line number, not
            // just that the file was named.
            EXPECT_NE(error.find("picture.mask:"), std::string::npos) << error;
            continue;
        }
        ASSERT_EQ(areas->size(), f.areas->size()) << f.text;
        for (std::size_t i = 0; i < areas->size(); ++i) {
            EXPECT_EQ((*areas)[i].x, (*f.areas)[i].x);
            EXPECT_EQ((*areas)[i].height, (*f.areas)[i].height);
        }
    }
}

TEST(PictureDiffTest, APictureSurvivesAPngRoundTripAndAMissingFileIsAnError) {
    testing_support::TempDir dir;
    const std::string path = (dir.path() / "screen.png").string();
    std::string error;
    const Picture original = screen(kScreen);
    ASSERT_TRUE(writePng(original, path, error)) << error;
    const auto read = readPng(path, error);
    ASSERT_TRUE(read) << error;
    // PNG is lossless, so not one pixel may change under the default zero tolerance.
    EXPECT_EQ(compare(original, *read).changedPixels, 0);
    EXPECT_FALSE(readPng((dir.path() / "none.png").string(), error));
    EXPECT_NE(error.find("none.png"), std::string::npos);
}

}  // namespace
}  // namespace orvio::pictures
