// Text fields and the keyboard: the delegate's questions in UTF-16 ranges over multi-unit graphemes, the order of
// editing events, queued selection callbacks (a trimming delegate converges), menu and return on the keyboard;
// text views' content size; the search controller's updater and the search container's layout.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/Text.h"
#include "testing/MainLoopTest.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/Harness.h"
#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/NavigationController.h"
#include "ui/toolkit/SearchController.h"
#include "ui/toolkit/TestSeams.h"
#include "ui/toolkit/TextField.h"
#include "ui/toolkit/TextView.h"

namespace ui {
namespace {

// One grapheme made of two regional indicators. Each lies above U+FFFF and takes a surrogate pair,
// so 2 + 2 = 4 units, and a range that counted code points or UTF-8 bytes would not match the
// expected logs.
const std::string kFlag = "\U0001F1EC\U0001F1E7";                          // 4 UTF-16 units
// Three emoji of 2 units each plus two zero-width joiners of 1 unit each: 6 + 2 = 8. It is still
// one grapheme, so one delete must remove all of it.
const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // 8 UTF-16 units

// Formats a range as location+length, so a caret after four units reads "4+0" in the expected
// logs.
std::string rangeText(TextRange r) {
    return std::to_string(r.location) + "+" + std::to_string(r.length);
}

// Writes every delegate call and control event to one log.
class RecordingFieldDelegate : public TextFieldDelegate {
public:
    std::vector<std::string> log;
    // Answers shouldChangeCharacters; while it is unset every change is accepted. The question is
    // logged before this runs, so refused changes appear in the log too.
    std::function<bool(TextRange, const std::string&)> allow;
    // Lets a test change the field from inside the selection callback, which is where nested
    // delivery could occur.
    std::function<void(TextField&)> onSelectionChange;
    int depth = 0;
    // The deepest nesting of selection callbacks seen. It stays at 1 when deliveries are queued
    // and would reach 2 if one arrived while onSelectionChange was still running.
    int maxDepth = 0;

    // The comma operator logs first and then yields true as the answer.
    bool textFieldShouldBeginEditing(TextField&) override { return note("shouldBegin"), true; }
    void textFieldDidBeginEditing(TextField&) override { note("didBegin"); }
    bool textFieldShouldEndEditing(TextField&) override { return note("shouldEnd"), true; }
    void textFieldDidEndEditing(TextField&) override { note("didEnd"); }
    bool shouldChangeCharacters(TextField&, TextRange range, const std::string& replacement) override {
        note("shouldChange " + rangeText(range) + " \"" + replacement + "\"");
        return allow ? allow(range, replacement) : true;
    }
    void textFieldDidChangeSelection(TextField& field) override {
        // Logs the text as it stands at delivery, not when the change was queued, so the log also
        // shows which state of the field each callback observed.
        note("didChangeSelection \"" + field.text() + "\"");
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (onSelectionChange) onSelectionChange(field);
        --depth;
    }
    bool textFieldShouldReturn(TextField&) override { return note("shouldReturn"), true; }

    void note(std::string line) { log.push_back(std::move(line)); }
};

// Hosts one text field. The field is created with the controller, so a test can hold it before the
// view loads; it joins the view only in viewDidLoad. A null accessory means the controller offers
// no accessory view.
class InputController : public ViewController {
public:
    std::shared_ptr<TextField> field = make<TextField>(Rect{{100, 100}, {600, 80}});
    std::shared_ptr<View> accessory;
    void viewDidLoad() override { view()->addSubview(field); }
    std::shared_ptr<View> inputAccessoryView() const override { return accessory; }
};

// Puts an editable field on screen and merges its delegate calls and control events into one log,
// so tests can check the order between the two channels. The fixture holds the strong reference to
// the delegate, which the field itself keeps only weakly.
class TextInputTest : public testing_support::MainLoopTest {
protected:
    // The base fixture is set up before the harness, and the harness gets its root before the
    // field is used, because a field must be in a window to open the keyboard.
    void SetUp() override {
        MainLoopTest::SetUp();
        harness = std::make_unique<testing::Harness>();
        controller = make<InputController>();
        harness->setRoot(controller);
        field = controller->field;
        delegate = std::make_shared<RecordingFieldDelegate>();
        field->setDelegate(delegate);
        for (auto [event, name] : std::vector<std::pair<std::uint64_t, std::string>>{
                 {ControlEvent::editingDidBegin, "editingDidBegin"},
                 {ControlEvent::editingChanged, "editingChanged"},
                 {ControlEvent::editingDidEnd, "editingDidEnd"},
                 {ControlEvent::primaryActionTriggered, "primaryAction"}}) {
            // The init-capture copies the name out of the structured binding, which a C++17 lambda
            // cannot capture directly. The delegate is looked up through the fixture when the
            // event fires, so events land in the same log as the delegate calls.
            field->addAction(event, "log " + name, [this, name = name](Control&) { delegate->note(name); });
        }
    }
    // Releases in the reverse order of SetUp: the references to the views first, then the harness
    // that shows them, and the base fixture last.
    void TearDown() override {
        field.reset();
        controller.reset();
        harness.reset();
        MainLoopTest::TearDown();
    }

