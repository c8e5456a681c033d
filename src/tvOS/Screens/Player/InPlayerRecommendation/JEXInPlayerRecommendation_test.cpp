// The recommendation screen through the UI harness: its tags, its layout before and after the entrance, and the
// ways out (watch, close, Menu) with their dismissal and analytics event, over a recording proposal presenter.
#include <gtest/gtest.h>

#include <functional>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Testing/AppTest.h"
#include "tvOS/Screens/Player/InPlayerRecommendation/JEXInPlayerRecommendationViewController.h"
#include "tvOS/Screens/Player/InPlayerRecommendation/JEXRecommendedShowInfoTagView.h"
#include "ui/toolkit/Harness.h"

namespace orvio {
namespace {

// The defaults are set before edit runs, so a test can clear one of them with reset() as well as
// add to them. A null edit leaves the plain show.
restkit::Show recScreenShow(const std::function<void(restkit::Show::Fields&)>& edit = nullptr) {
    restkit::Show::Fields f;
    f.title = "Low Tide";
    f.displayTitle = "Low Tide";
    f.description = "A small town and its secrets.";
    f.thumbnail = "https://img.example/i/low-tide.jpg";
    if (edit) edit(f);
    return restkit::Show(std::move(f));
}

/// What the screen asked of its presenter, its image loader and its emitter, in order.
struct RecScreenLog {
    // One list is shared by the presenter, the image loader and the emitter, so comparing it whole
    // also checks the order of calls between them.
    std::vector<std::string> entries;
};

class RecordingRecPresenter final : public media::ContentProposalPresenter {
public:
    explicit RecordingRecPresenter(std::shared_ptr<RecScreenLog> log) : log_(std::move(log)) {}
    void dismissContentProposal(media::ContentProposalViewController& controller, media::ContentProposalAction action,
                                bool animated, std::function<void()> completion) override {
        // An animated accept is logged as "accept animated"; without animation the word stands
        // alone. The entry is pushed before the controller or the completion is told, so whatever
        // those two log comes after it.
        log_->entries.push_back(std::string(action == media::ContentProposalAction::Accept ? "accept" : "reject") +
                                (animated ? " animated" : ""));
        controller.dismissed();
        // The completion runs synchronously, so a test can read the log as soon as the press that
        // caused the dismissal returns.
        if (completion) completion();
    }

private:
    std::shared_ptr<RecScreenLog> log_;
};

class RecordingRecImageLoader final : public JEXPlaylistImageLoaderProtocol {
public:
    explicit RecordingRecImageLoader(std::shared_ptr<RecScreenLog> log) : log_(std::move(log)) {}
    // The completion is dropped, so no picture ever arrives here. Tests that see the content
    // revealed therefore also show that the entrance does not wait for the image.
    void loadImage(ui::ImageView&, const std::string& imagePath, ImageCompletion) const override {
        log_->entries.push_back("load " + imagePath);
    }

private:
    std::shared_ptr<RecScreenLog> log_;
};

class JEXInPlayerRecommendationTest : public testing::AppTest {
protected:
    std::shared_ptr<JEXConfig> makeConfiguration() override {
        // The last test changes its event switch through configFixture.remote, so the fixture is
        // made with a remote.
        return configFixture.make({.unitTestHost = false, .withRemote = true});
    }
    void SetUp() override {
        AppTest::SetUp();
        // The harness is built only once the base fixture is up, which is why it is an optional
        // and not a plain member.
        harness.emplace();
    }
    void TearDown() override {
        // This undoes SetUp in reverse: the harness and the screen it shows go while the base
        // fixture still stands.
        harness.reset();
        AppTest::TearDown();
    }

