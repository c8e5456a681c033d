// Actions and menus: paths through inline menus, single selection, disabled and hidden elements, and a menu view
// driven with the remote.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "ui/toolkit/Application.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/UiTestSupport.h"

namespace ui {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class MenuTest : public test::UiTest {
protected:
    Action::Handler record() {
        return [this](Action& a) { ran.push_back(a.title()); };
    }
    /// Audio (inline, single selection: English on) and Subtitles (a submenu: Off, French disabled, Hidden hidden).
    Menu::Children sample() {
        english = Action::make("English", std::nullopt, record());
        english->setState(MenuElementState::on);
        described = Action::make("English AD", std::nullopt, record());
        auto audio = Menu::make("Audio", std::nullopt, std::string("audio"),
                                MenuOptions::displayInline | MenuOptions::singleSelection, {english, described});
        auto off = Action::make("Off", std::nullopt, record());
        auto french = Action::make("French", std::nullopt, record());
        french->setAttributes(MenuElementAttributes::disabled);
        auto hidden = Action::make("Hidden", std::nullopt, record());
        hidden->setAttributes(MenuElementAttributes::hidden);
        auto subtitles = Menu::make("Subtitles", std::nullopt, std::nullopt, 0, {off, french, hidden});
        return {audio, subtitles};
    }

    std::vector<std::string> ran;
    std::shared_ptr<Action> english;
    std::shared_ptr<Action> described;
};

TEST_F(MenuTest, PathsSeeThroughInlineMenusAndRefuseWhatCannotBeChosen) {
    auto items = sample();
    struct Case {
        std::vector<std::string> path;
        bool chosen;
    };
    const std::vector<Case> cases = {
        {{"English AD"}, true},         // inside the inline menu, found from the top
        {{"Audio", "English"}, false},  // an inline menu is no step of its own
        {{"Subtitles", "Off"}, true},
        {{"Subtitles", "French"}, false},  // disabled
        {{"Subtitles", "Hidden"}, false},  // hidden
        {{"Subtitles"}, false},            // a menu, not an action
        {{"Off"}, false},                  // not at the top
        {{}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.path));
        EXPECT_EQ(chooseMenuAction(items, c.path), c.chosen);
    }
    EXPECT_THAT(ran, ElementsAre("English AD", "Off"));
    auto found = findMenuElement(items, {"English"});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->element, english);
    EXPECT_EQ(found->container->identifier(), "audio");
}

TEST_F(MenuTest, SingleSelectionTurnsTheChosenActionOnAndItsSiblingsOff) {
    auto items = sample();
    std::vector<MenuElementState> seenInHandler;
    auto audio = std::static_pointer_cast<Menu>(items[0]);
    described = Action::make("English AD", std::nullopt, [&](Action& a) { seenInHandler.push_back(a.state()); });
    items[0] = audio->replacingChildren({english, described});
    EXPECT_EQ(std::static_pointer_cast<Menu>(items[0])->options(),
              MenuOptions::displayInline | MenuOptions::singleSelection);
    ASSERT_TRUE(chooseMenuAction(items, {"English AD"}));
    EXPECT_THAT(seenInHandler, ElementsAre(MenuElementState::on));  // the state is set before the handler runs
    EXPECT_EQ(english->state(), MenuElementState::off);
    // Outside a single-selection menu the state is the app's to keep.
    ASSERT_TRUE(chooseMenuAction(items, {"Subtitles", "Off"}));
    auto off = findMenuElement(items, {"Subtitles", "Off"});
    EXPECT_EQ(std::static_pointer_cast<Action>(off->element)->state(), MenuElementState::off);
    // perform runs the handler directly, never a disabled one.
    auto disabled = Action::make("Gone", std::nullopt, record());
    disabled->setAttributes(MenuElementAttributes::disabled);
    EXPECT_FALSE(perform(*disabled));
    EXPECT_TRUE(perform(*english));
    EXPECT_THAT(ran, ElementsAre("Off", "English"));
}

TEST_F(MenuTest, AMenuViewIsChosenWithTheRemote) {
    std::vector<std::vector<std::string>> chosen;
    auto items = sample();
    auto root = make<ViewController>();
    h().setRoot(root);
    auto menuView = make<MenuView>(items, [&](const std::vector<std::string>& path) {
        chosen.push_back(path);
        chooseMenuAction(items, path);
    });
    menuView->setFrame({{100, 100}, {MenuView::kWidth, menuView->frame().height()}});
    root->view()->addSubview(menuView);
    h().focus(menuView->rows().front(), true);
    h().settle();
    EXPECT_EQ(h().describe(),
              "Window\n"
              "  @ViewController\n"
              "  View\n"
              "    MenuView\n"
              "      Label \"Audio\"\n"
              "      * MenuItem \"English\" [selected]\n"
              "      MenuItem \"English AD\"\n"
              "      MenuItem \"Subtitles\" [menu]\n");
    h().press(PressType::downArrow);
    h().press(PressType::select);
    EXPECT_EQ(english->state(), MenuElementState::off);
    EXPECT_EQ(described->state(), MenuElementState::on);

    // Into the submenu and back out with menu; the disabled row shows and cannot be focused.
    h().press(PressType::downArrow);
    h().press(PressType::select);
    EXPECT_THAT(menuView->openedPath(), ElementsAre("Subtitles"));
    EXPECT_THAT(h().describe(), HasSubstr("      * MenuItem \"Off\"\n      MenuItem \"French\" [disabled]\n"));
    h().press(PressType::downArrow);
    h().press(PressType::select);
    EXPECT_THAT(chosen, ElementsAre(ElementsAre("English AD"), ElementsAre("Subtitles", "Off")));
    const int background = Application::shared().backgroundRequests();
    h().press(PressType::menu);
    EXPECT_TRUE(menuView->openedPath().empty());
    EXPECT_EQ(Application::shared().backgroundRequests(), background);  // menu went back, no further
    EXPECT_EQ(menuView->rows().size(), 3u);
}

}  // namespace
}  // namespace ui