    std::unique_ptr<testing::Harness> harness;
    std::shared_ptr<InputController> controller;
    std::shared_ptr<TextField> field;
    std::shared_ptr<RecordingFieldDelegate> delegate;
};

TEST_F(TextInputTest, TheDelegateIsAskedInUtf16RangesPerGraphemeOncePerPasteAndForTheLastGrapheme) {
    ASSERT_TRUE(field->becomeFirstResponder());
    // Opening the keyboard has already logged the begin events; clearing leaves only the edits to
    // compare.
    delegate->log.clear();
    auto keyboard = testing::keyboard();

    // Three graphemes give three questions at carets 0, 4 and 5, since the flag adds 4 units and
    // the letter 1. The family then brings the text to 13 units, which is where the paste is
    // asked.
    ASSERT_TRUE(keyboard.type(kFlag + "a" + kFamily));
    EXPECT_TRUE(keyboard.paste("xy"));
    // The text is 15 units long here, so the three deletions ask for 14+1, 13+1 and then 5+8, the
    // whole family in one step.
    EXPECT_TRUE(keyboard.deleteBackward());
    EXPECT_TRUE(keyboard.deleteBackward());
    EXPECT_TRUE(keyboard.deleteBackward());
    EXPECT_TRUE(keyboard.replace(TextRange{0, 4}, "b"));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{
                                 "shouldChange 0+0 \"" + kFlag + "\"",
                                 "didChangeSelection \"" + kFlag + "\"",
                                 "editingChanged",
                                 "shouldChange 4+0 \"a\"",
                                 "didChangeSelection \"" + kFlag + "a\"",
                                 "editingChanged",
                                 "shouldChange 5+0 \"" + kFamily + "\"",
                                 "didChangeSelection \"" + kFlag + "a" + kFamily + "\"",
                                 "editingChanged",
                                 "shouldChange 13+0 \"xy\"",
                                 "didChangeSelection \"" + kFlag + "a" + kFamily + "xy\"",
                                 "editingChanged",
                                 "shouldChange 14+1 \"\"",
                                 "didChangeSelection \"" + kFlag + "a" + kFamily + "x\"",
                                 "editingChanged",
                                 "shouldChange 13+1 \"\"",
                                 "didChangeSelection \"" + kFlag + "a" + kFamily + "\"",
                                 "editingChanged",
                                 "shouldChange 5+8 \"\"",
                                 "didChangeSelection \"" + kFlag + "a\"",
                                 "editingChanged",
                                 "shouldChange 0+4 \"b\"",
                                 "didChangeSelection \"ba\"",
                                 "editingChanged",
                             }));
    EXPECT_EQ(field->text(), "ba");
    // The caret follows the replacement and not the end of the text: "b" went in at 0 and is 1
    // unit long, so the caret is at 1 while the text has 2 units.
    EXPECT_EQ(field->selectedRange(), (TextRange{1, 0}));
}

