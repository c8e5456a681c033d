#include "ui/terminal/TerminalHost.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>
#include <thread>

#include "core/TerminalRestore.h"
#include "dispatch/Activity.h"
#include "dispatch/Clock.h"
#include "dispatch/Queue.h"
#include "dispatch/RunLoop.h"
#include "foundation/Text.h"
#include "ui/render/Render.h"
#include "ui/terminal/ScriptRunner.h"
#include "ui/terminal/TerminalMarks.h"
#include "ui/terminal/TerminalPicture.h"
#include "ui/terminal/ViewerLines.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/LayoutCheck.h"
#include "ui/toolkit/TextField.h"
#include "ui/toolkit/Window.h"

namespace ui {

namespace {

/// A full-screen program's screen on a terminal: the alternate one (the terminal keeps what it showed and the cursor
/// meanwhile), then back to what it showed, with the cursor shown again.
constexpr std::string_view kEnterScreen = "\x1b[?1049h";
constexpr std::string_view kLeaveScreen = "\x1b[?25h\x1b[?1049l";

/// Restores the terminal's mode when it goes.
class RawMode {
public:
    explicit RawMode(int fd) : fd_(fd) {
        if (!isatty(fd) || tcgetattr(fd, &saved_) != 0) return;
        termios raw = saved_;
        raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | ISIG | IEXTEN));
        raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        active_ = tcsetattr(fd, TCSAFLUSH, &raw) == 0;
    }
    ~RawMode() {
        if (active_) tcsetattr(fd_, TCSAFLUSH, &saved_);
    }
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;

private:
    int fd_;
    termios saved_{};
    bool active_ = false;
};

/// The write end of the pipe that SIGWINCH writes a byte to (-1 while nobody watches).
std::atomic<int> resizeSignalFd{-1};

extern "C" void terminalHostResized(int) {
    const int saved = errno;
    if (const int fd = resizeSignalFd.load(); fd >= 0) (void)!::write(fd, "r", 1);
    errno = saved;
}

/// While it lives, a resize of the terminal makes `readFd()` readable (the handler before it is put back after).
class ResizeWatch {
public:
    ResizeWatch() {
        if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
            pipe_[0] = pipe_[1] = -1;
            return;
        }
        resizeSignalFd.store(pipe_[1]);
        struct sigaction action {};
        action.sa_handler = terminalHostResized;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        installed_ = ::sigaction(SIGWINCH, &action, &previous_) == 0;
    }
    ~ResizeWatch() {
        if (installed_) ::sigaction(SIGWINCH, &previous_, nullptr);
        resizeSignalFd.store(-1);
        for (int fd : pipe_)
            if (fd >= 0) ::close(fd);
    }
    ResizeWatch(const ResizeWatch&) = delete;
    ResizeWatch& operator=(const ResizeWatch&) = delete;
    int readFd() const { return pipe_[0]; }
    /// Empties the pipe (many signals, one redraw).
    void drain() const {
        char bytes[64];
        while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
        }
    }

private:
    int pipe_[2] = {-1, -1};
    struct sigaction previous_ {};
    bool installed_ = false;
};

/// The terminal's size, when `fd` is one that knows it.
std::optional<TerminalSize> terminalSizeOf(int fd) {
    if (fd < 0 || !isatty(fd)) return std::nullopt;
    winsize ws{};
    if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return std::nullopt;
    return TerminalSize{ws.ws_row, ws.ws_col};
}

/// All of `bytes` to `fd` (a slow terminal may take them in parts); false when the terminal is gone.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

TerminalHostOptions TerminalHost::parseArguments(const std::vector<std::string>& arguments) {
    TerminalHostOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--virtual-clock")
            options.virtualClock = true;
        else if (a == "--script" && i + 1 < arguments.size())
            options.script = arguments[++i];
        else if (a.rfind("--script=", 0) == 0)
            options.script = a.substr(9);
        else if (a == "--snapshot-dir" && i + 1 < arguments.size())
            options.snapshotDir = arguments[++i];
        else if (a.rfind("--snapshot-dir=", 0) == 0)
            options.snapshotDir = a.substr(15);
        else if (a == "--final-snapshot" && i + 1 < arguments.size())
            options.finalSnapshot = arguments[++i];
        else if (a.rfind("--final-snapshot=", 0) == 0)
            options.finalSnapshot = a.substr(17);
    }
    return options;
}

