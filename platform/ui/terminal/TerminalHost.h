#pragma once
// The screen on a terminal: a host for `Application::run` that shows the window as a viewer reads it
// (`describeForViewer`) and takes remote presses from the keyboard, or hands the run to the script runner
// (ScriptRunner.h: the script language, the crawl's driver, an embedder's own commands).
//
// Interactive: the terminal goes to raw mode; arrows are the remote's arrows, Enter is select, Backspace or Esc is
// menu, Space is play/pause; while the on-screen keyboard is up with focus on its field (or on nothing), printable
// keys type into it (Enter is its return key, Backspace deletes, Esc ends editing). q, Ctrl-C, Ctrl-D or the end of
// input quit and restore the terminal. Drawn on a terminal, the screen is the terminal's alternate screen, left on
// every way out (a quit, `Application::terminate`, a fatal end) so that what the terminal showed before comes back; a
// pipe or a file gets no escapes. After each key, once the main loop is idle, the screen is drawn again; so is a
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
#include "ui/terminal/TerminalHostOptions.h"
#include "ui/toolkit/Application.h"

namespace dispatch {
class Clock;
}  // namespace dispatch

namespace ui {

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
