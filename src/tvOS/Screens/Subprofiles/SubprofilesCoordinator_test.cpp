// The who's-watching picker end to end on the stand-in services: the single-profile rule over a run of entries,
// loading and picking (active profile, notification, switch event, screen view), the entries' focus wiring and
// initial focus, the load failure with its retry, the re-consent failure (re-consent screen, or the failure alert
// when none came), and returning from the creation steps.
#include "tvOS/Screens/Subprofiles/SubprofilesCoordinator.h"

#include <gtest/gtest.h>

#include "shared/Config/JEXConfig.h"
#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Screens/Subprofiles/SubprofilesScreensTestSupport.h"
#include "ui/toolkit/Accessibility.h"
#include "ui/toolkit/NavigationController.h"
#include "ui/toolkit/TestSeams.h"

namespace orvio {
namespace {

// MARK: The single-profile rule

class SingleProfileRuleTest : public testing::AppTest {};

// Walks a run of entries over one storage, so the rows depend on their order: each expected count
// and date builds on what the row before it left behind. Inserting or moving a row changes the
// expectations of the rows after it.
TEST_F(SingleProfileRuleTest, ShownTwiceThenSkippedUntilMoreThanTheDefaultNinetyDays) {
    auto& storage = *JEXLocalStorage::shared();
    const auto& config = *JEXConfig::shared();
    // 90 * 86,400 gives 7,776,000 seconds, written as a double to match `at`, which is added to
    // `t0` in seconds.
    const double days90 = 90 * 86400.0;
    const auto t0 = dispatch::Date::fromTimeIntervalSince1970(1'700'000'000);
    struct Entry {
        const char* name;
        double at;  // seconds after t0
        std::size_t profiles;
        bool fromStartUp;
        bool skip;
        std::int64_t countAfter;
        std::optional<double> dismissedAt;
    };
    // The boundary is strict. The third row stores its date at 20 s; at 20 + 7,776,000 s exactly
    // ninety days have passed and the picker is still skipped, while one second later it is shown,
    // the count starts again at 1 and the date is gone. The settings row at 15 s leaves the count
    // at 2, so only start-up entries are counted.
    const std::vector<Entry> entries = {
        {"first entry", 0, 1, true, false, 1, std::nullopt},
        {"second entry", 10, 1, true, false, 2, std::nullopt},
        {"from settings: shown, nothing counted", 15, 1, false, false, 2, std::nullopt},
        {"third entry: skipped, date stored", 20, 1, true, true, 2, 20},
        {"exactly ninety days later: still skipped", 20 + days90, 1, true, true, 2, 20},
        {"just over ninety days: shown, count reset to 1", 21 + days90, 1, true, false, 1, std::nullopt},
        {"shown once more", 22 + days90, 1, true, false, 2, std::nullopt},
        {"then skipped with a new date", 23 + days90, 1, true, true, 2, 23 + days90},
        {"two profiles from settings reset the counters", 24 + days90, 2, false, false, 0, std::nullopt},
        {"an empty list is shown", 25 + days90, 0, true, false, 0, std::nullopt},
    };
    for (const auto& e : entries) {
        // The moment is passed in rather than read from the clock, which lets the test cross
        // ninety days without waiting.
        const auto at = t0.addingTimeInterval(e.at);
        // The call both answers and updates the storage, so it must run exactly once per row; the
        // checks below read the state it left.
        EXPECT_EQ(
            SubprofilesCoordinator::shouldSkipForSingleProfileUser(e.profiles, e.fromStartUp, storage, config, at),
            e.skip)
            << e.name;
        EXPECT_EQ(storage.lastWhosWatchingViewCount(), e.countAfter) << e.name;
        const auto dismissed = storage.lastWhosWatchingDismissTime();
        // Presence is compared first, so a missing or unexpected date fails here; the block below
        // then compares values only when both sides have one.
        EXPECT_EQ(dismissed.has_value(), e.dismissedAt.has_value()) << e.name;
        if (dismissed && e.dismissedAt) {
            EXPECT_EQ(dismissed->timeIntervalSince1970(), t0.addingTimeInterval(*e.dismissedAt).timeIntervalSince1970())
                << e.name;
        }
    }
}

// MARK: The picker on the services

class SubprofilesPickerTest : public testing::SubprofilesScreensTest {
protected:
    /// The picker as the app shows it at start-up: the root of a navigation controller, the window's root.
    void show(bool fromStartUp = false) {
        coordinator = SubprofilesCoordinator::make(JEXScreenType::Subprofiles{fromStartUp});
        ASSERT_NE(coordinator, nullptr);
        // The picker sits inside a navigation controller because the creation steps are pushed
        // onto it; the tests count its controllers to see that a step has opened.
        navigation = ui::make<ui::NavigationController>(coordinator->rootViewController());
        coordinator->start();
        h().setRoot(navigation);
    }
    bool loaded() {
        // The model is null until the first load hands one over, so this detects that first load
        // only. Once a model is set it answers true at once, even while a reload is running.
        // `waitFor` also settles the harness, so the queued rebuild of the list has been given its
        // turn.
        return waitFor([&] { return coordinator->vc()->viewModel() != nullptr; });
    }
    std::vector<std::shared_ptr<SubprofileButtonsView>> entries() const {
        std::vector<std::shared_ptr<SubprofileButtonsView>> out;
        // The creation entry is of another type, so the cast gives null and leaves it out. The
        // result keeps the display order, which lets the tests index it as 0 for the top profile.
        for (const auto& v : coordinator->vc()->subprofilesStackView()->arrangedSubviews()) {
            if (auto e = std::dynamic_pointer_cast<SubprofileButtonsView>(v)) out.push_back(e);
        }
        return out;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : entries()) out.push_back(e->selectButton()->title().value_or("?"));
        return out;
    }
    std::shared_ptr<NewSubprofileButtonView> creationEntry() const {
        // The creation entry comes last when there is one. With a full list the last view is a
        // profile entry and the cast gives null; an empty list is tested first because `back()`
        // needs at least one element.
        const auto& arranged = coordinator->vc()->subprofilesStackView()->arrangedSubviews();
        return arranged.empty() ? nullptr : std::dynamic_pointer_cast<NewSubprofileButtonView>(arranged.back());
    }

    std::shared_ptr<SubprofilesCoordinator> coordinator;
    std::shared_ptr<ui::NavigationController> navigation;
};

// Checks the focus links in both directions before moving, then shows that moving focus only
// changes which button is selected, while the select press is what makes the profile active.
TEST_F(SubprofilesPickerTest, ListsTheProfilesWiresTheirFocusAndMakesTheChosenOneActive) {
    show();
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(coordinator->vc()->spinnerBackground()->isHidden());
    ASSERT_EQ(names(), (std::vector<std::string>{"Robin", "Alex", "Sky"}));
    auto list = entries();
    auto create = creationEntry();
    ASSERT_NE(create, nullptr);
    // Nothing in the list lies above the first entry, so its upper guide is switched off instead
    // of being pointed somewhere.
    EXPECT_FALSE(list[0]->topFocusGuide()->isEnabled());
    EXPECT_EQ(list[0]->bottomFocusGuide()->preferredFocusEnvironments().front(), list[1]);
    EXPECT_EQ(list[1]->topFocusGuide()->preferredFocusEnvironments().front(), list[0]);
    EXPECT_EQ(list[2]->bottomFocusGuide()->preferredFocusEnvironments().front(), create);
    EXPECT_EQ(create->topFocusGuide()->preferredFocusEnvironments().front(), list[2]);
    // No profile has been made active in this test, so focus falls to the first entry.
    EXPECT_EQ(h().focusedItem(), list[0]->selectButton());
    EXPECT_TRUE(list[0]->selectButton()->isSelected());
    EXPECT_EQ(eventCount("Screen.Viewed"), 1u);
    // The announcement is posted with a delay after `viewWillAppear`, so the harness clock has to
    // be moved on before the log is read.
    h().advance(0.1);
    std::size_t announced = 0;
    // Kind, text and queueing must match together, so other posts in the log do not disturb the
    // count.
    for (const auto& post : ui::testing::accessibilityLog()) {
        if (post.kind == ui::AccessibilityNotification::announcement && post.text() == "Who's watching?" &&
            post.queued())
            ++announced;
    }
    EXPECT_EQ(announced, 1u);  // a tenth of a second after the screen began to appear, behind current speech

    h().press(ui::PressType::downArrow);
    ASSERT_EQ(h().focusedItem(), list[1]->selectButton());
    EXPECT_FALSE(list[0]->selectButton()->isSelected());
    EXPECT_TRUE(list[1]->selectButton()->isSelected());
    h().press(ui::PressType::select);
    h().settle();
    ASSERT_TRUE(manager->activeSubprofile());
    // The second entry, Alex, has the same uid string as the account, hence "acct-family" here and
    // in the notification record.
    EXPECT_EQ(manager->activeSubprofile()->uid(), "acct-family");
    EXPECT_EQ(profileNotifications, std::vector<std::string>{"ActiveSubprofileChanged:acct-family"});
    EXPECT_EQ(eventCount("Module.Interact"), 1u);
}

// Follows the order of preference: the active profile on first display, then whichever profile
// entry last held focus.
TEST_F(SubprofilesPickerTest, FocusStartsOnTheActiveProfileThenOnTheLastFocusedOne) {
    auto sky = testing::profile("p-sky", "Sky");
    // Set before `show()`, because the screen reads the active profile when it is constructed. Sky
    // is third in the list, so the expected index is 2.
    manager->setActiveSubprofile(sky);
    h().settle();
    show();
    ASSERT_TRUE(loaded());
    auto list = entries();
    EXPECT_EQ(h().focusedItem(), list[2]->selectButton());
    ASSERT_TRUE(h().focus(list[0]->selectButton()));
    // Focusing the creation entry selects its button but leaves the remembered profile alone, so
    // Robin, focused just before, is still the one wanted when the list is rebuilt.
    ASSERT_TRUE(h().focus(creationEntry()->createButton()));
    EXPECT_TRUE(creationEntry()->createButton()->isSelected());
    // A new list (a later appearance) puts focus back on the last focused profile, not on the creation entry.
    coordinator->vc()->setViewModel(std::make_shared<SubprofilesViewModel>(manager->cachedSubprofiles().value()));
    h().settle();
    EXPECT_EQ(h().focusedItem(), entries()[0]->selectButton());
    // The first model after the appearance used up the flag that permits the event, and setting a
    // second model does not raise it again; only `viewDidAppear` does.
    EXPECT_EQ(eventCount("Screen.Viewed"), 1u);  // no second screen view for the same appearance
}

TEST_F(SubprofilesPickerTest, AFailedLoadShowsUhOhWhoseOkLoadsAgain) {
    // Without an account uid the load fails, which is the condition this test needs; it must be
    // cleared before `show()` starts the coordinator.
    gigya->accountUid = std::nullopt;
    show();
    ASSERT_TRUE(waitFor([&] { return h().presentedAlert() != nullptr; }));
    auto alert = h().presentedAlert();
    EXPECT_EQ(alert->title(), "Uh Oh!");
    EXPECT_EQ(alert->message(), std::string(LoadSubprofilesError::message));
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions().front()->title(), "OK");
    // The spinner still covers the list behind the alert, as no model has been set to take it
    // down.
    EXPECT_FALSE(coordinator->vc()->spinnerBackground()->isHidden());

