#include "Crawler.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <ostream>
#include <sstream>
#include <utility>

#include "Screen.h"
#include "Tour.h"
#include "foundation/URL.h"
#include "ui/terminal/TerminalMarks.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Keyboard.h"

namespace orvio::crawl {

namespace {

/// The seconds the in-process services take to link a device that asked for a code, and a little more.
constexpr int kLinkWaitSeconds = 16;
/// How often a screen's focus may go elsewhere than the way to the views left before the crawl leaves the rest.
constexpr int kMostDetours = 12;
/// What the crawl types into a field other than the search's (a profile's name).
constexpr const char* kTypedName = "Crawl";

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

/// "right, right, right, down" → "right×3, down".
std::string compressKeys(const std::vector<std::string>& keys) {
    std::string out;
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t j = i;
        while (j < keys.size() && keys[j] == keys[i]) ++j;
        if (!out.empty()) out += ", ";
        out += keys[i];
        if (j - i > 1) out += "\u00d7" + std::to_string(j - i);
        i = j;
    }
    return out;
}

/// The item of the last cell on a view's path ("…/JEXCardCollectionCell[0,3]/…" → 3), -1 outside cells.
int cellItem(const std::string& path) {
    const auto open = path.rfind("Cell[");
    if (open == std::string::npos) return -1;
    const auto comma = path.find(',', open);
    const auto close = path.find(']', open);
    if (comma == std::string::npos || close == std::string::npos || comma > close) return -1;
    try {
        return std::stoi(path.substr(comma + 1, close - comma - 1));
    } catch (const std::exception&) {
        return -1;
    }
}

/// Screens whose every card is opened: each channel and category of Channels & Categories, each season of the series
/// selector.
constexpr const char* kEveryCellOpened[] = {"JEXChannelsCategoryViewController", "JEXSeriesSelectorViewController"};

bool opensEveryCell(const std::string& key) {
    for (const char* controller : kEveryCellOpened)
        if (shows(key, controller)) return true;
    return false;
}

/// The programme a player's transport line names ("Playing 0:48 / 29:34 · Series 3 - Episode 2" → "Series 3 -
/// Episode 2"); "" without one.
std::string programme(const Screen& screen) {
    if (!inPlayer(screen) || !(startsWith(screen.focusLine, "Playing ") || startsWith(screen.focusLine, "Paused ")))
        return "";
    const auto dot = screen.focusLine.find(ui::marks::kPhrases);
    return dot == std::string::npos ? "" : screen.focusLine.substr(dot + ui::marks::kPhrases.size());
}

/// The seconds a player's transport line has left to play ("Playing 1:29:10 / 1:30:00 · ..." → 50); -1 without one.
int secondsLeft(const Screen& screen) {
    if (programme(screen).empty()) return -1;
    std::istringstream words(screen.focusLine);
    std::string state, at, slash, length;
    words >> state >> at >> slash >> length;
    auto seconds = [](const std::string& clock) {
        int total = 0;
        std::istringstream parts(clock);
        for (std::string part; std::getline(parts, part, ':');) {
            if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) return -1;
            total = total * 60 + std::stoi(part);
        }
        return total;
    };
    const int position = seconds(at), duration = seconds(length);
    return slash == "/" && position >= 0 && duration >= position ? duration - position : -1;
}

/// The front-most controller of a screen's key ("@TabBarController @JEXShowViewController" → "@JEXShowViewController").
std::string frontController(const std::string& key) {
    const auto at = key.rfind(ui::marks::kController);
    return at == std::string::npos ? std::string() : key.substr(at);
}

}  // namespace

Crawler::Crawler(Tour& tour, CrawlOptions options, std::ostream& out)
    : tour_(tour), options_(std::move(options)), out_(out) {}

bool Crawler::budgetLeft() const {
    return !tour_.failed() && tour_.steps() < options_.totalBudget;
}

