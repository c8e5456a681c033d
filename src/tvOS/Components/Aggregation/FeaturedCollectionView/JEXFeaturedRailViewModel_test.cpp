/*
 * Checks the hero carousel's model, its cells, the header that hosts the carousel and the carousel
 * view itself. A shared fixture supplies a page whose record a test replaces, and a scripted
 * provider in place of the network, so a test decides when token and video arrive and moves the
 * time over the preview delay. A usual preview test calls `playVideo` first, then sends the
 * answer, advances the time, settles the queues and looks at the URL in the cell's player. That
 * order matters, because the provider's subject keeps no answer for a later subscriber.
 */
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeaturedRailViewModel.h"

#include <gtest/gtest.h>

#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "foundation/URLComponents.h"
#include "media/StreamScripts.h"
#include "rx/PassthroughSubject.h"
#include "rx/Sources.h"
#include "shared/Components/CardView/tvos/TVCardTestSupport.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "tvOS/Components/Aggregation/AggregationTestSupport.h"
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeatureRailHeaderView.h"
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeaturedRailView.h"
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeaturedRailViewCell.h"
#include "ui/toolkit/Object.h"
#include "ui/toolkit/TestSeams.h"

namespace orvio {
namespace {

using aggregation_test::collection;
using aggregation_test::video;

// A key made for these tests only; the app's key is a setting of the environment.
constexpr const char* kThrowAwayStreamKey = "test-only-stream-key-0000000";
// The 720 address has a query of its own, so that a test can see it kept in front of the token;
// there is no latest variant, so the model falls back to `hls`.
constexpr const char* kTrailerVideo = R"({"_entity":"video","_links":{},"houseNumber":"TR1","_embedded":{"playlist":[
  {"type":"trailer","streams":{"hls":{"720":"https://cdn.example/tr/720.m3u8?a=1","1080":"https://cdn.example/tr/1080.m3u8"}}}]}})";

// Hands out the token and video the test sends, counting the requests.
class ScriptedPreviewProvider final : public JEXFeaturedPreviewContentProvider {
public:
    // Each request gets this one subject, so a single answer reaches every chain that is still
    // subscribed, and a cancelled one shows by staying silent.
    rx::PassthroughSubject<JEXPlayerTokenAndVideo, JEXPlayerError> answers;
    // Written at the call itself, so an entry means that the model asked for a token, whatever
    // came of it. Mutable because the overridden method is const.
    mutable std::vector<std::string> houseNumbers;
    rx::Publisher<JEXPlayerTokenAndVideo, JEXPlayerError> fetchAuthTokenAndVideo(
        std::shared_ptr<const OrvioAuth>, double, const std::string&, std::shared_ptr<const restkit::Context>,
        const std::string& houseNumber) const override {
        houseNumbers.push_back(houseNumber);
        return answers.publisher();
    }
};

class HeroCarouselTest : public cards_test::CardTest {
protected:
    // The models made by `model()` read this page at each call, so a test may change the record
    // after making one.
    std::shared_ptr<aggregation_test::TestAnalyticsPageModel> page =
        std::make_shared<aggregation_test::TestAnalyticsPageModel>();
    std::shared_ptr<ScriptedPreviewProvider> provider = std::make_shared<ScriptedPreviewProvider>();
    media::ScopedStreamScripts streams{{"hdnea"}};

    void SetUp() override {
        CardTest::SetUp();
        streams->set("https://cdn.example/tr/720.m3u8?a=1", media::StreamScript::onDemand(30));
    }

