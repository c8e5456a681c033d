// The player coordinator's captions and soundtracks: the stored settings applied, the viewer's pick in the
// audio menu kept, and the sidecar captions of each queued part through seeks and pauses, drawn in their band.
#include <gmock/gmock.h>

#include <string>

#include "design-system/JEXFontLoader/JEXFontLoader.h"
#include "media/MediaSelection.h"
#include "media/Playlist.h"
#include "tvOS/Screens/Player/PlayerCoordinatorTestSupport.h"

namespace orvio {
namespace {

using JEXPlayerCoordinatorTest = testing::PlayerCoordinatorFixture;

/// A 300-second stream with two soundtracks: "English" (the default) and "English (described)".
media::StreamScript streamWithDescribedSoundtrack() {
    auto script = media::StreamScript::onDemand(300);
    media::hls::Rendition main{"AUDIO", "aud", "English", "en",     std::nullopt, true,
                               true,    false, {},        "a.m3u8", std::nullopt};
    media::hls::Rendition described = main;
    described.name = "English (described)";
    described.isDefault = false;
    described.characteristics = {"public.accessibility.describes-video"};
    described.uri = "ad.m3u8";
    script.renditions = {main, described};
    return script;
}

TEST_F(JEXPlayerCoordinatorTest, StoredSettingsPickTheDescribedAudioAndShowSidecarCaptions) {
    scripts->set("https://cdn.example/vod/HN2/720.m3u8", streamWithDescribedSoundtrack());
    route("GET", "https://cdn.example/c/HN2.vtt",
          Answer::status(200, "WEBVTT\n\n00:00:02.000 --> 00:00:04.000\nHello there\n"));
    configFixture.storage->setAudioDescriptionTrack(true);
    configFixture.storage->setClosedCaptions(true);

    auto player = open("/video/hn2?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player) && player->vc()->captions().legacyCaptionService(); }));
    auto item = player->vc()->avPlayer()->currentItem();
    auto group = item->asset()->mediaSelectionGroup(media::kMediaCharacteristicAudible);
    ASSERT_TRUE(group);
    settle();
    ASSERT_TRUE(item->currentMediaSelection().selectedOption(group));
    EXPECT_EQ(item->currentMediaSelection().selectedOption(group)->displayName(), "English (described)");

    const auto caption = [&] { return player->vc()->captions().legacyClosedCaption()->text().value_or(""); };
    ASSERT_TRUE(advanceUntil([&] { return caption() == "Hello there"; }, 5));
    ASSERT_TRUE(advanceUntil([&] { return caption().empty(); }, 5));

    // The viewer turns audio description off in the player's audio menu: the setting follows. The item has no
    // legible group, so nothing about captions was picked: that setting stays as it was.
    item->select(group->options().front(), group);
    settle();
    EXPECT_FALSE(configFixture.storage->audioDescriptionTrack());
    EXPECT_TRUE(configFixture.storage->closedCaptions());

    // A change on an item that is not playing (a preloaded one, say) says nothing about the viewer's choice.
    configFixture.storage->setAudioDescriptionTrack(true);
    auto other = media::PlayerItem::make(item->asset()->url());
    other->select(group->options().front(), group);
    settle();
    EXPECT_TRUE(configFixture.storage->audioDescriptionTrack());
    EXPECT_TRUE(configFixture.storage->closedCaptions());
}

TEST_F(JEXPlayerCoordinatorTest, TheViewerPicksTheDescribedSoundtrackInThePlayersAudioMenu) {
    scripts->set("https://cdn.example/vod/HN2/720.m3u8", streamWithDescribedSoundtrack());
    configFixture.storage->setAudioDescriptionTrack(false);

    auto player = open("/video/hn2?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player); }));
    settle();
    auto item = player->vc()->avPlayer()->currentItem();
    auto group = item->asset()->mediaSelectionGroup(media::kMediaCharacteristicAudible);
    ASSERT_TRUE(group);
    const auto selected = [&] { return item->currentMediaSelection().selectedOption(group)->displayName(); };
    EXPECT_EQ(selected(), "English");

    // The viewer picks the described soundtrack in the system player's audio menu: the setting follows and the
    // app's own re-application of it keeps the pick.
    auto& systemPlayer = *player->vc()->playerVC();
    ASSERT_TRUE(systemPlayer.performMenuAction({"Audio", "English (described)"}));
    settle();
    EXPECT_TRUE(configFixture.storage->audioDescriptionTrack());
    EXPECT_EQ(selected(), "English (described)");

    ASSERT_TRUE(systemPlayer.performMenuAction({"Audio", "English"}));
    settle();
    EXPECT_FALSE(configFixture.storage->audioDescriptionTrack());
    EXPECT_EQ(selected(), "English");
}

TEST_F(JEXPlayerCoordinatorTest, SidecarCaptionsFollowTheViewersSeeksAndPauses) {
    scripts->set("https://cdn.example/vod/HN2/720.m3u8", media::StreamScript::onDemand(300));
    route("GET", "https://cdn.example/c/HN2.vtt",
          Answer::status(200,
                         "WEBVTT\n\n00:00:02.000 --> 00:00:04.000\nHello there\n\n"
                         "00:00:20.000 --> 00:00:22.000\nLater\n"));
    configFixture.storage->setClosedCaptions(true);
    auto player = open("/video/hn2?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player) && player->vc()->captions().legacyCaptionService(); }));
    const auto caption = [&] { return player->vc()->captions().legacyClosedCaption()->text().value_or(""); };
    ASSERT_TRUE(advanceUntil([&] { return caption() == "Hello there"; }, 5));
    ASSERT_TRUE(advanceUntil([&] { return caption().empty(); }, 5));
    auto avPlayer = player->vc()->avPlayer();
    const auto seek = [&](double seconds) {
        avPlayer->seek(media::Time::seconds(seconds));
        settle();
    };

    // Back before the first cue: it shows again when the playhead reaches it.
    seek(1);
    EXPECT_EQ(caption(), "");
    advance(1.5);
    EXPECT_EQ(caption(), "Hello there");
    // Into the middle of a cue: it shows at once, until its end.
    seek(21);
    EXPECT_EQ(caption(), "Later");
    advance(1.5);
    EXPECT_EQ(caption(), "");
    // Back into the first cue while paused: the still picture shows it; nothing else comes while paused, and
    // the resume goes on from the playhead.
    avPlayer->pause();
    seek(3);
    EXPECT_EQ(caption(), "Hello there");
    advance(30);
    EXPECT_EQ(caption(), "Hello there");
    avPlayer->play();
    settle();
    advance(1.5);
    EXPECT_EQ(caption(), "");
    advance(15);  // at 19.5 s
    EXPECT_EQ(caption(), "");
    advance(1);
    EXPECT_EQ(caption(), "Later");
}

TEST_F(JEXPlayerCoordinatorTest, EachQueuedPartTakesItsOwnSidecarCaptionFile) {
    // A rating card (never queued) and two programme parts, each with its own caption file.
    routeVideo("/v2/video/hn10", R"({"_entity":"video","_links":{},"houseNumber":"HN10","duration":300,
      "captionsAvailable":true,"_embedded":{"playlist":[
      {"type":"rating","warning":"Mild themes","streams":{"hls":{"720":"https://cdn.example/rating/PG.m3u8"}}},
      {"type":"program","captions":{"src-vtt":"https://cdn.example/c/HN10-1.vtt"},
       "streams":{"hls":{"720":"https://cdn.example/vod/HN10-1/720.m3u8"}}},
      {"type":"program","captions":{"src-vtt":"https://cdn.example/c/HN10-2.vtt"},
       "streams":{"hls":{"720":"https://cdn.example/vod/HN10-2/720.m3u8"}}}]}})");
    scripts->set("https://cdn.example/vod/HN10-1/720.m3u8", media::StreamScript::onDemand(10));
    scripts->set("https://cdn.example/vod/HN10-2/720.m3u8", media::StreamScript::onDemand(300));
    route("GET", "https://cdn.example/c/HN10-1.vtt",
          Answer::status(200, "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nOne\n"));
    route("GET", "https://cdn.example/c/HN10-2.vtt",
          Answer::status(200, "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nTwo\n"));
    configFixture.storage->setClosedCaptions(true);
    const auto loaded = [&](const std::string& address) {
        for (const auto& r : fake->requests())
            if (r.url().absoluteString() == address) return true;
        return false;
    };

    auto player = open("/video/hn10?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player); }));
    EXPECT_EQ(player->vc()->captions().currentPlaylistVttCaptionUrlString(), "https://cdn.example/c/HN10-1.vtt");
    ASSERT_TRUE(advanceUntil([&] { return loaded("https://cdn.example/c/HN10-1.vtt"); }, 5));
    ASSERT_TRUE(advanceUntil([&] { return currentURL(*player).find("/HN10-2/") != std::string::npos; }, 20));
    EXPECT_EQ(player->vc()->captions().currentPlaylistVttCaptionUrlString(), "https://cdn.example/c/HN10-2.vtt");
    ASSERT_TRUE(advanceUntil([&] { return loaded("https://cdn.example/c/HN10-2.vtt"); }, 5));
    const auto caption = [&] { return player->vc()->captions().legacyClosedCaption()->text().value_or(""); };
    ASSERT_TRUE(advanceUntil([&] { return caption() == "Two"; }, 5));
}

TEST_F(JEXPlayerCoordinatorTest, TheCaptionBandDrawsOnlyTheCueTextCentredInIt) {
    scripts->set("https://cdn.example/vod/HN2/720.m3u8", media::StreamScript::onDemand(300));
    route("GET", "https://cdn.example/c/HN2.vtt",
          Answer::status(200, "WEBVTT\n\n00:00:02.000 --> 00:00:04.000\nHello there\nSecond line\n"));
    configFixture.storage->setClosedCaptions(true);
    auto player = open("/video/hn2?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player) && player->vc()->captions().legacyCaptionService(); }));
    const auto& captions = player->vc()->captions().legacyClosedCaption();
    const auto band = captions->view();
    const auto label = captions->captionLabel();
    const auto window = h().window()->bounds();
    h().window()->layoutIfNeeded();

    // Before the first cue: a clear band 100 high whose bottom is 120 above the screen's, and nothing in it drawn.
    EXPECT_EQ(band->frameInWindow(), (ui::Rect{{0, window.size.height - 220}, {window.size.width, 100}}));
    EXPECT_FALSE(band->backgroundColor());
    EXPECT_TRUE(label->isHidden());
    // The design system's face when its file can be had (this build ships none), else the system's at that size.
    EXPECT_EQ(label->font(),
              design::JEXFontLoader::font(design::JEXFontName::sansRegular, 48).value_or(ui::Font::system(48)));
    EXPECT_EQ(label->backgroundColor(), ui::Color::grey(0.0, 0.6));

    // A cue of two lines: the black label hugs the text and sits in the middle of the band.
    const auto caption = [&] { return captions->text().value_or(""); };
    ASSERT_TRUE(advanceUntil([&] { return caption() == "Hello there\nSecond line"; }, 5));
    h().window()->layoutIfNeeded();
    EXPECT_FALSE(label->isHidden());
    const auto text = label->frameInWindow();
    const auto area = band->frameInWindow();
    EXPECT_EQ(text.size, label->intrinsicContentSize());
    EXPECT_GT(text.size.width, 0);
    EXPECT_LT(text.size.width, area.size.width / 2);
    EXPECT_GT(text.size.height, 48 * 1.5) << "two lines";
    EXPECT_NEAR(text.midX(), area.midX(), 0.5);
    EXPECT_NEAR(text.midY(), area.midY(), 0.5);
    EXPECT_EQ(area, (ui::Rect{{0, window.size.height - 220}, {window.size.width, 100}})) << "the band does not move";

    // The cue ends: nothing drawn again.
    ASSERT_TRUE(advanceUntil([&] { return caption().empty(); }, 5));
    EXPECT_TRUE(label->isHidden());
    EXPECT_TRUE(h().constraintDiagnostics().empty()) << h().constraintDiagnostics().front();
}

}  // namespace
}  // namespace orvio
