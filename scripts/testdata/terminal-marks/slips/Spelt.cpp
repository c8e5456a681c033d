// Each marked line spells out a mark of the terminal's words again (a slip scripts/terminal-marks must name).
#include <string>

std::string slips(const std::string& a, const std::string& b, int n) {
    std::string out = a + " \u00b7 " + b;                  // slip: the phrases' mark
    out += a + " | " + b;                                  // slip: the line between two cards
    out += "\u2039 " + std::to_string(n) + " more";        // slip: a count before a row's first card
    out += std::to_string(n) + " more ›";                  // slip: a count after a row's last card, written as such
    out += "\u2026 " + std::to_string(n) + " more below";  // slip: a count line's mark
    out += u8" \u00a6 ";                                   // slip: a card's own bar
    if (a.rfind("* ", 0) == 0) out += a.substr(2);         // slip: the focus mark looked for in text
    out += "*" + b;                                        // slip: the focus mark in a row
    if (b.rfind('@') != std::string::npos) out += b;       // slip: the controller mark looked for in text
    if (a.rfind("@TabBarController", 0) == 0) out += a;    // slip: a controller's line spelt out
    out += " \xc2\xb7 ";                                   // slip: the phrases' mark as its UTF-8 bytes
    out += "\342\200\246 more below";                      // slip: a count line's mark as octal bytes
    const std::u16string wide = u" \xb7 ";                 // slip: the phrases' mark as a wide literal's unit
    out += "\u00A6";                                       // slip: a card's own bar, a capital escape
    out +=
        " \xc2"  // slip: the phrases' mark split over two literals
        "\xb7 ";
    out +=
        "\342\200"  // slip: a count line's mark split, as octal bytes
        "\246 more below";
    out +=
        u8" \xc2"  // slip: the phrases' mark split, u8 and plain
        "\xb7 ";
    const std::u16string cards =
        u" |"  // slip: the line between two cards split, wide
        u" ";
    const std::u16string dot =
        " "  // slip: a plain piece joined to a wide one is wide
        "\xb7"
        u" ";
    out +=
        " \u007c"  // slip: the line between two cards, by number and split
        " ";
    out += R"( |)"  // slip: the line between two cards split, a raw string and a plain one
           " ";
    out +=
        "*"  // slip: the focus mark split over two lines, a comment between
        " ";
    out +=
        "@"  // slip: a controller's line split over two lines
        "HomeViewController";
    return out + R"(·)";  // slip: the phrases' mark in a raw string
}