bool Crawler::linkAndPick() {
    for (int attempt = 0; attempt < 4 && !tour_.failed(); ++attempt) {
        const Screen screen = readScreen();
        if (onLoginPrompt(screen)) {
            tour_.press("select");
        } else if (onLinkScreen(screen)) {
            tour_.step("wait " + std::to_string(kLinkWaitSeconds));
        } else if (onProfilePicker(screen) && options_.explorePicker && !pickerExplored_) {
            // The picker as the device shows it first, explored before a profile is picked (the creation entry at
            // every step, each profile's edit screen): the crawl picks none there.
            pickerExplored_ = true;
            --attempt;
            out_ << "crawl: exploring the profile picker (step " << tour_.steps() << ")\n";
            explore("the profile picker", 1);
            while (!tour_.failed() && !onProfilePicker(readScreen()) && !onLoginPrompt(readScreen()) &&
                   !shows(readScreen().key, "TabBarController") && tour_.steps() < options_.totalBudget)
                tour_.press("menu");
        } else if (onProfilePicker(screen)) {
            // The picker: the profiles' buttons one under the other, then the creation entry. Focus on the profile
            // picked before (a deep link asks again) picks it at once.
            if (pickedLine_.empty() || screen.focusLine != pickedLine_) {
                for (int i = 0; i < 4; ++i) tour_.press("up");
                for (int i = 0; i < options_.profile; ++i) tour_.press("down");
            }
            pickedLine_ = readScreen().focusLine;
            tour_.press("select");
            if (tour_.failed()) return false;
            if (!shows(readScreen().key, "TabBarController")) {
                tour_.fail("picking profile " + std::to_string(options_.profile) + " did not lead to the tabs");
                return false;
            }
            // (Named only while the bar is in sight.)
            if (std::string name = lastTabName(); !name.empty()) profileTab_ = std::move(name);
            return true;
        } else {
            return !tour_.failed();
        }
    }
    if (!tour_.failed()) tour_.fail("linking did not reach the profile picker");
    return false;
}

std::string Crawler::lastTabName() {
    std::string last;
    std::istringstream lines(readScreen().text);
    for (std::string line; std::getline(lines, line);)
        if (contains(line, "TabBarItem \"")) {
            const auto open = line.find('"');
            last = line.substr(open + 1, line.find('"', open + 1) - open - 1);
        }
    return last;
}

int Crawler::tabCount() {
    const Screen screen = readScreen();
    int count = 0;
    std::istringstream lines(screen.text);
    for (std::string line; std::getline(lines, line);)
        if (contains(line, "TabBarItem \"")) ++count;
    return count;
}

bool Crawler::goToTab(int index) {
    // Menu takes focus up to the tab bar from a tab's root screen.
    for (int i = 0; i < 8 && !onTabBar(readScreen()) && budgetLeft(); ++i) {
        const Screen screen = readScreen();
        if (screen.keyboard || screen.alert || !shows(screen.key, "TabBarController"))
            tour_.press("menu");
        else
            tour_.press(i % 2 ? "up" : "menu");
    }
    if (!onTabBar(readScreen())) return false;
    const int count = tabCount();
    for (int i = 0; i < count && budgetLeft(); ++i) tour_.press("left");
    for (int i = 0; i < index && budgetLeft(); ++i) tour_.press("right");
    currentTab_ = index;
    return !tour_.failed();
}

bool Crawler::recover() {
    // Unlinked (the login prompt), or the profile picker: linked and picked again, back to the tab.
    Screen screen = readScreen();
    if (onLoginPrompt(screen) || onLinkScreen(screen) || onProfilePicker(screen)) {
        out_ << "crawl: back at " << (onProfilePicker(screen) ? "the profile picker" : "the login prompt")
             << "; linking and picking the profile again\n";
        if (!linkAndPick()) return false;
    } else if (const std::string last = lastTabName(); shows(screen.key, "TabBarController") && !last.empty() &&
                                                       !profileTab_.empty() && last != profileTab_ &&
                                                       last != kTypedName) {
        // (No tab named: the bar is away while focus is in the content; it says nothing of the profile.)
        // Another profile was picked (the last tab is named after it): the crawl's own again, from the settings.
        out_ << "crawl: another profile is on (" << lastTabName() << "); picking the crawl's again\n";
        if (!goToTab(tabCount() - 1) || !tour_.press("down") || !tour_.press("select")) return false;
        if (!onProfilePicker(readScreen()) || !linkAndPick()) return false;
    }
    if (currentTab_ < 0) return true;
    return goToTab(currentTab_) && tour_.press("down");
}

