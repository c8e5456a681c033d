/*
 * Runs a script of presses, typing, waits and screen checks against the key window and returns 0
 * when nothing failed, 1 when a check failed and 2 when the script or a line cannot be run. Lines
 * come from a file, standard input or a driver callback, and all of them go through one line
 * runner, which waits for background work before it acts, so that a check sees the finished
 * screen. Checks search the window's text description and, where the options ask, also look at its
 * layout and save a picture. Layout messages already reported are kept for the whole run, so a
 * lasting fault fails one line, not each later one.
 */
#include "ui/terminal/ScriptRunner.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "dispatch/Activity.h"
#include "dispatch/Clock.h"
#include "dispatch/RunLoop.h"
#include "ui/render/Render.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/LayoutCheck.h"
#include "ui/toolkit/TextField.h"
#include "ui/toolkit/Window.h"

namespace ui {

namespace {

/// How long a scripted run waits for the background work between two lines before it gives up.
constexpr std::chrono::milliseconds kScriptSettleGuard{30000};
/// The most times one `press` line repeats its press.
constexpr int kScriptMostPresses = 1000;

// Two indices close in from both ends; an empty or all-blank text leaves them equal and gives an
// empty string. The casts are needed because isspace is undefined for the negative values that
// bytes of UTF-8 text can have as plain char.
std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

// Compares a lower-cased copy, so "Up" and "UP" both work. No value means an unknown name, which
// stops the script instead of counting as a failed check.
std::optional<PressType> pressNamed(const std::string& name) {
    std::string n;
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n == "up") return PressType::upArrow;
    if (n == "down") return PressType::downArrow;
    if (n == "left") return PressType::leftArrow;
    if (n == "right") return PressType::rightArrow;
    if (n == "select") return PressType::select;
    if (n == "menu") return PressType::menu;
    if (n == "playpause" || n == "play/pause" || n == "play") return PressType::playPause;
    return std::nullopt;
}

/// The text of `expect "..."`: the quoted text (\" and \\ escape), or the rest of the line unquoted.
std::optional<std::string> quotedArgument(const std::string& rest) {
    if (rest.empty()) return std::nullopt;
    if (rest.front() != '"') return rest;
    std::string out;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        char c = rest[i];
        // A backslash keeps the next character as it stands, whatever it is: \" gives a quote, but
        // \n gives the letter n, not a line break.
        if (c == '\\' && i + 1 < rest.size()) {
            out += rest[++i];
        } else if (c == '"') {
            // Only blanks may follow the closing quote, so `"a" b` is refused rather than checked
            // as `a`.
            if (!trim(rest.substr(i + 1)).empty()) return std::nullopt;
            return out;
        } else {
            out += c;
        }
    }
    return std::nullopt;  // no closing quote
}

}  // namespace

// The placeholder lets text checks and failure reports work before there is a window.
std::string describeKeyWindow() {
    auto window = Application::shared().keyWindow();
    return window ? describe(*window) : std::string("(no window)\n");
}

bool selectIsKeyboardReturn() {
    Keyboard& keyboard = Keyboard::shared();
    if (!keyboard.isVisible()) return false;
    auto window = Application::shared().keyWindow();
    auto focused = window ? window->focusSystem().focusedView() : nullptr;
    auto field = keyboard.field();
    // With the keyboard up but no focused view or no field to compare, select still counts as
    // return.
    if (!focused || !field) return true;
    const View& editing = *field;
    // The two may be nested either way: focus can be inside the edited field or on a view that
    // contains it. With focus anywhere else, select goes to the window as an ordinary press.
    return focused.get() == &editing || focused->isDescendant(editing) || editing.isDescendant(*focused);
}

// Both phases go to the window that was key at the start, even if the first one brings another
// window to the front. Without a window the press is dropped.
void sendRemotePress(PressType type) {
    auto window = Application::shared().keyWindow();
    if (!window) return;
    window->sendPress({type, PressPhase::began});
    window->sendPress({type, PressPhase::ended});
}

// Used here to list the known names in the error for an unknown command. runLine compares against
// its own literals, so a new command has to be added in both places.
const std::vector<std::string_view>& ScriptRunner::commands() {
    static const std::vector<std::string_view> names{"press",      "type",     "wait",    "expect",
                                                     "expect-not", "describe", "snapshot"};
    return names;
}

ScriptRunner::ScriptRunner(const TerminalHostOptions& options, std::ostream& out, std::ostream& err)
    : options_(options), out_(out), err_(err) {}

// A driver takes precedence over a script; with neither there is nothing to run, which is 2 like
// an unreadable file.
int ScriptRunner::run() {
    if (options_.driver) return runDriven();
    if (!options_.script) return 2;
    if (*options_.script == "-") return runScript(std::cin, "<stdin>");
    std::ifstream file(*options_.script);
    if (!file) {
        err_ << "cannot read the script " << *options_.script << "\n";
        return 2;
    }
    return runScript(file, *options_.script);
}