    // Makes the throw-away key the configured one and shares the fixture's storage, so settings
    // changed in a test reach the configuration. It has no remote part; a test that needs the
    // remote switch installs another configuration.
    std::shared_ptr<JEXConfig> makeConfiguration() override {
        JEXConfig::Dependencies d;
        d.localStorage = configFixture.storage;
        d.unitTestHost = true;
        d.environments = testing::bundleEnvironments("https://127.0.0.1:43123",
                                                     {{"ORVIO_STREAM_TOKEN_SECRET", kThrowAwayStreamKey}});
        d.userAgent = [] { return std::string("OrvioTest/1.0"); };
        d.remoteConfigFactory = [](const JEXConfig&) -> std::shared_ptr<JEXRemoteConfigurable> { return nullptr; };
        return JEXConfig::make(std::move(d));
    }
    // The record and the section list are replaced together: the single header section makes
    // section 0, used in the index paths here, the hero collection.
    void featured(std::vector<restkit::MixedCollection::Item> items) {
        restkit::Category category;
        category.featuredCollection = collection("hero", "Hero", std::move(items));
        page->page = aggregationModel(category);
        page->sectionList = {JEXAggregationViewSectionType::header(category.featuredCollection,
                                                                   JEXCollectionAnalyticsContext::collection("hero"))};
    }
    std::shared_ptr<JEXFeaturedRailViewModel> model(bool scripted = true) {
        JEXFeaturedRailViewModel::Dependencies d;
        // Left null, the provider is replaced by the default one, which goes through the fake
        // network.
        if (scripted) d.contentProvider = provider;
        return JEXFeaturedRailViewModel::make(page, std::move(d));
    }
    static JEXPlayerTokenAndVideo tokenAndVideo(const std::string& token = "tok") {
        auto decoded = json::decode<restkit::Video>(std::string_view(kTrailerVideo));
        // `ASSERT_TRUE` cannot stand in a function that returns a value; a failed decoding is
        // recorded and the helper goes on with an empty video.
        EXPECT_TRUE(decoded.has_value());
        return {token, decoded ? *decoded : restkit::Video()};
    }
    static std::shared_ptr<JEXFeaturedRailViewCell> heroCell() {
        return ui::make<JEXFeaturedRailViewCell>(ui::Rect{{0, 0}, {1920, 1080}});
    }
    static std::optional<std::string> playingURL(const JEXFeaturedRailViewCell& cell) {
        // A stopped preview leaves the player without an item, so both the player and its item
        // have to be checked.
        if (!cell.avPlayer() || !cell.avPlayer()->currentItem()) return std::nullopt;
        return cell.avPlayer()->currentItem()->asset()->url().absoluteString();
    }
};

// MARK: Items and cells

TEST_F(HeroCarouselTest, ItemsComeFromThePagesFeaturedCollection) {
    // One model, made before there is a record, answers all the checks below, so a list kept from
    // construction would fail them.
    auto carousel = model();
    EXPECT_EQ(carousel->numberOfItems(), 0) << "no page record";
    page->page = aggregationModel(collection("c", "C", aggregation_test::videos(2)));
    EXPECT_EQ(carousel->numberOfItems(), 0) << "a collection has no featured collection";
    featured(aggregation_test::videos(3));
    EXPECT_EQ(carousel->numberOfItems(), 3) << "read at every call";
    const auto card = carousel->cardDataSource(1);
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->isFeatured());
    EXPECT_FALSE(card->isSubscribed());
    EXPECT_FALSE(carousel->cardDataSource(3));
}

