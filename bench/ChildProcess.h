#pragma once
// For the benchmarks of the app as a whole: a scratch directory that goes when the run ends, a child process run
// to its end (its wall time and its resource use), and a data directory holding a device already linked, made by
// the app itself on the virtual clock.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace benchsupport {

/// A fresh directory under $TMPDIR (or /tmp), removed with everything in it when this goes.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data())) path_ = buffer.data();
    }
    ~ScratchDir() {
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// What one child run came to.
struct ChildRun {
    bool started = false;
    int exitStatus = -1;  // -1 when it did not exit normally
    double wallSeconds = 0;
    long maxRssKiB = 0;  // the child's own peak resident set
    std::string error;   // why it did not start or did not end well

    bool succeeded() const { return started && exitStatus == 0; }
};

/// Runs `argv` (argv[0] a path) with its standard output discarded and its standard error written to `logFile`,
/// and waits for it. The wall time runs from just before the spawn to the reaping of the child.
inline ChildRun runChild(const std::vector<std::string>& argv, const std::filesystem::path& logFile) {
    ChildRun run;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.error = argv[0] + ": cannot start: " + std::strerror(spawned);
        return run;
    }
    run.started = true;
    int status = 0;
    rusage usage{};
    pid_t reaped = -1;
    do {
        reaped = ::wait4(pid, &status, 0, &usage);
    } while (reaped < 0 && errno == EINTR);
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (reaped != pid) {
        run.error = argv[0] + ": lost the child: " + std::strerror(errno);
        return run;
    }
    run.maxRssKiB = usage.ru_maxrss;  // kilobytes on Linux
    if (WIFEXITED(status)) {
        run.exitStatus = WEXITSTATUS(status);
        if (run.exitStatus != 0)
            run.error = argv[0] + " exited with " + std::to_string(run.exitStatus) + " (see " + logFile.string() + ")";
    } else {
        run.error =
            argv[0] + " ended by signal " + std::to_string(WTERMSIG(status)) + " (see " + logFile.string() + ")";
    }
    return run;
}

inline bool writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

/// Links a new device with `app` (orvio-tv) on the virtual clock in `dataDir`: the login prompt, the link screen,
/// the services' auto-link, then the profile picker, where the script ends and the app quits. The state is kept
/// there, so a later run starts linked. Answers why it failed, or nothing.
inline std::optional<std::string> prepareLinkedDataDir(const std::string& app, const std::filesystem::path& dataDir,
                                                       const std::filesystem::path& workDir) {
    const auto script = workDir / "link-device.script";
    if (!writeFile(script,
                   "expect \"EASY, GET STARTED\"\n"
                   "press select\n"
                   "wait 1\n"
                   "wait 16\n"
                   "expect \"Who's watching\"\n"))
        return "cannot write " + script.string();
    const auto run = runChild({app, "--data-dir", dataDir.string(), "--virtual-clock", "--script", script.string()},
                              workDir / "link-device.log");
    if (!run.succeeded()) return "linking a device failed: " + run.error;
    return std::nullopt;
}

}  // namespace benchsupport