void ScriptRunner::settle() {
    // A script waits for the app's loopback traffic between its lines; under the sanitizers on a busy machine a
    // screen's worth of image downloads can take longer than the default guard, which is for tests that hang.
    dispatch::settle(kScriptSettleGuard);
    dispatch::RunLoop::main().runUntilIdle();
}

// The host's own details follow the screen. The flush puts the report out even if a later line
// brings the process down.
void ScriptRunner::reportFailure(const std::string& where, const std::string& message, const std::string& shown) {
    err_ << where << message << "\n" << shown;
    if (options_.failureDetails) options_.failureDetails(err_);
    err_ << std::flush;
}

// Passes when the check is off or there is no window to look at.
bool ScriptRunner::layoutHolds(const std::string& where) {
    if (!options_.checkLayout) return true;
    auto window = Application::shared().keyWindow();
    if (!window) return true;
    std::vector<LayoutFinding> fresh;
    for (auto& finding : layoutFindings(*window)) {
        if (std::find(reportedFindings_.begin(), reportedFindings_.end(), finding.message) != reportedFindings_.end())
            continue;
        // The message must be stored before the finding is moved from on the next line. Storing it
        // inside the loop also drops a repeated message within the same pass.
        reportedFindings_.push_back(finding.message);
        fresh.push_back(std::move(finding));
    }
    if (fresh.empty()) return true;
    reportFailure(where,
                  "the layout check found " + std::to_string(fresh.size()) + " fault(s):\n" +
                      formatLayoutFindings(fresh) + "the screen:",
                  describe(*window, {.frames = true}));
    return false;
}

namespace {

/// The picture at a script's line: `<script's name>-<line, four digits>.png`.
std::string pictureName(const std::string& script, int line) {
    char number[24];  // room for any int
    std::snprintf(number, sizeof number, "-%04d.png", line);
    return std::filesystem::path(script).stem().string() + number;
}

}  // namespace

bool ScriptRunner::snapshotHolds(const std::string& where, const std::string& file, bool mustShowSomething) {
    std::filesystem::path path(file);
    // An absolute path is used as it is, and so is a relative one when no snapshot directory is
    // set.
    if (path.is_relative() && options_.snapshotDir) path = std::filesystem::path(*options_.snapshotDir) / path;
    auto window = Application::shared().keyWindow();
    if (!window) {
        reportFailure(where, "no window to take a picture of", "");
        return false;
    }
    const Bitmap picture = renderSnapshot(*window);
    // A value here is the error text; an empty result means that the file was written.
    if (auto error = writePng(picture, path)) {
        reportFailure(where, "the picture was not written: " + *error + "; the screen:", describeKeyWindow());
        return false;
    }
    if (mustShowSomething && isOneColour(picture)) {
        reportFailure(where, "the picture " + path.string() + " is all one colour; the screen:", describeKeyWindow());
        return false;
    }
    return true;
}

int ScriptRunner::runScript(std::istream& script, const std::string& name) {
    int failures = 0;
    std::string raw;
    int lineNumber = 0;
    while (std::getline(script, raw)) {
        // Counted before blank lines and comments are skipped, so that messages and picture names
        // carry the line's real place in the script.
        ++lineNumber;
        const std::string line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        const auto result =
            runLine(line, name + ":" + std::to_string(lineNumber) + ": ", pictureName(name, lineNumber));
        // Ends the run at once, without the final picture, and 2 wins over any failures counted so
        // far.
        if (result == LineResult::cannotRun) return 2;
        if (result == LineResult::failed) ++failures;
        if (failures > 0 && options_.stopAtFirstFailure) break;
    }
    // Lets the last line's effects finish before the final picture, which is also taken after a
    // stop at the first failure.
    settle();
    if (options_.finalSnapshot && !snapshotHolds(name + ": at the end: ", *options_.finalSnapshot, true)) ++failures;
    return failures == 0 ? 0 : 1;
}

int ScriptRunner::runDriven() {
    int failures = 0;
    int lineNumber = 0;
    bool malformed = false;
    settle();  // the first screen, as a script's first line finds it
    options_.driver([&](const std::string& text) {
        // The driver decides when to stop calling, so once the run is over further lines are
        // refused here without being run or counted.
        if (malformed || (failures > 0 && options_.stopAtFirstFailure)) return false;
        ++lineNumber;
        const auto result =
            runLine(trim(text), "<driver>:" + std::to_string(lineNumber) + ": ", pictureName("driver", lineNumber));
        // runLine settles only before it acts; this second wait lets the driver's own code see the
        // line's result when the call returns.
        settle();
        if (result == LineResult::cannotRun) malformed = true;
        if (result == LineResult::failed) ++failures;
        return result == LineResult::passed;
    });
    settle();
    return malformed ? 2 : failures == 0 ? 0 : 1;
}

