// An image view's picture from a URL: the image set on success, kept on failure, and a later load cancelling the
// earlier one so that a reused view shows only the last picture asked for.
#include "imagecache/ImageViewLoading.h"

#include <gtest/gtest.h>

#include "imagecache/FakeImageManager.h"
#include "testing/MainLoopTest.h"
#include "ui/toolkit/Object.h"

namespace imagecache {
namespace {

class ImageViewLoadingTest : public testing_support::MainLoopTest {
protected:
    std::shared_ptr<FakeImageManager> images = FakeImageManager::make();
    // Declared after `images`, which must exist by the time this is built; each test gets its own
    // override.
    core::ScopedOverride<ImageManager> installed = ImageManager::overrideSharedForTest(images);
    const foundation::URL a = *foundation::URL::parse("https://img.example/a.png");
    const foundation::URL b = *foundation::URL::parse("https://img.example/b.png");
    // Never given a script, so loading it fails.
    const foundation::URL gone = *foundation::URL::parse("https://img.example/gone.png");
};

// The first load sets a 40 by 20 picture; the second fails, and finding that same size afterwards
// shows the view was left alone.
TEST_F(ImageViewLoadingTest, TheLoadedImageIsSetAndAFailureKeepsWhatTheViewShows) {
    images->script(a.absoluteString(), FakeImageManager::Result::imageOfSize({40, 20}));
    auto view = ui::make<ui::ImageView>();
    setImage(*view, a);
    EXPECT_TRUE(currentLoad(*view));
    EXPECT_FALSE(view->image()) << "set later, on the main queue";
    settle();
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), (ui::Size{40, 20}));
    EXPECT_FALSE(currentLoad(*view)) << "finished";

    bool failed = false;
    setImage(*view, gone,
             [&](const std::optional<ui::Image>& image, const DataPtr&, const foundation::ErrorPtr& error, CacheType,
                 bool, const foundation::URL&) { failed = !image && error; });
    settle();
    EXPECT_TRUE(failed);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), (ui::Size{40, 20}));
}

// Hold mode keeps the first load unanswered while the second starts. The sizes tell them apart: 1
// by 1 from a, 2 by 2 from b.
TEST_F(ImageViewLoadingTest, ALaterLoadCancelsTheEarlierOneAndAViewGoneTakesNothing) {
    images->setHoldMode(true);
    images->script(a.absoluteString(), FakeImageManager::Result::imageOfSize({1, 1}));
    images->script(b.absoluteString(), FakeImageManager::Result::imageOfSize({2, 2}));
    auto view = ui::make<ui::ImageView>();
    setImage(*view, a);
    setImage(*view, b);
    // The first setImage() had nothing to cancel; the second cancelled the load of a.
    EXPECT_EQ(images->cancellations().size(), 1u);
    // Only b is still held, so this answers one load.
    images->releaseAll();
    settle();
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), (ui::Size{2, 2}));

    bool completed = false;
    auto other = ui::make<ui::ImageView>();
    setImage(*other, a, [&](auto&&...) { completed = true; });
    // Nothing cancels the load when the view goes: it stays held, and releaseAll() still answers
    // it.
    other.reset();
    images->releaseAll();
    settle();
    EXPECT_TRUE(completed) << "the completion runs; the view that went takes nothing";
}

}  // namespace
}  // namespace imagecache
