#pragma once
// What a step of the crawl or the random walk reads of the settled window (Tour.h reads it), and what it tells
// of where the app is.
#include <string>
#include <vector>

namespace orvio::crawl {

/// What a step reads of the settled window.
struct Screen {
    /// Which screen: the controllers shown, an alert, the keyboard ("@TabBarController @JEXHomeViewController").
    std::string key;
    /// The focused view's path in the window ("" when nothing has focus).
    std::string focus;
    /// The focused line as a viewer reads it.
    std::string focusLine;
    /// describe(window).
    std::string text;
    bool keyboard = false;
    bool alert = false;
    /// The buttons of the alert in front, as their lines read ("[Cancel]"), in their order.
    std::vector<std::string> alertButtons;
};

/// A controller as describe names it in its text ("@JEXShowViewController").
std::string describedController(const std::string& typeName);
/// Whether a screen's key names the controller of type `typeName`.
bool shows(const std::string& key, const char* typeName);

/// Where the app is: the login prompt of an unlinked device, the link screen's code, "Who's watching?", the tab bar
/// focused, a player.
bool onLoginPrompt(const Screen& screen);
bool onLinkScreen(const Screen& screen);
bool onProfilePicker(const Screen& screen);
bool onTabBar(const Screen& screen);
bool inPlayer(const Screen& screen);

}  // namespace orvio::crawl