// cannotRun is for a line that is malformed or unknown; failed is for one that ran but did not
// hold, such as typing with no keyboard up. Expects a trimmed line, since the command is taken
// from its first character.
ScriptRunner::LineResult ScriptRunner::runLine(const std::string& line, const std::string& where,
                                               const std::string& picture) {
    int failures = 0;
    const auto space = line.find_first_of(" \t");
    const std::string command = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : trim(line.substr(space));
    settle();
    if (command == "press") {
        // "press right 12": the same press twelve times, each after the loop has settled.
        const auto countAt = rest.find_first_of(" \t");
        const std::string name = rest.substr(0, countAt);
        const std::string countText = countAt == std::string::npos ? "1" : trim(rest.substr(countAt));
        auto type = pressNamed(name);
        if (!type) {
            err_ << where << "unknown press \"" << name << "\" (up, down, left, right, select, menu, playpause)\n";
            return LineResult::cannotRun;
        }
        int count = 0;
        auto [end, ec] = std::from_chars(countText.data(), countText.data() + countText.size(), count);
        // The end check refuses "3x", which would otherwise parse as 3; a number too large for int
        // is caught through ec.
        if (ec != std::errc() || end != countText.data() + countText.size() || count < 1 ||
            count > kScriptMostPresses) {
            err_ << where << "a press repeats 1 to " << kScriptMostPresses << " times, not \"" << countText << "\"\n";
            return LineResult::cannotRun;
        }
        for (int i = 0; i < count; ++i) {
            // The first press needs no wait, as the line has settled already.
            if (i > 0) settle();
            // As with the Enter key, select while the on-screen keyboard is up is its return key.
            if (*type == PressType::select && selectIsKeyboardReturn()) {
                Keyboard::shared().pressReturn();
            } else {
                sendRemotePress(*type);
            }
        }
    } else if (command == "type") {
        if (!Keyboard::shared().typeText(rest)) {
            err_ << where << "cannot type \"" << rest << "\": no keyboard is up\n";
            ++failures;
        }
    } else if (command == "wait") {
        double seconds = -1;
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), seconds);
        // from_chars accepts "inf" and "nan", and a NaN would pass the test for negatives, hence
        // isfinite.
        if (ec != std::errc() || end != rest.data() + rest.size() || !std::isfinite(seconds) || seconds < 0) {
            err_ << where << "wait needs a number of seconds, not \"" << rest << "\"\n";
            return LineResult::cannotRun;
        }
        // With a virtual clock the wait is a jump in its time; otherwise the main loop keeps
        // running for the real duration. The limit given to it is a second longer than the wait,
        // 3500 ms for "wait 2.5", so that the condition normally ends it first.
        if (auto clock = dispatch::virtualClock()) {
            clock->advance(seconds);
        } else {
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            dispatch::RunLoop::main().runUntil(
                [&] { return std::chrono::steady_clock::now() >= until; },
                std::chrono::milliseconds(static_cast<long long>(seconds * 1000) + 1000));
        }
    } else if (command == "expect" || command == "expect-not") {
        auto text = quotedArgument(rest);
        if (!text) {
            err_ << where << command << " needs a text in double quotes\n";
            return LineResult::cannotRun;
        }
        // Layout, picture and text are all checked even when an earlier one fails, so one run
        // reports everything wrong at this line.
        if (!layoutHolds(where)) ++failures;
        if (options_.snapshotDir && !snapshotHolds(where, picture)) ++failures;
        const std::string shown = describeKeyWindow();
        const bool present = shown.find(*text) != std::string::npos;
        // Fails when the text is absent for expect or present for expect-not.
        if (present != (command == "expect")) {
            ++failures;
            reportFailure(
                where, std::string(present ? "did not expect \"" : "expected \"") + *text + "\" on the screen:", shown);
        }
    } else if (command == "describe") {
        out_ << describeKeyWindow() << std::flush;
        if (!layoutHolds(where)) ++failures;
        if (options_.snapshotDir && !snapshotHolds(where, picture)) ++failures;
    } else if (command == "snapshot") {
        // Five characters at least, so that ".png" alone, without a name, is refused.
        if (rest.size() < 5 || rest.substr(rest.size() - 4) != ".png") {
            err_ << where << "snapshot needs a file name ending in .png, not \"" << rest << "\"\n";
            return LineResult::cannotRun;
        }
        if (!layoutHolds(where)) ++failures;
        if (!snapshotHolds(where, rest)) ++failures;
    } else {
        std::ostringstream reason;
        // The host's commands are tried after the built-in ones and so cannot replace them.
        const auto result = options_.extraCommand ? options_.extraCommand(ScriptCommand{command, rest, where}, reason)
                                                  : ScriptCommandResult::unknown;
        if (result == ScriptCommandResult::unknown) {
            err_ << where << "unknown command \"" << command << "\" (";
            for (std::size_t i = 0; i < commands().size(); ++i) err_ << (i > 0 ? ", " : "") << commands()[i];
            err_ << ")\n";
            return LineResult::cannotRun;
        }
        if (result == ScriptCommandResult::cannotRun) {
            err_ << where << reason.str() << "\n";
            return LineResult::cannotRun;
        }
        if (result == ScriptCommandResult::failed) {
            ++failures;
            reportFailure(where, line + ": " + reason.str() + "; the screen:", describeKeyWindow());
        }
    }
    // Several failed checks on one line count as a single failure for the caller.
    return failures == 0 ? LineResult::passed : LineResult::failed;
}

}  // namespace ui
