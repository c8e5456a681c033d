#include "Tour.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <optional>
#include <ostream>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "ui/terminal/TerminalCheck.h"
#include "ui/terminal/TerminalMarks.h"
#include "ui/terminal/ViewerLines.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/LayoutCheck.h"
#include "ui/toolkit/Window.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define ORVIO_CRAWL_SANITIZERS 1
#endif
#endif
#if !defined(ORVIO_CRAWL_SANITIZERS) && defined(__SANITIZE_ADDRESS__)
#define ORVIO_CRAWL_SANITIZERS 1
#endif
#if ORVIO_CRAWL_SANITIZERS
#include <sanitizer/common_interface_defs.h>
#else
#define ORVIO_CRAWL_SANITIZERS 0
#endif

namespace orvio::crawl {

namespace {

/// The steps a report lists before the failing one.
constexpr std::size_t kRecentSteps = 30;

/// What a dying process prints: where the run was (kept up to date before each step).
char abortReport[8192] = "";

extern "C" void printAbortReport() {
    const std::size_t length = std::strlen(abortReport);
    (void)!::write(STDERR_FILENO, "crawl: the process is dying; ", 29);
    (void)!::write(STDERR_FILENO, abortReport, length);
}

extern "C" void abortSignalled(int signal) {
    printAbortReport();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void setAbortReport(const std::string& text) {
    const std::size_t length = std::min(text.size(), sizeof abortReport - 1);
    std::memcpy(abortReport, text.data(), length);
    abortReport[length] = '\0';
}

void installAbortReport() {
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(signal, abortSignalled);
#if ORVIO_CRAWL_SANITIZERS
    __sanitizer_set_death_callback(printAbortReport);
#endif
}

namespace {

/// The screen as read since the last step (steps are the only way the crawl changes it), and the lines a viewer
/// reads of it.
struct Reading {
    Screen screen;
    std::vector<ui::DescribedLine> lines;
};
std::optional<Reading> lastRead;

Reading readWindow() {
    Reading reading;
    Screen& screen = reading.screen;
    auto window = ui::Application::shared().keyWindow();
    if (!window) return reading;
    screen.text = ui::describe(*window);
    reading.lines = ui::describeForViewer(*window);
    const std::string alertLine = ui::controllerWords("AlertController");
    int alertDepth = -1;  // the depth of the alert's controller line while its lines are read
    for (const auto& line : reading.lines) {
        if (alertDepth >= 0 && line.depth <= alertDepth) alertDepth = -1;
        if (line.kind == ui::LineKind::controller) {
            screen.key += (screen.key.empty() ? "" : " ") + line.text;
            if (line.text == alertLine) {
                // An alert: its title, its message and a line for each button; the last alert is the one in front.
                screen.alert = true;
                screen.alertButtons.clear();
                alertDepth = line.depth;
            }
        } else if (alertDepth >= 0 && line.kind == ui::LineKind::controls) {
            screen.alertButtons.push_back(line.focused ? std::string(ui::withoutFocusMark(line.text)) : line.text);
        }
        // The focused line, without the mark before a focused view's (a row's focused part keeps its own).
        if (line.focused) screen.focusLine = ui::withoutFocusMark(line.text);
    }
    screen.keyboard = ui::Keyboard::shared().isVisible();
    if (screen.keyboard) screen.key += " Keyboard";
    if (auto focused = window->focusedView()) screen.focus = ui::layoutPath(*focused);
    return reading;
}

const Reading& readNow() {
    if (!lastRead) lastRead = readWindow();
    return *lastRead;
}

void screenChanged() {
    lastRead.reset();
}

}  // namespace

const Screen& readScreen() {
    return readNow().screen;
}

struct Tour::CheckedReadings {
    /// By a hash of the lines' words (a cheap key), each reading in full.
    std::unordered_map<std::size_t, std::vector<std::vector<ui::DescribedLine>>> readings;

    /// Whether `lines` was met before; remembers it.
    bool seen(const std::vector<ui::DescribedLine>& lines) {
        std::size_t key = lines.size();
        for (const auto& line : lines) key = key * 1099511628211u ^ std::hash<std::string>{}(line.text);
        auto& same = readings[key];
        if (std::find(same.begin(), same.end(), lines) != same.end()) return true;
        same.push_back(lines);
        return false;
    }
};

Tour::Tour(RunLine run, std::ostream& err)
    : run_(std::move(run)), err_(err), checkedReadings_(std::make_unique<CheckedReadings>()) {
    screenChanged();  // a reading an earlier tour kept is none of this one's
}

Tour::~Tour() = default;

void Tour::setRoute(std::string route) {
    route_ = std::move(route);
}

void Tour::setHeading(std::string heading) {
    heading_ = std::move(heading);
}

std::string Tour::describeWhere() const {
    std::ostringstream where;
    if (!heading_.empty()) where << heading_ << "\n";
    where << "after " << steps_ << " steps";
    if (!route_.empty()) where << "; the route: " << route_;
    where << "\nthe last steps: ";
    for (std::size_t i = 0; i < recent_.size(); ++i) where << (i ? ", " : "") << recent_[i];
    where << "\n";
    return where.str();
}

bool Tour::step(const std::string& line) {
    if (failed_) return false;
    ++steps_;
    recent_.push_back(line.substr(0, 6) == "press " ? line.substr(6) : line);
    if (recent_.size() > kRecentSteps) recent_.erase(recent_.begin());
    remember();
    screenChanged();
    const bool held = run_(line);
    screenChanged();
    trace(line);
    if (!held) {
        // The host has reported the line (with the details below, through failureDetails).
        failed_ = true;
        return false;
    }
    return check();
}

bool Tour::erase() {
    return perform("erase", [] { ui::Keyboard::shared().deleteBackward(); });
}

bool Tour::perform(const std::string& name, const std::function<void()>& action) {
    if (failed_) return false;
    ++steps_;
    recent_.push_back(name);
    if (recent_.size() > kRecentSteps) recent_.erase(recent_.begin());
    remember();
    screenChanged();
    action();
    // A line that only lets the app settle: the action's effects (a search's request, a screen) arrive first.
    const bool held = run_("wait 0");
    screenChanged();
    trace(name);
    if (!held) {
        failed_ = true;
        return false;
    }
    return check();
}

void Tour::fail(const std::string& what) {
    if (failed_) return;
    failed_ = true;
    auto window = ui::Application::shared().keyWindow();
    err_ << "crawl: " << what << "\n"
         << describeWhere() << "the screen:\n"
         << (window ? ui::describe(*window, {.frames = true}) : std::string("(no window)\n")) << std::flush;
}

void Tour::trace(const std::string& line) {
    if (!trace_) return;
    const Screen screen = readScreen();
    *trace_ << steps_ << " " << line << " -> " << screen.key << ", focus: " << screen.focusLine << "\n";
}

bool Tour::check() {
    auto window = ui::Application::shared().keyWindow();
    if (!window) {
        fail("no window");
        return false;
    }
    {
        std::istringstream names(readScreen().key);
        for (std::string name; names >> name;)
            if (auto type = ui::controllerTypeIn(name)) reached_.insert(std::move(*type));
    }
    std::vector<ui::LayoutFinding> fresh;
    for (auto& finding : ui::layoutFindings(*window))
        if (reportedFindings_.insert(finding.message).second) fresh.push_back(std::move(finding));
    if (!fresh.empty() && listLayoutFaults_) {
        listedLayoutFaults_ += static_cast<int>(fresh.size());
        err_ << "crawl: the layout check found " << fresh.size() << " fault(s):\n"
             << ui::formatLayoutFindings(fresh) << describeWhere() << std::flush;
    } else if (!fresh.empty()) {
        fail("the layout check found " + std::to_string(fresh.size()) + " fault(s):\n" +
             ui::formatLayoutFindings(fresh));
        return false;
    }
    // The terminal's frame of the screen, as a viewer reads it at 80×24 and 120×40.
    std::vector<std::string> terminalFaults;
    std::string frames;  // the frames with faults, as the terminal shows them
    const auto& viewerLines = readNow().lines;
    const bool drawnBefore = checkedReadings_->seen(viewerLines);
    for (const ui::TerminalSize size : {ui::TerminalSize{24, 80}, ui::TerminalSize{40, 120}}) {
        if (drawnBefore) break;
        const std::vector<std::string> frame = ui::terminalFrame(viewerLines, size, {"(status)"}, false);
        bool fresh = false;
        for (auto& finding : ui::terminalFindings(viewerLines, size, frame, 1))
            if (reportedFindings_.insert(finding.message).second) {
                terminalFaults.push_back(std::move(finding.message));
                fresh = true;
            }
        if (fresh)
            for (const auto& row : frame) frames += "  |" + row + "\n";
    }
    if (!terminalFaults.empty()) {
        std::string listed;
        for (const auto& fault : terminalFaults) listed += "  " + fault + "\n";
        listed += frames;
        const std::string what =
            "the terminal check found " + std::to_string(terminalFaults.size()) + " fault(s):\n" + listed;
        if (!listLayoutFaults_) {
            fail(what);
            return false;
        }
        listedLayoutFaults_ += static_cast<int>(terminalFaults.size());
        err_ << "crawl: " << what << describeWhere() << std::flush;
    }
    if (focusRequired_) {
        const bool focused = !readScreen().focusLine.empty();
        // Screens with nothing to act on by design: the player shows its picture alone until a press brings its
        // controls, the link screen shows a code and waits for the account (menu leaves both).
        const Screen screen = readScreen();
        if (!focused && !inPlayer(screen) && !onLinkScreen(screen)) {
            fail("no line has focus: the viewer cannot act on this screen");
            return false;
        }
    }
    return true;
}

void Tour::remember() {
    setAbortReport(describeWhere());
}

}  // namespace orvio::crawl
