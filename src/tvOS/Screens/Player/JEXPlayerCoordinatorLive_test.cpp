// The player coordinator on a live stream: the now/next polls, the live window and the rights behind the live
// edge, watching from the programme's start and the live stream's menu.
#include <gmock/gmock.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tvOS/Screens/Player/PlayerCoordinatorTestSupport.h"
#include "ui/render/Render.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/TestSeams.h"
#include "ui/toolkit/Window.h"

namespace orvio {
namespace {

using JEXPlayerCoordinatorTest = testing::PlayerCoordinatorFixture;

TEST_F(JEXPlayerCoordinatorTest, ALiveStreamPollsNowNextAndBlocksWatchingBehindLiveWithoutRights) {
    scripts->set("https://cdn.example/live/LIVE1/720.m3u8", media::StreamScript::live(600));
    auto player = open("/video/live1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(runUntil([&] { return playing(*player) && !nowNextRequests.empty(); }));
    // Ready: polled at once, without a seek time, and no rights check at the live edge.
    EXPECT_THAT(nowNextRequests[0], ::testing::HasSubstr("/v2/nownext/LIVE1"));
    EXPECT_THAT(nowNextRequests[0], ::testing::Not(::testing::HasSubstr("seekTime")));
    EXPECT_EQ(h().presentedAlert(), nullptr);
    const auto& screen = player->vc();
    EXPECT_TRUE(screen->isLive());
    const auto range = screen->seekableTimeRange();
    ASSERT_TRUE(range);
    // A programme that began two minutes ago starts 120 seconds before the live edge.
    const auto started = static_cast<std::int64_t>(now().timeIntervalSince1970()) - 120;
    ASSERT_TRUE(screen->seekTimeFrom(started));
    EXPECT_NEAR(*screen->seekTimeFrom(started), range->second - 120, 1.0);
    EXPECT_FALSE(screen->shouldShowWatchFromStart(started - 100000));  // before the window
    screen->avPlayer()->seek(media::Time::seconds(range->second - 100));
    EXPECT_FALSE(screen->isLive());
    EXPECT_NEAR(screen->seekedTimeInSeekableRange(), 100, 1.0);
    EXPECT_NEAR(*screen->currentSeekedTime(), now().timeIntervalSince1970() - 100, 1.0);
    screen->didTapWatchLiveButton(true);
    EXPECT_TRUE(screen->isLive());
    advance(60);
    ASSERT_TRUE(runUntil([&] { return nowNextRequests.size() >= 2; }));

    // Behind live on a programme without live rewind: paused, polling stopped, "Back to Live" returns.
    player->refreshNowNextInfo(120);
    ASSERT_TRUE(runUntil([&] { return h().presentedAlert() != nullptr; }));
    EXPECT_THAT(nowNextRequests.back(), ::testing::HasSubstr("seekTime="));
    EXPECT_EQ(h().presentedAlert()->title(), "Uh Oh!");
    EXPECT_EQ(player->vc()->avPlayer()->rate(), 0.0F);
    EXPECT_FALSE(player->isPollingNowNext());
    ASSERT_TRUE(h().tapAction("Back to Live"));
    ASSERT_TRUE(runUntil([&] { return playing(*player) && player->isPollingNowNext(); }));
}

// ---- The live stream's menu ----

class JEXPlayerLiveMenuTest : public testing::PlayerCoordinatorFixture {
protected:
    std::shared_ptr<JEXConfig> makeConfiguration() override {
        return remoteConfiguration({{"nowNextEnabled", "true"}, {"liveRewindEnabled", "true"}});
    }
    void SetUp() override {
        PlayerCoordinatorFixture::SetUp();
        scripts->set("https://cdn.example/live/LIVE1/720.m3u8", media::StreamScript::live(600));
        // A programme that began two minutes ago and allows watching from its start.
        const auto start = programmeStart = static_cast<std::int64_t>(now().timeIntervalSince1970()) - 120;
        nowNextBody = R"({"now":{"houseNumber":"LIVE1","displayTitle":"News","displaySubtitle":"","start":)" +
                      std::to_string(start) + R"(,"end":)" + std::to_string(start + 3600) +
                      R"(,"duration":3600,"playable":true,"captions":false,"eventType":"ONAIR","isLiveRewind":true,
            "_entity":"nownext"}})";
    }
    std::int64_t programmeStart = 0;
    static std::vector<std::string> titlesAndIcons(const std::vector<std::shared_ptr<ui::MenuElement>>& elements) {
        std::vector<std::string> list;
        for (const auto& e : elements) {
            list.push_back(e->title() + " " + (e->image() ? e->image()->name().value_or("unnamed") : "no image"));
        }
        return list;
    }
};