TEST_F(HeroCarouselTest, ConfiguringACellFillsItsTextsLabelAndLink) {
    restkit::Video::Fields withStatus;
    withStatus.videoId = "s";
    withStatus.displayTitle = "Status show";
    withStatus.deeplinkHref = "/show/status";
    withStatus.status = restkit::Status{"NEW", restkit::StatusTheme::Default};
    auto items = aggregation_test::videos(5);
    // Index 2 stays a plain item, 3 has a status and 4 has no deep link: one case each for the
    // steps below.
    items[3] = std::make_shared<const restkit::Video>(std::move(withStatus));
    items[4] = video("nolink", "HN", std::nullopt, "No link");
    featured(items);
    auto carousel = model();
    auto cell = heroCell();
    // Taken from the cell, so the expected labels do not depend on the button's wording.
    const auto buttonTitle = cell->playButton()->titleLabel()->text().value_or("");

    // The same cell is filled several times, as in reuse, so the later steps also check that the
    // earlier item's values are gone.
    carousel->configureCell(*cell, {0, 2}, {});
    EXPECT_EQ(cell->primaryLabel()->text(), "Title 2");
    EXPECT_TRUE(cell->showLogo()->isHidden());
    EXPECT_TRUE(cell->statusView()->isHidden());
    EXPECT_TRUE(cell->statusSpacer()->isHidden()) << "no tag, no gap";
    EXPECT_EQ(cell->playButton()->accessibilityLabel(), "Title 2, featured 3 of 5, " + buttonTitle);
    ASSERT_TRUE(cell->playButton()->link());
    EXPECT_EQ(cell->playButton()->link()->path(), "/show/s/video/v2");
    const auto* referrer = cell->playButton()->link()->userInfoAs<analytics::LinkReferrer>();
    ASSERT_TRUE(referrer);
    // The referrer counts from zero, unlike the spoken label: the same item is 2 here and 3 there.
    EXPECT_EQ(referrer->itemPosition(), 2);

    carousel->configureCell(*cell, {0, 3}, {});
    EXPECT_FALSE(cell->statusView()->isHidden());
    EXPECT_FALSE(cell->statusSpacer()->isHidden());
    EXPECT_EQ(cell->playButton()->accessibilityLabel(), "NEW, Status show, featured 4 of 5, " + buttonTitle);

    carousel->configureCell(*cell, {0, 4}, {});
    EXPECT_FALSE(cell->playButton()->link()) << "no deep link, no link";

    carousel->configureCell(*cell, {0, 9}, {});
    EXPECT_EQ(cell->primaryLabel()->text(), "No link") << "an index beyond the items leaves the cell alone";
}

TEST_F(HeroCarouselTest, TheStatusTagIsAPillAroundItsTextAboveTheTitle) {
    restkit::Video::Fields withStatus;
    withStatus.videoId = "s";
    withStatus.displayTitle = "Status show";
    withStatus.deeplinkHref = "/show/status";
    withStatus.status = restkit::Status{"New Series", restkit::StatusTheme::Default};
    featured({std::make_shared<const restkit::Video>(std::move(withStatus)), video("plain", "HN", "/show/plain")});
    auto view = JEXFeaturedRailView::make();
    view->setFrame({{0, 0}, {1920, 1080}});
    auto root = ui::make<ui::ViewController>();
    root->view()->addSubview(view);
    // The positions below are compared in window coordinates, so the carousel has to be in a
    // window and laid out first.
    h().setRoot(root);
    view->setViewModel(model());
    h().settle();
    const auto text = h().describe();  // the layout check runs: the tag's text has room
    EXPECT_NE(text.find("\"New Series\""), std::string::npos) << text;
    auto cell = std::dynamic_pointer_cast<JEXFeaturedRailViewCell>(view->collectionView()->cellForItem({0, 0}));
    ASSERT_TRUE(cell);
    const ui::Size label = cell->statusLabel()->intrinsicContentSize();
    // Guards the sums below, which an empty label of zero width would satisfy as well.
    ASSERT_GT(label.width, 0);
    // The pill adds 14 points on each side, 12 above and 10 below: a label of 100 by 30 gives 128
    // by 52.
    EXPECT_DOUBLE_EQ(cell->statusView()->frame().size.width, 14 + label.width + 14);
    EXPECT_DOUBLE_EQ(cell->statusView()->frame().size.height, 12 + label.height + 10);
    EXPECT_EQ(cell->statusLabel()->frame().origin, (ui::Point{14, 12}));
    // The title starts 28 points under the pill.
    const ui::Rect pill = cell->statusView()->frameInWindow();
    EXPECT_DOUBLE_EQ(cell->primaryLabel()->frameInWindow().minY(), pill.maxY() + 28);
    EXPECT_EQ(pill.minX(), 90);

    // Without a status neither the pill nor its gap takes room: the title opens the block.
    auto plain = ui::make<JEXFeaturedRailViewCell>(ui::Rect{{0, 0}, {1920, 1080}});
    view->viewModel()->configureCell(*plain, {0, 1}, {});
    plain->layoutIfNeeded();
    ASSERT_TRUE(plain->statusView()->isHidden());
    // Measured in the stack, where a hidden view takes no room, so the title is at the very top.
    EXPECT_EQ(plain->primaryLabel()->frame().minY(), 0);
}

