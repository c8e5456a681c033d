// The watch progress of a playback, through the saver its view model owns: what a save writes, when the time
// observer and rate changes save, the writes of an item's start, and the log line of a failed save.
#include "tvOS/Screens/Player/WatchProgressSaver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/Console.h"
#include "tvOS/Screens/Player/PlayerTestSupport.h"

namespace orvio {
namespace {

using testing::ItemType;
using testing::simpleItem;
using testing::video;
using testing::withFields;
using Progress = testing::RecordingKolvo::Progress;
using Playback = WatchProgressSaver::Playback;

// Builds player view models whose savers write to the fixture's recording kolvo. Several models in
// one test share that recorder, so the tests clear its lists wherever they count writes afresh.
class WatchProgressSaverTest : public testing::PlayerViewModelFixture {
protected:
    /// A programme of show 42, 1800 seconds in the catalogue.
    std::shared_ptr<JEXPlayerViewModel> programme(std::optional<std::uint64_t> duration = 1800) {
        // The show id is needed for a save to be written at all. With 1800 seconds in the
        // catalogue, the done point falls at 1780.
        return make(
            withFields(video("H1", {simpleItem(ItemType::Program, "p")}, duration), [](auto& f) { f.showId = 42; }));
    }
    // The duration here is the one the player reports. It must be above 0 for a save, but it sets
    // the done point only when the catalogue has no duration.
    static Playback at(double position, double duration = 1800, std::optional<ItemType> type = ItemType::Program) {
        return Playback{type, position, duration};
    }
};

// Whole seconds must exceed 20, so 20.9 is cut to 20 and dropped while 21 is written. The done
// check uses the uncut position: 1779.5 is written as 1779 and stays below 1780. A reported
// duration of 0 stops the save first, even at 1790, which is past the done point.
TEST_F(WatchProgressSaverTest, ASaveWritesWholeSecondsAboveTheMinimumAndMarksDone) {
    auto model = programme();
    struct Case {
        const char* name;
        Playback playback;
        std::optional<Progress> saved;
    };
    const std::vector<Case> cases{
        {"at the minimum", at(20), std::nullopt},
        {"below the next whole second", at(20.9), std::nullopt},
        {"past the minimum", at(21), Progress{"H1", 42, 21, false}},
        {"just before the done point", at(1779.5), Progress{"H1", 42, 1779, false}},
        {"at the done point", at(1780), Progress{"H1", 42, 1780, true}},
        {"before the asset has loaded", at(1790, 0), std::nullopt},
        {"without a current item", Playback{ItemType::Program, std::nullopt, 1800}, std::nullopt},
        {"a live stream", at(100, 1800, ItemType::Livestream), std::nullopt},
        {"a preroll", at(100, 1800, ItemType::Preroll), std::nullopt},
        {"no item type", at(100, 1800, std::nullopt), std::nullopt},
    };
    for (const auto& c : cases) {
        // The recorder keeps adding to its list, so each case starts from an empty one.
        kolvo->progresses.clear();
        model->watchProgress().save(c.playback);
        if (c.saved) {
            // This must be an ASSERT, because the next line reads element 0.
            ASSERT_EQ(kolvo->progresses.size(), 1u) << c.name;
            EXPECT_EQ(kolvo->progresses[0], *c.saved) << c.name;
        } else {
            EXPECT_TRUE(kolvo->progresses.empty()) << c.name;
        }
    }
    kolvo->progresses.clear();
    // The saver asks for the linked account at each save, so the reset also reaches the model made
    // earlier. The video without a show is turned away before that question is asked.
    linkedUID.reset();
    model->watchProgress().save(at(100));
    make(video("NoShow", {simpleItem(ItemType::Program, "p")}))->watchProgress().save(at(100));
    EXPECT_TRUE(kolvo->progresses.empty()) << "no linked account, or no show";
}

// A reported 600 seconds puts the done point at 580, so 60 is not done and 585 is. Computed from a
// duration of 0 it would be -20, and the save at 60 would already count as done. The cue point of
// 500 then takes precedence over 580.
TEST_F(WatchProgressSaverTest, WithoutACatalogueDurationTheReportedDurationGivesTheDonePoint) {
    auto v = withFields(video("H1", {simpleItem(ItemType::Program, "p")}, std::nullopt), [](auto& f) { f.showId = 7; });
    auto model = make(v);
    model->watchProgress().save(at(60, 600));
    model->watchProgress().save(at(585, 600));
    ASSERT_EQ(kolvo->progresses.size(), 2u);
    EXPECT_FALSE(kolvo->progresses[0].isDone);  // keeps its resume point
    EXPECT_TRUE(kolvo->progresses[1].isDone);
    auto cued = make(withFields(v, [](auto& f) { f.doneCuePoint = 500; }));
    cued->watchProgress().save(at(500, 600));
    ASSERT_EQ(kolvo->progresses.size(), 3u);
    EXPECT_TRUE(kolvo->progresses[2].isDone) << "the done cue point when the video has one";
}

// Two writes are expected: one from the playlist programme and one from the live stream. The
// preroll and the programme played on its own write nothing at their start, and a video without a
// show returns before the live stream is favoured.
TEST_F(WatchProgressSaverTest, PlaylistAndLiveItemsAreWrittenAtItemStart) {
    auto v = withFields(video("H1", {simpleItem(ItemType::Program, "p")}), [](auto& f) { f.showId = 42; });
    linkedUID.reset();  // no account check at item start
    JEXPlayerPlaylistModel playlist;
    playlist.collectionId = "pl-1";
    playlist.sortedItems = {v};
    auto inPlaylist = make(v, 0, playlist);
    inPlaylist->watchProgress().save(at(100));  // playlist videos save at item start only
    inPlaylist->watchProgress().itemDidStart(ItemType::Program);
    inPlaylist->watchProgress().itemDidStart(ItemType::Preroll);
    auto live = make(v);
    live->watchProgress().itemDidStart(ItemType::Livestream);
    live->watchProgress().itemDidStart(ItemType::Program);  // on its own: saved by position, not at its start
    make(video("NoShow"))->watchProgress().itemDidStart(ItemType::Livestream);
    EXPECT_EQ(kolvo->progresses, (std::vector<Progress>{{"H1", 42, 0, true}, {"H1", 42, 0, true}}));
    EXPECT_EQ(kolvo->livestreams, std::vector<std::string>{"H1"});
}

TEST_F(WatchProgressSaverTest, TheTimeObserverSavesOnWholeMinutesAndPausesSave) {
    auto model = programme();
    auto& saver = model->watchProgress();
    // The position is cut to whole seconds before the division by 60, so 59.9 counts as 59 and
    // 60.4 as 60. Position 0 passes the tick's test, and save() then drops it.
    for (double position : {59.9, 60.4, 61.0, 119.0, 120.0, 0.0}) saver.tick(position, at(position));
    EXPECT_EQ(kolvo->progresses, (std::vector<Progress>{{"H1", 42, 60, false}, {"H1", 42, 120, false}}))
        << "the minutes 60 and 120 only (0 is below the minimum)";

    kolvo->progresses.clear();
    saver.rateDidChange(0.0, false, at(130));
    saver.rateDidChange(2.0, false, at(140));
    saver.rateDidChange(1.0, false, at(150));
    EXPECT_EQ(kolvo->progresses, (std::vector<Progress>{{"H1", 42, 130, false}, {"H1", 42, 140, false}}))
        << "leaving rate 1 saves; playing on does not";
}

// For the live stream, the start writes 0 as done and the save that follows drops the item type.
// For a programme outside a playlist it is the reverse: the start writes nothing and the save
// records 300.
TEST_F(WatchProgressSaverTest, AResumeThatStartsTheItemOverWritesItsStartThenSaves) {
    auto v = withFields(video("H1", {simpleItem(ItemType::Livestream, "l")}), [](auto& f) { f.showId = 42; });
    auto live = make(v);
    live->watchProgress().rateDidChange(1.0, true, at(100, 0, ItemType::Livestream));
    EXPECT_EQ(kolvo->progresses, (std::vector<Progress>{{"H1", 42, 0, true}}));
    EXPECT_EQ(kolvo->livestreams, std::vector<std::string>{"H1"});

    kolvo->progresses.clear();
    programme()->watchProgress().rateDidChange(1.0, true, at(300));
    EXPECT_EQ(kolvo->progresses, (std::vector<Progress>{{"H1", 42, 300, false}}));
}

// The saves take the numbers 1 and 2, and both are asked for before either is answered. The first
// completion therefore finds a later number and stays silent even when it fails.
TEST_F(WatchProgressSaverTest, AFailedSaveIsLoggedUnlessALaterOneWasAskedFor) {
    // Two saves, at 300 s then 360 s, answered in the order given: only a failure of the place last asked for is lost.
    const auto failed = core::fail(JEXKolvoInteractError::general("service unavailable"));
    using Outcome = core::Result<bool, JEXKolvoInteractError>;
    struct Case {
        const char* name;
        Outcome first, second;
        std::vector<std::string> logged;
    };
    const std::vector<Case> cases{
        {"both saved", true, true, {}},
        {"the later one fails", true, failed, {"Watch progress of H1 at 360 s not saved: service unavailable"}},
        {"the earlier one fails, replaced by the later", failed, true, {}},
        {"both fail", failed, failed, {"Watch progress of H1 at 360 s not saved: service unavailable"}},
    };
    for (const auto& c : cases) {
        // Clearing the completions makes indexes 0 and 1 belong to this case's saves.
        kolvo->progressCompletions.clear();
        // A new model brings a new saver, whose write counter starts again at 0.
        auto model = programme();
        model->watchProgress().save(at(300));
        model->watchProgress().save(at(360));
        ASSERT_EQ(kolvo->progressCompletions.size(), 2u) << c.name;
        // The capture is made inside the loop, so it holds the lines of this case alone, and
        // before the completions run, since they do the logging.
        foundation::console::Capture console;
        kolvo->progressCompletions[0](c.first);
        kolvo->progressCompletions[1](c.second);
        EXPECT_EQ(console.lines(), c.logged) << c.name;
    }
    // With only one save asked for, its failure is logged.
    kolvo->progressCompletions.clear();
    // The single save has number 1, which is still the latest when its failure arrives.
    auto model = programme();
    model->watchProgress().save(at(300));
    foundation::console::Capture console;
    kolvo->progressCompletions.at(0)(failed);
    EXPECT_EQ(console.lines(),
              std::vector<std::string>{"Watch progress of H1 at 300 s not saved: service unavailable"});
}

}  // namespace
}  // namespace orvio