TEST_F(TextInputTest, RefusedChangesLeaveTheTextAndSendNothing) {
    ASSERT_TRUE(field->becomeFirstResponder());
    // Refuses replacements that start with a digit. Deletions arrive as an empty string and are
    // let through first. The cast matters because std::isdigit is undefined for negative char
    // values, which UTF-8 bytes can be.
    delegate->allow = [](TextRange, const std::string& s) {
        return s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]));
    };
    auto keyboard = testing::keyboard();
    // Each grapheme is judged alone, so a refusal of "1" does not stop "b" from being typed after
    // it.
    keyboard.type("a1b2");
    EXPECT_EQ(field->text(), "ab");
    delegate->allow = [](TextRange, const std::string&) { return false; };
    delegate->log.clear();
    EXPECT_FALSE(keyboard.paste("zz"));
    EXPECT_FALSE(keyboard.deleteBackward());
    EXPECT_FALSE(keyboard.replace(TextRange{0, 9}, "q")) << "beyond the text: refused without asking";
    EXPECT_FALSE(keyboard.replace(TextRange{1, 0}, "q"));
    EXPECT_EQ(field->text(), "ab");
    // Four attempts leave only three questions, because the 0+9 range exceeds the 2-unit text. No
    // didChangeSelection or editingChanged follows a refusal.
    EXPECT_EQ(delegate->log,
              (std::vector<std::string>{"shouldChange 2+0 \"zz\"", "shouldChange 1+1 \"\"", "shouldChange 1+0 \"q\""}));

    delegate->log.clear();
    // The delegate still refuses everything at this point, so the new text proves that it was not
    // consulted. The change is announced like any other.
    keyboard.insertWithoutAsking("!");
    EXPECT_EQ(field->text(), "ab!") << "dictation does not ask";
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"didChangeSelection \"ab!\"", "editingChanged"}));
}

TEST_F(TextInputTest, EditingEventsReturnAndMenu) {
    EXPECT_FALSE(testing::keyboard().isVisible());
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(testing::keyboard().isVisible());
    testing::keyboard().type("ok");
    EXPECT_TRUE(testing::keyboard().pressReturn());
    EXPECT_TRUE(testing::keyboard().isVisible()) << "the keyboard stays after return";
    delegate->log.clear();

    EXPECT_TRUE(field->resignFirstResponder());
    // The control event comes between the delegate's two calls. The comparison directly after the
    // call shows that nothing was left for a later turn of the main loop.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"shouldEnd", "editingDidEnd", "didEnd"}))
        << "editing-did-end arrives inside resignFirstResponder";
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(testing::keyboard().isVisible());
    // With no field editing, typing reports failure instead of reaching the field that was edited
    // last.
    EXPECT_FALSE(testing::keyboard().type("x"));

    delegate->log.clear();
    ASSERT_TRUE(field->becomeFirstResponder());
    // The press goes through the harness as a remote press, not as a direct call to the field, and
    // must produce the same end sequence as resignFirstResponder.
    harness->press(PressType::menu);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"shouldBegin", "editingDidBegin", "didBegin", "shouldEnd",
                                                       "editingDidEnd", "didEnd"}))
        << "menu ends editing without the primary action";
    EXPECT_FALSE(testing::keyboard().isVisible());
}

TEST_F(TextInputTest, TheReturnKeySendsThePrimaryActionAndEditingGoesOn) {
    // Both types are set before editing begins, and the keyboard must report the values of the
    // field it opened for.
    field->setReturnKeyType(ReturnKeyType::search);
    field->setKeyboardType(KeyboardType::emailAddress);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(testing::keyboard().keyboardType(), KeyboardType::emailAddress);
    EXPECT_EQ(testing::keyboard().returnKeyType(), ReturnKeyType::search);
    delegate->log.clear();
    testing::keyboard().pressReturn();
    // An exact comparison: the delegate is asked before the primary action is sent, and no end
    // events appear because editing continues.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"shouldReturn", "primaryAction"}));
    EXPECT_TRUE(field->isEditing());
}