// MARK: Previews

TEST_F(HeroCarouselTest, PreviewPlaysFiveSecondsAfterTokenAndVideoArrive) {
    // "HNA" is the item's own house number and "TR1" the trailer's id; they differ so that the
    // request shows which one is used.
    featured({video("a", "HNA", "/a", "A", {}, {}, {}, "TR1")});
    auto carousel = model();
    auto cell = heroCell();
    // Starts hidden, so the check after the call proves that `playVideo` shows the image before an
    // answer is sent.
    cell->imageView()->setAlpha(0);
    carousel->playVideo(cell, {0, 0});
    EXPECT_EQ(cell->imageView()->alpha(), 1.0);
    EXPECT_EQ(provider->houseNumbers, std::vector<std::string>{"TR1"}) << "the trailer's id is the house number";
    provider->answers.send(tokenAndVideo("tok 1"));
    // The request ends before the delay does; the value already received must still come through.
    provider->answers.send(rx::Completion<JEXPlayerError>::finished());
    // 4.9 and then 0.2 seconds put the checks on both sides of the five-second mark, at 4.9 and
    // 5.1.
    advance(4.9);
    EXPECT_FALSE(playingURL(*cell));
    advance(0.2);
    // The cell starts its player on the main queue, which has to run before the URL can be read.
    settle();
    const auto url = playingURL(*cell);
    ASSERT_TRUE(url);
    EXPECT_EQ(*url, "https://cdn.example/tr/720.m3u8?a=1&hdnea=tok%201") << "own query first, then the token";
    EXPECT_FALSE(cell->avPlayer()->isMuted()) << "with nothing stored, trailers play with sound";
}

TEST_F(HeroCarouselTest, SettingsAndVoiceOverGateThePreview) {
    featured({video("a", "HNA", "/a", "A", {}, {}, {}, "TR1")});
    auto cell = heroCell();
    configFixture.storage->setIsAutoPlayTrailerEnabled(false);
    // A temporary model will do, because the settings are tested within the call and a request
    // would be recorded at once.
    model()->playVideo(cell, {0, 0});
    EXPECT_TRUE(provider->houseNumbers.empty());

    configFixture.storage->setIsAutoPlayTrailerEnabled(true);
    ui::testing::setVoiceOverRunning(true);
    model()->playVideo(cell, {0, 0});
    EXPECT_TRUE(provider->houseNumbers.empty());
    ui::testing::setVoiceOverRunning(false);

    configFixture.storage->setIsAutoPlayTrailerWithSoundEnabled(false);
    // Kept in a variable this time: a temporary model would cancel its preview when it goes.
    auto carousel = model();
    carousel->playVideo(cell, {0, 0});
    provider->answers.send(tokenAndVideo());
    advance(5);
    settle();
    ASSERT_TRUE(playingURL(*cell));
    EXPECT_TRUE(cell->avPlayer()->isMuted());
}