    std::shared_ptr<JEXInPlayerRecommendationViewController> make(restkit::Show show) {
        // The emitter's lambda holds its own shared reference to the log, not the fixture's this
        // pointer, so a screen that keeps the emitter keeps the log alive too.
        auto log = this->log;
        analytics::AnalyticsEmitter emitter([log](std::string_view name, const analytics::ContextDict& context) {
            std::string entry(name);
            for (const auto& [key, value] : context) {
                // Keeps the label and the keys that start with "ue_" (rfind at position 0 is a
                // prefix test), and of those just the ones with a text value. A watch press thus
                // becomes "App.unstructured label=ue_in_pl_rec_button
                // ue_watch_button_tapped=true", and other context cannot upset the comparison.
                if ((key == "label" || key.rfind("ue_", 0) == 0) && value.asText())
                    entry += " " + key + "=" + *value.asText();
            }
            log->entries.push_back(entry);
        });
        return ui::make<JEXInPlayerRecommendationViewController>(
            JEXInPlayerRecViewModel(std::move(show)), std::make_shared<RecordingRecImageLoader>(log), emitter);
    }
    /// Presents the screen as the system player does: installed with its proposal, then on screen.
    std::shared_ptr<JEXInPlayerRecommendationViewController> present(restkit::Show show) {
        auto screen = make(std::move(show));
        // The proposal and presenter go in before setRoot, so they are already there when the
        // screen first appears and its entrance runs.
        screen->presented(presenter, media::ContentProposal::make(media::Time::seconds(10, 1), "Low Tide"));
        harness->setRoot(screen);
        return screen;
    }
    // Turns the tag row into plain strings, left to right, so that a test can compare kinds, texts
    // and order at once.
    static std::vector<std::string> tagKinds(const JEXInPlayerRecommendationViewController& screen) {
        std::vector<std::string> kinds;
        for (const auto& view : screen.infoTagStackView()->arrangedSubviews()) {
            // The cast gives null for an arranged view that is not a tag, and such a view is
            // reported as "spacer".
            auto* tag = dynamic_cast<const JEXRecommendedShowInfoTagView*>(view.get());
            if (!tag) {
                kinds.emplace_back("spacer");
                continue;
            }
            // One of the four branches is compiled for each kind in the variant. An icon has no
            // text to report, so two different icons read the same.
            std::visit(
                [&](const auto& c) {
                    using C = std::decay_t<decltype(c)>;
                    if constexpr (std::is_same_v<C, TagType::Highlighted>) kinds.push_back("highlighted " + c.text);
                    if constexpr (std::is_same_v<C, TagType::ContextualPhrase>) kinds.push_back("phrase " + c.text);
                    if constexpr (std::is_same_v<C, TagType::IconWithText>) kinds.push_back("icon+text " + c.text);
                    if constexpr (std::is_same_v<C, TagType::Icon>) kinds.emplace_back("icon");
                },
                tag->type().value());
        }
        return kinds;
    }

