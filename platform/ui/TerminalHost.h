#pragma once
// The screen on a terminal: a host for `Application::run` that shows `describe(window)` and takes remote presses
// from the keyboard, or runs a script of presses and expectations.
//
// Interactive: the terminal goes to raw mode; arrows are the remote's arrows, Enter is select, Backspace or Esc is
// menu, Space is play/pause; while the on-screen keyboard is up, printable keys type into it (Enter is its return
// key, Backspace deletes, Esc ends editing). q, Ctrl-C, Ctrl-D or the end of input quit and restore the terminal.
// After each key, once the main loop is idle, the description is drawn again (clearing the screen on a TTY); so is
// a description that changed on its own (an answer arrived, a timer fired).
//
// Scripted (`--script FILE`, `-` for standard input): one command a line, run in order, each after the main loop
// has settled: `press up|down|left|right|select|menu|playpause` (select is the return key while the on-screen
// keyboard is up, as Enter is), `type <text>`, `wait <seconds>`,
// `expect "<text>"` (the text appears in the description), `expect-not "<text>"`, `describe` (prints it); blank
// lines and lines starting with # are skipped. The exit status is 0 only when every expectation held (1 otherwise,
// with a message naming the line; 2 for a script that cannot be run). With `--virtual-clock` the run uses the
// virtual clock and `wait` advances it after the background work has settled, so scripts are deterministic.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Application.h"

namespace dispatch {
class Clock;
}  // namespace dispatch

namespace ui {

struct TerminalHostOptions {
    /// The script to run ("-" = standard input); none = interactive.
    std::optional<std::string> script;
    bool virtualClock = false;
};

class TerminalHost : public ApplicationHost {
public:
    /// Reads `--script FILE`, `--script=FILE` and `--virtual-clock`; other arguments are left to the app.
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
    /// Decodes terminal input; an incomplete escape sequence at the end stays in `pending` for the next call.
    static std::vector<Key> decodeKeys(std::string_view bytes, std::string& pending);

private:
    int runScript(std::istream& script, const std::string& name);
    int runInteractive(Application& application);
    /// Handles one key; false when it asks to quit.
    bool handleKey(const Key& key);
    void settle();
    void sendPress(PressType type);
    std::string screen() const;

    TerminalHostOptions options_;
    int inputFd_;
    std::ostream& out_;
    std::ostream& err_;
    std::shared_ptr<dispatch::Clock> previousClock_;
};

}  // namespace ui
