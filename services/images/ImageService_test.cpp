#include <cairo.h>
#include <gmock/gmock.h>
#include <qrencode.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include "services/Fixtures.h"
#include "services/Server.h"
#include "services/ServicesTestSupport.h"
#include "services/images/Artwork.h"
#include "services/images/ImageService.h"
#include "services/images/Png.h"
#include "testing/TempDir.h"

namespace orvio::services::test {
namespace {

class ImagesTest : public ServerTest {};

/// A decoded PNG, read back through cairo.
class Picture {
public:
    explicit Picture(const std::string& png) : surface_(nullptr, cairo_surface_destroy) {
        struct Reader {
            const std::string& bytes;
            std::size_t at = 0;
        } reader{png};
        surface_.reset(cairo_image_surface_create_from_png_stream(
            [](void* closure, unsigned char* data, unsigned int length) {
                auto* r = static_cast<Reader*>(closure);
                if (r->bytes.size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
                std::memcpy(data, r->bytes.data() + r->at, length);
                r->at += length;
                return CAIRO_STATUS_SUCCESS;
            },
            &reader));
        cairo_surface_flush(surface_.get());
    }
    bool ok() const { return cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_.get()); }
    int height() const { return cairo_image_surface_get_height(surface_.get()); }
    std::uint32_t rgb(int x, int y) const {
        std::uint32_t pixel;
        std::memcpy(
            &pixel,
            cairo_image_surface_get_data(surface_.get()) + y * cairo_image_surface_get_stride(surface_.get()) + 4 * x,
            4);
        return pixel & 0xFFFFFF;
    }
    bool dark(int x, int y) const {
        const std::uint32_t p = rgb(x, y);
        return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128;
    }
    /// Pixels that are (nearly) white, the letters of a title, within the fractions [x0, x1) × [y0, y1) of the
    /// picture.
    int whitePixels(double x0, double y0, double x1, double y1) const {
        int count = 0;
        for (int y = static_cast<int>(y0 * height()); y < static_cast<int>(y1 * height()); ++y) {
            for (int x = static_cast<int>(x0 * width()); x < static_cast<int>(x1 * width()); ++x) {
                const std::uint32_t p = rgb(x, y);
                if (((p >> 16) & 0xFF) > 240 && ((p >> 8) & 0xFF) > 240 && (p & 0xFF) > 240) ++count;
            }
        }
        return count;
    }

private:
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface_;
};

TEST_F(ImagesTest, PicturesCarryTheTitleOfWhatTheyShow) {
    enum class Letters { none, middle, upperRight };
    struct Case {
        std::string target;
        int width, height;
        Letters letters;  // a known subject's title is drawn: in the middle, or out of the way of the app's texts
    };
    const Case cases[] = {
        {"/images/512/shows/harbour-lights/thumb-16x9.jpg", 512, 288, Letters::upperRight},
        {"/images/1920/shows/harbour-lights/thumb-16x9.jpg", 1920, 1080, Letters::upperRight},
        {"/images/512/videos/HRBL0103/thumb-16x9.jpg", 512, 288, Letters::upperRight},
        {"/images/512/shows/harbour-lights/series-2/thumb-16x9.jpg", 512, 288, Letters::upperRight},
        {"/images/512/categories/factual/thumb-16x9.jpg", 512, 288, Letters::upperRight},
        {"/images/512/channels/main/logo-16x9.png", 512, 288, Letters::middle},
        {"/images/412/live/LIVEMAIN/square-one.png", 412, 412, Letters::middle},
        {"/images/190/videos/TNEN0101/square-one.png", 190, 190, Letters::middle},
        {"/images/190/playlists/205/square.png", 190, 190, Letters::middle},
        {"/images/512/channels/main/logo-square.png", 512, 512, Letters::middle},
        {"/images/256/avatars/fox.png", 256, 256, Letters::middle},
        {"/images/512/shows/no-such-show/thumb-16x9.jpg", 512, 288, Letters::none},
        {"/images/512/static/login-background-1-16x9.png", 512, 288, Letters::none},
    };
    auto http = client();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        auto answer = http.get(c.target);
        ASSERT_EQ(answer.status, 200);
        Picture picture(answer.body);
        ASSERT_TRUE(picture.ok());
        EXPECT_EQ(picture.width(), c.width);
        EXPECT_EQ(picture.height(), c.height);
        const int some = c.width * c.height / 400;
        switch (c.letters) {
            case Letters::none:
                EXPECT_EQ(picture.whitePixels(0, 0, 1, 1), 0);
                break;
            case Letters::middle:
                EXPECT_GT(picture.whitePixels(0, 0.25, 1, 0.75), 2 * some);
                break;
            case Letters::upperRight:
                // Below the top edge, in the right half; the left half and the lower half (where the app puts a
                // hero's title and buttons, a card's badges, a category's name) stay clear.
                EXPECT_GT(picture.whitePixels(0.5, 0.1, 1, 0.5), some);
                EXPECT_EQ(picture.whitePixels(0, 0, 0.45, 1), 0);
                EXPECT_EQ(picture.whitePixels(0, 0.55, 1, 1), 0);
                EXPECT_EQ(picture.whitePixels(0, 0, 1, 0.1), 0);
                break;
        }
    }
    // Two episodes of one show, its series and the show itself, and a channel on and off air, are told apart.
    EXPECT_NE(http.get("/images/512/videos/HRBL0103/thumb-16x9.jpg").body,
              http.get("/images/512/videos/HRBL0104/thumb-16x9.jpg").body);
    const std::string series[] = {http.get("/images/512/shows/harbour-lights/thumb-16x9.jpg").body,
                                  http.get("/images/512/shows/harbour-lights/series-1/thumb-16x9.jpg").body,
                                  http.get("/images/512/shows/harbour-lights/series-3/thumb-16x9.jpg").body};
    EXPECT_NE(series[0], series[1]);
    EXPECT_NE(series[1], series[2]);
    EXPECT_NE(http.get("/images/412/live/LIVEMAIN/square-one.png").body,
              http.get("/images/412/live/LIVEMAIN/square-two.png").body);
}

TEST_F(ImagesTest, TheLinkPictureIsASquareQrCodeOfTheActivationPage) {
    auto http = client();
    auto descriptor = http.get("/static/tv/link-tutorial.json").json();
    const std::string url = text(descriptor, "images.0.url");
    ASSERT_THAT(url, ::testing::StartsWith(origin() + "/images/i/"));
    EXPECT_EQ(integerOf(at(descriptor, "images.0.width")), integerOf(at(descriptor, "images.0.height")));

    // As the link screen asks for it: 800 wide.
    const std::string target = "/images/800/" + url.substr((origin() + "/images/i/").size());
    auto answer = http.get(target);
    ASSERT_EQ(answer.status, 200);
    Picture picture(answer.body);
    ASSERT_TRUE(picture.ok());
    ASSERT_EQ(picture.width(), 800);
    ASSERT_EQ(picture.height(), 800);

    std::unique_ptr<QRcode, decltype(&QRcode_free)> expected(
        QRcode_encodeString((origin() + "/activate").c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), QRcode_free);
    ASSERT_TRUE(expected);
    const int modules = expected->width;
    // The top-left finder pattern starts at the first dark pixel of the diagonal inside the white card; its outer
    // ring is seven modules wide.
    int corner = 1;
    while (corner < 800 && !(picture.dark(corner, corner) && !picture.dark(corner - 1, corner - 1) &&
                             picture.rgb(corner - 1, corner - 1) == 0xFFFFFF))
        ++corner;
    ASSERT_LT(corner, 800);
    int run = 0;
    while (picture.dark(corner + run, corner)) ++run;
    ASSERT_EQ(run % 7, 0);
    const int module = run / 7;
    ASSERT_LE(corner + modules * module, 800);
    int wrong = 0;
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            const bool dark = expected->data[y * modules + x] & 1;
            if (picture.dark(corner + x * module + module / 2, corner + y * module + module / 2) != dark) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    // A white quiet zone of four modules all round.
    for (int i = -4 * module; i < (modules + 4) * module; ++i) {
        EXPECT_EQ(picture.rgb(corner + i, corner - 4 * module), 0xFFFFFFu);
        EXPECT_EQ(picture.rgb(corner - 4 * module, corner + i), 0xFFFFFFu);
    }
}

/// The services on `data`, keeping their state there when `persist`; null (and a failure) when they do not start.
std::unique_ptr<Server> startOn(const std::filesystem::path& data, bool persist) {
    Options options;
    options.fixtures = fixturesDirectory();
    options.seed = 7;
    options.clock = [] { return startNow; };
    options.dataDir = data;
    options.persist = persist;
    auto started = Server::start(std::move(options));
    EXPECT_TRUE(started.has_value());
    return started.has_value() ? std::move(*started) : nullptr;
}

/// The files of `folder`.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    return files;
}

