#include "core/TerminalRestore.h"

#include <cxxabi.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

namespace core {

namespace {

/// What a fatal end puts back: prepared beforehand, so that a signal handler only reads it.
struct RestorePlan {
    int modeFd = -1;
    bool hasMode = false;
    termios mode{};
    int outFd = -1;
    char undo[TerminalRestore::kMostUndoBytes] = {};
    std::size_t undoLength = 0;

    bool empty() const { return !hasMode && undoLength == 0; }
};

/// Two plans: a change fills the one not armed, then arms it, so a signal never reads a plan half written.
RestorePlan restorePlans[2];
std::atomic<RestorePlan*> armedPlan{nullptr};
static_assert(std::atomic<RestorePlan*>::is_always_lock_free, "read from signal handlers");

struct FatalSignal {
    int number;
    const char* line;  // what the log says
};
constexpr FatalSignal kFatalSignals[] = {
    {SIGABRT, "fatal signal SIGABRT (abort)\n"},
    {SIGSEGV, "fatal signal SIGSEGV (invalid memory access)\n"},
    {SIGBUS, "fatal signal SIGBUS (bus error)\n"},
    {SIGFPE, "fatal signal SIGFPE (arithmetic error)\n"},
};
constexpr std::size_t kFatalSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];
/// The handlers there before ours: a fatal signal goes on to them once the terminal is back.
struct sigaction previousActions[kFatalSignalCount];
std::atomic<bool> hooksInstalled{false};

/// A stack for the handlers of the thread that armed the restoration, so that a stack overflow's SIGSEGV restores
/// the terminal too.
alignas(16) char fatalSignalStack[64 * 1024];

void writeAllTo(int fd, const char* bytes, std::size_t length) noexcept {
    while (length > 0) {
        const ssize_t n = ::write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
}

extern "C" void onFatalSignal(int number, siginfo_t* info, void*) {
    const int savedErrno = errno;
    restoreTerminal();
    for (std::size_t i = 0; i < kFatalSignalCount; ++i) {
        if (kFatalSignals[i].number != number) continue;
        writeAllTo(STDERR_FILENO, kFatalSignals[i].line, std::strlen(kFatalSignals[i].line));
        // The handler there before (the default action, or a sanitizer's) takes the signal over. A fault happens
        // again when this handler returns; a signal that was sent (kill, raise, abort) is sent again, delivered
        // once this handler returns.
        ::sigaction(number, &previousActions[i], nullptr);
        if (info == nullptr || info->si_code <= 0) ::raise(number);
        break;
    }
    errno = savedErrno;
}

std::string demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                         &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

[[noreturn]] void onTerminate() noexcept {
    restoreTerminal();
    std::string why;
    if (const auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            why = "an uncaught exception (" + demangled(typeid(e).name()) + "): " + e.what();
        } catch (...) {
            why = "an uncaught exception of a type not derived from std::exception";
        }
    } else {
        why = "std::terminate called with no exception";
    }
    std::fprintf(stderr, "fatal: %s\n", why.c_str());
    std::fflush(stderr);
    std::abort();
}

void installFatalHooks() {
    if (hooksInstalled.exchange(true)) return;
    std::set_terminate(onTerminate);
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t ours{};
        ours.ss_sp = fatalSignalStack;
        ours.ss_size = sizeof fatalSignalStack;
        ::sigaltstack(&ours, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (std::size_t i = 0; i < kFatalSignalCount; ++i)
        ::sigaction(kFatalSignals[i].number, &action, &previousActions[i]);
}

}  // namespace

TerminalRestore::TerminalRestore(int modeFd) {
    slot_ = armedPlan.load() == &restorePlans[0] ? 1 : 0;
    RestorePlan& plan = restorePlans[slot_];
    plan = RestorePlan{};
    plan.modeFd = modeFd;
    plan.hasMode = modeFd >= 0 && ::isatty(modeFd) != 0 && ::tcgetattr(modeFd, &plan.mode) == 0;
    arm();
}

TerminalRestore::~TerminalRestore() {
    RestorePlan* ours = &restorePlans[slot_];
    armedPlan.compare_exchange_strong(ours, nullptr);
}

void TerminalRestore::setUndo(int outFd, std::string_view undo) {
    const int next = 1 - slot_;
    RestorePlan& plan = restorePlans[next];
    plan = restorePlans[slot_];
    plan.outFd = outFd;
    plan.undoLength = outFd >= 0 && ::isatty(outFd) != 0 ? std::min(undo.size(), kMostUndoBytes) : 0;
    std::memcpy(plan.undo, undo.data(), plan.undoLength);
    RestorePlan* previous = &restorePlans[slot_];
    slot_ = next;
    if (plan.empty()) {
        armedPlan.compare_exchange_strong(previous, nullptr);
        return;
    }
    arm();
}

void TerminalRestore::arm() {
    RestorePlan& plan = restorePlans[slot_];
    if (plan.empty()) return;
    installFatalHooks();
    armedPlan.store(&plan);
}

void restoreTerminal() noexcept {
    const RestorePlan* plan = armedPlan.exchange(nullptr);
    if (plan == nullptr) return;
    if (plan->undoLength > 0) writeAllTo(plan->outFd, plan->undo, plan->undoLength);
    if (plan->hasMode) ::tcsetattr(plan->modeFd, TCSANOW, &plan->mode);
}

}  // namespace core
