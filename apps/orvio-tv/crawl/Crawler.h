#pragma once
// The crawl explores systematically. From the tab bar it takes each tab of the profile in turn; on each screen it
// walks the focus graph (every direction from every focusable view it reaches, finding its way back to views with
// directions left untried) and selects each view once; a new screen is explored the same way (to a depth), a screen
// seen before only checked; then menu brings it back. In a rail only the first and the last card are opened (the
// cards between are passed with right alone), except on the screens of kEveryCellOpened (Channels & Categories, the
// series selector); a screen that closes itself when a row is picked is opened again for the next; a toggle (the
// watchlist's button) is pressed again. The keyboard gets letters and words; the first players get their controls,
// info panel and seeking, and the first programmes play to their end (up next, the recommendation). Deep links
// (CrawlOptions::links: every show and playlist of the stand-in catalogue, a programme near its end) start it
// elsewhere, as the Top Shelf does. At the end it lists the screen families it reached and fails when one that is
// required is missing. It keeps covering screens as they change because it follows what the screen offers, not a
// list of paths. Its steps are a Tour's (Tour.h), checked after each.
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace orvio::crawl {

class Tour;

/// The crawl of one profile's tabs.
struct CrawlOptions {
    /// The profile to pick, by its place in the picker (0 = the first).
    int profile = 0;
    /// The tabs to crawl, by their place in the tab bar; empty = every tab (none when deep links are given or the
    /// profile picker is explored).
    std::vector<int> tabs;
    /// How deep screens opened from a tab are explored (deeper ones are only checked).
    int maxDepth = 4;
    /// The most presses on one screen's focus graph.
    int screenBudget = 400;
    /// The most steps of the whole crawl.
    int totalBudget = 20000;
    /// Deep links (orvio://show/harbour-lights) opened after the tabs, each as the system opens one (the app sent to
    /// the background, the link, back to the foreground), the profile picked again, and the screen it leads to
    /// explored like a tab's.
    std::vector<std::string> links;
    /// How many players get the controls, the info panel, seeking (later ones are only checked as they open); 0: none
    /// does, and each is only played to its end.
    int fullPlayers = 3;
    /// How many players are played to their end, the most minutes each is let run, and how many programmes each
    /// plays (the next ones an up next or a playlist brings) before the crawl moves on.
    int playsToEnd = 1;
    int minutesToTheEnd = 32;
    int programmesToTheEnd = 1;
    /// Whether the profile picker the device shows first is explored before the profile is picked.
    bool explorePicker = false;
    /// Screen families (controller names, "JEXShowViewController") the crawl must reach; one missing fails the run.
    std::vector<std::string> required;
};

class Crawler {
public:
    Crawler(Tour& tour, CrawlOptions options, std::ostream& out);
    /// From a fresh device: links it, picks the profile, crawls the tabs. True when every check held.
    bool run();
    /// Explores the screen in front as a tab's (named `name` in routes): its views, and the screens and alerts they
    /// open, with no device linked or profile picked. True when every check held.
    bool exploreScreen(const std::string& name);

private:
    struct Node {
        std::map<int, std::string> edges;  // direction → the focus it led to ("" = it left the screen)
        bool selected = false;
        std::string line;
    };
    struct Level {
        std::string name;
        std::string entry;       // the screen's key
        std::string entryFocus;  // where focus was on arrival
        std::map<std::string, Node> nodes;
        std::string routeTo;  // the route to this screen
        // The screen it was opened from and the view selected there (none for a tab's or a deep link's): a screen
        // that closes itself is opened again from it.
        Level* parent = nullptr;
        std::string openerFocus;
    };

    bool linkAndPick();
    bool goToTab(int index);
    int tabCount();
    std::string lastTabName();
    void explore(const std::string& name, int depth);
    void selectHere(Level& level, int depth);
    /// Moves focus onto the `button`th of an alert's `buttons`; whether it is there.
    bool focusAlertButton(const std::vector<std::string>& buttons, std::size_t button);
    void openedScreen(int depth);
    void searchWords();
    void player();
    bool returnTo(Level& level);
    bool recover();
    /// The directions from `from` to the nearest node with work left, by the edges known.
    std::vector<int> pathToWork(const Level& level, const std::string& from) const;
    /// The directions from `from` to the nearest node that `goal` accepts, by the edges known.
    std::vector<int> pathWhere(const Level& level, const std::string& from,
                               const std::function<bool(const std::string&)>& goal) const;
    std::string route(const Level& level, const std::string& focus) const;
    bool budgetLeft() const;
    bool openLink(const std::string& link);
    bool checkRequired();

    Tour& tour_;
    CrawlOptions options_;
    std::ostream& out_;
    std::vector<Level*> levels_;
    std::set<std::string> exploredScreens_;
    int currentTab_ = -1;
    std::string profileTab_;
    int searchesDone_ = 0;
    int playersToEnd_ = 0;
    int fullPlayers_ = 0;
    std::string pickedLine_;
    bool pickerExplored_ = false;
    std::string openerFocus_;  // the view whose selection opened the screen about to be explored
};

}  // namespace orvio::crawl