TEST_F(JEXPlayerLiveMenuTest, WatchFromStartAsksTheNowNextForTheProgrammeItStarts) {
    // The live window's end runs further into its second than the clock: measured from the seek target, the moment
    // asked for fell a second before the programme's start, and the previous programme was named until the next
    // poll.
    ui::testing::ScopedSystemVersion version("17.0");
    advance(0.05);  // the stream becomes ready off a whole second
    auto player = open("/video/live1?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player) && player->vc()->viewModel()->watchFromStartTime(); }));
    const auto fraction = [](double t) { return t - std::floor(t); };
    const auto windowAhead = [&] {
        const auto range = player->vc()->seekableTimeRange();
        return range && fraction(range->second) > fraction(now().timeIntervalSince1970()) + 0.005;
    };
    for (int i = 0; i < 100 && !windowAhead(); ++i) advance(0.01);
    ASSERT_TRUE(windowAhead());
    settle();
    nowNextRequests.clear();
    player->vc()->didTapWatchFromStartButton();
    settle();
    ASSERT_EQ(nowNextRequests.size(), 1U);
    const auto& url = nowNextRequests.front();
    const auto at = url.find("seekTime=");
    ASSERT_NE(at, std::string::npos) << url;
    EXPECT_EQ(std::stoll(url.substr(at + 9)), programmeStart) << url;
    EXPECT_FALSE(player->vc()->isLive());
    player->vc()->removePlayerAndDismiss(false, {});
}

TEST_F(JEXPlayerLiveMenuTest, TheLiveStreamMenuAndInfoActionsCarryTheirIcons) {
    ui::testing::ScopedSystemVersion version("17.0");
    auto player = open("/video/live1?play=1");
    ASSERT_TRUE(player);
    const auto& playerVC = player->vc()->playerVC();
    ASSERT_TRUE(advanceUntil([&] { return playing(*player) && !playerVC->transportBarCustomMenuItems().empty(); }));

    const auto check = [&](const std::vector<std::string>& expected) {
        const auto& items = playerVC->transportBarCustomMenuItems();
        ASSERT_EQ(items.size(), 1U);
        auto outer = std::dynamic_pointer_cast<ui::Menu>(items.front());
        ASSERT_TRUE(outer);
        EXPECT_EQ(outer->title(), "Live Stream");
        EXPECT_EQ(outer->options(), 0U);
        ASSERT_TRUE(outer->image());
        EXPECT_EQ(outer->image()->size(), (ui::Size{38, 38}));
        EXPECT_EQ(outer->image()->name(), "play_from_beginning/32");
        // Redrawn in white: every pixel it covers is white.
        const auto bitmap = outer->image()->bitmap();
        ASSERT_TRUE(bitmap);
        int covered = 0;
        for (int y = 0; y < bitmap->height; ++y) {
            for (int x = 0; x < bitmap->width; ++x) {
                const auto* p = bitmap->pixel(x, y);
                if (p[3] == 0) continue;
                ++covered;
                EXPECT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255) << x << "," << y;
            }
        }
        EXPECT_GT(covered, 0);
        ASSERT_EQ(outer->children().size(), 1U);
        auto inner = std::dynamic_pointer_cast<ui::Menu>(outer->children().front());
        ASSERT_TRUE(inner);
        EXPECT_EQ(inner->title(), "Live Stream");
        EXPECT_FALSE(inner->image());
        EXPECT_EQ(inner->options(), ui::MenuOptions::displayInline | ui::MenuOptions::singleSelection);
        EXPECT_EQ(titlesAndIcons(inner->children()), expected);
        const auto& actions = playerVC->infoViewActions();
        EXPECT_EQ(titlesAndIcons({actions.begin(), actions.end()}), expected);
    };

    // At the live edge: only watching from the start is offered.
    check({"Watch From Start play_from_beginning/32"});

    // Behind the live edge, the next menu built (at the next now/next answer) offers going back to live first.
    const auto range = player->vc()->seekableTimeRange();
    ASSERT_TRUE(range);
    player->vc()->avPlayer()->seek(media::Time::seconds(range->second - 60));
    ASSERT_FALSE(player->vc()->isLive());
    // The next answer names the following programme too, so the pair changes.
    nowNextBody.insert(nowNextBody.size() - 1, R"(,"next":{"houseNumber":"LIVE1","displayTitle":"Weather",
        "displaySubtitle":"","start":1,"end":2,"duration":1,"playable":true,"captions":false,"eventType":"ONAIR",
        "isLiveRewind":false,"_entity":"nownext"})");
    const auto polls = nowNextRequests.size();
    ASSERT_TRUE(advanceUntil([&] { return nowNextRequests.size() > polls; }, 90));
    settle();
    check({"Watch Live radio/32", "Watch From Start play_from_beginning/32"});
    player->vc()->removePlayerAndDismiss(false, {});
}

