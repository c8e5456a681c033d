// Times and ranges, metadata identifiers, the audio session and the system preferences.
#include <gmock/gmock.h>

#include <cmath>
#include <fstream>

#include "foundation/NotificationCenter.h"
#include "foundation/URLError.h"
#include "media/AudioSession.h"
#include "media/ContentProposalController.h"
#include "media/MediaSelection.h"
#include "media/Metadata.h"
#include "media/Notifications.h"
#include "media/SystemPreferences.h"
#include "media/Time.h"
#include "testing/TempDir.h"

namespace media {
namespace {

// Covers the three kinds of time, invalid, finite and indefinite, and how they sort against each
// other.
TEST(Time, SecondsValidityAndOrder) {
    EXPECT_TRUE(std::isnan(Time::invalid().seconds()));
    EXPECT_TRUE(std::isnan(Time::indefinite().seconds()));
    // Indefinite is a valid time even though its seconds are NaN, so isValid() alone does not
    // promise a usable number.
    EXPECT_TRUE(Time::indefinite().isValid());
    EXPECT_FALSE(Time::seconds(NAN).isValid());
    EXPECT_EQ(Time(3, 2).seconds(), 1.5);
    // The timescales differ, 2 against 1000000000, so this goes through the cross-multiplied
    // comparison.
    EXPECT_EQ(Time(3, 2), Time::seconds(1.5));
    // One third of a second is 333333333.33 nanoseconds, rounded to the nearest.
    EXPECT_EQ(Time(1, 3).nanoseconds(), 333333333);
    EXPECT_LT(Time(1, 3), Time(1, 2));
    EXPECT_LT(Time::seconds(1e9), Time::indefinite());
    EXPECT_LT(Time::invalid(), Time::zero());
    EXPECT_EQ(Time::invalid(), Time::invalid());
    EXPECT_NE(Time::invalid(), Time::zero());
}

TEST(TimeRange, EndAndContains) {
    // Runs from 10 s to 70 s; the checks below fix that both ends are inside and 70.5 s is not.
    TimeRange range(Time::seconds(10), Time::seconds(60));
    EXPECT_EQ(range.end().seconds(), 70);
    EXPECT_TRUE(range.contains(Time::seconds(10)));
    EXPECT_TRUE(range.contains(Time::seconds(70)));
    EXPECT_FALSE(range.contains(Time::seconds(70.5)));
    // Each time is valid by itself, but a range also needs a finite duration, so a live stream's
    // duration cannot form one.
    EXPECT_FALSE(TimeRange(Time::zero(), Time::indefinite()).isValid());
    EXPECT_FALSE(TimeRange(Time::zero(), Time::seconds(-1)).isValid());
    // A default range holds two invalid times, and end() passes that on instead of adding their
    // zero values.
    EXPECT_FALSE(TimeRange().end().isValid());
}

TEST(Metadata, IdentifiersRoundTrip) {
    // For each identifier listed, the raw text must lead back to the same identifier, so the two
    // mappings have to change together.
    for (auto id : {MetadataIdentifier::Title, MetadataIdentifier::Description, MetadataIdentifier::Artwork,
                    MetadataIdentifier::TrackSubtitle, MetadataIdentifier::ContentRating,
                    MetadataIdentifier::ExternalContentIdentifier}) {
        EXPECT_EQ(metadataIdentifierFromRaw(toRaw(id)), id);
    }
    EXPECT_FALSE(metadataIdentifierFromRaw("common/nothing"));
    auto title = MetadataItem::text(MetadataIdentifier::Title, "Harbour Lights");
    // "und" is the standard language tag for an undetermined language, given here because text()
    // was passed none.
    EXPECT_EQ(title.extendedLanguageTag, "und");
    EXPECT_EQ(*title.stringValue(), "Harbour Lights");
    // A text item answers null for data instead of converting its string.
    EXPECT_EQ(title.dataValue(), nullptr);
}

TEST(ContentProposalViewController, DismissGoesThroughThePresenter) {
    // Does what the controller expects of a presenter: marks it dismissed, then runs the
    // completion. Both happen synchronously, so the test can check the results straight after each
    // call.
    struct Presenter : ContentProposalPresenter {
        std::vector<ContentProposalAction> actions;
        void dismissContentProposal(ContentProposalViewController& controller, ContentProposalAction action, bool,
                                    std::function<void()> completion) override {
            controller.dismissed();
            actions.push_back(action);
            completion();
        }
    };
    auto presenter = std::make_shared<Presenter>();
    ContentProposalViewController controller;
    auto proposal = ContentProposal::make(Time::seconds(50), "Next");
    EXPECT_EQ(controller.preferredPlayerViewFrame().width(), 1920);
    int completions = 0;
    controller.dismissContentProposal(ContentProposalAction::Accept, true, [&] { ++completions; });
    EXPECT_EQ(completions, 1);  // not presented: the completion still runs
    // The second round presents the same controller again, showing that a dismissal leaves it
    // reusable.
    for (int i = 0; i < 2; ++i) {
        controller.presented(presenter, proposal);
        EXPECT_TRUE(controller.isPresented());
        controller.dismissContentProposal(i == 0 ? ContentProposalAction::Accept : ContentProposalAction::Reject, true,
                                          [&] { ++completions; });
        EXPECT_FALSE(controller.isPresented());
        // The proposal can still be read after the dismissal.
        EXPECT_EQ(controller.contentProposal(), proposal);
    }
    EXPECT_EQ(controller.presentationCount(), 2);
    // Two actions, not three: the first Accept came before any presentation and never reached the
    // presenter.
    EXPECT_THAT(presenter->actions,
                ::testing::ElementsAre(ContentProposalAction::Accept, ContentProposalAction::Reject));
    // One completion without a presenter and one from each of the two rounds.
    EXPECT_EQ(completions, 3);
}

TEST(AudioSession, RecordsCallsAndFailsWhenTold) {
    auto session = AudioSession::make();
    // From here AudioSession::shared() answers the session above, so calls made through it can be
    // inspected on the local object.
    auto scoped = AudioSession::overrideSharedForTest(session);
    ASSERT_TRUE(AudioSession::shared()->setCategory("playback", "moviePlayback", {"allowAirPlay"}));
    ASSERT_TRUE(AudioSession::shared()->setActive(true));
    session->failWith(foundation::makeURLError(foundation::URLErrorCode::BadServerResponse));
    auto failed = AudioSession::shared()->setActive(false);
    // Stops the test here if the call succeeded, because the next line dereferences the error.
    ASSERT_FALSE(failed);
    // -1011 is the platform's URL error code for a bad server response.
    EXPECT_EQ(failed.error()->code(), -1011);
    EXPECT_TRUE(session->isActive());  // a failed call changes nothing
    EXPECT_EQ(session->category(), "playback");
    // The category, mode and options are recorded as one flat argument list. The failed
    // setActive(false) is recorded as well, so the log shows attempts and not just successes.
    EXPECT_THAT(
        session->calls(),
        ::testing::ElementsAre(AudioSessionCall{"setCategory", {"playback", "moviePlayback", "allowAirPlay"}},
                               AudioSessionCall{"setActive", {"true"}}, AudioSessionCall{"setActive", {"false"}}));
    session->setCurrentRoute({AudioOutputPort::Wireless});
    EXPECT_THAT(session->currentRoute(), ::testing::ElementsAre(AudioOutputPort::Wireless));
    EXPECT_EQ(toRaw(AudioOutputPort::HDMI), "HDMIOutput");
}

TEST(AudioPlayer, AbsentForAMissingOrEmptyFile) {
    testing_support::TempDir dir;
    const auto empty = dir.path() / "empty.wav";
    const auto sound = dir.path() / "click.wav";
    // Opening the stream creates the file; closing it at once leaves it with no bytes.
    std::ofstream(empty).close();
    // The temporary stream is destroyed at the end of the statement, which flushes the four bytes
    // before the player is made. They are no complete sound, yet are enough for make() to give a
    // player.
    std::ofstream(sound) << "RIFF";
    EXPECT_EQ(AudioPlayer::make(foundation::URL::file((dir.path() / "missing.wav").string())), nullptr);
    EXPECT_EQ(AudioPlayer::make(foundation::URL::file(empty.string())), nullptr);
    auto player = AudioPlayer::make(foundation::URL::file(sound.string()));
    // Stops before the null pointer would be used below.
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->play());
    EXPECT_EQ(player->playCount(), 1);
}

TEST(SystemPreferences, ChangesPostTheirNotificationsInRegistrationOrder) {
    auto center = foundation::NotificationCenter::make();
    // Makes the setters, which post on the default centre, reach the observers registered on this
    // one.
    auto scoped = foundation::NotificationCenter::overrideDefaultForTest(center);
    // The lists are shared by the whole process. If another test had left the same value in them,
    // the first setter below would see no change and post nothing.
    resetSystemPreferencesForTest();
    std::vector<std::string> seen;
    auto first = center->addObserver(std::string(kCaptionAppearanceSettingsChangedNotification),
                                     [&](const foundation::Notification&) {
                                         // Reads the list from inside the handler, so it checks
                                         // that the new value is stored and the lock released
                                         // before the post. With the old, empty list, at(0) would
                                         // throw.
                                         seen.push_back("captions 1: " + preferredCaptioningCharacteristics().at(0));
                                     });
    auto second = center->addObserver(std::string(kCaptionAppearanceSettingsChangedNotification),
                                      [&](const foundation::Notification&) { seen.push_back("captions 2"); });
    auto audible = center->addObserver(std::string(kAudibleMediaSettingsChangedNotification),
                                       [&](const foundation::Notification&) { seen.push_back("audible"); });
    setPreferredCaptioningCharacteristics({std::string(kMediaCharacteristicTranscribesSpokenDialog)});
    setPreferredCaptioningCharacteristics({std::string(kMediaCharacteristicTranscribesSpokenDialog)});  // same
    setPreferredAudibleCharacteristics({std::string(kMediaCharacteristicDescribesVideo)});
    // Three entries from three setter calls: the first reaches both caption observers in order,
    // the repeated one reaches nobody, and the last reaches only the audible observer.
    EXPECT_THAT(seen, ::testing::ElementsAre("captions 1: public.accessibility.transcribes-spoken-dialog", "captions 2",
                                             "audible"));
    EXPECT_THAT(preferredAudibleCharacteristics(), ::testing::ElementsAre("public.accessibility.describes-video"));
    // Leaves empty lists for whichever test runs next in this process.
    resetSystemPreferencesForTest();
}

}  // namespace
}  // namespace media
