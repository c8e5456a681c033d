/*
 * Keeps the process settings behind one mutex and works out a default on request where nothing was
 * set. The data directory comes from an explicit setting, then from the environment, and the
 * vendor identifier is a small file inside that directory, shared between processes. The mutex is
 * not recursive, so a method that needs another locking method calls it before taking the lock or
 * after releasing it.
 */
#include "foundation/ProcessInfo.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "foundation/Console.h"
#include "foundation/UUID.h"

extern char** environ;  // NOLINT

namespace foundation {

namespace {

std::shared_ptr<ProcessInfo> makeProcessInfo() {
    return ProcessInfo::make();
}

core::SingletonSlot<ProcessInfo>& processInfoSlot() {
    // A function-local static is built on first use, so the slot is ready even when another static
    // initialiser asks for it.
    static core::SingletonSlot<ProcessInfo> s(&makeProcessInfo);
    return s;
}

std::map<std::string, std::string> readEnviron() {
    std::map<std::string, std::string> out;
    // environ itself can be null, for example after clearenv().
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        // The first "=" splits the entry, so "A=b=c" gives "A" and "b=c". When a name occurs
        // twice, emplace keeps the first value.
        auto eq = entry.find('=');
        if (eq == std::string_view::npos) continue;
        out.emplace(std::string(entry.substr(0, eq)), std::string(entry.substr(eq + 1)));
    }
    return out;
}

// Reads HOME from the given map, so an environment installed with setEnvironment() also decides
// the home directory.
std::string homeDirectory(const std::map<std::string, std::string>& env) {
    if (auto it = env.find("HOME"); it != env.end() && !it->second.empty()) return it->second;
    struct passwd pw {};
    struct passwd* result = nullptr;
    std::array<char, 4096> buffer{};
    // getpwuid_r returns 0 with a null result when the user has no entry, so both are tested.
    // pw_dir points into the local buffer and is copied into the returned string.
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return "/tmp";
}

// Writes `text` to `path` only if no file is there yet (link() refuses to replace): two processes creating
// the identifier at once agree on the first one written.
bool createExclusively(const std::filesystem::path& path, const std::string& text) {
    // The temporary file sits beside the target because link() cannot cross file systems; the
    // process id keeps processes apart.
    std::filesystem::path temp = path;
    temp += ".tmp." + std::to_string(getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A short write counts as failure, and the text is flushed to disk before the final name
    // exists.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    bool linked = ok && ::link(temp.c_str(), path.c_str()) == 0;
    ::unlink(temp.c_str());
    return linked;
}

std::optional<std::string> readIdentifier(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string text;
    if (!(in >> text) || !isUpperCaseUUIDText(text)) return std::nullopt;
    return text;
}

}  // namespace

// Parses and formats again: only text already in the formatted form survives unchanged, so
// lower-case digits are refused even where the parser takes them.
bool isUpperCaseUUIDText(std::string_view text) {
    auto uuid = UUID::parse(text);
    return uuid && uuid->text() == text;
}

std::shared_ptr<ProcessInfo> ProcessInfo::processInfo() {
    return processInfoSlot().get();
}

std::shared_ptr<ProcessInfo> ProcessInfo::make() {
    return std::shared_ptr<ProcessInfo>(new ProcessInfo());
}

core::ScopedOverride<ProcessInfo> ProcessInfo::overrideForTest(std::shared_ptr<ProcessInfo> replacement) {
    return core::ScopedOverride<ProcessInfo>(processInfoSlot(), std::move(replacement));
}

void ProcessInfo::setArguments(std::vector<std::string> arguments) {
    std::optional<std::filesystem::path> dataDir;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--data-dir") {
            if (i + 1 < arguments.size()) {
                // Stepping over the value keeps it from being read as an option itself. When the
                // option is repeated, the last one wins.
                dataDir = arguments[++i];
            } else {
                console::print("--data-dir needs a directory; using the default data directory");
            }
        } else if (a.rfind("--data-dir=", 0) == 0) {
            // 11 is the length of "--data-dir=".
            dataDir = a.substr(11);
        }
    }
    std::lock_guard lock(mutex_);
    arguments_ = std::move(arguments);
    // A relative path is resolved now, so a later change of working directory does not move the
    // data. An empty value leaves the previous setting alone.
    if (dataDir && !dataDir->empty()) dataDirectory_ = std::filesystem::absolute(*dataDir);
}

void ProcessInfo::setArguments(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    setArguments(std::move(args));
}

std::vector<std::string> ProcessInfo::arguments() const {
    std::lock_guard lock(mutex_);
    return arguments_;
}

