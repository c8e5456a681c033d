#pragma once
// The screen on a terminal: a host for `Application::run` that shows the window as a viewer reads it
// (`describeForViewer`) and takes remote presses from the keyboard, or hands the run to the script runner
// (ScriptRunner.h: the script language, the crawl's driver, an embedder's own commands).
//
// Interactive: the terminal goes to raw mode; arrows are the remote's arrows, Enter is select, Backspace or Esc is
// menu, Space is play/pause; while the on-screen keyboard is up with focus on its field (or on nothing), printable
// keys type into it (Enter is its return key, Backspace deletes, Esc ends editing). q, Ctrl-C, Ctrl-D or the end of
// input quit and restore the terminal. After each key, once the main loop is idle, the screen is drawn again; so is a
// screen that changed on its own (an answer arrived, a timer fired). Drawn on a terminal (`drawFd`), each draw fits the
// terminal's rows and columns and is drawn again when the terminal is resized (see TerminalFrame.h): the front-most
// controller's lines as a viewer reads them, a window of them that keeps the focused line in view, and the status lines
// at the bottom: what the screen says of itself (a player's state), then the embedder's, the last one ending with "?
// keys" (the embedder's words shortened where the line is too long for both); `?` lays the key map over the screen
// until the next key. Drawn elsewhere (a pipe, a stream), each draw is the whole description.
#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/terminal/TerminalFrame.h"
#include "ui/toolkit/Application.h"

namespace dispatch {
class Clock;
}  // namespace dispatch

namespace ui {

/// One line of a script that the host leaves to its embedder: the command, the rest of the line (trimmed) and where
/// it stands ("journey.script:12: ").
struct ScriptCommand {
    std::string name;
    std::string argument;
    std::string where;
};

enum class ScriptCommandResult {
    unknown,    // not the embedder's command either: the script cannot run
    passed,     // done, or the check held
    failed,     // the check did not hold (counted as a failed expectation)
    cannotRun,  // a malformed line: the script stops with status 2
};

struct TerminalHostOptions {
    /// The script to run ("-" = standard input); none = interactive.
    std::optional<std::string> script;
    bool virtualClock = false;
    /// Runs a command the host does not know, once the main loop has settled. It writes why a check failed, or why
    /// the line is malformed, to `err` (one line); the host adds the line's place and the screen's description.
    std::function<ScriptCommandResult(const ScriptCommand& command, std::ostream& err)> extraCommand;
    /// Adds to the report of every failed line, after the screen's description.
    std::function<void(std::ostream& err)> failureDetails;
    /// Drives the run from code instead of a script: called once, on the main thread, in place of the script. Each
    /// call of `runLine` runs one script line as a script would (after the loop has settled; the embedder's commands
    /// too), lets the loop settle again and answers whether the line held: false for a failed expectation (reported
    /// as a script's, with `failureDetails`), for a malformed line, and for every line once the run is stopped. Between
    /// calls the driver may read the settled window (a crawl picks its next press from the screen). The run's status
    /// is a script's.
    std::function<void(const std::function<bool(const std::string& line)>& runLine)> driver;
    /// Ends the script at its first failed line (the later ones would mostly report the same fault again).
    bool stopAtFirstFailure = false;
    /// Runs the layout check at each `expect`, `expect-not` and `describe` of a script.
    bool checkLayout = true;
    /// Interactive: the terminal the screen is drawn on (a `TerminalLog`'s, say); -1: the host's output stream
    /// (standard output for the host without one).
    int drawFd = -1;
    /// Interactive, on a terminal: the lines under the screen (the services' address, say), given the viewer's
    /// lines of the window; called for every draw.
    std::function<std::vector<std::string>(const std::vector<DescribedLine>& lines)> statusLines;
    /// Pictures (Render.h). Scripts: where a relative `snapshot FILE.png` goes, and a picture at each `describe`,
    /// `expect` and `expect-not` (`<script>-<line>.png`; `--snapshot-dir DIR`).
    std::optional<std::string> snapshotDir;
    /// Scripts: the last screen's picture, written when the script ends; a picture of one colour fails the run
    /// (`--final-snapshot FILE.png`).
    std::optional<std::string> finalSnapshot;
    /// Interactive: where `s` saves the screen as `NNNN.png` (`<data dir>/screens`); none: `s` does nothing.
    std::optional<std::string> screensDir;
};

class TerminalHost : public ApplicationHost {
public:
    /// Reads `--script FILE`, `--virtual-clock`, `--snapshot-dir DIR` and `--final-snapshot FILE` (each also as
    /// `--name=value`); other arguments are left to the app.
    static TerminalHostOptions parseArguments(const std::vector<std::string>& arguments);

    explicit TerminalHost(TerminalHostOptions options, int inputFd = 0);
    TerminalHost(TerminalHostOptions options, int inputFd, std::ostream& out, std::ostream& err);
    ~TerminalHost() override;

    void prepare() override;
    int run(Application& application) override;

    /// One decoded key.
    struct Key {
        enum class Kind { press, text, backspace, escape, enter, quit } kind;
        PressType press = PressType::select;
        std::string text;
        friend bool operator==(const Key&, const Key&) = default;
    };
    /// Decodes terminal input; an Esc that ends it and an incomplete escape sequence or character at the end stay in
    /// `pending` for the next call (the rest of a sequence cut between two reads). With `final`, nothing more is
    /// coming for them: a lone Esc is the escape key, and after an Esc cut short the rest reads as keys of its own.
    static std::vector<Key> decodeKeys(std::string_view bytes, std::string& pending, bool final = false);

    /// Terminal input as it arrives, read by time: what `decodeKeys` holds back waits `kEscapeWait` for the rest
    /// (as terminal libraries wait), then is read as it stands (an Esc alone is the escape key). The times are given,
    /// so that a reader can wait on its own clock.
    class KeyReader {
    public:
        using TimePoint = std::chrono::steady_clock::time_point;
        static constexpr std::chrono::milliseconds kEscapeWait{35};

        /// The keys `bytes` complete, read at `now`; a part held back waits from the first time it was held.
        std::vector<Key> feed(std::string_view bytes, TimePoint now);
        /// The keys held back, once their wait has passed at `now`; none before.
        std::vector<Key> expire(TimePoint now);
        /// When what is held back is read as it stands; none while nothing is.
        std::optional<TimePoint> deadline() const;

    private:
        std::string pending_;
        TimePoint since_{};
    };

    /// The status lines: the first status a front-most line carries (a player's state), then what the callback
    /// gives, the last line ending with "? keys" within `columns` (its longest word, a path, shortened first).
    std::vector<std::string> statusLines(const std::vector<DescribedLine>& lines, int columns) const;

private:
    int runInteractive(Application& application);
    /// Handles one key; false when it asks to quit.
    bool handleKey(const Key& key);
    /// The next interactive draw's output: a fitted frame when `size` is known, else the whole description.
    std::string drawing(const std::optional<TerminalSize>& size) const;
    /// The interactive picture keys: `p` shows the picture instead of the text, `s` saves the screen.
    bool handlePictureKey(const std::string& text);

    TerminalHostOptions options_;
    int inputFd_;
    std::ostream& out_;
    std::ostream& err_;
    std::shared_ptr<dispatch::Clock> previousClock_;
    bool keyMapShown_ = false;
    bool pictureShown_ = false;
    /// A status line after the embedder's: where the last screen was saved, until the next key.
    std::string pictureNotice_;
};

}  // namespace ui
