#pragma once
// The words of the viewer's lines: a text on one line, a spoken label as words on the screen, and what is said only
// to a listener.
#include <string>

namespace ui {

/// Whether a phrase spoken for a view is said only to a listener: a note in lower case ("g for general", "duration
/// 3 minutes") or a sentence (a description).
bool saidOnlyToListeners(const std::string& phrase);

namespace viewer_lines {

/// `text` on one line: its line breaks stay on its one line, and each run of spaces (a space before a line break
/// included) is one space.
std::string oneLine(const std::string& text);

/// A spoken label as words on the screen: its phrases (between ". " or ",") each once, empty ones left out. A label
/// joined from a tile's two images ("Orvio Plus. Orvio Plus") or listing a playlist's shows reads once. On a card
/// (`onCard`), its phrases read as a card's texts do, joined by " · ", and what is said only to listeners is left
/// out, unless nothing else is said.
std::string spokenAsShown(const std::string& spoken, bool onCard = false);

}  // namespace viewer_lines
}  // namespace ui