TerminalHost::TerminalHost(TerminalHostOptions options, int inputFd)
    : TerminalHost(std::move(options), inputFd, std::cout, std::cerr) {
    if (options_.drawFd < 0) options_.drawFd = STDOUT_FILENO;
}

TerminalHost::TerminalHost(TerminalHostOptions options, int inputFd, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), inputFd_(inputFd), out_(out), err_(err) {}

TerminalHost::~TerminalHost() {
    if (previousClock_) dispatch::installClock(previousClock_);
}

void TerminalHost::prepare() {
    if (options_.virtualClock && !previousClock_) {
        previousClock_ = dispatch::currentClock();
        dispatch::installClock(std::make_shared<dispatch::VirtualClock>());
    }
}

int TerminalHost::run(Application& application) {
    if (options_.driver || options_.script) return ScriptRunner(options_, out_, err_).run();
    return runInteractive(application);
}

namespace {

/// `text` within `columns`: its longest word (a path, an address) gives way first, cut in its middle with "…" down
/// to a few characters; then the end is cut.
std::string shortenedStatus(const std::string& text, int columns) {
    if (columns <= 0) return {};
    const auto limit = static_cast<std::size_t>(columns);
    const std::size_t count = foundation::text::codePointCount(text);
    if (count <= limit) return text;
    // The longest word, by characters.
    std::size_t bestAt = 0, bestLength = 0, bestCount = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::size_t words = foundation::text::codePointCount(std::string_view(text).substr(at, end - at));
        if (words > bestCount) {
            bestAt = at;
            bestLength = end - at;
            bestCount = words;
        }
        at = end + 1;
    }
    constexpr std::size_t kShortestWord = 9;  // "~/.l…log"
    const std::size_t excess = count - limit;
    if (bestCount > kShortestWord) {
        const std::size_t keep = std::max(kShortestWord, bestCount > excess + 1 ? bestCount - excess - 1 : 0);
        const std::string_view word = std::string_view(text).substr(bestAt, bestLength);
        auto bytesOf = [&](std::size_t characters) { return foundation::text::codePointPrefixBytes(word, characters); };
        // The word's start and end around the "…", more of its end (a file's name) than of its start, each cut at
        // a "/" where there is one: "~/.local/share/…/orvio-tv.log".
        std::size_t tailFrom = bytesOf(bestCount - (keep - 1 - (keep - 1) / 3));
        if (const auto slash = word.find('/', tailFrom); slash != std::string_view::npos && slash + 1 < word.size())
            tailFrom = slash;
        const std::size_t tailCount = foundation::text::codePointCount(word.substr(tailFrom));
        std::size_t headTo = bytesOf(keep - 1 > tailCount ? keep - 1 - tailCount : 0);
        if (const auto slash = word.substr(0, headTo).rfind('/'); slash != std::string_view::npos && slash > 0)
            headTo = slash + 1;
        const std::string shortWord =
            std::string(word.substr(0, headTo)) + std::string(marks::kCut) + std::string(word.substr(tailFrom));
        const std::string shorter = text.substr(0, bestAt) + shortWord + text.substr(bestAt + bestLength);
        return cutToColumns(shorter, columns);
    }
    return cutToColumns(text, columns);
}

}  // namespace