TEST_F(HeroCarouselTest, OnlyTheLastRequestCanPlayAndCancellingDropsIt) {
    featured({video("a", "HNA", "/a", "A", {}, {}, {}, "TR1"), video("b", "HNB", "/b", "B", {}, {}, {}, "TR2")});
    auto carousel = model();
    auto first = heroCell();
    auto second = heroCell();
    carousel->playVideo(first, {0, 0});
    // Assigning the new chain releases the first one, so the answer below finds just the second
    // subscribed.
    carousel->playVideo(second, {0, 1});
    provider->answers.send(tokenAndVideo());
    advance(6);
    settle();
    EXPECT_FALSE(playingURL(*first));
    EXPECT_TRUE(playingURL(*second));

    auto third = heroCell();
    carousel->playVideo(third, {0, 0});
    provider->answers.send(tokenAndVideo());
    advance(2);
    // Two of the five seconds have passed, so the value is waiting in the delay; seven in all then
    // prove that it was dropped.
    carousel->cancelPlay();
    advance(5);
    settle();
    EXPECT_FALSE(playingURL(*third)) << "cancelled during the delay";

    auto fourth = heroCell();
    carousel->playVideo(fourth, {0, 0});
    provider->answers.send(tokenAndVideo());
    advance(2);
    // The only owner lets go, and the model's subscription goes with it.
    carousel.reset();
    advance(5);
    settle();
    EXPECT_FALSE(playingURL(*fourth)) << "a released model plays nothing";
}

TEST_F(HeroCarouselTest, FailuresEndQuietly) {
    // The first item has no trailer, so it ends without a request; the second one fails in the
    // request.
    featured({video("a", "HNA", "/a", "A"), video("b", "HNB", "/b", "B", {}, {}, {}, "TR2")});
    auto carousel = model();
    auto cell = heroCell();
    carousel->playVideo(cell, {0, 0});
    EXPECT_TRUE(provider->houseNumbers.empty()) << "no trailer, no request";
    advance(6);
    carousel->playVideo(cell, {0, 1});
    // The error becomes `viewModelCouldNotLoad`, then an empty URL, at which the chain's last step
    // returns.
    provider->answers.send(rx::Completion<JEXPlayerError>::failure(JEXPlayerError::authenticationError("x")));
    advance(6);
    settle();
    EXPECT_FALSE(playingURL(*cell));
    EXPECT_EQ(cell->imageView()->alpha(), 1.0);
}

TEST_F(HeroCarouselTest, StreamVariantAndURL) {
    auto carousel = model();
    restkit::Streams both;
    both.hls.hd720 = "https://cdn.example/hls/720.m3u8";
    restkit::StreamInfo latest;
    latest.hd720 = "https://cdn.example/latest/720.m3u8";
    both.hlsV4 = latest;
    restkit::Streams hlsOnly;
    hlsOnly.hls.hd720 = "https://cdn.example/hls/720.m3u8";
    // The remote switch decides, read through the model's own configuration.
    for (const bool latestOn : {true, false}) {
        SCOPED_TRACE(latestOn ? "hls4StreamEnabled on" : "hls4StreamEnabled off");
        configFixture.remote->set("hls4StreamEnabled", latestOn ? "true" : "false");
        // The fixture's own configuration has no remote part, so one that has it is built after
        // the switch is set and given to the model.
        carousel->setJexConfig(configFixture.make({.unitTestHost = false, .withRemote = true}));
        EXPECT_EQ(carousel->getHlsStream(both)->hd720, latestOn ? latest.hd720 : both.hls.hd720);
        EXPECT_EQ(carousel->getHlsStream(hlsOnly)->hd720, hlsOnly.hls.hd720) << "without the latest variant: hls";
    }
    EXPECT_FALSE(carousel->getHlsStream(std::nullopt));
    restkit::StreamInfo noHd;
    // A stream without a 720p address and no stream at all are the two halves of the same guard.
    EXPECT_FALSE(carousel->generatePlayableURL(noHd, "t")) << "only the 720p rendition is tried";
    EXPECT_FALSE(carousel->generatePlayableURL(std::nullopt, "t"));
}