/// A run that keeps its state serves the artwork an earlier run drew from the disk; a file cut short is drawn again.
TEST(ImagesOnDiskTest, ALaterRunServesTheArtworkAnEarlierRunDrew) {
    testing_support::TempDir data, scratch;
    auto startAt = [&] { return startOn(data.path(), true); };
    const std::string target = "/images/512/shows/harbour-lights/thumb-16x9.jpg";
    auto fetch = [&](Server& server) {
        return Client(server.port(), server.certificatePem(), scratch.path()).get(target).body;
    };
    auto kept = [&] { return filesIn(data.path() / "pictures"); };

    std::string drawn;
    {
        auto server = startAt();
        ASSERT_TRUE(server);
        drawn = fetch(*server);
        ASSERT_TRUE(Picture(drawn).ok());
    }
    auto files = kept();
    ASSERT_EQ(files.size(), 1u);
    std::ifstream in(files[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), drawn);

    // What the next run serves is the file, not a new drawing: plant another valid picture under its name.
    const std::string planted = artworkPng(16, 9, ArtworkRequest{"planted", "", "", false, false});
    std::ofstream(files[0], std::ios::binary | std::ios::trunc) << planted;
    {
        auto server = startAt();
        ASSERT_TRUE(server);
        EXPECT_EQ(fetch(*server), planted);
    }

    // Half a file (a run stopped while writing) is no picture: drawn again, and written whole.
    std::ofstream(files[0], std::ios::binary | std::ios::trunc) << drawn.substr(0, drawn.size() / 2);
    {
        auto server = startAt();
        ASSERT_TRUE(server);
        EXPECT_EQ(fetch(*server), drawn);
    }
    std::ifstream again(files[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), drawn);
    EXPECT_EQ(kept().size(), 1u);
}

