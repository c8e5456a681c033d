// The create flow and the edit steps, driven as a viewer drives them (keyboard, remote presses, alerts) on the
// virtual clock, with the user-data service and the catalogue answered by the fake session.
#include <gtest/gtest.h>

#include "foundation/Calendar.h"
#include "tvOS/Screens/Subprofiles/SubProfileYOBInputViewController.h"
#include "tvOS/Screens/Subprofiles/SubprofileAvatarListCoordinator.h"
#include "tvOS/Screens/Subprofiles/SubprofileChannelFilterCoordinator.h"
#include "tvOS/Screens/Subprofiles/SubprofileStepsTestSupport.h"
#include "tvOS/Screens/Subprofiles/SubprofileTypeCoordinator.h"
#include "tvOS/Screens/Subprofiles/SubprofileYOBInputCoordinator.h"

namespace orvio {
namespace {

using net::FakeSession;
using testing::envelope;
using testing::profileJson;

// Taken from the dispatch clock, so ages such as `thisYear() - 5` stay right whatever year the
// tests run in.
std::int64_t thisYear() {
    return foundation::Calendar::current().year(dispatch::now());
}

class SubprofileStepFlowTest : public testing::SubprofileStepsFixture {
protected:
    // Sets the answer to the creation POST, so it has to run before the press that sends the
    // request. `extra` is spliced into the profile's JSON as it stands and therefore starts with a
    // comma, as in `,"isChild":true`.
    void routeCreated(const std::string& uid, const std::string& name, const std::string& extra = "") {
        routeProfiles(FakeSession::Answer::json(200, envelope({profileJson(uid, name, "2024-03-04T08:00:00Z", extra)})),
                      "POST");
    }
    // The steps share one record, so reading it from the first step also shows what later steps
    // stored. It needs that first step to be alive: once the flow is back at the picker,
    // nameCoordinator() is null.
    std::shared_ptr<EditedSubprofile> edited() const { return nameCoordinator()->editedSubprofile(); }
};

// Walks the longest adult path: name, avatar, type, then creation. The checks follow the record
// step by step and at the end compare it with the dataset that was sent.
TEST_F(SubprofileStepFlowTest, AnAdultProfileIsMadeThroughNameAvatarAndTypeAndBecomesActive) {
    routeAvatars(FakeSession::Answer::json(200, testing::kStepAvatars));
    showPicker();
    startCreation();

    auto name = top<SubprofileNameInputViewController>();
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(ui::Keyboard::shared().isVisible()) << "the keyboard opens once the avatars have loaded";
    EXPECT_EQ(name->subprofileName()->returnKeyType(), ui::ReturnKeyType::next);
    // The blanks and the line break around the name are there to be trimmed: the record must hold
    // "Kim".
    typeAndReturn("  Kim \n");

    auto avatars = top<SubprofileAvatarListViewController>();
    ASSERT_NE(avatars, nullptr) << h().describe();
    EXPECT_EQ(edited()->pendingName(), "Kim");
    // Of the four test avatars, 11 (no tags) and 12 (a tag that is no children's channel) count as
    // standard; 21 and 22 carry a children's channel tag and go to the other group.
    EXPECT_EQ(avatars->standardAvatars().size(), 2u);
    EXPECT_EQ(avatars->wumblyAvatars().size(), 2u);
    h().press(ui::PressType::select);  // focus starts on the first standard avatar

    ASSERT_NE(top<SubprofileTypeViewController>(), nullptr) << h().describe();
    EXPECT_EQ(edited()->pendingAvatarId(), 11);
    EXPECT_EQ(edited()->pendingAvatarURL(), "https://img.example/i/fox.png");
    EXPECT_EQ(edited()->pendingAvatarAccessibilityText(), "Fox");
    // Three coordinators hang below the picker here: name, avatar list and type.
    EXPECT_EQ(chainLength(), 3);

    // The answer is put in place before the adult button is pressed, because that press starts the
    // creation at once.
    routeCreated("p-new", "Kim", R"(,"isChild":false,"avatarId":11)");
    auto type = top<SubprofileTypeViewController>();
    h().press(ui::PressType::rightArrow);
    h().press(ui::PressType::select);  // the adult answer
    // These three checks come before the wait below, while the creation is still under way: the
    // chosen button is disabled and the spinner runs.
    EXPECT_FALSE(type->standardSubProfileButton()->isEnabled());
    EXPECT_TRUE(type->wumblySubProfileButton()->isEnabled());
    EXPECT_TRUE(type->spinner()->isAnimating());

    // A stack of one screen means that only the picker is left.
    ASSERT_TRUE(runUntil([&] { return nav->viewControllers().size() == 1; })) << h().describe();
    h().settle();
    EXPECT_EQ(chainLength(), 0) << "popping to the root releases the whole chain";
    ASSERT_TRUE(manager->activeSubprofile());
    EXPECT_EQ(manager->activeSubprofile()->uid(), "p-new");

    auto sent = sentDataset();
    EXPECT_EQ(sent["displayName"].asString(), "Kim");
    EXPECT_FALSE(sent["isChild"].asBool());
    EXPECT_EQ(sent["avatarId"].asInt64(), 11);
    EXPECT_EQ(sent["avatar"].asString(), "https://img.example/i/fox.png");
    EXPECT_EQ(sent["avatarAccessibilityText"].asString(), "Fox");
    // An adult profile leaves these keys out of the dataset altogether, rather than sending them
    // empty.
    EXPECT_FALSE(sent.contains("birthYear"));
    EXPECT_FALSE(sent.contains("channelFilter"));
}

// The failed avatar request shortens the flow to name, type, year and channel filter. The creation
// must still succeed, without avatar values.
TEST_F(SubprofileStepFlowTest, AChildProfileSkipsTheAvatarsWhenTheyFailAndCarriesItsYearAndFilter) {
    routeAvatars(FakeSession::Answer::json(500, "{}"));
    showPicker();
    startCreation();
    typeAndReturn("Ada");
    ASSERT_NE(top<SubprofileTypeViewController>(), nullptr) << "no avatars: straight to child-or-adult";
    // Focus starts on the child answer, so no arrow press is needed, unlike for the adult one.
    h().press(ui::PressType::select);  // the child answer

    auto yob = top<SubProfileYOBInputViewController>();
    ASSERT_NE(yob, nullptr) << h().describe();
    EXPECT_EQ(yob->spChildYOBTextField()->keyboardType(), ui::KeyboardType::numberPad);
    // Three digits are no acceptable year, so the step stays where it is and raises its alert.
    typeAndReturn("201");
    auto alert = h().presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Uh oh!");
    EXPECT_EQ(alert->message(), "Please enter child\u2019s year of birth to continue, E.g. 2016.");
    answerAlert("Ok");
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(ui::Keyboard::shared().text(), "") << "the refused entry is dropped";
    EXPECT_FALSE(edited()->pendingBirthYear());

    // The year is computed so that the child is five in any year, which decides the channel
    // defaults checked below.
    typeAndReturn(std::to_string(thisYear() - 5));
    auto filter = top<SubprofileChannelFilterViewController>();
    ASSERT_NE(filter, nullptr) << h().describe();
    EXPECT_EQ(filter->wumblyChannelBtn()->status(), "On");
    EXPECT_EQ(filter->bexilChannelBtn()->status(), "Off") << "a five-year-old starts with JEX Wumbly only";

    // Again set before the done button is pressed, since that press sends the creation.
    routeCreated("p-kid", "Ada", R"(,"isChild":true)");
    // Focus starts on the first channel button; two presses down bring it to the done button
    // without changing a channel.
    EXPECT_EQ(h().focusedItem(), filter->wumblyChannelBtn());
    h().press(ui::PressType::downArrow);
    h().press(ui::PressType::downArrow);
    ASSERT_EQ(h().focusedItem(), filter->doneBtn()) << h().describe();
    h().press(ui::PressType::select);
    ASSERT_TRUE(runUntil([&] { return nav->viewControllers().size() == 1; })) << h().describe();
    h().settle();
    EXPECT_EQ(manager->activeSubprofile()->uid(), "p-kid");

    auto sent = sentDataset();
    EXPECT_TRUE(sent["isChild"].asBool());
    EXPECT_EQ(sent["birthYear"].asInt64(), thisYear() - 5);
    // Only the channel that was on is named in the filter; the one that was off leaves no trace.
    EXPECT_EQ(sent["channelFilter"].asString(), "jex4wumbly");
    for (const char* key : {"avatarId", "avatar", "avatarAccessibilityText"}) {
        EXPECT_FALSE(sent.contains(key)) << key << ": the avatar step was skipped";
    }
}

// A refused creation must not leave the viewer inside the flow: the alert comes first, and its Ok
// pops to the picker.
TEST_F(SubprofileStepFlowTest, ACreationFailureShowsTheGenericAlertAndOkReturnsToThePicker) {
    routeAvatars(FakeSession::Answer::json(500, "{}"));
    routeProfiles(FakeSession::Answer::json(409, R"({"meta":{"status_code":409}})"), "POST");
    showPicker();
    startCreation();
    typeAndReturn("Kim");
    // With the avatars failing, the type step is already on top; right and select give the adult
    // answer, which starts the creation.
    h().press(ui::PressType::rightArrow);
    h().press(ui::PressType::select);
    ASSERT_TRUE(runUntil([&] { return h().presentedAlert() != nullptr; }));
    h().settle();
    auto alert = h().presentedAlert();
    EXPECT_EQ(alert->describeLine(), "Alert \"Something went wrong\" \"Please try again later\" [Ok]");
    // The three screens are the picker, the name step and the type step; nothing is popped until
    // the alert is answered.
    EXPECT_EQ(nav->viewControllers().size(), 3u) << "the flow waits for Ok";

    answerAlert("Ok");
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(chainLength(), 0);
    // The failed creation must not have made a profile active either.
    EXPECT_FALSE(manager->activeSubprofile());
}

// Text made of blanks only counts as empty once trimmed, so it is refused although the field isn't
// empty.
TEST_F(SubprofileStepFlowTest, AnInvalidNameRaisesTheAlertAndTheRejectedTextComesBackForCorrecting) {
    routeAvatars(FakeSession::Answer::json(200, testing::kStepAvatars));
    showPicker();
    startCreation();
    typeAndReturn("   ");
    auto alert = h().presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->describeLine(),
              "Alert \"Uh oh!\" \"Please enter a profile name with at least ONE character.\" [Ok]");
    EXPECT_EQ(chainLength(), 1) << "nothing went on";
    // The refused text is kept for the keyboard only; the record's name stays unset.
    EXPECT_FALSE(edited()->pendingName());