std::map<std::string, std::string> ProcessInfo::environment() const {
    {
        std::lock_guard lock(mutex_);
        if (environment_) return *environment_;
    }
    return readEnviron();
}

void ProcessInfo::setEnvironment(std::map<std::string, std::string> environment) {
    std::lock_guard lock(mutex_);
    environment_ = std::move(environment);
}

std::filesystem::path ProcessInfo::dataDirectory() const {
    {
        std::lock_guard lock(mutex_);
        if (dataDirectory_) return *dataDirectory_;
    }
    // environment() locks the same mutex, so the block above must have released it.
    auto env = environment();
    if (auto it = env.find("XDG_DATA_HOME"); it != env.end() && !it->second.empty() && it->second.front() == '/')
        return std::filesystem::path(it->second) / "orvio-tv";
    return std::filesystem::path(homeDirectory(env)) / ".local" / "share" / "orvio-tv";
}

void ProcessInfo::setDataDirectory(std::filesystem::path directory) {
    std::lock_guard lock(mutex_);
    dataDirectory_ = std::move(directory);
}

bool ProcessInfo::unitTestHost() const {
    std::lock_guard lock(mutex_);
    return unitTestHost_;
}

void ProcessInfo::setUnitTestHost(bool value) {
    std::lock_guard lock(mutex_);
    unitTestHost_ = value;
}

std::string ProcessInfo::operatingSystemName() const {
    std::lock_guard lock(mutex_);
    return identity_.systemName;
}

std::string ProcessInfo::operatingSystemVersion() const {
    std::lock_guard lock(mutex_);
    return identity_.systemVersion;
}

void ProcessInfo::setOperatingSystemVersion(std::string version) {
    std::lock_guard lock(mutex_);
    identity_.systemVersion = std::move(version);
}

std::string ProcessInfo::machineName() const {
    {
        std::lock_guard lock(mutex_);
        if (identity_.machine) return *identity_.machine;
    }
    struct utsname info {};
    if (::uname(&info) != 0) return "unknown";
    return info.machine;
}

std::string ProcessInfo::deviceModel() const {
    std::lock_guard lock(mutex_);
    return identity_.model;
}

std::string ProcessInfo::deviceName() const {
    std::lock_guard lock(mutex_);
    return identity_.name;
}

DeviceIdentity ProcessInfo::deviceIdentity() const {
    std::lock_guard lock(mutex_);
    return identity_;
}

void ProcessInfo::setDeviceIdentity(DeviceIdentity identity) {
    std::lock_guard lock(mutex_);
    identity_ = std::move(identity);
    // The next request reads the file again instead of reusing the cached text.
    vendorIdentifier_.reset();
}

std::optional<std::string> ProcessInfo::vendorIdentifier() {
    // Must come before the lock, because dataDirectory() takes the same mutex.
    std::filesystem::path directory = dataDirectory();
    std::lock_guard lock(mutex_);
    if (!identity_.vendorIdentifierAvailable) return std::nullopt;
    if (identity_.vendorIdentifier) return identity_.vendorIdentifier;
    // The cached text counts only for the directory it came from; after setDataDirectory() the new
    // place is consulted.
    if (vendorIdentifier_ && vendorIdentifierDirectory_ == directory) return vendorIdentifier_;

    const auto path = directory / "vendor-identifier";
    std::optional<std::string> found = readIdentifier(path);
    if (!found) {
        std::error_code ec;
        if (!std::filesystem::exists(directory, ec)) {
            // Parents get default permissions; the last directory is made by mkdir(), which can
            // restrict it to its owner.
            std::filesystem::create_directories(directory.parent_path(), ec);
            ::mkdir(directory.c_str(), 0700);
        }
        std::string fresh = UUID::random().text();
        // The file is read once more before removal, so a valid one that appeared since the first
        // read is kept.
        if (std::filesystem::exists(path, ec) && !readIdentifier(path)) {
            console::print("vendor identifier file is damaged; creating a new identifier");
            std::filesystem::remove(path, ec);
        }
        if (createExclusively(path, fresh + "\n")) {
            found = fresh;
        } else if (auto existing = readIdentifier(path)) {
            found = existing;  // another process created it first
        } else {
            console::print("cannot keep the vendor identifier in " + directory.string() +
                           "; using one for this run only");
            found = fresh;
        }
    }
    // An identifier that could not be stored is cached too, so repeated calls agree until the
    // directory or identity changes.
    vendorIdentifier_ = found;
    vendorIdentifierDirectory_ = directory;
    return found;
}

}  // namespace foundation