bool Crawler::returnTo(Level& level) {
    for (int i = 0; i < 6 && budgetLeft(); ++i) {
        const Screen screen = readScreen();
        if (screen.key == level.entry) return true;
        // The screen closed itself (a season picked in the series selector): opened again from the view that opened
        // it, for the views it has left, the way there found on the screen under it.
        if (level.parent && screen.key == level.parent->entry) {
            if (screen.focus != level.openerFocus) {
                const auto path = pathWhere(*level.parent, screen.focus,
                                            [&](const std::string& focus) { return focus == level.openerFocus; });
                for (int direction : path) tour_.press(kDirections[direction]);
            }
            if (readScreen().focus != level.openerFocus) return false;
            tour_.press("select");
            continue;
        }
        // A screen further back: this one is gone, and menu would leave that one too.
        for (const Level* back = level.parent; back; back = back->parent)
            if (screen.key == back->entry) return false;
        // Back at the tabs from a deep link's screen: it is gone.
        if (currentTab_ < 0 && onTabBar(screen)) return false;
        if (onLoginPrompt(screen) || onLinkScreen(screen)) break;
        tour_.press("menu");
    }
    if (!budgetLeft()) return false;
    if (readScreen().key == level.entry) return true;
    // Menu did not bring the screen back (a profile was switched, the device unlinked): from the tab again. Only a
    // tab's own screen comes back that way.
    if (!recover()) return false;
    return readScreen().key == level.entry;
}

std::vector<int> Crawler::pathToWork(const Level& level, const std::string& from) const {
    return pathWhere(level, from, [&](const std::string& focus) {
        auto found = level.nodes.find(focus);
        if (found == level.nodes.end()) return true;
        if (!found->second.selected) return true;
        return static_cast<int>(found->second.edges.size()) < kDirectionCount;
    });
}

std::vector<int> Crawler::pathWhere(const Level& level, const std::string& from,
                                    const std::function<bool(const std::string&)>& goal) const {
    std::map<std::string, std::pair<std::string, int>> cameFrom;
    std::deque<std::string> queue{from};
    cameFrom[from] = {"", -1};
    while (!queue.empty()) {
        const std::string at = queue.front();
        queue.pop_front();
        if (at != from && goal(at)) {
            std::vector<int> path;
            for (std::string cur = at; cur != from; cur = cameFrom[cur].first) path.push_back(cameFrom[cur].second);
            std::reverse(path.begin(), path.end());
            return path;
        }
        auto node = level.nodes.find(at);
        if (node == level.nodes.end()) continue;
        for (const auto& [direction, to] : node->second.edges)
            if (!to.empty() && !cameFrom.count(to)) {
                cameFrom[to] = {at, direction};
                queue.push_back(to);
            }
    }
    return {};
}

std::string Crawler::route(const Level& level, const std::string& focus) const {
    // The shortest known way from where focus was on arrival.
    std::vector<std::string> keys;
    if (focus != level.entryFocus) {
        const auto path = pathWhere(level, level.entryFocus, [&](const std::string& at) { return at == focus; });
        if (path.empty()) keys.push_back("(focus moved on its own)");
        for (int direction : path) keys.push_back(kDirections[direction]);
    }
    std::string text = level.routeTo.empty() ? "" : level.routeTo + " \u203a ";  // not the terminal's mark: a route's
    text += level.name + ": " + (keys.empty() ? "(where focus starts)" : compressKeys(keys));
    return text;
}