    answerAlert("Ok");
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(ui::Keyboard::shared().text(), "   ");
    // Typing appends to the three blanks that came back, so the field holds "   Bo", and trimming
    // leaves "Bo".
    typeAndReturn("Bo");
    EXPECT_EQ(edited()->pendingName(), "Bo");
    EXPECT_NE(top<SubprofileAvatarListViewController>(), nullptr);
}

TEST_F(SubprofileStepFlowTest, GoingBackAndConfirmingAgainBuildsANewStepAndKeepsWhatWasTyped) {
    routeAvatars(FakeSession::Answer::json(500, "{}"));
    showPicker();
    startCreation();
    typeAndReturn("Kim");
    // Step 1 is the name and step 2 the type, as the avatars failed. A weak pointer is used so
    // that the test itself doesn't keep the coordinator alive and hide a leak.
    std::weak_ptr<JEXCoordinator> firstType = step(2);
    ASSERT_FALSE(firstType.expired());

    h().press(ui::PressType::menu);
    EXPECT_TRUE(firstType.expired()) << "the popped step's coordinator is dropped";
    ASSERT_NE(top<SubprofileNameInputViewController>(), nullptr);
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(ui::Keyboard::shared().text(), "Kim") << "the screen comes back with the pending name";

    // Return alone confirms the name that came back; nothing is typed, since typing would append
    // to "Kim".
    ui::Keyboard::shared().pressReturn();
    h().settle();
    ASSERT_NE(top<SubprofileTypeViewController>(), nullptr);
    // Two, not three: the new type step takes the place of the dropped one instead of being added
    // beside it.
    EXPECT_EQ(chainLength(), 2);

    // Menu on the name step's keyboard leaves the flow altogether.
    h().press(ui::PressType::menu);
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    // The first Menu press popped the type step and brought back the name's keyboard; this second
    // one pops the name step, leaving only the picker.
    h().press(ui::PressType::menu);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(chainLength(), 0);
}

// MARK: Edit mode

class SubprofileEditStepTest : public SubprofileStepFlowTest {
protected:
    // A stored child profile with each editable value set: born 2015, the "JEX3" channel only,
    // avatar 21. The edit steps are expected to start from these values while the pending ones are
    // still unset.
    std::shared_ptr<EditedSubprofile> editedChild() {
        return std::make_shared<EditedSubprofile>(testing::profile(
            "p-kid", "Kim", R"(,"isChild":true,"birthYear":2015,"channelFilter":"JEX3","avatarId":21)"));
    }
};

// Runs four edit steps one after another on the same record. Each is routed from the picker, so
// the stack must be back at the picker before the next one starts; the counts at the end confirm
// that.
TEST_F(SubprofileEditStepTest, EachEditStepStoresItsValueAndGoesBackWithoutSaving) {
    showPicker();

    auto record = editedChild();
    routeFromPicker(JEXScreenType::SubprofileNameInput{SubprofileScreenContext::editting(record)});
    auto name = top<SubprofileNameInputViewController>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->subprofileName()->returnKeyType(), ui::ReturnKeyType::done);
    EXPECT_EQ(ui::Keyboard::shared().text(), "Kim") << "editing opens the keyboard with the stored name";
    // The keyboard already holds "Kim", so typing one letter gives "Kimo".
    typeAndReturn("o");
    EXPECT_EQ(record->pendingName(), "Kimo");