/// The views under `root` whose type is `type`, in tree order.
std::vector<std::shared_ptr<ui::View>> viewsNamed(const ui::View& root, const std::string& type) {
    std::vector<std::shared_ptr<ui::View>> out;
    for (const auto& sub : root.subviews()) {
        if (sub->typeName() == type) out.push_back(sub);
        auto deeper = viewsNamed(*sub, type);
        out.insert(out.end(), deeper.begin(), deeper.end());
    }
    return out;
}

/// The runs of columns of `area` (window points, the picture at the window's size) that hold ink: any pixel that is
/// not the white of the light platter under a focused control.
std::vector<std::pair<int, int>> inkRuns(const ui::Bitmap& picture, const ui::Rect& area) {
    std::vector<std::pair<int, int>> runs;
    for (int x = static_cast<int>(area.minX()); x < static_cast<int>(area.maxX()); ++x) {
        bool ink = false;
        for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()) && !ink; ++y) {
            const std::uint8_t* p = picture.pixel(x, y);
            ink = std::min({p[0], p[1], p[2]}) < 240;
        }
        if (!ink) continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

/// The columns of blank platter between a button's icon and its title as drawn: from the icon's last ink to the
/// title's first.
int inkGapAfterIcon(const ui::Bitmap& picture, const ui::Button& button) {
    const ui::Rect icon = button.imageView()->frameInWindow();
    const ui::Rect title = button.titleLabel()->frameInWindow();
    const double top = std::min(icon.minY(), title.minY()), bottom = std::max(icon.maxY(), title.maxY());
    const auto runs = inkRuns(picture, {{icon.minX(), top}, {title.maxX() - icon.minX(), bottom - top}});
    if (runs.size() < 2) return -1;
    return runs[1].first - runs[0].second - 1;
}

TEST_F(JEXPlayerLiveMenuTest, TheOpenMenusIconStandsAsFarFromItsTitleAsTheBarsAndItsPanelEndsWithItsButton) {
    ui::testing::ScopedSystemVersion version("17.0");
    auto player = open("/video/live1?play=1");
    ASSERT_TRUE(player);
    const auto& playerVC = player->vc()->playerVC();
    ASSERT_TRUE(advanceUntil([&] { return playing(*player) && !playerVC->transportBarCustomMenuItems().empty(); }));
    h().press(ui::PressType::select);
    h().press(ui::PressType::upArrow);
    const auto buttons = viewsNamed(*playerVC->view(), "MenuButton");
    ASSERT_EQ(buttons.size(), 1U);
    const auto& button = static_cast<const ui::Button&>(*buttons.front());
    ASSERT_EQ(h().focusedItem(), buttons.front());
    const ui::Bitmap closed = ui::renderWindow(*h().window());
    h().press(ui::PressType::select);
    ASSERT_EQ(playerVC->openTransportMenu(), "Live Stream");
    const auto menus = viewsNamed(*playerVC->view(), "MenuView");
    ASSERT_EQ(menus.size(), 1U);
    const auto rows = std::static_pointer_cast<ui::MenuView>(menus.front())->rows();
    ASSERT_EQ(rows.size(), 1U);
    ASSERT_EQ(rows.front()->currentTitle(), "Watch From Start");
    ASSERT_EQ(h().focusedItem(), rows.front());
    const ui::Bitmap open = ui::renderWindow(*h().window());

    // Both on their light platters: the entry focused, the button its menu's. The entry's icon is the smaller one,
    // with less room round its artwork: its padding makes up for it, to the pixel.
    EXPECT_EQ(inkGapAfterIcon(closed, button), 21) << "the bar's button";
    EXPECT_EQ(inkGapAfterIcon(open, button), 21) << "the bar's button, its menu open";
    EXPECT_EQ(inkGapAfterIcon(open, *rows.front()), 21) << "the menu's entry";

    // The panel's last column at the entry's height is the button's last column.
    const ui::Rect list = menus.front()->frameInWindow();
    const int y = static_cast<int>(list.midY());
    int last = -1;
    for (int x = static_cast<int>(list.midX()); x < open.width; ++x)
        if (std::abs(open.pixel(x, y)[0] - closed.pixel(x, y)[0]) > 30) last = x;
    EXPECT_EQ(last + 1, static_cast<int>(button.frameInWindow().maxX())) << "the panel ends where its button ends";
    player->vc()->removePlayerAndDismiss(false, {});
}

}  // namespace
}  // namespace orvio