    // The uid has to be back before OK is tapped, because the tap is what starts the next load.
    gigya->accountUid = "acct-family";
    ASSERT_TRUE(h().tapAction("OK"));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(names().size(), 3u);
}

TEST_F(SubprofilesPickerTest, ReconsentFailurePresentsTheReconsentScreenOrElseTheFailure) {
    auto log = std::make_shared<testing::EventLog>();
    std::vector<std::shared_ptr<testing::TestScreenCoordinator>> reconsent;
    // Replaces the row set by the fixture with one that records each coordinator it builds. The
    // function captures this test's locals by reference, so it may be called only while the test
    // body runs.
    JEXScreenCoordinatorTable::shared().setRow(JEXScreenType::Tag::reconsent, [&](const JEXScreenType& type) {
        reconsent.push_back(testing::TestScreenCoordinator::make(type, "reconsent", log));
        return std::static_pointer_cast<JEXCoordinator>(reconsent.back());
    });
    // The load itself has to fail for want of consent first; the link check that follows decides
    // between the re-consent screen and the alert.
    gigya->accountUid = "acct-reconsent";
    gigya->consentGranted = false;

    // The link check finds the consent withdrawn: the re-consent screen comes over the picker, no alert.
    devicelink::LinkedAccountConsent withdrawn;
    linkService->checkAnswer = testing::FakeLinkService::linked(devicelink::AccountType::Standard, withdrawn);
    show();
    // Both conditions are needed: the counter proves that the link service was asked, the vector
    // that the table row was used to build a screen.
    ASSERT_TRUE(waitFor([&] { return linkService->checks > 0 && !reconsent.empty(); }));
    EXPECT_EQ(h().presentedAlert(), nullptr);
    EXPECT_EQ(coordinator->childCoordinators().size(), 1u);

    // Coming back from it reloads the list (and ignores the next consent notification).
    gigya->accountUid = "acct-family";
    gigya->consentGranted = true;
    coordinator->didRequestDismiss(reconsent.back());
    EXPECT_TRUE(coordinator->ignoreNextReconsentNotification());
    ASSERT_TRUE(loaded());
}

// Here the two sources disagree: the account reports no consent while the link check answers that
// it is granted. No re-consent screen comes from such an answer, so the picker has to end in the
// alert.
TEST_F(SubprofilesPickerTest, ReconsentFailureWithoutAReconsentScreenShowsTheFailureInsteadOfSpinning) {
    gigya->accountUid = "acct-reconsent";
    gigya->consentGranted = false;
    devicelink::LinkedAccountConsent granted;
    granted.isConsentGranted = true;
    linkService->checkAnswer = testing::FakeLinkService::linked(devicelink::AccountType::Standard, granted);
    show();
    ASSERT_TRUE(waitFor([&] { return h().presentedAlert() != nullptr; }));
    // Exactly one check: the failure must not set off a loop of further checks.
    EXPECT_EQ(linkService->checks, 1);
    EXPECT_EQ(h().presentedAlert()->title(), "Uh Oh!");
}

TEST_F(SubprofilesPickerTest, ReturningFromTheCreationStepsReloadsOnlyAfterAChange) {
    show();
    ASSERT_TRUE(loaded());
    // Kept to compare pointers later. Equality then means that the very same model object is still
    // in place, not merely one with equal contents.
    const auto firstModel = coordinator->vc()->viewModel();
    // Focus visits Alex before the creation entry, so that index 1 is the remembered profile. It
    // differs from the default of 0, so the check after the return cannot pass by the fallback.
    ASSERT_TRUE(h().focus(entries()[1]->selectButton()));
    ASSERT_TRUE(h().focus(creationEntry()->createButton()));
    h().press(ui::PressType::select);
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    // Opening the steps leaves the reload flag down; a change made in them would have to raise it
    // before the picker loads again.
    EXPECT_FALSE(coordinator->shouldLoadSubprofiles());
    EXPECT_EQ(coordinator->childCoordinators().size(), 1u);

    navigation->popViewController(false);
    h().settle();
    EXPECT_EQ(coordinator->vc()->viewModel(), firstModel);  // nothing changed: the old list stays
    EXPECT_TRUE(coordinator->vc()->spinnerBackground()->isHidden());
    // Back without creating anything: focus on the last focused profile, not on the creation entry.
    EXPECT_EQ(h().focusedItem(), entries()[1]->selectButton()) << h().describe();
    EXPECT_TRUE(entries()[1]->selectButton()->isSelected());
    EXPECT_FALSE(creationEntry()->createButton()->isSelected());
}

// Covers the gap between a profile becoming active and the list that contains it: the wanted
// profile must survive a temporary landing on another entry.
TEST_F(SubprofilesPickerTest, AProfileMadeFromThePickerTakesTheFocusOnceTheNewListArrives) {
    show();
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(h().focus(entries()[2]->selectButton()));  // Sky, then down to the creation entry
    ASSERT_TRUE(h().focus(creationEntry()->createButton()));
    h().press(ui::PressType::select);
    ASSERT_EQ(navigation->viewControllers().size(), 2u);

    // The steps make Jo, who becomes active; the picker comes back with its old list first, which does not hold
    // her, so focus rests on the first entry until her list arrives.
    const auto jo = testing::profile("p-jo", "Jo");
    // The screen observes this change and takes Jo as the wanted profile, replacing Sky, which
    // focus had left there.
    manager->setActiveSubprofile(jo);
    navigation->popViewController(false);
    h().settle();
    // Jo has no index in the old model, so Robin stands in. This landing must not be remembered as
    // a choice, or the check at the end would find focus on Robin instead of Jo.
    EXPECT_EQ(h().focusedItem(), entries()[0]->selectButton());

    // A copy of the cached list with Jo appended, given straight to the screen in place of a load;
    // her index is therefore 3.
    auto profiles = manager->cachedSubprofiles().value();
    profiles.push_back(jo);
    coordinator->vc()->setViewModel(std::make_shared<SubprofilesViewModel>(profiles));
    h().settle();
    ASSERT_EQ(names(), (std::vector<std::string>{"Robin", "Alex", "Sky", "Jo"}));
    EXPECT_EQ(h().focusedItem(), entries()[3]->selectButton()) << h().describe();
    EXPECT_TRUE(entries()[3]->selectButton()->isSelected());
}

// Guards the fixed layout numbers of the screen: changing an entry's height, the title or the
// notice can make a full list overlap one of them, and this test measures each count in turn.
TEST_F(SubprofilesPickerTest, EveryCountTheAccountAllowsFitsBetweenTheTitleAndTheNotice) {
    show();
    ASSERT_TRUE(loaded());
    const auto screen = coordinator->vc();
    // Converting to no particular view gives one common coordinate space, so frames of views with
    // different parents can be compared.
    auto onScreen = [](const ui::View& v) { return v.convert(v.bounds(), nullptr); };
    const auto notice = onScreen(*screen->legaleseLabel());
    const auto title = onScreen(*screen->titleLabel());
    // Asks for the height the text needs at the frame's own width, so wrapping onto an extra line
    // shows up as a failure.
    EXPECT_LE(screen->legaleseLabel()->sizeThatFits({notice.width(), 0}).height, notice.height())
        << "the notice's lines fit its frame";
    EXPECT_LE(notice.maxY(), 1080);
    for (std::size_t count = 1; count <= SubprofilesViewModel::kMaxSubprofiles; ++count) {
        SCOPED_TRACE(std::to_string(count) + " profiles");
        std::vector<restkit::Subprofile> profiles;
        for (std::size_t i = 0; i < count; ++i)
            profiles.push_back(testing::profile("p-" + std::to_string(i), "Profile " + std::to_string(i)));
        screen->setViewModel(std::make_shared<SubprofilesViewModel>(profiles));
        h().settle();
        const auto arranged = screen->subprofilesStackView()->arrangedSubviews();
        // The creation entry adds one until the limit is reached. With a limit of five, three
        // profiles give four entries, four give five, and five also give five because the creation
        // entry is gone.
        ASSERT_EQ(arranged.size(), std::min(count + 1, SubprofilesViewModel::kMaxSubprofiles));
        for (const auto& entry : arranged) {
            // These are the frames of whole entries; what a focused entry draws beyond its frame
            // is measured separately below.
            const auto frame = onScreen(*entry);
            EXPECT_GE(frame.minY(), title.maxY());
            EXPECT_LE(frame.maxY(), notice.minY());
        }
        // Down from the first entry to the last: the focused entry, its grown avatar and its ring stay wholly
        // between the title and the notice.
        ASSERT_TRUE(h().focus(entries().front()->selectButton()));
        for (std::size_t i = 0; i < arranged.size(); ++i) {
            // The first entry already has focus, so presses begin with the second; after i presses
            // focus should be inside `arranged[i]`.
            if (i > 0) h().press(ui::PressType::downArrow);
            // Lets the focus change finish before measuring, so the frames are those of the
            // focused state.
            h().settle();
            const auto focused = h().focusedItem();
            ASSERT_TRUE(focused);
            ASSERT_TRUE(focused->isDescendant(*arranged[i])) << "entry " << i;
            std::vector<ui::Rect> parts{onScreen(*focused)};
            if (auto entry = std::dynamic_pointer_cast<SubprofileButtonsView>(arranged[i]))
                parts.push_back(onScreen(*entry->avatarImageView()));
            if (auto create = std::dynamic_pointer_cast<NewSubprofileButtonView>(arranged[i]))
                parts.push_back(onScreen(*create->iconContainer()));
            for (const auto& part : parts) {
                EXPECT_GE(part.minY(), title.maxY()) << "entry " << i;
                EXPECT_LE(part.maxY(), notice.minY()) << "entry " << i;
            }
        }
    }
}

// A screen type of another kind gives null rather than a wrong coordinator. The second half goes
// through the table, which proves that the fixture's registration set the picker's row.
TEST_F(SubprofilesPickerTest, OnlyThePickerScreenTypeMakesACoordinator) {
    EXPECT_EQ(SubprofilesCoordinator::make(JEXScreenType::Home{}), nullptr);
    auto made = JEXScreenCoordinatorTable::shared().instantiate(JEXScreenType::Subprofiles{true});
    EXPECT_NE(std::dynamic_pointer_cast<SubprofilesCoordinator>(made), nullptr);
}

}  // namespace
}  // namespace orvio
