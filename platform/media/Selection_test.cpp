// Media selection: groups from renditions, defaults, the preferred-language filter, and the change notification.
#include <gmock/gmock.h>

#include "foundation/Locale.h"
#include "foundation/NotificationCenter.h"
#include "media/Notifications.h"
#include "media/Player.h"
#include "testing/MainLoopTest.h"

namespace media {
namespace {

// Builds a rendition with only the fields that selection is tested on. The group id is the same
// for all, so whatever separates audible from legible options in these tests has to come from the
// type.
hls::Rendition rendition(std::string type, std::string name, std::optional<std::string> language,
                         bool isDefault = false, std::vector<std::string> characteristics = {}) {
    hls::Rendition r;
    r.type = std::move(type);
    r.groupId = "g";
    r.name = std::move(name);
    r.language = std::move(language);
    r.isDefault = isDefault;
    r.characteristics = std::move(characteristics);
    return r;
}

// Reduces options to their display names, keeping the order, so that expectations check both
// content and order and print readable text on failure.
std::vector<std::string> names(const std::vector<MediaSelectionOptionPtr>& options) {
    std::vector<std::string> out;
    for (const auto& o : options) out.push_back(o->displayName());
    return out;
}

TEST(MediaSelectionGroups, FromRenditionsWithDefaultsAndCharacteristics) {
    auto groups = MediaSelectionGroups::fromRenditions({
        rendition("AUDIO", "English", "en"),
        rendition("AUDIO", "English (described)", "en", false, {std::string(kMediaCharacteristicDescribesVideo)}),
        rendition("CLOSED-CAPTIONS", "CC", "en"),
        rendition("SUBTITLES", "Deutsch", "de", true),
        rendition("VIDEO", "Angle", std::nullopt),
    });
    // Stops here if either group is null, because the lines below dereference both.
    ASSERT_TRUE(groups.audible && groups.legible);
    EXPECT_THAT(names(groups.audible->options()), ::testing::ElementsAre("English", "English (described)"));
    EXPECT_EQ(groups.audible->defaultOption()->displayName(), "English");  // no DEFAULT=YES: the first
    EXPECT_TRUE(groups.audible->options()[1]->hasMediaCharacteristic(kMediaCharacteristicDescribesVideo));
    // None of the legible renditions above were given characteristics, so this one must have been
    // added while the groups were built.
    EXPECT_TRUE(groups.legible->options()[0]->hasMediaCharacteristic(kMediaCharacteristicTranscribesSpokenDialog));
    EXPECT_EQ(groups.legible->defaultOption()->displayName(), "Deutsch");

    auto noDefault = MediaSelectionGroups::fromRenditions({rendition("SUBTITLES", "English", "en")});
    EXPECT_EQ(noDefault.legible->defaultOption(), nullptr);  // legible without DEFAULT=YES: none
    EXPECT_EQ(noDefault.audible, nullptr);                   // absent without options
}

TEST(MediaSelectionGroups, PreferredLanguageFilter) {
    auto groups = MediaSelectionGroups::fromRenditions({
        rendition("SUBTITLES", "French", "fr-CA"),
        rendition("SUBTITLES", "English", "en"),
        rendition("SUBTITLES", "None", std::nullopt),
        rendition("SUBTITLES", "British", "EN-GB"),
        rendition("SUBTITLES", "German", "de"),
    });
    struct Case {
        std::vector<std::string> preferred;
        std::vector<std::string> expected;
    };
    // Only the language part counts, whatever the case or region: "en-AU" finds both "en" and
    // "EN-GB", and "fr_FR" with an underscore finds "fr-CA". The result follows the order of the
    // preferences first, so "de" puts German ahead of French, then the order of the options. The
    // second "fr" adds nothing. The option without a language never matches, and no match or no
    // preference gives an empty list, not the full one.
    const Case cases[] = {
        {{"en-AU"}, {"English", "British"}},
        {{"de", "fr_FR"}, {"German", "French"}},
        {{"fr", "en", "fr"}, {"French", "English", "British"}},
        {{"ja"}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names(MediaSelectionGroup::options(groups.legible->options(), c.preferred)), c.expected);
    }
    // The call below takes no languages, so it has to read them from this setting.
    foundation::Locale::setPreferredLanguages({"de"});
    EXPECT_THAT(names(MediaSelectionGroup::filteredAndSortedAccordingToPreferredLanguages(groups.legible->options())),
                ::testing::ElementsAre("German"));
    // The preference is not tied to this test's scope, so leaving "de" in place would carry over
    // to later tests in the same process.
    foundation::Locale::setPreferredLanguages({"en"});
}

// Gives each test an emptied script store and its own notification center. override_ is
// initialized from center_, so it must stay declared after it; members are destroyed in reverse,
// which ends the override before center_ is released.
class ItemSelectionTest : public testing_support::MainLoopTest {
protected:
    ScopedStreamScripts scripts_;
    std::shared_ptr<foundation::NotificationCenter> center_ = foundation::NotificationCenter::make();
    core::ScopedOverride<foundation::NotificationCenter> override_ =
        foundation::NotificationCenter::overrideDefaultForTest(center_);
};

TEST_F(ItemSelectionTest, InitialSelectionAndNotificationsOnlyOnRealChanges) {
    // "Described" is second but marked default, so the check on the initial selection can tell the
    // default from the first option. The subtitles have no default and must start unselected.
    auto script = StreamScript::onDemand(60);
    script.renditions = {rendition("AUDIO", "Main", "en"), rendition("AUDIO", "Described", "en", true),
                         rendition("SUBTITLES", "English", "en")};
    // Registered before the player is made, under the exact text of its URL. That URL has no
    // query, so StreamScripts::source() returns it unchanged as the key.
    scripts_->set("https://cdn.example/a.m3u8", script);
    auto player = Player::make(*foundation::URL::parse("https://cdn.example/a.m3u8"));
    auto item = player->currentItem();
    EXPECT_EQ(item->asset()->mediaSelectionGroup(kMediaCharacteristicAudible), nullptr);  // before loading
    ASSERT_TRUE(settle());
    auto audible = item->asset()->mediaSelectionGroup(kMediaCharacteristicAudible);
    auto legible = item->asset()->mediaSelectionGroup(kMediaCharacteristicLegible);
    ASSERT_TRUE(audible && legible);
    EXPECT_EQ(item->currentMediaSelection().selectedOption(audible)->displayName(), "Described");
    EXPECT_EQ(item->currentMediaSelection().selectedOption(legible), nullptr);

    int posts = 0;
    // The handler selects the subtitles again from inside the notification, so select() must be
    // re-entrant and must not post when nothing changes, or this would recurse without end.
    // Clearing the subtitles later shows the chain: the clearing is post 2, the handler's
    // reselection is post 3, and its next reselection changes nothing. any_cast throws unless the
    // object was stored as exactly a PlayerItemPtr.
    auto observer = center_->addObserver(std::string(kPlayerItemMediaSelectionDidChangeNotification),
                                         [&](const foundation::Notification& n) {
                                             ++posts;
                                             EXPECT_EQ(std::any_cast<PlayerItemPtr>(n.object), item);
                                             // A handler that re-applies its choice settles.
                                             item->select(legible->options()[0], legible);
                                         });
    item->select(legible->options()[0], legible);
    EXPECT_EQ(posts, 1);  // synchronously, once
    item->select(legible->options()[0], legible);
    EXPECT_EQ(posts, 1);
    item->select(nullptr, legible);  // the handler puts it back
    EXPECT_EQ(posts, 3);
    EXPECT_EQ(item->currentMediaSelection().selectedOption(legible), legible->options()[0]);
    item->select(nullptr, audible);                // audible cannot be empty
    item->select(legible->options()[0], audible);  // not an option of that group
    // Both refused calls are silent: the count stays at 3 and the audio choice is untouched.
    EXPECT_EQ(posts, 3);
    EXPECT_EQ(item->currentMediaSelection().selectedOption(audible)->displayName(), "Described");
}

}  // namespace
}  // namespace media
