/*
 * Tells where the app is by searching one reading's strings for fixed words; a reading taken
 * without a window has them all empty and matches no place.
 */
#include "Screen.h"

#include "ui/terminal/TerminalMarks.h"

namespace orvio::crawl {

std::string describedController(const std::string& typeName) {
    return "@" + typeName;  // not the terminal's mark: describe's own
}

// A substring match: a longer controller name containing these words counts too.
bool shows(const std::string& key, const char* typeName) {
    return key.find(ui::controllerWords(typeName)) != std::string::npos;
}

bool onLoginPrompt(const Screen& screen) {
    return screen.text.find("EASY, GET STARTED") != std::string::npos;
}

// Searches describe's text, so it needs describe's mark; the key carries the terminal's.
bool onLinkScreen(const Screen& screen) {
    return screen.text.find(describedController("JEXLinkAccountViewController")) != std::string::npos;
}

bool onProfilePicker(const Screen& screen) {
    return screen.text.find("Who's watching") != std::string::npos;
}

// False when nothing has focus, as the path is then empty.
bool onTabBar(const Screen& screen) {
    return screen.focus.find("/TabBar/TabBarItem[") != std::string::npos;
}

bool inPlayer(const Screen& screen) {
    return shows(screen.key, "JEXPlayerViewController");
}

}  // namespace orvio::crawl