void Crawler::explore(const std::string& name, int depth) {
    Level level;
    const Screen arrival = readScreen();
    level.name = name;
    level.entry = arrival.key;
    level.entryFocus = arrival.focus;
    level.routeTo = levels_.empty() ? std::string() : route(*levels_.back(), levels_.back()->entryFocus);
    if (!levels_.empty() && !openerFocus_.empty()) {
        level.parent = levels_.back();
        level.openerFocus = openerFocus_;
    }
    openerFocus_.clear();
    levels_.push_back(&level);
    int presses = 0;
    int detours = 0;
    while (budgetLeft() && presses < options_.screenBudget) {
        Screen screen = readScreen();
        if (screen.key != level.entry) {
            if (!returnTo(level)) break;
            continue;
        }
        tour_.setRoute(route(level, screen.focus));
        if (screen.keyboard) {
            // A keyboard up where focus lands: the search's letters and words, a name elsewhere.
            if (contains(screen.key, "Search") && searchesDone_++ == 0) {
                searchWords();
            } else {
                // A name: what the field holds, erased, and one of the crawl's.
                for (std::size_t i = ui::Keyboard::shared().text().size(); i > 0 && !tour_.failed(); --i) tour_.erase();
                tour_.step(std::string("type ") + kTypedName);
                tour_.press("select");  // its return key
            }
            if (readScreen().keyboard) tour_.press("menu");
            level.entry = readScreen().key;
            ++presses;
            continue;
        }
        Node& node = level.nodes[screen.focus];
        node.line = screen.focusLine;
        if (onTabBar(screen)) {
            // The tab bar belongs to the tab's crawl: from here only down, into the screen.
            node.selected = true;
            node.edges.emplace(0, screen.focus);
            node.edges.emplace(2, screen.focus);
            node.edges.emplace(3, screen.focus);
        }
        // In a rail only the first card and the last are opened (right from the last stays on it); on the screens
        // of kEveryCellOpened every card is.
        const bool inRail = !opensEveryCell(level.entry) && cellItem(screen.focus) > 0;
        if (!node.selected && inRail && !node.edges.count(0)) {
            tour_.press("right");
            ++presses;
            const Screen after = readScreen();
            Node& from = level.nodes[screen.focus];
            from.edges[0] = after.key == level.entry ? after.focus : std::string();
            if (!from.edges[0].empty() && from.edges[0] != screen.focus && cellItem(after.focus) > 0) {
                // A card in the middle: not opened, and up and down not tried (its rail's first card tries them);
                // left from the next card comes back to it.
                from.selected = true;
                from.edges.emplace(1, std::string());
                from.edges.emplace(3, std::string());
                from.edges.emplace(2, std::string());
                level.nodes[after.focus].edges.emplace(2, screen.focus);
            }
            continue;
        }
        if (!node.selected) {
            node.selected = true;
            selectHere(level, depth);
            ++presses;
            continue;
        }
        int untried = -1;
        for (int d = 0; d < kDirectionCount && untried < 0; ++d)
            if (!node.edges.count(d)) untried = d;
        if (untried >= 0) {
            const std::string from = screen.focus;
            tour_.press(kDirections[untried]);
            ++presses;
            const Screen after = readScreen();
            level.nodes[from].edges[untried] = after.key == level.entry ? after.focus : std::string();
            continue;
        }
        const auto path = pathToWork(level, screen.focus);
        if (path.empty()) break;
        for (int direction : path) {
            const std::string before = readScreen().focus;
            tour_.press(kDirections[direction]);
            ++presses;
            const Screen after = readScreen();
            // Focus went elsewhere than the known edge said (a view's memory): the edge is what it did last, and
            // the crawl carries on from there.
            const auto known = level.nodes.find(before);
            if (after.key != level.entry || known == level.nodes.end() || !known->second.edges.count(direction) ||
                after.focus != known->second.edges.at(direction)) {
                if (after.key == level.entry && known != level.nodes.end()) {
                    known->second.edges[direction] = after.focus;
                    ++detours;
                }
                break;
            }
        }
        // Focus that keeps going elsewhere than the way to the work left: the rest is out of reach.
        if (detours > kMostDetours) break;
    }
    levels_.pop_back();
}

void Crawler::selectHere(Level& level, int depth) {
    const Screen origin = readScreen();
    // Picking a profile leaves the crawl's profile: the start picks one, and the crawl keeps to it.
    if (contains(origin.focus, "SubprofileSelectButton") && !contains(origin.focusLine, "Create")) return;
    if (!tour_.press("select")) return;
    Screen opened = readScreen();
    if (opened.key == level.entry) {
        // The same screen: a focus change, or a toggle (the watchlist's button), which is pressed again to undo it.
        if (opened.focus == origin.focus && opened.focusLine != origin.focusLine) tour_.press("select");
        return;
    }
    if (!opened.alert) {
        openerFocus_ = origin.focus;
        openedScreen(depth + 1);
        returnTo(level);
        return;
    }
    // An alert: each of its buttons in turn, the alert opened again from the same view for the next one, and the
    // screen a button opens explored as one a view opens. The last first: an alert's cancel stands last, and leaves
    // the screen there for the others (its destructive choice may not: a profile deleted, the device unlinked).
    const std::vector<std::string> buttons = opened.alertButtons;
    for (std::size_t done = 0; done < buttons.size() && budgetLeft(); ++done) {
        const std::size_t button = buttons.size() - 1 - done;
        if (done > 0) {
            if (!returnTo(level)) break;
            if (readScreen().focus != origin.focus)
                for (int direction : pathWhere(level, readScreen().focus,
                                               [&](const std::string& focus) { return focus == origin.focus; }))
                    tour_.press(kDirections[direction]);
            if (readScreen().focus != origin.focus || !tour_.press("select")) break;
            if (readScreen().alertButtons != buttons) break;
        }
        if (!focusAlertButton(buttons, button)) {
            out_ << "crawl: the alert's " << buttons[button] << " takes no focus (" << route(level, origin.focus)
                 << ")\n";
            continue;
        }
        tour_.press("select");
        opened = readScreen();
        if (opened.key != level.entry && !opened.alert) openedScreen(depth + 1);
    }
    returnTo(level);
}