// Menu has two meanings here, closing the keyboard and popping the navigation stack. One press may
// do only one of them, so leaving the pushed screen takes two presses.
TEST_F(TextInputTest, AMenuPressWithTheKeyboardUpGoesNoFurther) {
    auto nav = make<NavigationController>(make<ViewController>());
    auto second = make<InputController>();
    harness->setRoot(nav);
    nav->pushViewController(second, false);
    // The push is not animated, but the harness still has to settle before the new field is used.
    harness->settle();
    ASSERT_TRUE(second->field->becomeFirstResponder());
    harness->press(PressType::menu);
    EXPECT_FALSE(second->field->isEditing());
    EXPECT_EQ(nav->viewControllers().size(), 2u) << "the press was consumed by the keyboard";
    harness->press(PressType::menu);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(TextInputTest, ATrimmingDelegateConvergesBecauseSelectionCallbacksAreQueued) {
    // Cuts to three graphemes, not bytes or units, so a flag is never split. Setting the text only
    // when it differs is what ends the cycle: the second callback finds "abc" already short
    // enough.
    delegate->onSelectionChange = [](TextField& f) {
        const std::string trimmed = foundation::text::prefixGraphemes(f.text(), 3);
        if (trimmed != f.text()) f.setText(trimmed);
    };
    ASSERT_TRUE(field->becomeFirstResponder());
    delegate->log.clear();
    testing::keyboard().paste("abc" + kFlag + "de");
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(delegate->maxDepth, 1) << "never delivered inside another delivery";
    // The paste queues one callback and the trim inside it queues another, delivered once the
    // first has returned. Both come before the single editingChanged, so listeners of that event
    // see only the trimmed text.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"shouldChange 0+0 \"abc" + kFlag + "de\"",
                                                       "didChangeSelection \"abc" + kFlag + "de\"",
                                                       "didChangeSelection \"abc\"", "editingChanged"}));
    delegate->log.clear();
    // The field is full, yet the delegate accepts the key: the text becomes "abcz" for a moment
    // and the callback trims it back.
    testing::keyboard().type("z");
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(TextInputTest, CodeSettingTheTextWhileEditingTellsTheDelegateOnly) {
    field->setText("before");
    EXPECT_TRUE(delegate->log.empty()) << "not editing: nothing";
    ASSERT_TRUE(field->becomeFirstResponder());
    delegate->log.clear();
    field->setText("after");
    // Setting an equal text is no change, so the log holds one entry for the two calls.
    field->setText("after");
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"didChangeSelection \"after\""}));
    // The caret goes to the end of the new text, 5 units for "after".
    EXPECT_EQ(field->selectedRange(), (TextRange{5, 0}));
}

TEST_F(TextInputTest, AZeroSizeFieldOpensTheKeyboardButADetachedOneCannot) {
    // Made without a frame, so its size is zero; being in the window is what counts.
    auto hidden = make<TextField>();
    controller->view()->addSubview(hidden);
    EXPECT_TRUE(hidden->becomeFirstResponder());
    EXPECT_EQ(testing::keyboard().field(), hidden);

    // There is one shared keyboard, so at most one field edits at a time. The new field takes it
    // over without the test resigning the old one.
    ASSERT_TRUE(field->becomeFirstResponder()) << "another field takes over; the first stops editing";
    EXPECT_FALSE(hidden->isEditing());
    // Removed while editing: the field has to give up the keyboard itself, or the keyboard would
    // stay up for a field that is no longer on screen.
    field->removeFromSuperview();
    EXPECT_FALSE(testing::keyboard().isVisible()) << "a field leaving the window stops editing";

    auto detached = make<TextField>(Rect{{0, 0}, {100, 50}});
    EXPECT_FALSE(detached->becomeFirstResponder());
}

TEST_F(TextInputTest, TheKeyboardShowsTheControllersAccessoryViewAndDescribesItsText) {
    // Set before editing begins, so the controller can already supply it when the keyboard opens.
    controller->accessory = make<View>();
    ASSERT_TRUE(field->becomeFirstResponder());
    testing::keyboard().type("Harbour");
    EXPECT_EQ(testing::keyboard().inputAccessoryView(), controller->accessory);
    const std::string description = harness->describe();
    // The typed text must show up twice in the description, under the keyboard and under the
    // field.
    EXPECT_NE(description.find("Keyboard \"Harbour\""), std::string::npos) << description;
    EXPECT_NE(description.find("TextField \"Harbour\""), std::string::npos) << description;
}

TEST_F(TextInputTest, SelectOnAFocusedFieldOpensTheKeyboard) {
    ASSERT_TRUE(harness->focus(field));
    harness->press(PressType::select);
    EXPECT_TRUE(field->isEditing());
    // The log was not cleared after focusing, so this exact match also shows that focus alone
    // sends nothing.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"shouldBegin", "editingDidBegin", "didBegin"}))
        << "no primary action";
}