/// With the shared folder set, runs on devices of their own (one keeping no state) serve what the first drew: the
/// second run's picture is the file the first left there.
TEST(ImagesOnDiskTest, RunsOnOtherDevicesShareTheArtworkFolder) {
    testing_support::TempDir shared, first, second, scratch;
    ASSERT_EQ(::setenv(ImageService::sharedArtworkVariable, shared.path().c_str(), 1), 0);
    struct Unset {
        ~Unset() { ::unsetenv(ImageService::sharedArtworkVariable); }
    } unset;
    const std::string target = "/images/512/shows/harbour-lights/thumb-16x9.jpg";
    auto fetch = [&](Server& server) {
        return Client(server.port(), server.certificatePem(), scratch.path()).get(target).body;
    };

    {
        auto server = startOn(first.path(), true);
        ASSERT_TRUE(server);
        ASSERT_TRUE(Picture(fetch(*server)).ok());
    }
    auto files = filesIn(shared.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(first.path() / "pictures"));

    const std::string planted = artworkPng(16, 9, ArtworkRequest{"planted", "", "", false, false});
    std::ofstream(files[0], std::ios::binary | std::ios::trunc) << planted;
    {
        auto server = startOn(second.path(), false);
        ASSERT_TRUE(server);
        EXPECT_EQ(fetch(*server), planted);
    }
    EXPECT_EQ(filesIn(shared.path()).size(), 1u);
}

