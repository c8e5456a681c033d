// The edit-profile screen and its coordinator: the rows, texts and reading order for adult, child and main
// profiles and the channel filter's logos and label; on the stand-in services the adult and child starts, Done with
// and without pending changes, deleting (and the refusal for the main profile) and clearing the history.
#include "tvOS/Screens/Subprofiles/EditSubprofileCoordinator.h"

#include <gtest/gtest.h>

#include "design-system/JEXFontLoader/JEXFontLoader.h"
#include "shared/Core/JEXNavigationController.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Screens/Subprofiles/SubprofilesScreensTestSupport.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/toolkit/Accessibility.h"
#include "ui/toolkit/NavigationController.h"
#include "ui/toolkit/TestSeams.h"

namespace orvio {
namespace {

// MARK: The screen

/// A linked device, and a profile manager over a family account.
class EditSubprofileScreenTest : public testing::WithAppManagers<testing::CoordinatorFixture> {
protected:
    // The link, configuration and profile managers are assigned before the base SetUp runs, so
    // that it finds them in place.
    void SetUp() override {
        linkAccount = testing::linkManager(testing::FakeLinkService::linked(devicelink::AccountType::Standard), nullptr,
                                           notificationCenter);
        config = makeConfiguration();
        subprofiles =
            SubprofilesManager::make(std::make_shared<testing::FakeGigya>(), config, {}, notificationCenter, emitter);
        WithAppManagers::SetUp();
    }
    // The model goes in before the screen becomes the root, because appearing triggers the refresh
    // that reads it. Without a profile the model stays null.
    std::shared_ptr<EditSubprofileViewController> screenFor(const std::optional<restkit::Subprofile>& profile) {
        auto screen = ui::make<EditSubprofileViewController>();
        if (profile) screen->setViewModel(std::make_shared<EditedSubprofile>(*profile));
        h().setRoot(screen);
        return screen;
    }
    // The extra fields start with a comma because they follow the fields the profile helper writes
    // itself. No filter leaves the key out, while "" writes an empty one, so the two cases can be
    // told apart. The filter is pasted in unescaped and must not contain quotes.
    static restkit::Subprofile child(const std::optional<std::string>& filter) {
        std::string extra = R"(,"isChild":true,"birthYear":2015,"avatarAccessibilityText":"Yak")";
        if (filter) extra += R"(,"channelFilter":")" + *filter + "\"";
        return testing::profile("p-kid", "Kim", extra);
    }
};

TEST_F(EditSubprofileScreenTest, RowsTitlesAndReadingOrderFollowTheProfile) {
    // One profile with the title it should give and the spoken text of each element, from top to
    // bottom.
    struct Case {
        const char* name;
        restkit::Subprofile profile;
        std::string title;
        std::vector<std::string> order;
    };
    // "Pictures. " with nothing after it is a profile without an avatar text. The two blanks
    // inside the child's Shows label are the end of the first name plus the separator. The
    // account's own profile, "acct-family", has no Delete entry.
    const std::vector<Case> cases = {
        {"adult",
         testing::profile("p-sam", "Sam"),
         "Edit profile",
         {"Edit profile", "Name. Sam", "Pictures. ", "Clear viewing history", "Delete profile", "Done",
          "For support visit: help.orvio.example/tv"}},
        {"child",
         child("jex4wumbly,jex3"),
         "Edit child\u2019s profile",
         {"Edit child\u2019s profile", "Name. Kim", "Year Of Birth. 2015", "Shows. JEX Wumbly Show.  JEX Bexil Show. ",
          "Pictures. Yak", "Clear viewing history", "Delete profile", "Done",
          "For support visit: help.orvio.example/tv"}},
        {"main profile",
         testing::profile("acct-family", "Alex"),
         "Edit profile",
         {"Edit profile", "Name. Alex", "Pictures. ", "Clear viewing history", "Done",
          "For support visit: help.orvio.example/tv"}},
    };
    // The screen falls back to the system's bold when this face is missing, so the face must load
    // here for the comparison below to mean anything.
    const auto headingFace = design::JEXFontLoader::font(design::JEXFontName::sansBold, 56);
    ASSERT_TRUE(headingFace);
    for (const auto& c : cases) {
        auto screen = screenFor(c.profile);
        EXPECT_EQ(screen->editLabel()->text(), c.title) << c.name;
        EXPECT_EQ(screen->editLabel()->font().postScriptName(), headingFace->postScriptName())
            << c.name << ": the title in the headings' face";
        std::vector<std::string> order;
        for (const auto& element : *screen->view()->accessibilityElements()) {
            auto label = element->accessibilityLabel();
            // An explicit label wins, as the value rows have one. The title and support line are
            // read from their text and Done from its button title; "?" marks an element with
            // nothing to read, which fails the comparison with its position visible.
            if (!label) {
                if (auto l = std::dynamic_pointer_cast<ui::Label>(element)) label = l->text();
                if (auto b = std::dynamic_pointer_cast<ui::Button>(element)) label = b->currentTitle();
            }
            order.push_back(label.value_or("?"));
        }
        EXPECT_EQ(order, c.order) << c.name;
        // Focus starts on Name for all three kinds of profile, as that row is never hidden.
        EXPECT_EQ(h().focusedItem(), screen->editNameButton()) << c.name;
    }
}

TEST_F(EditSubprofileScreenTest, FocusRunsDownTheShownRowsToDoneWhichTurnsWhite) {
    struct Case {
        const char* name;
        restkit::Subprofile profile;
        // A function rather than a list, since the buttons do not exist until a screen has been
        // made and loaded; it is called on each case's own screen.
        std::vector<std::shared_ptr<ui::View>> (*order)(const EditSubprofileViewController&);
    };
    const std::vector<Case> cases = {
        {"adult", testing::profile("p-sam", "Sam"),
         [](const EditSubprofileViewController& s) {
             return std::vector<std::shared_ptr<ui::View>>{s.editNameButton(), s.editAvatarButton(),
                                                           s.clearViewingHistoryButton(), s.deleteButton(),
                                                           s.doneBtn()};
         }},
        {"child", child("jex4wumbly"),
         [](const EditSubprofileViewController& s) {
             return std::vector<std::shared_ptr<ui::View>>{s.editNameButton(),
                                                           s.yobButton(),
                                                           s.channelButton(),
                                                           s.editAvatarButton(),
                                                           s.clearViewingHistoryButton(),
                                                           s.deleteButton(),
                                                           s.doneBtn()};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = screenFor(c.profile);
        const auto expected = c.order(*screen);
        // Done starts unfocused, so the white seen at the end must come from the focus reaching
        // it.
        EXPECT_EQ(screen->doneBtn()->backgroundColor(), ui::Color::white().withAlpha(0.2));
        std::vector<std::shared_ptr<ui::View>> visited{std::dynamic_pointer_cast<ui::View>(h().focusedItem())};
        // The first row already has focus, so an adult's five rows take four presses and a child's
        // seven take six. A hidden row that still took focus would shift the list and leave Done
        // unreached.
        for (std::size_t i = 1; i < expected.size(); ++i) {
            h().press(ui::PressType::downArrow);
            visited.push_back(std::dynamic_pointer_cast<ui::View>(h().focusedItem()));
        }
        EXPECT_EQ(visited, expected) << h().describe();
        EXPECT_EQ(screen->doneBtn()->backgroundColor(), ui::Color::white());
        // One step back up takes the focus off Done, which covers the losing side of its focus
        // update.
        h().press(ui::PressType::upArrow);
        EXPECT_EQ(screen->doneBtn()->backgroundColor(), ui::Color::white().withAlpha(0.2));
    }
}

TEST_F(EditSubprofileScreenTest, TheChannelFilterGivesTheLogosAndTheShowsLabel) {
    struct Case {
        std::optional<std::string> filter;
        bool wumbly;
        bool bexil;
        std::string label;
    };
    // The upper-case filter matches because the list is lower-cased first. In "jex4wumbly, jex3"
    // the blank belongs to the second item, so Bexil stays off. An empty filter and a missing one
    // both show no logo, and their label keeps the two blanks.
    const std::vector<Case> cases = {
        {"jex4wumbly,jex3", true, true, "Shows. JEX Wumbly Show.  JEX Bexil Show. "},
        {"jex4wumbly", true, false, "Shows. JEX Wumbly Show.  "},
        {"jex3", false, true, "Shows.  JEX Bexil Show. "},
        {"JEX4WUMBLY", true, false, "Shows. JEX Wumbly Show.  "},
        {"jex4wumbly, jex3", true, false, "Shows. JEX Wumbly Show.  "},
        {"", false, false, "Shows.  "},
        {std::nullopt, false, false, "Shows.  "},
    };
    for (const auto& c : cases) {
        auto screen = screenFor(child(c.filter));
        const auto& row = screen->channelButton();
        EXPECT_EQ(row->accessibilityLabel(), c.label) << c.filter.value_or("<none>");
        // The logo and the spoken label are set separately from the same flags, so both are
        // checked: a row could look right and still be read out wrongly.
        EXPECT_EQ(row->wumblyChannelImageOrvio()->isHidden(), !c.wumbly) << c.filter.value_or("<none>");
        EXPECT_EQ(row->bexilChannelImageOrvio()->isHidden(), !c.bexil) << c.filter.value_or("<none>");
        // The Shows row presents its value as logos, so its text value stays hidden whatever the
        // filter.
        EXPECT_TRUE(row->valueLabel()->isHidden());
    }
}

TEST_F(EditSubprofileScreenTest, WithoutAModelTheAdultLayoutShowsAndEachRefreshAnnouncesTheTitle) {
    // Becoming the root makes the screen appear, which is the first refresh; the explicit call
    // that follows is the second.
    auto screen = screenFor(std::nullopt);
    screen->updateUI();
    EXPECT_EQ(screen->editLabel()->text(), "Edit profile");
    EXPECT_TRUE(screen->yobButton()->isHidden());
    EXPECT_TRUE(screen->channelButton()->isHidden());
    // The adult layout includes Delete: it is hidden only for a model known to be the main
    // profile, and here there is none.
    EXPECT_FALSE(screen->deleteButton()->isHidden());
    EXPECT_EQ(screen->editNameButton()->accessibilityLabel(), "Name. ");
    // Moves the harness clock by exactly the announcement delay, so that both pending
    // announcements fall due.
    h().advance(2.0);
    std::size_t announcements = 0;
    for (const auto& post : ui::testing::accessibilityLog()) {
        // Counts only queued announcements of this title, so other posts in the log do not disturb
        // the number.
        if (post.kind == ui::AccessibilityNotification::announcement && post.text() == "Edit profile" && post.queued())
            ++announcements;
    }
    EXPECT_EQ(announcements, 2u);  // the appearance's refresh and this one
}

// MARK: The coordinator on the services

class EditSubprofileFlowTest : public testing::SubprofilesScreensTest {
protected:
    /// The edit screen pushed by routing from a parent over a navigation stack, as the picker does.
    void open(const restkit::Subprofile& profile) {
        // Each call builds a new stack, parent and coordinator, so a test can open the screen
        // several times and starts each time from a fresh base. A failed ASSERT in here returns
        // from this helper only; the calling test carries on.
        base = ui::make<ui::ViewController>();
        navigation = ui::make<JEXNavigationController>(base);
        parent = std::make_shared<testing::TestRootCoordinator>(navigation);
        h().setRoot(navigation);
        parent->performStandardNavigationRouting(toLink(JEXScreenType::EditSubprofile{profile}));
        h().settle();
        // The parent has just been made, so its single child must be the coordinator that the
        // routing created.
        ASSERT_EQ(parent->childCoordinators().size(), 1u);
        coordinator = std::dynamic_pointer_cast<EditSubprofileCoordinator>(parent->childCoordinators().front());
        ASSERT_NE(coordinator, nullptr);
    }
    // The base lies directly beneath the edit screen, so having it on top means that the edit
    // screen has left.
    bool popped() { return navigation->topViewController() == base; }
    // Asks the manager for the profiles anew instead of looking at the coordinator's copy, so it
    // shows what was really saved. Nullopt stands both for a list that did not arrive in time and
    // for a list without this uid.
    std::optional<restkit::Subprofile> stored(const std::string& uid) {
        std::optional<SubprofilesManager::Profiles> list;
        // The subscription is kept in a local so that it lives until the wait below has ended; the
        // list it fills is declared before it and outlives it.
        auto sub = manager->loadSubprofiles(std::nullopt).sink([&](const auto& l) { list = l; }, [](const auto&) {});
        if (!waitFor([&] { return list.has_value(); })) return std::nullopt;
        for (const auto& p : *list) {
            if (p.uid() == uid) return p;
        }
        return std::nullopt;
    }

    std::shared_ptr<ui::ViewController> base;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<testing::TestRootCoordinator> parent;
    std::shared_ptr<EditSubprofileCoordinator> coordinator;
};

TEST_F(EditSubprofileFlowTest, AnAdultFillsAtOnceAndAChildAfterItsReload) {
    open(testing::profile("acct-family", "Alex"));
    // Checked without waiting: an adult's model must be there as soon as the routing has settled.
    ASSERT_NE(coordinator->editedSubprofile(), nullptr);  // no request needed
    EXPECT_EQ(coordinator->vc()->editNameButton()->subprofileValue(), "Alex");
    EXPECT_EQ(eventCount("Screen.Viewed"), 1u);

    // The record is taken from the service so that the reload finds the same uid; an invented
    // child would end in the failure alert, as the next test shows.
    const auto sky = stored("p-sky");
    ASSERT_TRUE(sky);
    open(*sky);
    // A child's model arrives only with the answer to the reload, hence the wait. The spinner must
    // have stopped by the time the model is set.
    ASSERT_TRUE(waitFor([&] { return coordinator->editedSubprofile() != nullptr; }));
    EXPECT_FALSE(coordinator->vc()->spinner()->isAnimating());
    EXPECT_EQ(coordinator->vc()->editLabel()->text(), "Edit child\u2019s profile");
    EXPECT_EQ(coordinator->vc()->yobButton()->subprofileValue(), "2012");
}

TEST_F(EditSubprofileFlowTest, AChildProfileThatCannotBeReloadedShowsTheFailureOnTheScreenThenLeaves) {
    struct Case {
        const char* name;
        const char* uid;
        // Without a body the service answers for itself; with one, a rule injects it as a
        // successful answer.
        std::optional<std::string> answer;  // what the reload gets, when not the service's own answer
        const char* button;
    };
    // The two alerts have the same title and message and differ only in the case of their button,
    // "Ok" for a failed reload and "OK" for a missing profile, so the button tells which path was
    // taken.
    const Case cases[] = {
        {"reload failed: the service knows no such profile", "p-gone", std::nullopt, "Ok"},
        {"profile missing: the answer lists another profile", "p-sky",
         testing::envelope({testing::profileJson("p-x", "X")}), "OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the rules of an earlier case, which would otherwise keep answering.
        server_->control().clearFaults();
        if (c.answer) {
            // A 200 whose list holds only "p-x": the request succeeds, but the profile asked for
            // is not in it.
            services::FaultRule listWithout;
            listWithout.method = "GET";
            listWithout.path = "/kolvo/v2/dataset/profile";
            listWithout.query = {{"UID", c.uid}};
            listWithout.status = 200;
            listWithout.body = *c.answer;
            server_->control().addFault(listWithout);
        }
        // Only the child flag matters here: it forces the reload that is meant to fail.
        open(testing::profile(c.uid, "Gone", R"(,"isChild":true)"));
        ASSERT_TRUE(waitFor([&] { return h().presentedAlert() != nullptr; }));
        auto alert = h().presentedAlert();
        EXPECT_EQ(alert->title(), "Something went wrong");
        EXPECT_EQ(alert->message(), "Please try again later");
        ASSERT_EQ(alert->actions().size(), 1u);
        EXPECT_EQ(alert->actions().front()->title(), c.button);
        // Leaving at once would take the alert away with the screen, so the pop has to wait for
        // the button.
        EXPECT_FALSE(popped());  // the alert shows on the edit screen first
        EXPECT_FALSE(coordinator->vc()->spinner()->isAnimating());
        ASSERT_TRUE(h().tapAction(c.button));
        h().settle();
        EXPECT_TRUE(popped());
        // The pop alone is not enough: a coordinator still listed in the parent would stay alive
        // without a screen.
        EXPECT_TRUE(parent->childCoordinators().empty());
    }
}

TEST_F(EditSubprofileFlowTest, AChildReloadNeedingReconsentBringsTheReconsentScreenOrElseTheFailure) {
    // A child profile of the account whose consent is withdrawn: the user-data service refuses its token.
    const auto rae = testing::profile("acct-reconsent", "Rae", R"(,"isChild":true)");
    // The account has the same uid as the profile and its consent is off, so the reload fails for
    // want of consent and not because the profile is unknown.
    gigya->accountUid = "acct-reconsent";
    gigya->consentGranted = false;
    // Each reload asks for a token first, so a growing count shows that a new attempt was made.
    const auto tokenRequests = [] { return server_->control().requests("/kolvo/v2/token").size(); };

    // The link check finds nothing to ask: no re-consent screen comes, so the failure shows instead of a spinner
    // for ever, and its "Ok" leaves.
    devicelink::LinkedAccountConsent granted;
    granted.isConsentGranted = true;
    // The link check now reports a granted consent although the reload was refused; with nothing
    // to ask the viewer, the failure alert is the only way out.
    linkService->checkAnswer = testing::FakeLinkService::linked(devicelink::AccountType::Standard, granted);
    open(rae);
    ASSERT_TRUE(waitFor([&] { return h().presentedAlert() != nullptr; }));
    EXPECT_GE(linkService->checks, 1);  // the failure's link check (the screen view may run one too)
    EXPECT_EQ(h().presentedAlert()->title(), "Something went wrong");
    EXPECT_FALSE(coordinator->vc()->spinner()->isAnimating());
    ASSERT_TRUE(h().tapAction("Ok"));
    h().settle();
    EXPECT_TRUE(popped());

    // The check finds the consent withdrawn: the re-consent screen comes over the edit screen, no alert; once it
    // has gone the profile is asked for again.
    auto log = std::make_shared<testing::EventLog>();
    // Declared outside the row's closure, which captures it by reference, so the test can see when
    // the re-consent screen is made and hand that very coordinator back later.
    std::vector<std::shared_ptr<testing::TestScreenCoordinator>> reconsent;
    JEXScreenCoordinatorTable::shared().setRow(JEXScreenType::Tag::reconsent, [&](const JEXScreenType& type) {
        reconsent.push_back(testing::TestScreenCoordinator::make(type, "reconsent", log));
        return std::static_pointer_cast<JEXCoordinator>(reconsent.back());
    });
    // A consent left at its defaults is not granted, which is the one difference from the first
    // half of the test.
    linkService->checkAnswer =
        testing::FakeLinkService::linked(devicelink::AccountType::Standard, devicelink::LinkedAccountConsent{});
    open(rae);
    ASSERT_TRUE(waitFor([&] { return !reconsent.empty(); }));
    EXPECT_EQ(h().presentedAlert(), nullptr);
    // The model stays empty while the question is open, as nothing has been reloaded yet.
    EXPECT_EQ(coordinator->editedSubprofile(), nullptr);

    // Counted just before the dismissal, so that requests made by the first attempt are not taken
    // for the new one.
    const auto asked = tokenRequests();
    // Called directly, standing for the re-consent screen going away; the flag is checked straight
    // after, before the reload has had time to answer.
    coordinator->didRequestDismiss(reconsent.back());
    EXPECT_TRUE(coordinator->ignoreNextReconsentNotification());
    EXPECT_TRUE(waitFor([&] { return tokenRequests() > asked; }));
}

TEST_F(EditSubprofileFlowTest, DoneSavesPendingChangesOrJustLeaves) {
    open(testing::profile("acct-family", "Alex"));
    // Nothing was changed, so Done leaves without a save and settling is enough; no wait for an
    // answer is needed.
    coordinator->didTapOnDone();
    h().settle();
    EXPECT_TRUE(popped());

    open(testing::profile("acct-family", "Alex"));
    auto edited = coordinator->editedSubprofile();
    // One changed field makes the profile pending, so the same tap now takes the saving path.
    edited->setSubprofileName(std::string("Alexa"));
    coordinator->didTapOnDone();
    // Checked straight after the tap, before any answer can arrive: the spinner has to cover the
    // whole save.
    EXPECT_TRUE(coordinator->vc()->spinner()->isAnimating());
    ASSERT_TRUE(waitFor([&] { return popped(); }));
    // The model is dropped once the save succeeds, so the changes cannot be sent a second time.
    EXPECT_EQ(coordinator->editedSubprofile(), nullptr);
    const auto saved = stored("acct-family");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->displayName(), "Alexa");
}

TEST_F(EditSubprofileFlowTest, DeletingAProfileReturnsToThePickerAndTheMainProfileIsRefused) {
    open(testing::profile("acct-family", "Alex"));
    // Called on the coordinator because the screen hides the Delete row for the main profile; the
    // refusal must hold even without that row.
    coordinator->didTapOnDelete();
    auto alert = h().presentedAlert();
    ASSERT_NE(alert, nullptr);
    // This message has a straight apostrophe, while the one for clearing the history has a
    // typographic one.
    EXPECT_EQ(alert->message(), "Are you sure you want to delete Alex's profile from your account?");
    ASSERT_TRUE(h().tapAction("Delete profile"));
    // The confirmation has closed with the tap, so the alert awaited here is the one reporting the
    // refusal.
    ASSERT_TRUE(waitFor([&] { return h().presentedAlert() != nullptr; }));
    EXPECT_EQ(h().presentedAlert()->title(), "Something went wrong");
    EXPECT_EQ(h().presentedAlert()->message(), "Please try again later");
    ASSERT_TRUE(h().tapAction("OK"));
    // A refused delete stays on the edit screen with the spinner stopped, so the viewer can go on
    // editing.
    EXPECT_FALSE(popped());
    EXPECT_FALSE(coordinator->vc()->spinner()->isAnimating());

    const auto sky = stored("p-sky");
    ASSERT_TRUE(sky);
    open(*sky);
    // The delete acts on the edited profile, which a child does not have until its reload has
    // ended.
    ASSERT_TRUE(waitFor([&] { return coordinator->editedSubprofile() != nullptr; }));
    coordinator->didTapOnDelete();
    ASSERT_TRUE(h().tapAction("Delete profile"));
    ASSERT_TRUE(waitFor([&] { return popped(); }));
    // The pop shows only that the coordinator believed the delete; the fresh list confirms that
    // the profile is gone.
    EXPECT_FALSE(stored("p-sky"));
}

TEST_F(EditSubprofileFlowTest, ClearingTheHistoryReportsTheEditScreenAgainAndCancelToo) {
    open(testing::profile("acct-family", "Alex"));
    // The opening has already reported one view, so the counts below are taken relative to this
    // number.
    const auto before = eventCount("Screen.Viewed");
    coordinator->didTapOnClearingHistory();
    ASSERT_NE(h().presentedAlert(), nullptr);
    EXPECT_EQ(h().presentedAlert()->message(),
              "This will remove the continue watching items and viewing history associated with Alex\u2019s profile.");
    ASSERT_TRUE(h().tapAction("Cancel"));
    // Asking reports the clear-history view and Cancel reports the edit screen again: before + 1 +
    // 1.
    EXPECT_EQ(eventCount("Screen.Viewed"), before + 2);  // clear-history view, then the edit screen again
    coordinator->didTapOnClearingHistory();
    ASSERT_TRUE(h().tapAction("Clear"));
    // The second question adds one view and the successful clearing another, which makes before +
    // 4. The last one depends on the service's answer, hence the wait.
    ASSERT_TRUE(waitFor([&] { return eventCount("Screen.Viewed") == before + 4; }));
    // Success is silent: an alert here would be the failure's.
    EXPECT_EQ(h().presentedAlert(), nullptr);
}

TEST_F(EditSubprofileFlowTest, OnlyTheEditScreenTypeMakesACoordinator) {
    // The picker's type carries no profile to edit, so the factory has nothing to build from and
    // returns null.
    EXPECT_EQ(EditSubprofileCoordinator::make(JEXScreenType::Subprofiles{true}), nullptr);
}

}  // namespace
}  // namespace orvio