bool Crawler::focusAlertButton(const std::vector<std::string>& buttons, std::size_t button) {
    // The arrows, from the button focused towards the one wanted: down (or right) for a later one, up (or left) for
    // an earlier one.
    const auto focused = [&]() -> std::size_t {
        const auto at = std::find(buttons.begin(), buttons.end(), readScreen().focusLine);
        return static_cast<std::size_t>(at - buttons.begin());
    };
    for (std::size_t tries = 0; tries < 2 * buttons.size() && budgetLeft(); ++tries) {
        const std::size_t at = focused();
        if (at == button || at == buttons.size() || !readScreen().alert) break;
        const std::string before = readScreen().focus;
        tour_.press(at < button ? "down" : "up");
        if (readScreen().focus == before) tour_.press(at < button ? "right" : "left");
    }
    return readScreen().alert && focused() == button;
}

void Crawler::openedScreen(int depth) {
    const Screen screen = readScreen();
    // Unlinked: returnTo links again. The profile picker opened from the settings is explored (its creation entry,
    // each profile's edit screen); the crawl does not pick another profile there.
    if (onLoginPrompt(screen) || onLinkScreen(screen)) return;
    if (inPlayer(screen)) {
        player();
        return;
    }
    // A screen is explored once for each title it shows (each show's page, each category), else only checked.
    // Its title: the first text under the front-most controller.
    std::string title;
    const std::string front = frontController(screen.key);
    const auto type = ui::controllerTypeIn(front.substr(0, front.find(' ')));
    const auto at = type ? screen.text.rfind(describedController(*type)) : std::string::npos;
    if (at != std::string::npos) {
        std::istringstream lines(screen.text.substr(at));
        for (std::string line; std::getline(lines, line);) {
            const auto quote = line.find('"');
            if (quote != std::string::npos) {
                title = line.substr(quote);
                break;
            }
        }
    }
    const std::string signature = screen.key + " " + title;
    // From a deep link's screen, another of its kind (a show's page from a show's, by more like this) is only
    // checked: each gets its own link.
    const bool linkedKind = currentTab_ < 0 && !levels_.empty() && frontController(levels_.front()->entry) == front &&
                            !options_.links.empty();
    if (depth > options_.maxDepth || linkedKind || !exploredScreens_.insert(signature).second) {
        openerFocus_.clear();
        return;
    }
    out_ << "crawl: exploring " << screen.key << " " << title << " (depth " << depth << ", step " << tour_.steps()
         << ")\n";
    explore(front + " " + title, depth);
}

void Crawler::searchWords() {
    // Each letter alone, a few common words, one with no hit; each erased again.
    auto typeAndErase = [&](const std::string& text) {
        tour_.step("type " + text);
        for (std::size_t i = 0; i < text.size() && !tour_.failed(); ++i) tour_.erase();
    };
    for (char c = 'a'; c <= 'z' && budgetLeft(); ++c) typeAndErase(std::string(1, c));
    for (const char* word : {"the", "news", "live", "kids", "film", "zzqxj"}) typeAndErase(word);
    // A query left for the results below the field, which the crawl then opens.
    tour_.step("type the");
}

