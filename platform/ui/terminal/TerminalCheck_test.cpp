/*
 * Checks the terminal check both ways: on frames drawn from hand-built lines, which must give no
 * finding, and on the same frames with one fault planted, which must give that fault's message.
 * The table test draws a page of rails, lets a case change the lines, the frame or both, and
 * passes the two to `terminalFindings` with one status row. A plant that changes the lines mostly
 * redraws the frame, because the checks compare one with the other. The last two tests plant
 * nothing and run card rows that are easy to misread at both sizes.
 */
#include "ui/terminal/TerminalCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ui/terminal/TerminalTestSupport.h"

namespace ui {
// A named namespace: the test sources are compiled in unity batches, where anonymous names could clash.
namespace terminal_check_test {
using namespace terminal_test;

// `lead` is the show's name, which the row may leave out of a card when the card before it has the
// same one.
LinePart card(std::string text, bool focused = false, std::string lead = {}) {
    return LinePart{std::move(text), std::move(lead), {}, focused};
}

// Depth and level are set apart because the indent check groups headings by level alone: the rails
// share level 1, while "Home" at level 0 may stand elsewhere.
DescribedLine heading(int depth, std::string text, int level) {
    DescribedLine line(depth, std::move(text));
    line.kind = LineKind::heading;
    line.level = level;
    return line;
}

/// A page as the viewer's lines give it: a title, a picture's words said only to a listener (left out by the lines
/// unless planted), rails of cards (the second focused on a long live card), and a count of rails with no cells.
std::vector<DescribedLine> page(int rails) {
    std::vector<DescribedLine> lines = {
        {0, "Window"}, DescribedLine::controllerLine(1, "HomeViewController"), heading(2, "Home", 0)};
    // The focused card is on the second rail, so a page needs at least two rails to have any
    // focus.
    for (int r = 0; r < rails; ++r) {
        lines.push_back(heading(3, "Rail " + std::to_string(r), 1));
        std::vector<LinePart> parts = {card("Harbour Lights \u00b7 New Series"), card("Glass Mountain"),
                                       card("Tiny Engineers \u00b7 20 episodes")};
        if (r == 1)
            parts[1] =
                card("Orvio \u00b7 The Last Orchard \u00b7 03:30am - 04:30am \u00b7 Up next: Harbour Lights", true);
        // Nothing is hidden before the three cards and four are after them, so each rail holds 7
        // cards.
        lines.push_back(DescribedLine::row(4, LineKind::cards, std::move(parts), 0, 4));
    }
    // With 12 rails the headings and card rows alone are 25, too many for the 23 rows above the
    // status line. With 3 rails everything fits and blank rows follow this count, which is the
    // finding marked `screen`.
    lines.push_back(DescribedLine::countOf(3, 2, HiddenWhere::below));
    return lines;
}

std::vector<std::string> messages(const std::vector<TerminalFinding>& findings) {
    std::vector<std::string> out;
    for (const auto& f : findings) out.push_back(f.message);
    return out;
}

TEST(TerminalCheckTest, EachCheckFindsItsPlantedFault) {
    // Rows come first, then columns; the messages give them the other way round, as 80×24.
    const TerminalSize size{24, 80};
    struct Case {
        const char* name;
        int rails;
        /// Plants the fault into the lines or the drawn frame (the status line last).
        std::function<void(std::vector<DescribedLine>&, std::vector<std::string>&)> plant;
        const char* finds;  // a piece of the one finding; "" for none
        bool screen;
    };
    // Gives the first matching row from the top, by reference, so that a plant can overwrite it in
    // place. The piece must be one the frame draws.
    const auto rowWith = [](std::vector<std::string>& frame, const std::string& piece) -> std::string& {
        return *std::find_if(frame.begin(), frame.end(),
                             [&](const std::string& r) { return r.find(piece) != std::string::npos; });
    };
    const Case cases[] = {
        {"nothing planted: a page of rails too long for the rows, the rest counted over no blank row",
         12,
         {},
         "",
         false},
        {"the focused card cut like its neighbours", 12,
         [&](auto&, auto& frame) {
             // The row is replaced, not removed, so the number of drawn rows stays the same and
             // only the focused reading is lost.
             for (auto& row : frame)
                 if (row.find("Up next") != std::string::npos) row = "    cut";
         },
         "the focused item does not read whole at 80\u00d724: \"Orvio \u00b7 The Last Orchard", false},
        {"the focused card drawn without its first words, after a card of its show it does not start with", 12,
         [&](auto& lines, auto& frame) {
             // Its show's name is not at its start: it reads whole only with every word.
             auto& row = *std::find_if(lines.begin(), lines.end(),
                                       [](const DescribedLine& l) { return l.kind == LineKind::cards && l.focused; });
             // Both cards have the lead "Orvio", but the focused text does not begin with it, so
             // there is no shortened reading to accept in place of the whole one.
             row.parts[0] = card("Orvio \u00b7 The Lighthouse", false, "Orvio");
             row.parts[1] =
                 card("The Last Orchard \u00b7 03:30am - 04:30am \u00b7 Up next: Harbour Lights", true, "Orvio");
             frame = terminalFrame(lines, {24, 80}, {"status"}, false);
             // Drops "The Last" from the row. The check compares without spaces, so wrapping would
             // be forgiven, but missing words are not.
             rowWith(frame, "Up next") = "    Orchard \u00b7 03:30am - 04:30am \u00b7 Up next: Harbour Lights";
         },
         "the focused item does not read whole at 80\u00d724: \"The Last Orchard", false},
        {"a row left blank by the drawing while lines are counted", 12,
         [&](auto&, auto& frame) {
             frame.erase(std::find(frame.begin(), frame.end(), rowWith(frame, "Rail 3")));
             // The blank row goes in just above the status line, keeping the frame at 24 rows.
             // Only blanks at the bottom count, since any drawn row below one sets the count back
             // to zero.
             frame.insert(frame.end() - 1, "");
         },
         "1 row(s) blank at 80\u00d724 while", false},
        {"a text's empty line between its paragraphs is no blank row", 12,
         [&](auto& lines, auto& frame) {
             // The empty line has drawn rows after it, so it is not a blank at the bottom, and it
             // is not counted among the lines to be shown either.
             DescribedLine note(3, "One.\n\nTwo.");
             note.wraps = true;
             lines.insert(lines.begin() + 3, note);
             frame = terminalFrame(lines, {24, 80}, {"status"}, false);
         },
         "", false},
        {"rows blank under items with no cells made (every line drawn)",
         3,
         {},
         "row(s) blank at 80\u00d724 while \"\u2026 2 more below\"",
         true},
        {"a line left out with nothing counting it", 12,
         [&](auto&, auto& frame) {
             // The count row stood for all the lines it counted; as a plain heading it stands for
             // one, so the total falls short.
             auto& row = rowWith(frame, "more below");
             row = "  Rail 11";
         },
         "line(s) hidden at 80\u00d724 with nothing counting them", false},
        {"a form said only to a listener shown", 12,
         [&](auto& lines, auto& frame) {
             // The check starts from a spoken, unfocused line and looks for a row with exactly its
             // text, so the fault needs both the line and the overwritten row.
             DescribedLine said(3, "g for general");
             said.spoken = true;
             lines.insert(lines.begin() + 3, said);
             frame[1] = "  g for general";
         },
         "a form said only to a listener is on the screen at 80\u00d724: \"g for general\"", false},
        {"headings of one level at two indents", 12,
         [&](auto&, auto& frame) { rowWith(frame, "Rail 1") = "    Rail 1"; },
         "headings of one level at 2 indents at 80\u00d724: \"Rail 0\", \"Rail 1\"", false},
        {"a card whose title reads as the count past the row's end: more cards read than the row holds", 12,
         [&](auto& lines, auto& frame) {
             auto row = std::find_if(lines.begin(), lines.end(),
                                     [](const DescribedLine& l) { return l.kind == LineKind::cards; });
             // The title now reads as twelve cards: 1 + 1 + 12, and 4 past the end, make 18
             // against the 7 held.
             row->parts[2].text = "12 more \u203a";
             frame = terminalFrame(lines, {24, 80}, {"status"}, false);
         },
         "a row of 7 cards reads as 18 at 80\u00d724", false},
    };
    for (const auto& c : cases) {
        // Lines and frame are made anew for each case, so no plant reaches the next one.
        auto lines = page(c.rails);
        auto frame = terminalFrame(lines, size, {"status"}, false);
        if (c.plant) c.plant(lines, frame);
        const auto findings = terminalFindings(lines, size, frame, 1);
        const std::string shown = textOf(frame) + "found:\n" + textOf(messages(findings));
        if (std::string(c.finds).empty()) {
            EXPECT_TRUE(findings.empty()) << c.name << "\n" << shown;
            continue;
        }
        // The expected message need only be among the findings, as one plant can set off two
        // checks: a heading erased for a blank row is also a line no longer shown.
        const auto found = std::find_if(findings.begin(), findings.end(), [&](const TerminalFinding& f) {
            return f.message.find(c.finds) != std::string::npos;
        });
        // Stops the whole test when nothing matches, because the next line reads through `found`.
        ASSERT_NE(found, findings.end()) << c.name << "\n" << shown;
        EXPECT_EQ(found->screen, c.screen) << c.name;
    }
}

TEST(TerminalCheckTest, ACardWhoseTitleHoldsARowsMarksReadsAsOneCard) {
    // A title with " | " or a leading "[" among plain ones: the row reads as its three cards, at either size.
    for (const char* odd : {"Live | Loud", "[Live] The Quay", "Up | Down [Extra]"}) {
        std::vector<DescribedLine> lines = {
            DescribedLine::controllerLine(1, "Home"), heading(2, "Picks", 0),
            DescribedLine::row(3, LineKind::cards, {card("Harbour Lights"), card(odd, true), card("Glass Mountain")})};
        for (const TerminalSize size : {TerminalSize{24, 80}, TerminalSize{40, 120}}) {
            const auto frame = terminalFrame(lines, size, {"status"}, false);
            // This overload draws its own frame with a status line; the one above serves the row
            // count and the failure text.
            EXPECT_TRUE(terminalFindings(lines, size).empty())
                << odd << "\n"
                << textOf(frame) << textOf(messages(terminalFindings(lines, size)));
            EXPECT_EQ(std::count_if(frame.begin(), frame.end(),
                                    [](const std::string& r) { return r.find("Harbour") != std::string::npos; }),
                      1)
                << "one row: " << textOf(frame);
        }
    }
}

TEST(TerminalCheckTest, AnEpisodeAfterOneOfItsShowReadsWholeWithoutTheShowsName) {
    // The row leaves the show's name to the first of its episodes: the focused one reads whole without it.
    const std::vector<DescribedLine> lines = {
        DescribedLine::controllerLine(1, "Show"), heading(2, "Episodes", 0),
        DescribedLine::row(
            3, LineKind::cards,
            {card("Harbour Lights \u00b7 Series 1 - Episode 1", false, "Harbour Lights"),
             card("Harbour Lights \u00b7 Series 1 - Episode 2", true, "Harbour Lights"), card("Glass Mountain")})};
    for (const TerminalSize size : {TerminalSize{24, 80}, TerminalSize{40, 120}}) {
        const auto frame = terminalFrame(lines, size, {"status"}, false);
        // Must hold first: were the full name on the screen, the check would pass on the whole
        // reading and the shortened one would go untested.
        ASSERT_EQ(textOf(frame).find("Harbour Lights \u00b7 Series 1 - Episode 2"), std::string::npos)
            << "the show's name is left to the first episode:\n"
            << textOf(frame);
        EXPECT_TRUE(terminalFindings(lines, size).empty())
            << textOf(frame) << textOf(messages(terminalFindings(lines, size)));
    }
}

}  // namespace terminal_check_test
}  // namespace ui
