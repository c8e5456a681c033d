#pragma once
// A tour of the app, the crawl's and the random walk's: the app driven as a viewer drives it, through the terminal
// host's own presses (TerminalHostOptions::driver), with checks after every step.
//
// A step is one script line (a press, typed text, a wait on the virtual clock). After each, once the app has
// settled, the tour checks the window: the layout check (ui/toolkit/LayoutCheck.h) and the terminal check of its
// frame at 80×24 and 120×40 (ui/terminal/TerminalCheck.h) find nothing new, and a screen a viewer acts on has a
// focused line. A failure prints what failed, the route of keys from the start and the last steps, the screen with
// its frames; the run stops there. An abort, a sanitizer's report or a settle that never
// ends prints the same route (see `Tour::describeWhere`) before the process dies.
#include <functional>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Screen.h"

namespace orvio::crawl {

/// Runs one script line of the terminal host and answers whether it held.
using RunLine = std::function<bool(const std::string& line)>;

/// The arrows as a step presses them ("press right"), by the number the crawl gives a direction.
inline constexpr const char* kDirections[] = {"right", "down", "left", "up"};
inline constexpr int kDirectionCount = 4;

/// The key window now (read once a step: a step drops it).
const Screen& readScreen();

/// What the process prints if it dies (an abort, a fatal signal, a sanitizer's report) before it ends: set before
/// each step to where the run is. `installAbortReport` sets the handlers (SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL,
/// and the sanitizers' death callback); a handler prints the report, then the signal ends the process as before.
void setAbortReport(const std::string& text);
void installAbortReport();

/// Runs the steps and checks them, and keeps where the run is for a report.
class Tour {
public:
    Tour(RunLine run, std::ostream& err);
    ~Tour();
    Tour(const Tour&) = delete;
    Tour& operator=(const Tour&) = delete;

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

}  // namespace orvio::crawl