void Crawler::player() {
    // The controls, the info panel and its menus; play/pause, seek; then played to its end (the first that ends),
    // and back.
    // After the first few, a player is only checked as it opens: the rest is the same player again.
    // With no full players at all, each is only played to its end.
    const bool full = fullPlayers_ < options_.fullPlayers;
    if (!full && options_.fullPlayers > 0) return;
    tour_.press("select");
    const bool live = contains(readScreen().text, "LIVE");
    if (full) {
        ++fullPlayers_;
        // Then the transport bar's menus (the system's Audio and Subtitles where the programme has them): up from
        // the shown bar to the first menu, its second entry picked, then its first again.
        for (const char* key : {"down",      "select", "right",  "select", "menu",   "up",     "playpause",
                                "playpause", "right",  "right",  "left",   "select", "up",     "select",
                                "down",      "select", "select", "up",     "select", "select", "menu"}) {
            if (!budgetLeft() || !inPlayer(readScreen())) break;
            tour_.press(key);
        }
    }
    if (live || playersToEnd_ >= options_.playsToEnd) return;
    ++playersToEnd_;
    // Minutes on the virtual clock, past the end of an episode (27 minutes on the stand-in): the up-next countdown,
    // the next episode or the end frame, the recommendation; a film's end and its recommendation.
    // It stops once the programmes it may play have played and another starts (the next episode).
    std::string playing = programme(readScreen());
    int programmes = 1;
    // Near the end, shorter waits: what the player offers at its end (up next, the recommendation) shows then.
    for (int seconds = 0; seconds < options_.minutesToTheEnd * 60 && budgetLeft() && inPlayer(readScreen());) {
        // A playlist's end frame waits for the viewer: its focused choice (the next playlist) is taken.
        if (shows(readScreen().key, "JEXPlaylistEndFrameViewController")) {
            tour_.press("select");
            continue;
        }
        const int left = secondsLeft(readScreen());
        const int wait = left >= 0 && left <= 90 ? 10 : 60;
        tour_.step("wait " + std::to_string(wait));
        seconds += wait;
        const std::string now = programme(readScreen());
        if (playing.empty() || now.empty() || now == playing) continue;  // (no programme named at first: it runs on)
        if (++programmes > options_.programmesToTheEnd) break;
        playing = now;
    }
}

bool Crawler::exploreScreen(const std::string& name) {
    explore(name, 0);
    return !tour_.failed();
}

bool Crawler::run() {
    if (!linkAndPick()) return false;
    const int count = tabCount();
    out_ << "crawl: profile " << options_.profile << " has " << count << " tabs\n";
    if (!budgetLeft() && !tour_.failed()) {
        // The budget went on the profile picker.
        out_ << "crawl: " << tour_.steps() << " steps, " << exploredScreens_.size() << " screens explored\n";
        return checkRequired() && !tour_.failed();
    }
    if (count == 0) {
        tour_.fail("no tab bar after picking the profile");
        return false;
    }
    std::vector<int> tabs = options_.tabs;
    if (tabs.empty() && options_.links.empty() && !options_.explorePicker)
        for (int i = 0; i < count; ++i) tabs.push_back(i);
    for (int tab : tabs) {
        if (!budgetLeft()) break;
        if (tab >= count) {
            out_ << "crawl: no tab " << tab << " (" << count << " tabs)\n";
            continue;
        }
        if (!goToTab(tab)) break;
        const Screen screen = readScreen();
        out_ << "crawl: tab " << tab << " \"" << screen.focusLine << "\" (step " << tour_.steps() << ")\n";
        tour_.press("down");
        exploredScreens_.insert(readScreen().key);
        explore("tab " + std::to_string(tab) + " " + screen.focusLine, 1);
    }
    for (const auto& link : options_.links) {
        if (!budgetLeft()) break;
        if (!openLink(link)) break;
        // Like a screen opened from a tab's: explored once for each title (a show met before on another's page is
        // only checked), a player played.
        openedScreen(1);
    }
    out_ << "crawl: " << tour_.steps() << " steps, " << exploredScreens_.size() << " screens explored";
    out_ << "\n";
    return checkRequired() && !tour_.failed();
}

bool Crawler::openLink(const std::string& link) {
    const auto url = foundation::URL::parse(link);
    if (!url) {
        tour_.fail("not a link: " + link);
        return false;
    }
    out_ << "crawl: opening " << link << " (step " << tour_.steps() << ")\n";
    currentTab_ = -1;
    tour_.setRoute("open " + link);
    // As the system opens a link (the Top Shelf's): the app in the background, the link, back to the foreground.
    tour_.perform("open " + link, [&url] {
        auto& application = ui::Application::shared();
        application.enterBackground();
        application.openURLFromSystem(*url);
        application.enterForeground();
    });
    // A linked device shows the profile picker first; the link's screen follows the pick.
    if (onProfilePicker(readScreen()) && !linkAndPick()) return false;
    return !tour_.failed();
}

bool Crawler::checkRequired() {
    const auto& reached = tour_.reached();
    out_ << "crawl: reached " << reached.size() << " screen families:";
    for (const auto& name : reached) out_ << " " << name;
    out_ << "\n";
    if (tour_.failed()) return false;
    std::string missing;
    for (const auto& name : options_.required)
        if (!reached.count(name)) missing += (missing.empty() ? "" : ", ") + name;
    if (missing.empty()) return true;
    tour_.fail("the crawl did not reach " + missing);
    return false;
}

}  // namespace orvio::crawl