std::vector<std::string> TerminalHost::statusLines(const std::vector<DescribedLine>& lines, int columns) const {
    std::vector<std::string> status;
    // What the front-most screen says of itself (a player: playing or paused, where and how long), first; unless
    // its focused line says just that already (focus on the video).
    const auto front = frontMostLines(lines);
    for (const auto& line : front)
        if (!line.status.empty()) {
            const bool said = std::any_of(front.begin(), front.end(), [&](const DescribedLine& other) {
                return other.focused && other.text == focusedWords(line.status);
            });
            if (!said) status.push_back(line.status);
            break;
        }
    if (options_.statusLines)
        for (auto& line : options_.statusLines(lines)) status.push_back(std::move(line));
    const std::string hint = "? keys";
    const std::string separator(marks::kPhrases);
    if (status.empty() || status.back().empty()) {
        status.push_back(hint);
    } else {
        // The hint stays: the embedder's words give way to it (shortened) where the line is too long for both.
        const int room = columns - static_cast<int>(foundation::text::codePointCount(separator + hint));
        status.back() = room > 0 ? shortenedStatus(status.back(), room) + separator + hint : hint;
    }
    if (!pictureNotice_.empty()) status.push_back(pictureNotice_);
    return status;
}

std::string TerminalHost::drawing(const std::optional<TerminalSize>& size) const {
    if (!size) return describeKeyWindow();
    auto window = Application::shared().keyWindow();
    if (pictureShown_ && window && !keyMapShown_) {  // the key map goes over the text
        const auto status = statusLines(describeForViewer(*window), size->columns);
        const int rows = std::max(0, size->rows - static_cast<int>(status.size()));
        const PictureArea area = pictureAreaOf(options_.drawFd, size->columns, rows);
        return pictureFrame(windowPicture(*window, area, detectPictureMode()), size->rows, size->columns, status);
    }
    std::vector<DescribedLine> lines;
    if (window)
        lines = describeForViewer(*window);
    else
        lines.push_back({1, "(no window)", false});
    const auto status = statusLines(lines, size->columns);
    const auto rows = terminalFrame(lines, *size, status, keyMapShown_);
    return renderFrame(rows, std::min(static_cast<int>(status.size()), std::max(0, size->rows - 1)));
}

bool TerminalHost::handlePictureKey(const std::string& text) {
    if (text == "p") {
        pictureShown_ = !pictureShown_;
        return true;
    }
    if (text != "s" || !options_.screensDir) return false;
    auto window = Application::shared().keyWindow();
    if (!window) return true;
    const auto file = nextScreenFile(*options_.screensDir);
    const auto error = writeSnapshot(*window, file);
    pictureNotice_ = error ? "not saved: " + *error : "saved " + file.string();
    return true;
}

std::vector<TerminalHost::Key> TerminalHost::decodeKeys(std::string_view bytes, std::string& pending, bool final) {
    std::string data = pending + std::string(bytes);
    pending.clear();
    std::vector<Key> keys;
    std::size_t i = 0;
    auto press = [&](PressType t) { keys.push_back({Key::Kind::press, t, {}}); };
    const auto escape = [&] { keys.push_back({Key::Kind::escape, PressType::menu, {}}); };
    while (i < data.size()) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c == 0x1b) {
            // An Esc at the end of what arrived may start a sequence whose rest is on its way: it waits, unless
            // nothing more is coming.
            const bool cutShort =
                i + 1 >= data.size() ||
                ((data[i + 1] == '[' || data[i + 1] == 'O') &&
                 std::find_if(data.begin() + static_cast<std::ptrdiff_t>(std::min(i + 2, data.size())), data.end(),
                              [](char b) { return b >= 0x40 && b <= 0x7e; }) == data.end());
            if (cutShort && !final) {
                pending = data.substr(i);
                break;
            }
            if (cutShort || (data[i + 1] != '[' && data[i + 1] != 'O')) {
                escape();  // a lone Esc; after one cut short, the rest reads as keys of its own
                ++i;
                continue;
            }
            std::size_t j = i + 2;  // a whole sequence: its final byte is there
            while (!(data[j] >= 0x40 && data[j] <= 0x7e)) ++j;
            switch (data[j]) {
                case 'A':
                    press(PressType::upArrow);
                    break;
                case 'B':
                    press(PressType::downArrow);
                    break;
                case 'C':
                    press(PressType::rightArrow);
                    break;
                case 'D':
                    press(PressType::leftArrow);
                    break;
                default:
                    break;  // other keys (function keys, Home...) do nothing
            }
            i = j + 1;
            continue;
        }
        if (c == '\r' || c == '\n')
            keys.push_back({Key::Kind::enter, PressType::select, {}});
        else if (c == 0x7f || c == 0x08)
            keys.push_back({Key::Kind::backspace, PressType::menu, {}});
        else if (c == 0x03 || c == 0x04)
            keys.push_back({Key::Kind::quit, PressType::select, {}});
        else if (c >= 0x20) {
            // A whole UTF-8 sequence is one text key.
            std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
            if (i + len > data.size()) {
                if (!final) pending = data.substr(i);  // else a character cut short: nothing to type
                break;
            }
            keys.push_back({Key::Kind::text, PressType::select, data.substr(i, len)});
            i += len;
            continue;
        }
        ++i;
    }
    return keys;
}