    // The log must stay declared above the presenter: members are initialised in declaration
    // order, and the presenter's initialiser copies this pointer.
    std::shared_ptr<RecScreenLog> log = std::make_shared<RecScreenLog>();
    std::shared_ptr<RecordingRecPresenter> presenter = std::make_shared<RecordingRecPresenter>(log);
    std::optional<ui::testing::Harness> harness;
};

TEST_F(JEXInPlayerRecommendationTest, TheTagRowFollowsTheShowAndHidesWhenEmpty) {
    auto everything = make(recScreenShow([](auto& f) {
        // Four genres go in but three phrases come out, in capitals: "extra" is cut off. The two
        // bare icons at the end stand for the classification and the captions.
        f.status = restkit::Status{"New", restkit::StatusTheme::Default};
        f.phrases = restkit::ContextualPhrases{};
        f.phrases->genre = {{"drama", "crime", "noir", "extra"}};
        f.episodeCount = 8;
        f.displayDuration = "45m";
        f.classification = "M";
        f.captionsAvailable = true;
    }));
    // Called for its effect: the view has to be loaded before its row can be read, and this test
    // never puts the screen on the harness.
    everything->view();
    EXPECT_EQ(tagKinds(*everything),
              (std::vector<std::string>{"highlighted New", "phrase DRAMA", "phrase CRIME", "phrase NOIR",
                                        "icon+text 8 episodes", "icon+text 45m", "icon", "icon", "spacer"}));
    EXPECT_FALSE(everything->infoTagStackView()->isHidden());

    auto captionsOnly = make(recScreenShow([](auto& f) { f.captionsAvailable = true; }));
    captionsOnly->view();
    EXPECT_EQ(tagKinds(*captionsOnly), (std::vector<std::string>{"icon", "spacer"}));
    EXPECT_FALSE(captionsOnly->infoTagStackView()->isHidden());

    auto nothing = make(recScreenShow([](auto& f) {
        // The title field keeps its default here, yet the title label is expected to be hidden, so
        // the label depends on displayTitle alone.
        f.displayTitle.reset();
        f.description.reset();
    }));
    nothing->view();
    // The spacer stays even with no tags, so a count of arranged views above zero does not mean
    // there is something to show.
    EXPECT_EQ(tagKinds(*nothing), std::vector<std::string>{"spacer"});
    EXPECT_TRUE(nothing->infoTagStackView()->isHidden());
    // The spoken label is set on the hidden row as well; it names the missing captions rather than
    // being left empty.
    EXPECT_EQ(nothing->infoTagStackView()->accessibilityLabel(), "Closed caption not available");
    EXPECT_TRUE(nothing->titleLabel()->isHidden());
    EXPECT_TRUE(nothing->descriptionLabel()->isHidden());
}

TEST_F(JEXInPlayerRecommendationTest, TagsShowTheirKindInItsColourAndAreNotSpokenAlone) {
    // 153 is 0x99, so this equals the "999999" that getTheme() returns for kinds other than a
    // highlighted one.
    const auto grey = ui::Color::rgb(153 / 255.0, 153 / 255.0, 153 / 255.0);
    const auto icon = design::VELImageAsset::Series::_24().image();
    auto highlighted = ui::make<JEXRecommendedShowInfoTagView>(TagType::highlighted("New"));
    auto phrase = ui::make<JEXRecommendedShowInfoTagView>(TagType::contextualPhrase("mixed Case"));
    auto withText = ui::make<JEXRecommendedShowInfoTagView>(TagType::iconWithText("8 episodes", icon));
    auto iconOnly = ui::make<JEXRecommendedShowInfoTagView>(TagType::icon(icon));

    EXPECT_FALSE(highlighted->tagImageView());
    EXPECT_EQ(highlighted->tagLabel()->attributedText()->attributes(0).foregroundColor,
              ui::Color::rgb(35 / 255.0, 221 / 255.0, 217 / 255.0));
    EXPECT_EQ(highlighted->tagLabel()->attributedText()->attributes(0).font->pointSize(), 20);
    // The tag keeps the case it is given. The capitals expected in the tag row test are therefore
    // made before the text reaches the tag.
    EXPECT_EQ(phrase->tagLabel()->attributedText()->string(), "mixed Case");
    EXPECT_EQ(phrase->tagLabel()->attributedText()->attributes(0).foregroundColor, grey);

    // ASSERT stops the test here if the count is wrong, since the lines below index the list.
    ASSERT_EQ(withText->stackView()->arrangedSubviews().size(), 2U);
    EXPECT_EQ(withText->stackView()->arrangedSubviews()[0], withText->tagImageView());
    EXPECT_EQ(withText->stackView()->arrangedSubviews()[1], withText->tagLabel());
    EXPECT_EQ(withText->tagImageView()->tintColor(), grey);
    EXPECT_EQ(withText->stackView()->spacing(), 4);

    ASSERT_EQ(iconOnly->stackView()->arrangedSubviews().size(), 1U);
    EXPECT_FALSE(iconOnly->tagLabel());

    for (const auto& tag : {highlighted, phrase, withText, iconOnly}) {
        EXPECT_FALSE(tag->isAccessibilityElement());
        EXPECT_FALSE(tag->canBecomeFocused());
    }
}

TEST_F(JEXInPlayerRecommendationTest, TheEntranceRevealsTheContentAndRaisesTheDetailBlock) {
    // Uses make() rather than present(), so the state before the entrance can be checked first.
    auto screen = make(recScreenShow());
    screen->view();
    EXPECT_TRUE(screen->containerView()->isHidden());
    // With this inset the detail block would end at 1080 - 100 = 980; the entrance lifts it by 40
    // points to 940.
    EXPECT_EQ(screen->transitionBottomInset(), 100);

    // Drops what was recorded so far, so that the animations read below come from the appearance
    // alone.
    harness->clearRecords();
    screen->presented(presenter, media::ContentProposal::make(media::Time::seconds(10, 1), "Low Tide"));
    harness->setRoot(screen);
    EXPECT_FALSE(screen->containerView()->isHidden());
    EXPECT_EQ(screen->transitionBottomInset(), 140);
    // The "/i/" part of the thumbnail address has become "/1920/", so the picture is asked for by
    // width.
    EXPECT_EQ(log->entries, std::vector<std::string>{"load https://img.example/1920/low-tide.jpg"});
    std::vector<std::pair<std::string, double>> animations;
    for (const auto& a : harness->animations()) {
        // Other kinds of record are left out; the two that remain are compared in order, the
        // reveal first and then the rise.
        if (a.kind == "transition" || a.kind == "animate") animations.emplace_back(a.kind, a.duration);
    }
    EXPECT_EQ(animations, (std::vector<std::pair<std::string, double>>{{"transition", 0.5}, {"animate", 0.5}}));

    // Placement on the 1920 x 1080 screen: heading, detail block, and the 322-wide column of two buttons.
    screen->view()->layoutIfNeeded();
    // A frame is relative to its own superview, so each one is converted to the root view before
    // positions from different containers are compared.
    const auto frameIn = [&](const std::shared_ptr<ui::View>& v) {
        return v->convert(v->bounds(), screen->view().get());
    };
    EXPECT_EQ(frameIn(screen->topTextLabel()).origin, (ui::Point{140, 96}));
    const auto detail = frameIn(screen->transitionContainer());
    EXPECT_EQ(detail.origin.x, 140);
    // The block runs from x = 140 to the middle of the screen, which makes it 820 points wide.
    EXPECT_EQ(detail.origin.x + detail.size.width, 960);
    EXPECT_EQ(detail.origin.y + detail.size.height, 1080 - 140);
    const auto accept = frameIn(screen->acceptButton());
    const auto reject = frameIn(screen->rejectButton());
    EXPECT_EQ(accept.size, (ui::Size{322, 72}));
    // The pills are exactly as wide as their buttons, narrower than the end frame's 380-point minimum.
    EXPECT_EQ(screen->acceptButton()->backgroundView()->frame().size, (ui::Size{322, 72}));
    EXPECT_EQ(reject.origin.y - (accept.origin.y + accept.size.height), 24);
    // The column's right edge is at 1722, so with a width of 322 it starts at 1400. Its bottom
    // edge at 940 lines up with that of the detail block.
    EXPECT_EQ(reject.origin.x + reject.size.width, 1920 - 198);
    EXPECT_EQ(reject.origin.y + reject.size.height, 1080 - 140);
    // Back to front: the picture, the two ramps, then the content.
    EXPECT_EQ(screen->view()->subviews(),
              (std::vector<std::shared_ptr<ui::View>>{screen->backgroundImageView(), screen->verticalGradientView(),
                                                      screen->horizontalGradientView(), screen->containerView()}));
    // The vertical ramp covers three quarters of the height (810 of 1080) and the horizontal one
    // half of the width.
    EXPECT_EQ(frameIn(screen->verticalGradientView()).size, (ui::Size{1920, 810}));
    EXPECT_EQ(frameIn(screen->horizontalGradientView()).size, (ui::Size{960, 1080}));

    // Every appearance runs it again; the inset stays at 140.
    screen->setManualTransitionsForSnapShot();
    // The entrance sets the inset to its end value instead of adding to it; a second 40-point step
    // would give 180.
    EXPECT_EQ(screen->transitionBottomInset(), 140);
    // The second entry is another image request, made by the repeated run.
    EXPECT_EQ(log->entries.size(), 2U);
}

TEST_F(JEXInPlayerRecommendationTest, WithoutAPictureTheOfferStillShowsAndTakesFocus) {
    auto screen = present(recScreenShow([](auto& f) { f.thumbnail.reset(); }));
    EXPECT_TRUE(log->entries.empty());  // nothing to load
    // With no picture to request, the entrance must still run, or the buttons would stay hidden.
    EXPECT_FALSE(screen->containerView()->isHidden());
    EXPECT_EQ(screen->transitionBottomInset(), 140);
    EXPECT_EQ(harness->focusedItem(), screen->acceptButton());
    const auto text = harness->describe();
    EXPECT_NE(text.find("Up next for you"), std::string::npos) << text;
    EXPECT_NE(text.find("Low Tide"), std::string::npos) << text;
}

TEST_F(JEXInPlayerRecommendationTest, TheButtonsAreSpokenAsWatchTheShowAndClose) {
    // Only title changes, while displayTitle stays "Low Tide", so the year in the spoken label
    // below shows that it is built from title.
    auto screen = present(recScreenShow([](auto& f) { f.title = "Low Tide (2021)"; }));
    const auto order = ui::testing::Harness::accessibilityOrder(*screen->actionStackView());
    EXPECT_EQ(order, (std::vector<std::string>{"Watch Low Tide (2021)", "Close"}));
    EXPECT_NE(harness->describe().find("Watch"), std::string::npos);
}

TEST_F(JEXInPlayerRecommendationTest, EachWayOutDismissesFirstThenReportsAButtonChoice) {
    struct Case {
        const char* name;
        bool eventsEnabled;
        // Sent one after another to the focused item. Focus starts on the accept button, so
        // closing needs a downArrow before the select.
        std::vector<ui::PressType> presses;
        // The whole log after the last press; an empty list means that the press neither dismissed
        // the screen nor sent an event.
        std::vector<std::string> expected;
    };
    // Spelled the way the emitter in make() writes an entry, with the label ahead of the "ue_"
    // key.
    const std::string accepted = "App.unstructured label=ue_in_pl_rec_button ue_watch_button_tapped=true";
    const std::string rejected = "App.unstructured label=ue_in_pl_rec_button ue_dismiss_button_tapped=true";
    const std::vector<Case> cases{
        {"watch", true, {ui::PressType::select}, {"accept animated", accepted}},
        {"close", true, {ui::PressType::downArrow, ui::PressType::select}, {"reject animated", rejected}},
        {"menu records nothing", true, {ui::PressType::menu}, {"reject animated"}},
        {"play/pause goes on", true, {ui::PressType::playPause}, {}},
        {"watch, events off", false, {ui::PressType::select}, {"accept animated"}},
        {"close, events off", false, {ui::PressType::downArrow, ui::PressType::select}, {"reject animated"}},
    };
    for (const auto& c : cases) {
        // Set in every round before the screen is made, so no case inherits the switch from the
        // one before.
        configFixture.remote->set("emitUnstructuredEventEnabled", c.eventsEnabled ? "true" : "false");
        auto screen = present(recScreenShow([](auto& f) { f.thumbnail.reset(); }));
        // Leaves just what the presses cause, without anything logged while the screen was being
        // presented.
        log->entries.clear();
        for (auto press : c.presses) harness->press(press);
        EXPECT_EQ(log->entries, c.expected) << c.name;
        // Takes the screen down before the next case, which presents a fresh one with its own
        // focus.
        harness->setRoot(nullptr);
    }
}

}  // namespace
}  // namespace orvio
