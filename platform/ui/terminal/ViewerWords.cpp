/*
 * Turns spoken accessibility labels into the words shown on the viewer's lines. spokenAsShown cuts
 * a label into phrases, cleans each through oneLine and keeps the first of any repeats. For a card
 * it calls itself for that plain form first, then filters the phrases with saidOnlyToListeners and
 * joins the rest anew. Nothing is kept between calls.
 */
#include "ui/terminal/ViewerWords.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "ui/terminal/TerminalMarks.h"

namespace ui {

bool saidOnlyToListeners(const std::string& phrase) {
    // Counted by spaces, so eight spaces, which is nine words in single-spaced text, make a
    // sentence.
    constexpr int kLongestName = 8;  // words
    return !phrase.empty() && (std::islower(static_cast<unsigned char>(phrase.front())) != 0 ||
                               std::count(phrase.begin(), phrase.end(), ' ') >= kLongestName);
}

namespace viewer_lines {

std::string oneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        // Skipping while out is empty drops leading blanks, and runs shrink to one, so at most one
        // trailing space is left to remove after the loop.
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string spokenAsShown(const std::string& spoken, bool onCard) {
    if (onCard) {
        // The plain pass leaves only ". " and ", " as joints, which is why the loop below can step
        // over two characters each time.
        std::string shown = spokenAsShown(spoken);
        std::string kept;
        for (std::size_t at = 0; at < shown.size();) {
            // npos is the largest size_t, so min picks the nearer separator and gives npos only
            // when neither is left.
            const std::size_t end = std::min(shown.find(". ", at), shown.find(", ", at));
            const std::string phrase = shown.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (!saidOnlyToListeners(phrase)) {
                if (!kept.empty()) kept += marks::kPhrases;
                kept += phrase;
            }
            if (end == std::string::npos) break;
            at = end + 2;
        }
        return kept.empty() ? shown : kept;
    }
    std::vector<std::string> seen;
    std::string out;
    for (std::size_t at = 0; at < spoken.size();) {
        const std::size_t period = spoken.find(". ", at);
        const std::size_t comma = spoken.find(',', at);
        const std::size_t end = std::min(period, comma);
        std::string phrase = oneLine(spoken.substr(at, end == std::string::npos ? std::string::npos : end - at));
        while (!phrase.empty() && phrase.back() == '.') phrase.pop_back();
        if (!phrase.empty() && std::find(seen.begin(), seen.end(), phrase) == seen.end()) {
            // The character before this phrase tells which separator led to it. "A, B. A" gives
            // "A", then ", B" because a comma precedes it; the second "A" is already in seen, so
            // the result is "A, B".
            if (!out.empty()) out += (at > 0 && spoken[at - 1] == ',') ? ", " : ". ";
            out += phrase;
            seen.push_back(std::move(phrase));
        }
        if (end == std::string::npos) break;
        // A comma counts as one character because a blank need not follow it; oneLine trims the
        // blank if there is one.
        at = end + (end == period ? 2 : 1);
    }
    return out;
}

}  // namespace viewer_lines
}  // namespace ui