TEST_F(HeroCarouselTest, TheDefaultProviderSignsWithTheConfiguredKey) {
    featured({video("a", "HNA", "/a", "A", {}, {}, {}, "TR1")});
    std::string signedRequest;
    fake->route(
        [&](const foundation::URLRequest& r) {
            const auto text = r.url().absoluteString();
            if (text.find("/auth/hls/sign") == std::string::npos) return false;
            signedRequest = text;
            return true;
        },
        Answer::status(200, "tok"));
    fake->route(
        [](const foundation::URLRequest& r) {
            return r.url().absoluteString().find("/v2/video/") != std::string::npos;
        },
        Answer::json(200, kTrailerVideo));
    auto carousel = model(/*scripted=*/false);
    auto cell = heroCell();
    carousel->playVideo(cell, {0, 0});
    // The default loader works through the fake network, so the request is awaited instead of
    // expected straight after the call.
    ASSERT_TRUE(runUntil([&] { return !signedRequest.empty(); }));
    advance(5);
    ASSERT_TRUE(runUntil([&] { return playingURL(*cell).has_value(); }));
    EXPECT_NE(playingURL(*cell)->find("hdnea=tok"), std::string::npos);

    const auto sig = signedRequest.find("&sig=");
    ASSERT_NE(sig, std::string::npos);
    const auto pathStart = signedRequest.find("/auth/hls/sign");
    // The signed text is the path with its query up to "&sig=", without the host.
    const auto path = signedRequest.substr(pathStart, sig - pathStart);
    EXPECT_NE(path.find("hn=TR1"), std::string::npos) << path;
    EXPECT_NE(path.find("d=ios-tv"), std::string::npos) << path;
    // "&sig=" is five characters long, so the signature starts at `sig + 5`.
    EXPECT_EQ(signedRequest.substr(sig + 5), OrvioAuth::signature(kThrowAwayStreamKey, path))
        << "signed with the environment's key";
}

// MARK: Header view and button

TEST_F(HeroCarouselTest, HeaderHostsOneViewAtScreenHeight) {
    // The header is 840 points high and the carousel is still expected at 1080, so it takes the
    // screen's height, not its host's.
    auto header = ui::make<JEXFeatureRailHeaderView>(ui::Rect{{0, 0}, {1920, 840}});
    auto stray = ui::make<ui::View>();
    header->addSubview(stray);
    auto carousel = JEXFeaturedRailView::make();
    header->setFeaturedRailView(carousel);
    ASSERT_EQ(header->subviews().size(), 1u) << "every earlier subview goes";
    header->setFeaturedRailView(carousel);
    ASSERT_EQ(header->subviews().size(), 1u);
    header->layoutIfNeeded();
    EXPECT_EQ(carousel->frame(), (ui::Rect{{0, 0}, {1920, 1080}}));
    header->setFeaturedRailView(nullptr);
    EXPECT_TRUE(header->subviews().empty());
}

TEST_F(HeroCarouselTest, PlayButtonFocusLook) {
    featured(aggregation_test::videos(1));
    auto view = JEXFeaturedRailView::make();
    view->setFrame({{0, 0}, {1920, 1080}});
    auto root = ui::make<ui::ViewController>();
    root->view()->addSubview(view);
    h().setRoot(root);
    view->setViewModel(model());
    h().settle();
    auto cell = std::dynamic_pointer_cast<JEXFeaturedRailViewCell>(view->collectionView()->cellForItem({0, 0}));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(h().focus(cell->playButton(), true));
    EXPECT_EQ(cell->playButton()->transform(), ui::AffineTransform::scale(1.1, 1.1));
    EXPECT_EQ(cell->playButton()->backgroundColor(), orvioWhite());
    EXPECT_EQ(view->pageControl()->numberOfPages(), 1);
    // Gives the focus somewhere to go, so that the button can be seen losing it.
    auto other = ui::make<ui::Button>();
    root->view()->addSubview(other);
    ASSERT_TRUE(h().focus(other, true));
    EXPECT_EQ(cell->playButton()->transform(), ui::AffineTransform::identity());
    EXPECT_EQ(cell->playButton()->backgroundColor(), orvioGrey());
}

