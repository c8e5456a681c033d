#pragma once
// The crawl and the random walk: the app driven as a viewer drives it, through the terminal host's own presses
// (TerminalHostOptions::driver), with checks after every step.
//
// A step is one script line (a press, typed text, a wait on the virtual clock). After each, once the app has
// settled, the session checks the window: the layout check (ui/toolkit/LayoutCheck.h) and the terminal check of its
// frame at 80×24 and 120×40 (ui/terminal/TerminalCheck.h) find nothing new, and a screen a viewer acts on has a
// focused line. A failure prints what failed, the route of keys from the start and the last steps, the screen with
// its frames; the run stops there. An abort, a sanitizer's report or a settle that never
// ends prints the same route (see `Session::describeWhere`) before the process dies.
//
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
// list of paths.
//
// The random walk presses seeded random keys from a fresh device on: arrows, select, menu, play/pause, waits, and
// text while a keyboard is up. The seed replays it exactly.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace orvio::crawl {

/// Runs one script line of the terminal host and answers whether it held.
using RunLine = std::function<bool(const std::string& line)>;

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

/// The key window now (read once a step: a step drops it).
const Screen& readScreen();

/// What the process prints if it dies (an abort, a fatal signal, a sanitizer's report) before it ends: set before
/// each step to where the run is. `installAbortReport` sets the handlers (SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL,
/// and the sanitizers' death callback); a handler prints the report, then the signal ends the process as before.
void setAbortReport(const std::string& text);
void installAbortReport();

/// Runs the steps and checks them, and keeps where the run is for a report.
class Session {
public:
    Session(RunLine run, std::ostream& err);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// One step: a script line ("press right", "type the", "wait 16"); then the checks. False once the run failed.
    bool step(const std::string& line);
    bool press(const std::string& key) { return step("press " + key); }
    /// The keyboard's delete key (the terminal's Backspace while it is up).
    bool erase();
    /// A step that is not a script line: `action` (named `name` in reports) on the main thread, then the app settles.
    bool perform(const std::string& name, const std::function<void()>& action);
    bool failed() const { return failed_; }
    /// Fails the run with `what` (a line), reporting where it is.
    void fail(const std::string& what);

    /// Whether a screen without a focused line is a failure (the walk passes through screens in transition).
    void setFocusRequired(bool required) { focusRequired_ = required; }
    /// The route of keys shown in reports: the crawl sets it as it goes deeper and comes back.
    void setRoute(std::string route);
    /// A heading printed before the route ("seed 7, press 312").
    void setHeading(std::string heading);
    int steps() const { return steps_; }
    /// Prints each step and the screen it led to.
    void setTrace(std::ostream* trace) { trace_ = trace; }
    /// Whether a fault the layout check or the terminal check finds is printed with where the run is and the run goes
    /// on (to list every fault of a crawl at once), rather than failing the run there.
    void setLayoutFaultsListed(bool listed) { listLayoutFaults_ = listed; }
    /// How many faults were printed so.
    int listedLayoutFaults() const { return listedLayoutFaults_; }
    /// Whether the run held: no check failed and no layout fault was listed on the way.
    bool held() const { return !failed_ && listedLayoutFaults_ == 0; }

    /// What a report says of where the run is: the heading, the route, the last steps.
    std::string describeWhere() const;
    /// The screen families (controller names without the "@", "JEXShowViewController") of every screen the steps
    /// led to.
    const std::set<std::string>& reached() const { return reached_; }

private:
    bool check();
    void remember();
    void trace(const std::string& line);

    RunLine run_;
    std::ostream& err_;
    std::ostream* trace_ = nullptr;
    bool failed_ = false;
    bool focusRequired_ = true;
    bool listLayoutFaults_ = false;
    int listedLayoutFaults_ = 0;
    int steps_ = 0;
    std::string heading_;
    std::string route_;
    std::vector<std::string> recent_;
    std::set<std::string> reportedFindings_;
    std::set<std::string> reached_;
    /// The viewer's readings whose terminal frames were checked already: the frames and what the check finds in
    /// them follow from the reading alone, so a screen met again is not drawn again.
    struct CheckedReadings;
    std::unique_ptr<CheckedReadings> checkedReadings_;
};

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
    Crawler(Session& session, CrawlOptions options, std::ostream& out);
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

    Session& session_;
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

/// The random walk.
struct WalkOptions {
    std::uint64_t seed = 1;
    int presses = 1000;
};

/// From a fresh device: `presses` seeded random steps. True when every check held.
bool randomWalk(Session& session, const WalkOptions& options, std::ostream& out);

}  // namespace orvio::crawl
