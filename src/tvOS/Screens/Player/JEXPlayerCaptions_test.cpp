// The player's captions and soundtrack choices against the media stand-in: a stream's legible and audible groups are
// known only once it has loaded, which takes a while after the item starts (as a stream over the network does).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "media/MediaSelection.h"
#include "media/Player.h"
#include "media/StreamScripts.h"
#include "tvOS/Screens/Player/JEXPlayerCaptions.h"
#include "tvOS/Screens/Player/PlayerTestSupport.h"

namespace orvio {
namespace {

using testing::ItemType;

constexpr const char* kStream = "https://cdn.example/vod/p/720.m3u8";
constexpr const char* kSidecar = "https://cap.example/p.vtt";

media::hls::Rendition rendition(std::string type, std::string name, std::vector<std::string> characteristics,
                                bool isDefault) {
    media::hls::Rendition r;
    r.type = std::move(type);
    r.groupId = r.type == "AUDIO" ? "aud" : "subs";
    r.name = std::move(name);
    r.language = "en";
    r.isDefault = isDefault;
    r.autoselect = true;
    r.characteristics = std::move(characteristics);
    return r;
}

class PlayerCaptionsTest : public testing::PlayerViewModelFixture {
protected:
    void SetUp() override {
        PlayerViewModelFixture::SetUp();
        captions =
            JEXPlayerCaptions::make(player, configFixture.storage, foundation::NotificationCenter::defaultCenter());
        captions->observeSelectionChanges();
        auto entry = testing::simpleItem(ItemType::Program, "vod/p/720");
        entry.captionsSrcVtt = kSidecar;
        captions->setViewModel(make(testing::video("P", {entry})));
    }

    /// Starts the programme's stream, which loads a second later, and asks for the settings as the screen does when
    /// an item starts.
    media::PlayerItemPtr start(bool subtitles) {
        auto script = media::StreamScript::onDemand(60, 1);
        script.renditions = {
            rendition("AUDIO", "English", {}, true),
            rendition("AUDIO", "English (described)", {std::string(media::kMediaCharacteristicDescribesVideo)}, false)};
        if (subtitles)
            script.renditions.push_back(rendition(
                "SUBTITLES", "English", {std::string(media::kMediaCharacteristicTranscribesSpokenDialog)}, false));
        scripts->set(kStream, script);
        auto item = media::PlayerItem::make(*foundation::URL::parse(std::string(kStream) + "?hdnea=T"));
        player->insert(item);
        player->play();
        captions->refresh();
        settle();
        return item;
    }
    static std::string selected(const media::PlayerItemPtr& item, std::string_view characteristic) {
        const auto option =
            item->currentMediaSelection().selectedOption(item->asset()->mediaSelectionGroup(characteristic));
        return option ? option->displayName() : "none";
    }

    media::ScopedStreamScripts scripts{{"hdnea"}};
    std::shared_ptr<media::QueuePlayer> player = media::QueuePlayer::make();
    std::shared_ptr<JEXPlayerCaptions> captions;
};

// Captions come from the stream when it carries them and from the caption file only when it does not; neither is
// chosen before the stream has loaded. The caption file of a stream with subtitles is never read (the fake session
// fails the test on a request it has no answer for).
TEST_F(PlayerCaptionsTest, TheSettingsApplyOnceTheStreamHasLoaded) {
    struct Case {
        const char* name;
        bool subtitles;
        bool captionsOn;
        bool describedOn;
        const char* legible;
        bool sidecar;
        const char* soundtrack;
    };
    for (const Case& c : std::vector<Case>{
             {"stream captions", true, true, false, "English", false, "English"},
             {"captions off", true, false, true, "none", false, "English (described)"},
             {"caption file", false, true, false, "none", true, "English"},
             {"caption file, captions off", false, false, false, "none", false, "English"},
         }) {
        SCOPED_TRACE(c.name);
        configFixture.storage->setClosedCaptions(c.captionsOn);
        configFixture.storage->setAudioDescriptionTrack(c.describedOn);
        if (c.sidecar) route("GET", kSidecar, Answer::status(200, "WEBVTT\n\n00:00:01.500 --> 00:00:10.000\nAhoy\n"));

        auto item = start(c.subtitles);
        EXPECT_EQ(item->status(), media::PlayerItemStatus::Unknown);
        EXPECT_FALSE(captions->legacyCaptionService()) << "chosen before the stream loaded";

        advance(1);
        settle();
        ASSERT_EQ(item->status(), media::PlayerItemStatus::ReadyToPlay);
        EXPECT_EQ(selected(item, media::kMediaCharacteristicAudible), c.soundtrack);
        EXPECT_EQ(selected(item, media::kMediaCharacteristicLegible), c.legible);
        EXPECT_EQ(captions->legacyCaptionService() != nullptr, c.sidecar);
        // Choosing wrote nothing new: the settings are as the viewer left them.
        EXPECT_EQ(configFixture.storage->closedCaptions(), c.captionsOn);
        EXPECT_EQ(configFixture.storage->audioDescriptionTrack(), c.describedOn);
        if (c.sidecar) {
            advance(2);
            settle();
            EXPECT_EQ(captions->legacyClosedCaption()->text().value_or(""), "Ahoy");
        }

        player->removeAllItems();
        captions->stopLegacyCaption();
        settle();
    }
}

// The next item starts without the caption file of the one before: until it has loaded nothing is shown.
TEST_F(PlayerCaptionsTest, ANewItemDropsTheCaptionFileOfTheOneBefore) {
    configFixture.storage->setClosedCaptions(true);
    route("GET", kSidecar, Answer::status(200, "WEBVTT\n\n00:00:01.000 --> 00:00:30.000\nAhoy\n"));
    start(false);
    advance(2);
    settle();
    ASSERT_TRUE(captions->legacyCaptionService());
    ASSERT_EQ(captions->legacyClosedCaption()->text().value_or(""), "Ahoy");

    player->removeAllItems();
    auto next = start(true);
    EXPECT_FALSE(captions->legacyCaptionService());
    EXPECT_EQ(captions->legacyClosedCaption()->text().value_or(""), "");
    advance(1);
    settle();
    EXPECT_EQ(selected(next, media::kMediaCharacteristicLegible), "English");
    EXPECT_FALSE(captions->legacyCaptionService());
    EXPECT_EQ(captions->legacyClosedCaption()->text().value_or(""), "");
}

}  // namespace
}  // namespace orvio