// MARK: The carousel view

/// The environment's emitter records.
class HeroCarouselRecordedTest : public HeroCarouselTest {
protected:
    // Runs after `recorder` is built and before `SetUp`, so the fixture's set-up already finds
    // this emitter.
    HeroCarouselRecordedTest() { emitter = recorder; }

    analytics::testing_support::RecordingEmitter recorder;
};

TEST_F(HeroCarouselRecordedTest, ACarouselMadeWithoutAnEmitterReportsItsImpressionThroughTheInstalledOne) {
    featured(aggregation_test::videos(1));
    auto view = JEXFeaturedRailView::make();
    view->setViewModel(model());
    h().settle();
    // Called by hand, twice for the same index path, so a second entry would mean that repeats are
    // not filtered.
    view->emitCollectionViewEvent({0, 0});
    view->emitCollectionViewEvent({0, 0});
    ASSERT_EQ(recorder.posted.size(), 1u) << "once per title, and not on the bare bus";
    EXPECT_EQ(recorder.posted[0].event, "Collection.View");
}

TEST_F(HeroCarouselTest, VisibilityFadesAndGatesPreviews) {
    featured({video("a", "HNA", "/a", "A", {}, {}, {}, "TR1")});
    auto view = JEXFeaturedRailView::make();
    view->setFrame({{0, 0}, {1920, 1080}});
    auto root = ui::make<ui::ViewController>();
    root->view()->addSubview(view);
    h().setRoot(root);
    view->setViewModel(model());
    h().settle();
    EXPECT_TRUE(provider->houseNumbers.empty()) << "visibility starts at 0: no preview before the host scrolls";
    auto cell = std::dynamic_pointer_cast<JEXFeaturedRailViewCell>(view->collectionView()->cellForItem({0, 0}));
    ASSERT_TRUE(cell);
    // Pairs of visibility and expected opacity. The fade is not linear: half in view gives 0.23,
    // three quarters 0.56, and at 0.15 nothing is left.
    const std::vector<std::pair<double, double>> fades{{1.0, 1.0}, {0.5, 0.23}, {0.75, 0.56}, {0.15, 0.0}, {0.0, 0.0}};
    for (const auto& [visibility, alpha] : fades) {
        view->setViewVisibility(visibility);
        EXPECT_NEAR(cell->contentAlpha(), alpha, 0.01) << visibility;
        EXPECT_NEAR(view->pageControl()->alpha(), alpha, 0.01) << visibility;
    }
    // Scrolled wholly out of the screen its words show again (nothing of it is seen, what reads the page above the
    // screen reads them); back in view, they fade with the page again.
    view->didScrollOutOfView();
    EXPECT_EQ(cell->contentAlpha(), 1.0);
    EXPECT_EQ(view->pageControl()->alpha(), 1.0);
    view->setViewVisibility(0.5);
    EXPECT_NEAR(cell->contentAlpha(), 0.23, 0.01);

    view->setViewVisibility(0.6);
    // Called by hand to replay the cell's appearance at a chosen visibility.
    view->willDisplay(*view->collectionView(), *cell, {0, 0});
    EXPECT_TRUE(provider->houseNumbers.empty()) << "exactly 0.6 starts nothing";
    view->setViewVisibility(0.61);
    view->willDisplay(*view->collectionView(), *cell, {0, 0});
    EXPECT_EQ(provider->houseNumbers.size(), 1u);
    provider->answers.send(tokenAndVideo());
    advance(5);
    settle();
    ASSERT_TRUE(playingURL(*cell));
    // 0.7 would be enough to start a preview; it is the change of visibility itself that stops it.
    view->setViewVisibility(0.7);
    EXPECT_FALSE(playingURL(*cell)) << "scrolling while mostly in view stops the preview";
    EXPECT_EQ(cell->videoSurface()->alpha(), 0.0);
}

}  // namespace
}  // namespace orvio