    routeFromPicker(JEXScreenType::SubprofileYOBInput{SubprofileScreenContext::editting(record)});
    EXPECT_EQ(ui::Keyboard::shared().text(), "2015");
    // Deleting one character turns "2015" into "201", and the typed 6 makes it "2016".
    ui::Keyboard::shared().deleteBackward();
    typeAndReturn("6");
    EXPECT_EQ(record->pendingBirthYear(), 2016);

    routeFromPicker(JEXScreenType::SubprofileChannelFilter{SubprofileScreenContext::editting(record)});
    auto filter = top<SubprofileChannelFilterViewController>();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->showWeRecommendLabel()->text(), "Edit children\u2019s shows");
    // The stored filter already has the other channel on, so switching this one on gives both. The
    // result is written in lower case with this channel first, though the stored value was "JEX3".
    h().press(ui::PressType::select);  // JEX Wumbly on
    h().press(ui::PressType::downArrow);
    h().press(ui::PressType::downArrow);
    h().press(ui::PressType::select);
    h().settle();
    EXPECT_EQ(record->pendingChannelFilter(), "jex4wumbly,jex3");

    routeFromPicker(JEXScreenType::SubprofileAvatarList{
        SubprofileScreenContext::editting(record),
        json::decode<std::vector<restkit::Image>>(std::string_view(testing::kStepAvatars)).value()});
    auto avatars = top<SubprofileAvatarListViewController>();
    ASSERT_NE(avatars, nullptr);
    // Section 1 holds the children's avatars, and its item 0 is the stored avatar 21. One press to
    // the right reaches item 1, avatar 22.
    EXPECT_EQ(avatars->preferredFocusIndexPath(), (ui::IndexPath{1, 0})) << "focus on the stored avatar";
    h().press(ui::PressType::rightArrow);
    h().press(ui::PressType::select);
    EXPECT_EQ(record->pendingAvatarId(), 22);
    EXPECT_EQ(record->pendingAvatarAccessibilityText(), "Bee");

    EXPECT_EQ(nav->viewControllers().size(), 1u) << "every edit step went back";
    EXPECT_EQ(chainLength(), 0);
    // Edit steps change only the shared record; neither a creation nor an update may have been
    // sent.
    EXPECT_EQ(requestsTo("POST"), 0u);
    EXPECT_EQ(requestsTo("PUT"), 0u);
}

