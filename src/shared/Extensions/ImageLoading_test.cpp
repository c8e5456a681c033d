// Image paths to images through the image cache's fake: web URLs download, names resolve to design-system icons
// then app images, failures are values; an image view keeps and cancels its own load.
#include <gtest/gtest.h>

#include "foundation/Console.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Testing/AppTest.h"

namespace orvio {
namespace {

using imagecache::FakeImageManager;

class ImageLoadingTest : public testing::AppTest {
protected:
    std::vector<ImageResult> results;
    ImageCompletion record() {
        // The completion writes to this fixture through a plain pointer, so it must not run after
        // the test has ended.
        return [this](const ImageResult& r) { results.push_back(r); };
    }
};

TEST_F(ImageLoadingTest, NamesResolveAtOnceAndFailuresAreValues) {
    EXPECT_FALSE(loadImagePath(std::nullopt, *config, record()));
    ASSERT_EQ(results.size(), 1u) << "before the call returns";
    EXPECT_EQ(results[0].error().message, "image path was nil");

    EXPECT_FALSE(loadImagePath("play_filled/24", *config, record()));
    ASSERT_EQ(results.size(), 2u);
    ASSERT_TRUE(results[1]);
    EXPECT_EQ(results[1]->name(), "play_filled/24") << "the design-system icon";

    // The first two have a scheme, but not one of the configured web schemes, so like the plain
    // name they go on to the icon and bundle lookups and fail there.
    for (const std::string path : {"file:///tmp/a.png", "ftp://img.example/a.png", "no_such_image"}) {
        results.clear();
        EXPECT_FALSE(loadImagePath(path, *config, record()));
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].error().message, "unable to load image at path: " + path);
    }
    EXPECT_TRUE(imageManager->loadedURLs().empty()) << "only web URLs download";
}

TEST_F(ImageLoadingTest, WebURLsDownloadThroughTheCache) {
    // The fake's answers are set up before the loads that ask for them, one success and one
    // failure, so both branches of the download's completion run.
    imageManager->script("https://img.example/a.png", FakeImageManager::Result::imageOfSize({40, 20}));
    imageManager->script("http://img.example/b.png",
                         FakeImageManager::Result::failure(foundation::Error::make("Img", 404)));
    EXPECT_TRUE(loadImagePath("https://img.example/a.png", *config, record()));
    EXPECT_TRUE(loadImagePath("http://img.example/b.png", *config, record()));
    EXPECT_TRUE(results.empty()) << "downloads complete later";
    // Download completions arrive on the main queue, so the results are there only after it has
    // been run.
    settle();
    ASSERT_EQ(results.size(), 2u);
    ASSERT_TRUE(results[0]);
    EXPECT_EQ(results[0]->size(), (ui::Size{40, 20}));
    ASSERT_FALSE(results[1]);
    EXPECT_EQ(results[1].error().message, foundation::Error::make("Img", 404)->localizedDescription());
}

TEST_F(ImageLoadingTest, AnImageViewKeepsAndCancelsItsOwnLoad) {
    imageManager->script("https://img.example/a.png", FakeImageManager::Result::imageOfSize({40, 20}));
    imageManager->script("https://img.example/c.png", FakeImageManager::Result::imageOfSize({8, 8}));
    auto view = ui::make<ui::ImageView>();
    loadImagePath(*view, "https://img.example/a.png");
    // The operation is kept here because the next load replaces it on the view, and its cancelled
    // state could not be read from there afterwards.
    const auto first = imageDownloadToken(*view);
    ASSERT_TRUE(first);
    loadImagePath(*view, "https://img.example/c.png", ui::Color::rgb(1, 0, 0), false, record());
    EXPECT_TRUE(first->isCancelled()) << "the previous load is cancelled before the next starts";
    settle();
    ASSERT_EQ(results.size(), 1u) << "the cancelled load never completes";
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), (ui::Size{8, 8}));
    EXPECT_EQ(view->tintColor(), ui::Color::rgb(1, 0, 0));

    // The capture starts just before the failing load. A name is resolved inside the call, so the
    // checks that follow need no settle().
    foundation::console::Capture console;
    loadImagePath(*view, "missing_name", std::nullopt, false, record());
    // The empty operation of a name is stored over the earlier one, so the view does not go on
    // pointing at the load of c.png.
    EXPECT_FALSE(imageDownloadToken(*view)) << "a name leaves no token";
    EXPECT_EQ(view->image()->size(), (ui::Size{8, 8})) << "a failure keeps what the view showed";
    // This message already holds the path, so the address is not added a second time; the download
    // error further down lacks it and gets it in brackets.
    EXPECT_EQ(console.lines(), std::vector<std::string>{"unable to load image at path: missing_name"});
    // A failed download's line names the address as well as the failure.
    const auto unreachable = foundation::Error::make("NSURLErrorDomain", -1004);
    imageManager->script("https://127.0.0.1:1/images/i/avatars/fox.png",
                         FakeImageManager::Result::failure(unreachable));
    loadImagePath(*view, "https://127.0.0.1:1/images/i/avatars/fox.png", std::nullopt, false, record());
    settle();
    EXPECT_EQ(console.lines().back(),
              unreachable->localizedDescription() + " (https://127.0.0.1:1/images/i/avatars/fox.png)");

    // With animated set, the image is put in within a transition, after the download has
    // completed.
    loadImagePath(*view, "https://img.example/a.png", std::nullopt, true);
    settle();
    EXPECT_EQ(view->image()->size(), (ui::Size{40, 20})) << "cross-dissolved in";
    // A finished load stays attached to the view, so this cancel reaches an operation that has
    // already completed.
    cancelImageLoad(*view);
}

}  // namespace
}  // namespace orvio