/// Pictures kept on disk are found by their key alone, so two drawings that differ in any input (one at a time
/// here, and texts cut at different places) must never share one.
TEST(ArtworkKeyTest, DrawingsThatDifferInOneInputHaveDifferentKeys) {
    struct Drawing {
        const char* differs;
        int width = 320;
        int height = 180;
        ArtworkRequest art{"seed", "Title", "Subtitle", false, false, Lettering::centred};
    };
    std::vector<Drawing> drawings(11);
    drawings[0].differs = "nothing";
    drawings[1].differs = "the width";
    drawings[1].width = 321;
    drawings[2].differs = "the height";
    drawings[2].height = 181;
    drawings[3].differs = "the seed";
    drawings[3].art.seed = "seed2";
    drawings[4].differs = "the title";
    drawings[4].art.title = "Title2";
    drawings[5].differs = "the subtitle";
    drawings[5].art.subtitle = "Subtitle2";
    drawings[6].differs = "round";
    drawings[6].art.round = true;
    drawings[7].differs = "off air";
    drawings[7].art.offAir = true;
    drawings[8].differs = "the lettering";
    drawings[8].art.lettering = Lettering::upperRight;
    drawings[9].differs = "the texts cut after \"Sub\"";
    drawings[9].art.title = "Title\nSub";
    drawings[9].art.subtitle = "title";
    drawings[10].differs = "the texts cut before \"Sub\"";
    drawings[10].art.subtitle = "Sub\ntitle";
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(artworkKey(drawings[i].width, drawings[i].height, drawings[i].art),
                      artworkKey(drawings[j].width, drawings[j].height, drawings[j].art))
                << drawings[i].differs << " / " << drawings[j].differs;
        }
    }
    // The same drawing, the same key (a later run finds it).
    EXPECT_EQ(artworkKey(320, 180, drawings[8].art), artworkKey(320, 180, drawings[8].art));
}

/// A picture written a band of rows at a time, in bands of any size, reads back as its pixels; rows past its last,
/// and the PNG asked for before its last row, are refused.
TEST(RgbPngTest, RowsWrittenInBandsReadBackAsThePicture) {
    constexpr int width = 5, height = 7, stride = 4 * width + 8;  // rows padded, as cairo's may be
    std::vector<unsigned char> pixels(static_cast<std::size_t>(stride) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 37 % 251);
    RgbPngWriter writer(width, height);
    int row = 0;
    for (int band : {3, 1, 0, 3}) {
        writer.addRows(pixels.data() + static_cast<std::ptrdiff_t>(row) * stride, stride, band);
        row += band;
    }
    const Picture picture(writer.finish());
    ASSERT_TRUE(picture.ok());
    ASSERT_EQ(picture.width(), width);
    ASSERT_EQ(picture.height(), height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t written;
            std::memcpy(&written, pixels.data() + static_cast<std::ptrdiff_t>(y) * stride + 4 * x, 4);
            EXPECT_EQ(picture.rgb(x, y), written & 0xFFFFFF) << x << "," << y;
        }
    }

    RgbPngWriter early(width, height);
    early.addRows(pixels.data(), stride, height - 1);
    EXPECT_THROW(early.addRows(pixels.data(), stride, 2), std::invalid_argument);
    EXPECT_THROW(early.finish(), std::logic_error);
}

}  // namespace
}  // namespace orvio::services::test