std::vector<TerminalHost::Key> TerminalHost::KeyReader::feed(std::string_view bytes, TimePoint now) {
    const std::size_t arrived = pending_.size() + bytes.size();
    auto keys = decodeKeys(bytes, pending_);
    // A part held back waits from when its first byte came: more of the same sequence extends no wait.
    const bool sameStart = !pending_.empty() && pending_.size() == arrived && arrived > bytes.size();
    if (!pending_.empty() && !sameStart) since_ = now;
    return keys;
}

std::vector<TerminalHost::Key> TerminalHost::KeyReader::expire(TimePoint now) {
    if (pending_.empty() || now < since_ + kEscapeWait) return {};
    return decodeKeys({}, pending_, true);
}

std::optional<TerminalHost::KeyReader::TimePoint> TerminalHost::KeyReader::deadline() const {
    if (pending_.empty()) return std::nullopt;
    return since_ + kEscapeWait;
}

bool TerminalHost::handleKey(const Key& key) {
    Keyboard& keyboard = Keyboard::shared();
    // Keys type while the keyboard is up with focus on its field (or on nothing); with focus elsewhere (the tab bar
    // over a search field whose keyboard stays up), q quits and ? shows the keys as on any screen.
    const bool typing = selectIsKeyboardReturn();
    // Where the last screen was saved is news until the next key (the next save says its own).
    pictureNotice_.clear();
    if (keyMapShown_ && key.kind != Key::Kind::quit) {
        keyMapShown_ = false;  // any key closes the key map, and does nothing else
        return true;
    }
    switch (key.kind) {
        case Key::Kind::quit:
            return false;
        case Key::Kind::press:
            sendRemotePress(key.press);
            return true;
        case Key::Kind::enter:
            if (selectIsKeyboardReturn())
                keyboard.pressReturn();
            else
                sendRemotePress(PressType::select);
            return true;
        case Key::Kind::backspace:
            if (typing)
                keyboard.deleteBackward();
            else
                sendRemotePress(PressType::menu);
            return true;
        case Key::Kind::escape:
            sendRemotePress(PressType::menu);
            return true;
        case Key::Kind::text:
            if (typing) {
                keyboard.typeText(key.text);
                return true;
            }
            if (key.text == "q") return false;
            if (handlePictureKey(key.text)) return true;
            if (key.text == " ") sendRemotePress(PressType::playPause);
            if (key.text == "?") keyMapShown_ = true;
            return true;
    }
    return true;
}