TEST_F(TextInputTest, TheKeysFollowTheKeyboardTypeAndTheReturnKeyType) {
    using Titles = std::vector<std::string>;
    // Takes the first list by value, so the digits and letters can be reused from case to case.
    auto join = [](Titles a, const Titles& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Titles digits{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    Titles letters;
    for (char c = 'a'; c <= 'z'; ++c) letters.emplace_back(1, c);
    struct Case {
        KeyboardType type;
        ReturnKeyType returnKey;
        Titles titles;
    };
    // Number pads have the digits, Delete and the return key; the decimal pad puts "." before
    // Delete; the other types start with the letters and add Space. The return key is last and
    // titled by its type, with standard shown as "Done".
    const Case cases[] = {
        {KeyboardType::numberPad, ReturnKeyType::done, join(digits, {"Delete", "Done"})},
        {KeyboardType::asciiCapableNumberPad, ReturnKeyType::next, join(digits, {"Delete", "Next"})},
        {KeyboardType::decimalPad, ReturnKeyType::standard, join(digits, {".", "Delete", "Done"})},
        {KeyboardType::standard, ReturnKeyType::search, join(join(letters, digits), {"Space", "Delete", "Search"})},
        {KeyboardType::emailAddress, ReturnKeyType::go, join(join(letters, digits), {"Space", "Delete", "Go"})},
    };
    EXPECT_TRUE(Keyboard::shared().keys().empty()) << "no keys while the keyboard is down";
    for (const auto& c : cases) {
        field->setKeyboardType(c.type);
        field->setReturnKeyType(c.returnKey);
        ASSERT_TRUE(field->becomeFirstResponder());
        Titles titles;
        for (const auto& key : Keyboard::shared().keys()) titles.push_back(key.title);
        EXPECT_EQ(titles, c.titles);
        // Closing the keyboard makes the next case open it afresh with its own types.
        ASSERT_TRUE(field->resignFirstResponder());
    }
}

TEST_F(TextInputTest, TheRemoteMovesOverTheKeysAndSelectPressesTheFocusedOne) {
    auto other = make<Button>();
    // Placed below the field, so the down arrow has somewhere to move focus to.
    other->setFrame(Rect{{100, 400}, {300, 100}});
    other->setTitle("Elsewhere");
    controller->view()->addSubview(other);
    field->setKeyboardType(KeyboardType::numberPad);
    ASSERT_TRUE(harness->focus(field));
    harness->press(PressType::select);  // opens the keyboard
    ASSERT_TRUE(field->isEditing());
    Keyboard& keyboard = Keyboard::shared();
    // Reads the keys and the index anew on each call. The at() call throws if the index is out of
    // range, so a bad index fails the test instead of reading past the list.
    auto focusedTitle = [&] { return keyboard.keys().at(keyboard.focusedKeyIndex()).title; };
    ASSERT_TRUE(keyboard.keysHaveFocus());
    EXPECT_EQ(focusedTitle(), "1") << "focus starts on the first key";
    delegate->log.clear();

    // The number pad has twelve keys: 1 to 9, 0, Delete, Done. One step right from index 0 is "2";
    // later, four steps left from index 1 must stop at 0 and not wrap round.
    harness->press(PressType::rightArrow);
    harness->press(PressType::select);
    EXPECT_EQ(field->text(), "2");
    for (int i = 0; i < 4; ++i) harness->press(PressType::leftArrow);
    EXPECT_EQ(focusedTitle(), "1") << "left stops at the first key";
    harness->press(PressType::select);
    EXPECT_EQ(field->text(), "21");
    EXPECT_EQ(harness->focusedItem(), field) << "left and right stay on the keys";
    // Twenty steps exceed the twelve keys, so focus must stop at index 11, "Done". One step left
    // of it is Delete, which turns "21" into "2".
    for (int i = 0; i < 20; ++i) harness->press(PressType::rightArrow);
    EXPECT_EQ(focusedTitle(), "Done") << "right stops at the last key";
    harness->press(PressType::leftArrow);
    harness->press(PressType::select);
    EXPECT_EQ(field->text(), "2") << "delete";
    harness->press(PressType::rightArrow);
    harness->press(PressType::select);
    EXPECT_EQ(std::count(delegate->log.begin(), delegate->log.end(), "primaryAction"), 1) << "the return key";
    EXPECT_TRUE(field->isEditing());

    // With focus off the field, the keys have none, and the presses move focus as usual.
    harness->press(PressType::downArrow);
    ASSERT_EQ(harness->focusedItem(), other);
    EXPECT_FALSE(keyboard.keysHaveFocus());
    const std::string before = field->text();
    // The field is still editing and the keyboard still up, so only the lack of focus keeps this
    // press from typing.
    harness->press(PressType::select);
    EXPECT_EQ(field->text(), before) << "select goes to the focused button, not the keys";

    // Another field starts again at the first key.
    ASSERT_TRUE(field->resignFirstResponder());
    auto second = make<TextField>(Rect{{800, 100}, {600, 80}});
    second->setKeyboardType(KeyboardType::numberPad);
    controller->view()->addSubview(second);
    ASSERT_TRUE(harness->focus(second));
    ASSERT_TRUE(second->becomeFirstResponder());
    // The first session ended with "Done" focused, so "1" here means the position was reset and
    // not carried over.
    EXPECT_EQ(focusedTitle(), "1");
}

// Each row changes what feeds the size: the available width is the view's width less left and
// right insets and twice the padding. The frame's height of 300 never shows in a result.
TEST(TextViewTest, ContentSizeComesFromTheTextModel) {
    struct Case {
        const char* name;
        std::string text;
        double width;
        std::size_t maxLines;
        EdgeInsets inset;
        double padding;
        Size expected;
    };
    // Font 20: 10 points per grapheme, 24 per line.
    const std::vector<Case> cases = {
        {"one line with the default insets and padding", "abc", 200, 0, {8, 0, 8, 0}, 5, {200, 40}},
        {"wraps at width less insets and padding", "aaa bbb", 70, 0, {8, 0, 8, 0}, 5, {70, 64}},
        {"left and right insets narrow the text", "aaa bbb", 80, 0, {0, 10, 0, 10}, 0, {80, 48}},
        {"maximum lines", "aa bb cc dd", 40, 2, {0, 0, 0, 0}, 0, {40, 48}},
        {"empty text keeps the insets", "", 100, 0, {8, 0, 8, 0}, 5, {100, 16}},
    };
    for (const auto& c : cases) {
        auto view = make<TextView>(Rect{{0, 0}, {c.width, 300}});
        view->setFont(Font::system(20));
        view->setText(c.text);
        view->setTextContainerInset(c.inset);
        view->setLineFragmentPadding(c.padding);
        view->setMaximumNumberOfLines(c.maxLines);
        EXPECT_EQ(view->contentSize(), c.expected)
            << c.name << ": " << view->contentSize().width << " x " << view->contentSize().height;
    }
}

// Serves as both the results screen and the updater. It records the search bar's text at each
// call, so a late or repeated notification would show up in the list.
class Results : public ViewController, public SearchResultsUpdating {
public:
    std::vector<std::string> told;
    std::shared_ptr<Button> first = make<Button>();
    void viewDidLoad() override {
        first->setFrame(Rect{{100, 100}, {300, 200}});
        first->setTitle("Result");
        view()->addSubview(first);
    }
    void updateSearchResults(SearchController& controller) override { told.push_back(controller.searchBar()->text()); }
};

TEST_F(TextInputTest, TheSearchUpdaterHearsEveryTextChangeAndDownEntersTheResults) {
    auto results = make<Results>();
    auto search = make<SearchController>(results);
    search->setSearchResultsUpdater(results);
    search->searchBar()->setPlaceholder("Search");
    auto container = make<SearchContainerViewController>(search);
    harness->setRoot(container);

    EXPECT_TRUE(testing::keyboard().isVisible()) << "the keyboard is up while search is on screen";
    EXPECT_EQ(harness->focusedItem(), search->searchBar()->searchTextField());
    // The count is in graphemes: "h", "a" and the flag make 3, although the flag alone is 8 bytes
    // in UTF-8.
    EXPECT_EQ(search->searchBar()->typeText("ha" + kFlag), 3u);
    testing::keyboard().deleteBackward();
    search->searchBar()->setText("harbour");
    // Three typed graphemes, one deletion and one change from code give five notifications, so the
    // updater hears both keyboard edits and setText.
    EXPECT_EQ(results->told, (std::vector<std::string>{"h", "ha", "ha" + kFlag, "ha", "harbour"}));

    // The added point tolerates rounding where the two frames touch; a real overlap of a point or
    // more fails.
    EXPECT_LT(search->searchBar()->frameInWindow().maxY(), results->view()->frameInWindow().minY() + 1)
        << "the keyboard area sits above the results";
    harness->press(PressType::downArrow);
    EXPECT_EQ(harness->focusedItem(), results->first);
}

TEST_F(TextInputTest, TheSearchUpdaterIsHeldWeakly) {
    auto search = make<SearchController>(nullptr);
    {
        // The only strong reference lives in this block, so the updater is gone when the block
        // ends, and the getter must then give null.
        auto updater = make<Results>();
        search->setSearchResultsUpdater(updater);
    }
    EXPECT_EQ(search->searchResultsUpdater(), nullptr);
    search->searchBar()->setText("x");  // nobody to tell, nothing breaks
}

}  // namespace
}  // namespace ui
