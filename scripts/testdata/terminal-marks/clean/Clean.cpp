// The marks only in comments ("A | *B", "… 3 more below", "‹ 2 more", "@HomeViewController"), their names used, and
// literals that only look like them: none is a slip.
#include <string>

#include "ui/terminal/TerminalMarks.h"

/* A block comment may show them too: "Harbour Lights · 2024", "* [Play]". */
std::string clean(const std::string& a, const std::string& b, int n) {
    std::string out = a + std::string(ui::marks::kPhrases) + b;
    out += ui::moreBefore(static_cast<std::size_t>(n)) + "https://example.test/a|b";  // "//" in a string is no comment
    out += a + " * " + b + "[" + b + "]" + "a*b" + "e-mail@host";
    out += "@" + b;                     // not the terminal's mark: describe's own
    out += "\\xc2\\xb7 \x41\102 \xb7";  // a backslash and words, letters by number, a byte that is no character alone
    out +=
        "\xc"  // each literal's escapes end in it: a form feed, a 2, a lone byte
        "2\xb7";
    out +=
        "@"
        "TabBarController";  // not the terminal's mark: a waiver on a joined literal's last line
    out += " |" + b + " ";   // not adjacent: code between
    return out + std::to_string(1'000) + '\'';
}