int TerminalHost::runInteractive(Application&) {
    core::TerminalRestore restoreOnFatalEnd(inputFd_);  // the mode as it is now; a crash puts it back too
    RawMode raw(inputFd_);
    const int drawFd = options_.drawFd;
    // Drawn on a terminal, the screen is the terminal's alternate one, left on every way out so that what was on the
    // terminal before comes back; a pipe or a file gets the descriptions alone, no escapes. On a terminal that knows
    // its size, each draw is a frame fitted to it.
    const bool terminal = drawFd >= 0 && isatty(drawFd) != 0;
    const bool fitted = terminal && terminalSizeOf(drawFd).has_value();
    std::optional<ResizeWatch> resizes;
    if (fitted) resizes.emplace();
    auto write = [&](std::string_view bytes) {
        if (drawFd >= 0)
            writeAll(drawFd, bytes);
        else
            out_ << bytes << std::flush;
    };
    auto& loop = dispatch::RunLoop::main();
    auto quit = std::make_shared<std::atomic<bool>>(false);
    bool redrawPending = false;
    std::string shown;
    auto draw = [&] {
        redrawPending = false;
        const std::string next = drawing(fitted ? terminalSizeOf(drawFd) : std::nullopt);
        if (fitted && next == shown) return;
        shown = next;
        if (terminal && !fitted) write("\x1b[H\x1b[2J");
        write(shown);
    };
    if (terminal) {
        // The alternate screen, with no cursor over the drawing; a fatal end leaves it too.
        write(std::string(kEnterScreen) + (fitted ? "\x1b[?25l\x1b[H\x1b[2J" : ""));
        restoreOnFatalEnd.setUndo(drawFd, kLeaveScreen);
    }
    loop.runUntilIdle();
    draw();
    // Drawn again once the loop is idle after keys, and whenever the screen changed on its own (an answer came,
    // a timer fired) or the terminal was resized.
    const int hook = loop.addEndOfTurnHook([&] {
        if (loop.pendingItemCount() != 0) return;
        if (fitted) {
            draw();  // only when the frame differs
        } else if (redrawPending || describeKeyWindow() != shown) {
            draw();
        }
    });
    const int resizeFd = resizes ? resizes->readFd() : -1;
    // The keys are read here, by the reader's clock: an Esc that ends a read waits a moment for the rest of its
    // sequence, so that a burst of arrows cut between two reads stays arrows.
    std::thread reader([fd = inputFd_, resizeFd, &resizes, quit, this, &redrawPending] {
        using Clock = std::chrono::steady_clock;
        KeyReader keys;
        auto deliver = [&](std::vector<Key> decoded, bool ended) {
            if (decoded.empty() && !ended) return;
            dispatch::Queue::main().async([this, decoded = std::move(decoded), ended, quit, &redrawPending] {
                if (quit->load()) return;
                bool goOn = !ended;
                for (const auto& key : decoded)
                    if (goOn && !handleKey(key)) goOn = false;
                redrawPending = true;
                if (!goOn) {
                    quit->store(true);
                    dispatch::RunLoop::main().stop();
                }
            });
        };
        char buffer[256];
        while (!quit->load()) {
            int timeout = 100;
            if (const auto due = keys.deadline()) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now()).count();
                timeout = static_cast<int>(std::clamp<long long>(left, 0, timeout));
            }
            pollfd p[2] = {{fd, POLLIN, 0}, {resizeFd, POLLIN, 0}};
            const int ready = ::poll(p, resizeFd >= 0 ? 2 : 1, timeout);
            if (ready <= 0) {
                deliver(keys.expire(Clock::now()), false);
                continue;
            }
            if (resizeFd >= 0 && (p[1].revents & POLLIN) != 0) {
                resizes->drain();
                // A turn of the main loop: its end draws the frame at the new size.
                dispatch::Queue::main().async([] {});
            }
            if ((p[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) {
                // The end of input: what waits is read as it stands, then the run ends.
                deliver(keys.expire(Clock::now() + KeyReader::kEscapeWait), true);
                return;
            }
            deliver(keys.feed(std::string_view(buffer, static_cast<std::size_t>(n)), Clock::now()), false);
        }
    });
    loop.run();
    quit->store(true);
    reader.join();
    loop.removeEndOfTurnHook(hook);
    loop.runUntilIdle();
    keyMapShown_ = false;
    if (terminal)
        write(kLeaveScreen);  // the terminal as it was before the run: the shell's lines, the cursor where it was
    else if (redrawPending)
        draw();  // the last keys' effect, so that a pipe or a log ends with the final state
    if (drawFd < 0) out_ << std::flush;
    return 0;
}

}  // namespace ui
