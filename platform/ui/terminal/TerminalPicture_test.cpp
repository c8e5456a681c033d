/*
 * Checks terminal pictures from three sides: the plain functions given bitmaps and areas, whole
 * application runs driven by a script or by keys from a pipe, and the bytes the renderer keeps
 * from one window picture to the next. The runs put a TerminalHost on Application::shared() with a
 * delegate that builds the window, then read the written PNG files back from a temporary folder.
 * The memory tests draw the window of the UI harness instead and compare keptPictureBytes() with
 * sizes worked out by hand. The shared application outlives a single run, so it is reset after
 * use.
 */
#include "ui/terminal/TerminalPicture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/MainLoopTest.h"
#include "testing/TempDir.h"
#include "ui/render/Render.h"
#include "ui/terminal/TerminalHost.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Layer.h"
#include "ui/toolkit/UiTestSupport.h"
#include "ui/toolkit/Window.h"

namespace ui {
// A named namespace: the test sources are compiled in unity batches, where anonymous names could clash.
namespace terminal_picture_test {

// Follows the numbering through a folder that grows: missing, then holding 0001 and 0007, then
// with names that must not count. The files go through writePng, which also makes the folder, so
// the order of the steps matters.
TEST(RenderFilesTest, SnapshotsAreWrittenAsPngAndScreensNumberedOnFromTheHighest) {
    testing_support::TempDir dir;
    EXPECT_EQ(nextScreenFile(dir.path() / "screens"), dir.path() / "screens" / "0001.png") << "a missing folder";
    Bitmap two{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};
    ASSERT_FALSE(writePng(two, dir.path() / "screens" / "0001.png").has_value()) << "the folder is made";
    ASSERT_FALSE(writePng(two, dir.path() / "screens" / "0007.png").has_value());
    // Neither name may raise the number: notes.png has the ending but a stem that is not digits,
    // 0100.txt has the digits but not the ending. The highest stays 7, so the next is 0008, and
    // the gap from 0002 to 0006 is not filled.
    std::ofstream(dir.path() / "screens" / "notes.png") << "x";
    std::ofstream(dir.path() / "screens" / "0100.txt") << "x";
    EXPECT_EQ(nextScreenFile(dir.path() / "screens"), dir.path() / "screens" / "0008.png");

    std::ifstream in(dir.path() / "screens" / "0007.png", std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as the
    // declaration of a function.
    const foundation::Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto back = Image::fromData(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back->bitmap(), two);
    EXPECT_EQ(bytes, encodePng(two)) << "a saved screen is the PNG every other picture is encoded as";

    EXPECT_TRUE(writePng(two, dir.path() / "screens").has_value()) << "a folder where the file would go";
    // 0007.png is a regular file by now, so no folder of that name can be made to hold the
    // picture.
    const auto refused = writePng(two, dir.path() / "screens" / "0007.png" / "under-a-file.png");
    ASSERT_TRUE(refused.has_value()) << "a folder that cannot be made";
    EXPECT_TRUE(isOneColour(Bitmap{2, 1, {1, 2, 3, 4, 1, 2, 3, 4}}));
    EXPECT_FALSE(isOneColour(two));
}

/// A screen for scripts: a grey ground with a label, or one colour only.
class PictureDelegate : public ApplicationDelegate {
public:
    // With `blank` the label is left out and only the grey ground is drawn, which gives the
    // one-colour picture a final snapshot is refused for.
    explicit PictureDelegate(bool blank) : blank_(blank) {}
    bool didFinishLaunching(Application&, const LaunchOptions&) override {
        window = make<Window>();
        auto root = make<ViewController>();
        root->view()->setBackgroundColor(Color::grey(0.2));
        if (!blank_) {
            auto label = make<Label>(Rect{{100, 100}, {600, 60}});
            label->setText(std::string("Hello"));
            label->setTextColor(Color::white());
            root->view()->addSubview(label);
        }
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        return true;
    }
    // Public so that a run can let go of the window as soon as the application returns, whether or
    // not something still holds the delegate.
    std::shared_ptr<Window> window;

private:
    bool blank_;
};

// Runs the PictureDelegate's screen under a host and looks at the exit status, the messages and
// the files left in `dir`.
class SnapshotScriptTest : public testing_support::MainLoopTest {
protected:
    void TearDown() override {
        Application::shared().resetForTesting();
        MainLoopTest::TearDown();
    }
    // Writes the script to a file, runs the application on it and returns the exit status. The
    // file's name matters to the tests: messages start with "shots.script:" and a line number, and
    // the numbered pictures are called shots-NNNN.png. `options` is a copy, so the script and
    // clock set here do not reach the caller's.
    int run(const std::string& script, TerminalHostOptions options, bool blank = false) {
        const auto path = dir / "shots.script";
        std::ofstream(path) << script;
        options.script = path.string();
        options.virtualClock = true;
        TerminalHost host(std::move(options), 0, out, err);
        auto delegate = std::make_shared<PictureDelegate>(blank);
        const int status = Application::shared().run(delegate, {}, &host);
        delegate->window.reset();
        return status;
    }
    static std::optional<Image> read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        const foundation::Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto image = Image::fromData(bytes);
        if (!image) return std::nullopt;
        return *image;
    }
    // One folder and one pair of streams serve all the runs of a test: files add up from run to
    // run, and `err` still holds earlier messages unless it is emptied.
    testing_support::TempDir dir;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(SnapshotScriptTest, SnapshotWritesTheWindowAtTheTelevisionsSize) {
    TerminalHostOptions options;
    options.snapshotDir = (dir / "pictures").string();
    options.finalSnapshot = (dir / "end.png").string();
    // Four lines of script: the bare name home.png lands in snapshotDir, while a name with its own
    // folder is written there.
    ASSERT_EQ(
        run("expect \"Hello\"\nsnapshot home.png\nsnapshot " + (dir / "elsewhere" / "b.png").string() + "\ndescribe\n",
            options),
        0)
        << err.str();
    // Besides the two named files, the run leaves numbered pictures in snapshotDir, checked here
    // for the first and the last of the four script lines, and the final snapshot.
    for (const auto& file :
         {dir / "pictures" / "home.png", dir / "elsewhere" / "b.png", dir / "pictures" / "shots-0001.png",
          dir / "pictures" / "shots-0004.png", dir / "end.png"}) {
        const auto image = read(file);
        ASSERT_TRUE(image.has_value()) << file;
        EXPECT_EQ(image->size(), (Size{1920, 1080})) << file;
        EXPECT_FALSE(isOneColour(*image->bitmap())) << file;
    }
}

// Tells two failures apart by status: 2 when the script cannot be read as commands, 1 when it ran
// but its final snapshot is all one colour.
TEST_F(SnapshotScriptTest, ABadNameCannotRunAndAOneColourEndFails) {
    EXPECT_EQ(run("snapshot home.jpg\n", {}), 2);
    EXPECT_NE(err.str().find("shots.script:1: snapshot needs a file name ending in .png"), std::string::npos)
        << err.str();
    // Emptied so that the next search cannot match a message of the first run.
    err.str("");
    TerminalHostOptions options;
    options.finalSnapshot = (dir / "end.png").string();
    EXPECT_EQ(run("wait 1\n", options, /*blank=*/true), 1);
    EXPECT_NE(err.str().find("is all one colour"), std::string::npos) << err.str();
}

TEST_F(SnapshotScriptTest, TheSaveKeyWritesNumberedScreensIntoTheScreensFolder) {
    // Each run's keys; the status says where the last screen was saved until the next key.
    const auto runKeys = [&](const std::string& keys) {
        // The keys are all in the pipe before the host starts, and the write end is closed, so the
        // host reads them and then meets the end of its input instead of waiting for more. They
        // are few enough for the pipe's buffer, so the write does not block.
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        EXPECT_EQ(write(fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
        close(fds[1]);
        TerminalHostOptions options;
        options.screensDir = (dir / "screens").string();
        TerminalHost host(options, fds[0], out, err);
        auto delegate = std::make_shared<PictureDelegate>(false);
        EXPECT_EQ(Application::shared().run(delegate, {}, &host), 0);
        close(fds[0]);
        delegate->window.reset();
        std::string status;
        for (const auto& line : host.statusLines({}, 200)) status += line + "\n";
        return status;
    };
    // The keys are `s`, the right arrow and `s` again: two screens, 0001 and 0002, with the status
    // naming the second because no key follows it.
    EXPECT_NE(runKeys("s\x1b[Cs").find("saved " + (dir / "screens" / "0002.png").string()), std::string::npos);
    for (const char* name : {"0001.png", "0002.png"}) {
        const auto image = read(dir / "screens" / name);
        ASSERT_TRUE(image.has_value()) << name;
        EXPECT_EQ(image->size(), (Size{1920, 1080}));
    }
    // The arrow between the two saves must not write a screen of its own.
    EXPECT_FALSE(std::filesystem::exists(dir / "screens" / "0003.png"));
    // A second run on the same folder goes on at 0003 instead of starting over, and its last key
    // is the arrow, which takes the "saved" words off the status.
    const std::string afterAKey = runKeys("s\x1b[C");
    EXPECT_TRUE(std::filesystem::exists(dir / "screens" / "0003.png"));
    EXPECT_EQ(afterAKey.find("saved"), std::string::npos) << afterAKey;
}

TEST(TerminalPictureTest, TheFrameKeepsTheStatusLinesOnTheLastRows) {
    const std::string frame = pictureFrame("PICTURE", 24, 20, {"first status line, cut", "second"});
    // The cursor sequence is three bytes long, so it must start three before the picture.
    EXPECT_EQ(frame.find("\x1b[H"), frame.find("PICTURE") - 3) << "the picture from the top left";
    // With 24 rows and two status lines the first one goes on row 24 - 2 + 1 = 23. It has 22
    // characters for 20 columns, so only its beginning is looked for.
    EXPECT_NE(frame.find("\x1b[23;1H\x1b[K\x1b[7mfirst status line,"), std::string::npos) << frame;
    EXPECT_EQ(frame.find("first status line, cut"), std::string::npos) << "cut to the columns";
    EXPECT_NE(frame.find("\x1b[24;1H\x1b[K\x1b[7msecond\x1b[0m"), std::string::npos) << frame;
}

TEST(TerminalPictureTest, SymbolsFitTheAreaKeepingTheAspect) {
    Bitmap picture{160, 90, std::vector<std::uint8_t>(160 * 90 * 4, 0)};
    for (int y = 0; y < 90; ++y)
        for (int x = 80; x < 160; ++x) {
            // Only the right half is opaque red; the left stays transparent. So each row that
            // holds the picture carries a colour sequence, by which the rows are counted below.
            std::uint8_t* p = picture.pixel(x, y);
            p[0] = 255;
            p[3] = 255;
        }
    struct Case {
        PictureArea area;
        int drawnRows;  // rows holding the picture: 16:9 in cells twice as tall as wide
    };
    // With cells taken as 10 x 20, 80 columns need 800 / (16/9) / 20 = 22.5 rows, rounded to 23;
    // 200 columns need 56.25, so 56; 40 columns need 11.25, so 11. The remaining rows of each area
    // are blank but still sent.
    const Case cases[] = {{{80, 23, 0, 0}, 23}, {{200, 59, 0, 0}, 56}, {{40, 50, 0, 0}, 11}};
    for (const auto& c : cases) {
        const std::string out = terminalPicture(picture, c.area, PictureMode::symbols);
        std::vector<std::string> rows;
        // Splits at "\r\n"; the last row has none after it, so it is taken up to the end of the
        // text and ends the loop.
        for (std::size_t start = 0;;) {
            const auto end = out.find("\r\n", start);
            rows.push_back(out.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 2;
        }
        EXPECT_EQ(rows.size(), static_cast<std::size_t>(c.area.rows)) << c.area.columns << "x" << c.area.rows;
        const auto drawn = std::count_if(rows.begin(), rows.end(), [](const std::string& r) {
            // Colours in 24 bits or from the 256 (without COLORTERM saying the terminal takes 24 bits).
            return r.find(";2;") != std::string::npos || r.find(";5;") != std::string::npos;
        });
        EXPECT_EQ(drawn, c.drawnRows) << c.area.columns << "x" << c.area.rows;
    }
    EXPECT_EQ(terminalPicture(picture, {0, 10, 0, 0}, PictureMode::symbols), "");
    EXPECT_EQ(terminalPicture(Bitmap{}, {80, 24, 0, 0}, PictureMode::symbols), "");
}

TEST(TerminalPictureTest, TheWindowIsDrawnAtTheWidthTheTerminalShows) {
    // Symbols show 8 pixels a column whatever a cell measures (tmux tells 16 x 32); graphics show the cells' pixels.
    struct Case {
        PictureArea area;
        PictureMode mode;
        int width;
    };
    // Columns times the pixels of a cell, then held within limits: 20 x 8 = 160 is raised to 320,
    // and 300 x 10 = 3000 is lowered to the snapshot's width. Graphics without a known cell size
    // fall back to 8, hence 640 for 80 columns.
    const Case cases[] = {
        {{120, 39, 16, 32}, PictureMode::symbols, 960}, {{120, 39, 0, 0}, PictureMode::symbols, 960},
        {{80, 23, 10, 20}, PictureMode::symbols, 640},  {{120, 39, 16, 32}, PictureMode::sixels, 1920},
        {{80, 23, 10, 20}, PictureMode::kitty, 800},    {{80, 23, 0, 0}, PictureMode::kitty, 640},
        {{20, 10, 0, 0}, PictureMode::symbols, 320},    {{300, 80, 10, 20}, PictureMode::sixels, kSnapshotWidth},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowPictureWidth(c.area, c.mode), c.width)
            << c.area.columns << "x" << c.area.rows << " cells of " << c.area.cellWidth << " pixels, mode "
            << static_cast<int>(c.mode);
}

/// The terminal's window picture and the screens saved between its frames: large artwork (1600 x 900 pixels shown at
/// 800 x 450 points) over a backdrop, and what the renderer keeps of them.
class WindowPictureMemoryTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Bitmap art{1600, 900, std::vector<std::uint8_t>(std::size_t{1600} * 900 * 4, 255)};
        // Red runs from 0 to 250 and starts over, pixel by pixel; the other channels, alpha among
        // them, stay at 255.
        for (std::size_t i = 0; i < art.rgba.size(); i += 4) art.rgba[i] = static_cast<std::uint8_t>(i / 4 % 251);
        auto artwork = Image::fromData(encodePng(art));
        ASSERT_TRUE(artwork.has_value());
        root = make<ViewController>();
        backdrop = std::make_shared<GradientLayer>();
        backdrop->setFrame({{0, 0}, {1920, 1080}});
        backdrop->setColors({Color::rgb(0.1, 0.2, 0.5), Color::rgb(0.6, 0.1, 0.2)});
        root->view()->layer().addSublayer(backdrop);
        auto view = make<ImageView>(Rect{{400, 300}, {800, 450}});
        view->setImage(*artwork);
        root->view()->addSubview(view);
        h().setRoot(root);
    }
    /// The bytes kept once the window picture has been drawn for `area` (twice: what other tests' pictures left goes).
    std::size_t keptAfterPictures(const PictureArea& area, PictureMode mode) {
        EXPECT_FALSE(windowPicture(*h().window(), area, mode).empty());
        EXPECT_FALSE(windowPicture(*h().window(), area, mode).empty());
        return keptPictureBytes();
    }
    std::shared_ptr<ViewController> root;
    std::shared_ptr<GradientLayer> backdrop;
    testing_support::TempDir dir;
};

TEST_F(WindowPictureMemoryTest, ThePictureKeepsTheArtworkAtTheSizeItIsDrawn) {
    // tmux tells cells of 16 x 32 pixels: symbols are still drawn 8 pixels a column, so 120 columns draw the window
    // at 960 pixels and keep the artwork halved twice (400 x 225), not whole, the backdrop at 960 x 540 and the frames'
    // canvas at that size; back at the smaller size, the larger canvas is not kept.
    struct Case {
        PictureArea area;
        PictureMode mode;
        std::size_t kept;
    };
    // Artwork 400 x 225 x 4 = 360,000 bytes, plus backdrop and canvas at 960 x 540 x 4 = 2,073,600
    // each: 4,507,200 in all.
    constexpr std::size_t kHalfSize = std::size_t{400} * 225 * 4 + std::size_t{960} * 540 * 4 * 2;
    const Case cases[] = {
        {{120, 39, 16, 32}, PictureMode::symbols, kHalfSize},
        {{120, 39, 0, 0}, PictureMode::symbols, kHalfSize},
        // Graphics show the terminal's pixels: 120 cells of 16 are the whole window.
        {{120, 39, 16, 32}, PictureMode::sixels, std::size_t{1600} * 900 * 4 + std::size_t{1920} * 1080 * 4 * 2},
        {{120, 39, 16, 32}, PictureMode::symbols, kHalfSize},
    };
    // The cases run in order on the same window, so the last one starts from what the large sixel
    // picture left behind.
    for (const auto& c : cases)
        EXPECT_EQ(keptAfterPictures(c.area, c.mode), c.kept)
            << c.area.columns << "x" << c.area.rows << " cells of " << c.area.cellWidth << " pixels, mode "
            << static_cast<int>(c.mode);
}

TEST_F(WindowPictureMemoryTest, TheSaveKeyBetweenFramesKeepsNothingMore) {
    // The terminal's frames at tmux's cells, then `s` pressed (a saved screen at the television's size): what the
    // frames keep is let go while the screen is saved, the saved screen keeps none of its whole artwork and
    // backdrop, and the next frame keeps what the frames kept.
    const PictureArea tmux{120, 39, 16, 32};
    const std::size_t keptByFrames = keptAfterPictures(tmux, PictureMode::symbols);
    int keys[2];
    ASSERT_EQ(pipe(keys), 0);
    ASSERT_EQ(write(keys[1], "s", 1), 1);
    close(keys[1]);
    TerminalHostOptions options;
    options.screensDir = (dir.path() / "screens").string();
    std::ostringstream out, err;
    {
        TerminalHost host(options, keys[0], out, err);
        EXPECT_EQ(Application::shared().run(std::make_shared<ApplicationDelegate>(), {}, &host), 0) << err.str();
        EXPECT_NE(host.statusLines({}, 200).back().find("saved "), std::string::npos) << "the key saved the screen";
    }
    close(keys[0]);
    Application::shared().resetForTesting();
    const auto saved = Image::fromData([&] {
        std::ifstream in(dir.path() / "screens" / "0001.png", std::ios::binary);
        return foundation::Data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }());
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->size(), (Size{kSnapshotWidth, kSnapshotHeight}));
    // Were nothing kept by the frames, the comparison at the end would hold for 0 and 0 and prove
    // nothing.
    ASSERT_GT(keptByFrames, 0u);
    // writeSnapshot lets go of the kept pictures before it draws, so zero here also shows that
    // drawing the saved screen added none.
    EXPECT_EQ(keptPictureBytes(), 0u) << "after the saved screen";
    EXPECT_FALSE(windowPicture(*h().window(), tmux, PictureMode::symbols).empty());
    EXPECT_EQ(keptPictureBytes(), keptByFrames) << "the next frame";
}

}  // namespace terminal_picture_test
}  // namespace ui
