// The channel filter step hosted alone: where its toggles start, what each press changes and reports, when done
// may be pressed, and where focus goes across the divider.
#include <gtest/gtest.h>

#include "foundation/Calendar.h"
#include "tvOS/Screens/Subprofiles/SubprofileScreensTestSupport.h"

namespace orvio {
namespace {

// Pushes the filter screen onto a navigation stack, drives it with remote presses and reads back
// its toggles, its filter string, its analytics posts and what its delegate heard. The tests go
// through show(), which wires the screen to the fixture's delegate and recorder before the push,
// so whatever appearing reports is captured too. statuses() and moduleEvents() flatten the screen
// and the recorder into plain strings, so one comparison covers both toggles or a whole sequence
// of presses. The first two tests check the starting state, the other two the presses and done.
class SubprofileChannelFilterTest : public testing::SubprofileScreenFixture {
protected:
    std::shared_ptr<SubprofileChannelFilterViewController> show(const std::shared_ptr<EditedSubprofile>& record,
                                                                bool editMode) {
        auto screen = ui::make<SubprofileChannelFilterViewController>(record, editMode, recorder.emitter());
        // The screen keeps its delegate weakly, so the fixture's own delegate pointer is what
        // keeps it alive during the test.
        screen->setDelegate(std::static_pointer_cast<SubprofileChannelFilterViewControllerDelegate>(delegate));
        push(screen);
        return screen;
    }
    static std::string statuses(const SubprofileChannelFilterViewController& screen) {
        return "Wumbly " + screen.wumblyChannelBtn()->status().value_or("?") + ", Bexil " +
               screen.bexilChannelBtn()->status().value_or("?");
    }
    /// The interacted element's address and action of each module event recorded.
    std::vector<std::string> moduleEvents() const {
        std::vector<std::string> events;
        for (const auto& p : recorder.posted) {
            if (p.event != "Module.Interact") continue;
            // A missing key turns into "?" instead of dropping the event, so an incomplete post
            // still shows up in the comparison.
            events.push_back(analytics::readers::text(p.context, "ModuleElementActionNameKey").value_or("?") + " " +
                             analytics::readers::text(p.context, "UserEventValue").value_or("?"));
        }
        return events;
    }
};

TEST_F(SubprofileChannelFilterTest, TogglesStartFromTheChildsAgeWhenCreatingAndTheStoredFilterWhenEditing) {
    // Birth years are counted back from the current year so the ages hold whenever the test runs:
    // with a clock in 2024 the first two rows use 2018 and 2017, one on each side of
    // kYoungestBexilAge (7).
    const std::int64_t year = foundation::Calendar::current().year(dispatch::now());
    // The `done` column shows that the filter is rebuilt from the screen's own ids and not echoed:
    // "JEX3" comes back as "jex3", and "jex3,jex4wumbly" comes back with Wumbly first.
    const struct {
        const char* name;
        std::optional<std::int64_t> birthYear;
        std::optional<std::string> storedFilter;
        bool editMode;
        std::string expected;
        std::string done;
    } cases[] = {
        {"age 6", year - 6, std::nullopt, false, "Wumbly On, Bexil Off", "jex4wumbly"},
        {"age 7", year - 7, std::nullopt, false, "Wumbly On, Bexil On", "jex4wumbly,jex3"},
        {"no age", std::nullopt, std::nullopt, false, "Wumbly On, Bexil On", "jex4wumbly,jex3"},
        {"Bexil in capitals", std::nullopt, "JEX3", true, "Wumbly Off, Bexil On", "jex3"},
        {"both", std::nullopt, "jex3,jex4wumbly", true, "Wumbly On, Bexil On", "jex4wumbly,jex3"},
        {"no filter", std::nullopt, std::nullopt, true, "Wumbly On, Bexil On", "jex4wumbly,jex3"},
    };
    for (const auto& c : cases) {
        std::string extra;
        // The fragment starts with a comma because it continues the profile's other JSON fields.
        // Without a stored filter it stays empty, so the record has no channelFilter field at all.
        if (c.storedFilter) extra = R"(,"isChild":true,"channelFilter":")" + *c.storedFilter + "\"";
        auto record = std::make_shared<EditedSubprofile>(testing::profile("p-1", "Kim", extra));
        // The year has to be on the record before show(), since the toggles take their start from
        // it.
        if (c.birthYear) record->setPendingBirthYear(*c.birthYear);
        auto screen = show(record, c.editMode);
        EXPECT_EQ(statuses(*screen), c.expected) << c.name;
        EXPECT_TRUE(screen->doneBtn()->isEnabled()) << c.name;
        EXPECT_EQ(screen->filterString(), c.done) << c.name;
        // Pops and settles so that the next case starts from the same stack as this one did.
        nav->popViewController(false);
        h().settle();
    }
}

TEST_F(SubprofileChannelFilterTest, AStoredFilterNamingNeitherChannelStartsWithDoneDisabled) {
    auto record = std::make_shared<EditedSubprofile>(testing::profile("p-1", "Kim", R"(,"channelFilter":"")"));
    auto screen = show(record, true);
    // A filter that is present but names neither id turns both toggles off, unlike an absent
    // filter, which the table above expects to start with both on.
    EXPECT_EQ(statuses(*screen), "Wumbly Off, Bexil Off");
    EXPECT_FALSE(screen->doneBtn()->isEnabled()) << "no channel on: done cannot be pressed";
    EXPECT_EQ(screen->showWeRecommendLabel()->text(), "Edit children\u2019s shows");
    EXPECT_EQ(screenViews(), std::vector<std::string>{"edit-channel-selection-sub-profile"});
}

TEST_F(SubprofileChannelFilterTest, EachPressSwitchesOneChannelReportsItAndKeepsDoneToAChannelOn) {
    auto screen = show(newRecord(), false);
    EXPECT_EQ(screen->showWeRecommendLabel()->text(), "Shows we recommend");
    EXPECT_EQ(screenViews(), std::vector<std::string>{"recommend-channel-sub-profile"});
    EXPECT_EQ(posts(ui::AccessibilityNotification::screenChanged), std::vector<std::string>{"Shows we recommend"});
    // The presses below are relative to this starting focus, so the test stops here if it is
    // elsewhere.
    ASSERT_EQ(h().focusedItem(), screen->wumblyChannelBtn());

    h().press(ui::PressType::select);  // Wumbly off
    EXPECT_EQ(screen->filterString(), "jex3");
    EXPECT_EQ(screen->wumblyChannelBtn()->accessibilityLabel(), "JEX Wumbly Content is OFF");
    // Takes the newest log entry, so the layout change must be the last notification the press
    // posts.
    const auto layout = ui::testing::accessibilityLog().back();
    EXPECT_EQ(layout.kind, ui::AccessibilityNotification::layoutChanged);
    EXPECT_EQ(layout.element(), screen->wumblyChannelBtn()) << "the screen reader moves to the toggle";

    h().press(ui::PressType::downArrow);
    h().press(ui::PressType::select);  // Bexil off: nothing on
    EXPECT_EQ(screen->filterString(), "");
    EXPECT_FALSE(screen->doneBtn()->isEnabled());
    // Focus stays on the Bexil toggle while nothing is on, so the same button brings done back.
    h().press(ui::PressType::select);  // Bexil on
    EXPECT_TRUE(screen->doneBtn()->isEnabled());
    h().press(ui::PressType::upArrow);
    h().press(ui::PressType::select);  // Wumbly on again: Wumbly first whatever the order
    EXPECT_EQ(screen->filterString(), "jex4wumbly,jex3");
    EXPECT_EQ(statuses(*screen), "Wumbly On, Bexil On");

    // The list follows the order of the presses, not the order of the filter, and the verb names
    // the state reached: switching off gives "remove", switching on gives "add".
    EXPECT_EQ(moduleEvents(), (std::vector<std::string>{
                                  "remove orvio://channel/jex4wumbly",
                                  "remove orvio://channel/jex3",
                                  "add orvio://channel/jex3",
                                  "add orvio://channel/jex4wumbly",
                              }));
    // Toggling stays inside the screen; the delegate gets the filter when done is pressed.
    EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(SubprofileChannelFilterTest, DoneReportsTheFilterAndBusiesTheScreenOnTheNextTurn) {
    auto screen = show(newRecord(), false);
    h().press(ui::PressType::downArrow);
    ASSERT_EQ(h().focusedItem(), screen->bexilChannelBtn());
    h().press(ui::PressType::downArrow);
    ASSERT_EQ(h().focusedItem(), screen->doneBtn()) << "across the divider to done";
    h().press(ui::PressType::upArrow);
    EXPECT_EQ(h().focusedItem(), screen->bexilChannelBtn()) << "from done across the divider to JEX Bexil";
    h().press(ui::PressType::downArrow);

    // Fires the button's action directly, so the delegate call can be checked before a queued turn
    // has run. runTurn() then lets the deferred busy state disable done and start the spinner.
    screen->doneBtn()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"filter jex4wumbly,jex3"});
    EXPECT_TRUE(screen->doneBtn()->isEnabled()) << "the busy state follows in a later turn";
    h().runTurn();
    EXPECT_FALSE(screen->doneBtn()->isEnabled());
    EXPECT_TRUE(screen->spinner()->isAnimating());
}

}  // namespace
}  // namespace orvio