// A refused edit must leave the record alone and keep the step open, with the stored year back in
// the field.
TEST_F(SubprofileEditStepTest, AnEditedYearIsCheckedBeforeItIsStored) {
    showPicker();
    auto record = editedChild();
    routeFromPicker(JEXScreenType::SubprofileYOBInput{SubprofileScreenContext::editting(record)});
    // Two deletions leave "20" of "2015"; the empty typeAndReturn() below then just presses return
    // on it.
    ui::Keyboard::shared().deleteBackward();
    ui::Keyboard::shared().deleteBackward();
    typeAndReturn("");
    ASSERT_NE(h().presentedAlert(), nullptr);
    answerAlert("Ok");
    EXPECT_EQ(ui::Keyboard::shared().text(), "2015") << "the stored year comes back";
    // Still unset: the 2015 on the keyboard comes from the stored profile, not from a pending
    // value.
    EXPECT_FALSE(record->pendingBirthYear());
    // The picker and the year step: a refused entry doesn't go back.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

// MARK: Rules

TEST_F(SubprofileStepFlowTest, YearsAreAcceptedForAgesZeroTo119) {
    // Read once, so that the cases share one reference year. The limits are inclusive: this year
    // (age 0) and 119 years ago pass, 120 years ago and next year don't. "20a6" and " 201" have
    // four characters but aren't all digits, while a leading zero before a valid year is accepted.
    const std::int64_t year = thisYear();
    const struct {
        std::optional<std::string> text;
        bool accepted;
    } cases[] = {
        {std::nullopt, false},
        {"", false},
        {"201", false},
        {"20a6", false},
        {" 201", false},
        {std::to_string(year), true},
        {std::to_string(year - 119), true},
        {std::to_string(year - 120), false},
        {std::to_string(year + 1), false},
        {"0" + std::to_string(year - 3), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(validateYOB(c.text).has_value(), c.accepted) << c.text.value_or("<none>");
    }
    // The value returned is the year itself, not the age.
    EXPECT_EQ(validateYOB(std::to_string(year - 3)), year - 3);
}

// An image counts only if its whole id reads as a number: "007" gives 7, while "7a" and a missing
// id are refused. The text is the alt text, with the accessibility text as the fallback, so "Fox"
// wins over "Fox face".
TEST_F(SubprofileStepFlowTest, AChosenAvatarIsStoredOnlyWithAWholeNumberId) {
    auto makeImage = [](std::optional<std::string> id, std::optional<std::string> alt,
                        std::optional<std::string> accessibility) {
        restkit::Image image;
        image.id = std::move(id);
        image.url = "https://img.example/i/a.png";
        image.altText = std::move(alt);
        image.accessibilityText = std::move(accessibility);
        return image;
    };
    const struct {
        restkit::Image image;
        std::optional<std::int64_t> id;
        std::optional<std::string> text;
    } cases[] = {
        {makeImage("12", "Fox", "Fox face"), 12, "Fox"},
        {makeImage("007", std::nullopt, "Owl"), 7, "Owl"},
        {makeImage("7a", "Bee", std::nullopt), 3, "Before"},
        {makeImage(std::nullopt, "Bee", std::nullopt), 3, "Before"},
    };
    for (const auto& c : cases) {
        auto record = std::make_shared<EditedSubprofile>(std::nullopt);
        // Known values are set first, so that a refused image shows as id 3, "Before" and
        // "before.png" left untouched, with no partial update.
        record->setAvatarId(3);
        record->setAvatarURL("before.png");
        record->setAvatarAccessibilityText("Before");
        auto coordinator = SubprofileAvatarListCoordinator::make(
            JEXScreenType::SubprofileAvatarList{SubprofileScreenContext::editting(record), {}});
        // Called directly, without a navigation controller around the screen, which popBack()
        // allows for.
        coordinator->didSelectAvatar(c.image);
        EXPECT_EQ(record->pendingAvatarId(), c.id) << c.image.id.value_or("<none>");
        EXPECT_EQ(record->pendingAvatarAccessibilityText(), c.text) << c.image.id.value_or("<none>");
        // Id 3 occurs only in the refused cases, so it tells here which address to expect.
        EXPECT_EQ(record->pendingAvatarURL(), c.id == 3 ? "before.png" : "https://img.example/i/a.png");
    }
}

// Tries each of the five factories on each of the five step types: of the 25 results, only those
// where factory and type match may be non-null.
TEST_F(SubprofileStepFlowTest, EachStepCoordinatorIsMadeOnlyForItsOwnCase) {
    const auto context = SubprofileScreenContext::creating(std::make_shared<EditedSubprofile>(std::nullopt));
    const std::vector<JEXScreenType> types = {
        JEXScreenType::SubprofileNameInput{context},     JEXScreenType::SubprofileAvatarList{context, {}},
        JEXScreenType::SubprofileType{context},          JEXScreenType::SubprofileYOBInput{context},
        JEXScreenType::SubprofileChannelFilter{context},
    };
    for (std::size_t i = 0; i < types.size(); ++i) {
        // The order here must be that of `types`, because the check below compares positions.
        const bool made[] = {
            SubprofileNameInputCoordinator::make(types[i]) != nullptr,
            SubprofileAvatarListCoordinator::make(types[i]) != nullptr,
            SubprofileTypeCoordinator::make(types[i]) != nullptr,
            SubprofileYOBInputCoordinator::make(types[i]) != nullptr,
            SubprofileChannelFilterCoordinator::make(types[i]) != nullptr,
        };
        for (std::size_t j = 0; j < types.size(); ++j) EXPECT_EQ(made[j], i == j) << i << " " << j;
        // The table was filled by the fixture's SetUp(); this shows that each step type also has a
        // working row there.
        EXPECT_NE(JEXScreenCoordinatorTable::shared().instantiate(types[i]), nullptr);
    }
    // A type from outside the flow must be refused as well.
    EXPECT_EQ(SubprofileNameInputCoordinator::make(JEXScreenType::Home{}), nullptr);
}

}  // namespace
}  // namespace orvio
