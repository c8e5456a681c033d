/*
 * Checks the three steps that turn a window's described lines into what is written to a terminal.
 * `frontMostLines` picks the controller to show, `terminalFrame` fits its lines, the status and
 * the key map into rows, and `renderFrame` turns rows into escape sequences. Each step gets
 * hand-built input and sizes passed as plain values, so no real terminal is involved.
 */
#include "ui/terminal/TerminalFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/terminal/TerminalTestSupport.h"

namespace ui {
// Named namespaces: the test sources are compiled in unity batches, where anonymous names could clash.
namespace terminal_frame_test {
using namespace terminal_test;

TEST(TerminalFrameTest, TheFrontMostControllerIsShown) {
    struct Case {
        const char* name;
        const char* lines;
        const char* front;
    };
    // The last controller line at the top level wins, and what follows it comes along, the
    // keyboard too. The `Window` line goes and the rest moves one level left.
    const Case cases[] = {
        {"the root alone", "Window\n  @Tabs\n  View\n    Label \"A\"\n", "@Tabs\nView\n  Label \"A\"\n"},
        {"a presented screen over the root, with the keyboard that is up",
         "Window\n  @Tabs\n  View\n    Label \"A\"\n  @Search\n  View\n    * TextField\n  Keyboard \"ab\"\n",
         "@Search\nView\n  * TextField\nKeyboard \"ab\"\n"},
        {"no controller", "Window\n  View\n    Label \"A\"\n", "View\n  Label \"A\"\n"},
    };
    for (const auto& tc : cases) EXPECT_EQ(textOf(frontMostLines(linesOf(tc.lines))), tc.front) << tc.name;
}

TEST(TerminalFrameTest, AFrameFillsTheTerminalWithTheStatusAtTheBottomAndTheKeyMapOverIt) {
    std::vector<DescribedLine> window = {{0, "Window", false}, DescribedLine::controllerLine(1, "HomeViewController")};
    // Button 30 holds the focus far enough down that 24 or 10 rows cut from the top would miss it.
    // The mark is in the text as well as in the flag.
    for (int i = 0; i < 40; ++i)
        window.push_back({2,
                          std::string(i == 30 ? "* " : "") + "Button \"A rather long button title number " +
                              std::to_string(i) + " that goes on\"",
                          i == 30});
    // These take 64 and 52 columns: whole at 80, cut at 40. The dot is two bytes but one column,
    // hence `columnsOf` below instead of `size()`.
    const std::vector<std::string> status = {"Link this TV: open https://127.0.0.1:4443/activate, or wait 15 s",
                                             "services https://127.0.0.1:4443 \u00b7 log ~/orvio-tv.log"};
    for (const TerminalSize size : {TerminalSize{24, 80}, TerminalSize{48, 160}, TerminalSize{10, 40}}) {
        for (const bool keyMap : {false, true}) {
            const auto frame = terminalFrame(window, size, status, keyMap);
            const std::string where =
                std::to_string(size.rows) + "x" + std::to_string(size.columns) + ":\n" + textOf(frame);
            // Fatal, because the checks below index from the frame's end.
            ASSERT_EQ(frame.size(), static_cast<std::size_t>(size.rows)) << where;
            for (const auto& row : frame) EXPECT_LE(columnsOf(row), static_cast<std::size_t>(size.columns)) << where;
            EXPECT_EQ(frame.back(), cutToColumns(status[1], size.columns)) << where;
            EXPECT_EQ(frame[frame.size() - 2], cutToColumns(status[0], size.columns)) << where;
            EXPECT_FALSE(std::any_of(frame.begin(), frame.end(),
                                     [](const std::string& r) { return r.find('@') != std::string::npos; }))
                << "the controllers are the host's, not the viewer's: " << where;
            // The match is at the row's start, so indentation would fail it; its 23 characters fit
            // even 40 columns.
            const bool focusShown = std::any_of(frame.begin(), frame.end(), [](const std::string& r) {
                return r.rfind("* Button \"A rather long", 0) == 0;
            });
            const bool keysShown = std::any_of(frame.begin(), frame.end(), [](const std::string& r) {
                return r.find("Backspace, Esc") != std::string::npos;
            });
            EXPECT_EQ(keysShown, keyMap) << where;
            // On the smaller sizes the key map may cover the focused row, so only 48 rows must
            // show both.
            if (!keyMap || size.rows == 48) {
                EXPECT_TRUE(focusShown) << where;
            }
        }
    }
    // Rows too few for the status lines and a line of the screen: the screen keeps one.
    const auto tiny = terminalFrame(window, {2, 80}, status, false);
    ASSERT_EQ(tiny.size(), 2u);
    EXPECT_NE(tiny[0].find("* Button"), std::string::npos) << textOf(tiny);
}

TEST(TerminalFrameTest, RenderingDrawsEveryRowOverThePreviousOne) {
    // Each row is cleared before its text, so a shorter row leaves nothing of a longer one. No
    // line break follows the last row, as it would scroll a full screen. The 1 counts the status
    // rows at the end, drawn in reverse video.
    EXPECT_EQ(renderFrame({"@Home", "  Label", "status"}, 1),
              "\x1b[?2026h\x1b[H\x1b[K@Home\r\n\x1b[K  Label\r\n\x1b[K\x1b[7mstatus\x1b[0m\x1b[?2026l");
}

}  // namespace terminal_frame_test
}  // namespace ui
