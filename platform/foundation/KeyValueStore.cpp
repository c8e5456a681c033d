/*
 * Keeps a property-list dictionary in memory and, for a store with a path, in step with one XML
 * file. Reads take the store's mutex, compare the file's stamp with the last one seen and reload
 * only on a difference. Writes also take an flock on the directory, reload, change the dictionary
 * and save through a temporary file that is renamed into place. Methods ending in "Locked" expect
 * the mutex to be held, and the flock is taken after it. Opening falls back to a store in memory,
 * so callers get a usable store either way.
 */
#include "foundation/KeyValueStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "dispatch/Clock.h"
#include "foundation/Console.h"
#include "foundation/ProcessInfo.h"

namespace foundation {

namespace {

// Takes the number as an argument so that a caller can save errno before a cleanup call changes
// it.
std::string errnoText(int error) {
    return std::strerror(error);
}

// The name becomes part of a file name: without slashes and without a leading dot it cannot leave
// the directory or be hidden. The 200 limit leaves room for suffixes: with ".plist.damaged-" and a
// 16-character timestamp it reaches 231, below the usual 255-byte limit.
bool isValidStoreName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name.front() == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                  c == '_';
        if (!ok) return false;
    }
    return true;
}

// Creates the missing directories of `path`, each with mode 0700. Returns 0 or an errno value.
int makeDirectories(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> missing;
    std::error_code ec;
    // Walks up from the deepest directory to the first one that exists, so the list runs from
    // child to parent.
    for (auto p = path; !p.empty() && !std::filesystem::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        // The root is its own parent; without this stop the walk could go on forever.
        if (p == p.parent_path()) break;
    }
    // Goes backwards because a parent must exist before its child. EEXIST is fine: another process
    // may have made the directory since the check.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return errno;
    }
    return 0;
}

// UTC with no colons, to the second. For example 1700000000 is day 19675 with 80000 seconds left
// over, which is 22:13:20, so the text is "20231114T221320Z". Two calls within one second give the
// same text.
std::string timestampForFileName() {
    using namespace std::chrono;
    auto secs = static_cast<std::int64_t>(std::floor(dispatch::now().timeIntervalSince1970()));
    // Rounds down, not towards zero, so the remainder stays within 0 to 86399 even for times
    // before 1970.
    auto days = floor<std::chrono::days>(sys_seconds(seconds(secs)));
    year_month_day ymd(days);
    std::int64_t rem = secs - duration_cast<seconds>(days.time_since_epoch()).count();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(rem / 3600),
                  static_cast<int>(rem / 60 % 60), static_cast<int>(rem % 60));
    return buf;
}

// MARK: Process-wide instances

std::shared_ptr<KeyValueStore> makeStandard() {
    return KeyValueStore::open(ProcessInfo::processInfo()->dataDirectory() / "preferences", "standard");
}

// One slot shared by `standard()` and the test override, built on first use, which the language
// makes thread-safe.
core::SingletonSlot<KeyValueStore>& standardSlot() {
    static core::SingletonSlot<KeyValueStore> slot(&makeStandard);
    return slot;
}

// The map owns its stores, so a suite stays alive after its callers let go of it. The mutex guards
// the map, not the contents of the stores.
struct Suites {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<KeyValueStore>> stores;
};

Suites& suites() {
    static Suites s;
    return s;
}

}  // namespace

// MARK: - Factories

std::shared_ptr<KeyValueStore> KeyValueStore::standard() {
    return standardSlot().get();
}

std::shared_ptr<KeyValueStore> KeyValueStore::suite(const std::string& groupId) {
    auto& s = suites();
    // Held while the store is opened too, so two threads asking for a new group get the same
    // instance.
    std::lock_guard lock(s.mutex);
    // Inserts a null pointer for a group not seen before, which is what leads to the opening
    // below. A fallback store in memory is kept here as well, so later calls do not try the disk
    // again.
    auto& slot = s.stores[groupId];
    if (!slot) {
        if (isValidStoreName(groupId)) {
            slot = open(ProcessInfo::processInfo()->dataDirectory() / "preferences", groupId);
        } else {
            console::print("Key-value suite \"" + groupId + "\" has an unusable name; keeping it in memory");
            slot = inMemory();
        }
    }
    return slot;
}

std::shared_ptr<KeyValueStore> KeyValueStore::inMemory() {
    // The constructor is private, so `std::make_shared` could not call it.
    return std::shared_ptr<KeyValueStore>(new KeyValueStore(std::nullopt, "memory"));
}

std::shared_ptr<KeyValueStore> KeyValueStore::open(const std::filesystem::path& directory, const std::string& name) {
    return openOrFallBack(directory, name);
}

std::shared_ptr<KeyValueStore> KeyValueStore::openOrFallBack(const std::filesystem::path& directory,
                                                             const std::string& name) {
    auto fallBack = [&](const std::string& why) {
        console::print("Key-value store \"" + name + "\" cannot be opened in " + directory.string() + " (" + why +
                       "); keeping it in memory");
        return inMemory();
    };
    // Checked before any path is built from the name, so a refused name leaves no directories
    // behind.
    if (!isValidStoreName(name)) return fallBack("unusable name");
    if (int error = makeDirectories(directory)) return fallBack(errnoText(error));
    // This descriptor serves both the flock and the fsync after a rename. Each store opens its
    // own, so two stores on one directory in the same process also exclude each other.
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return fallBack(errnoText(errno));
    // Finds an unwritable directory now, using the effective user as real writes do, instead of at
    // the first save.
    if (::faccessat(fd, ".", W_OK, AT_EACCESS) != 0) {
        int error = errno;
        ::close(fd);
        return fallBack(errnoText(error));
    }
    std::shared_ptr<KeyValueStore> store(new KeyValueStore(directory / (name + ".plist"), name));
    // From here the store owns the descriptor and its destructor closes it.
    store->directoryFd_ = fd;
    {
        // No other thread can see the store yet; the lock keeps the rule of the "Locked" methods.
        std::lock_guard lock(store->mutex_);
        store->removeLeftoversLocked();
        store->refreshLocked();
    }
    return store;
}

core::ScopedOverride<KeyValueStore> KeyValueStore::overrideStandardForTest(std::shared_ptr<KeyValueStore> replacement) {
    return core::ScopedOverride<KeyValueStore>(standardSlot(), std::move(replacement));
}

KeyValueStore::SuiteOverride::SuiteOverride(std::string groupId, std::shared_ptr<KeyValueStore> replacement)
    : groupId_(std::move(groupId)) {
    auto& s = suites();
    std::lock_guard lock(s.mutex);
    // Remembers what the group had, null if it was never asked for. Nested overrides of one group
    // must end in reverse order, or an older replacement comes back.
    previous_ = std::exchange(s.stores[groupId_], std::move(replacement));
}

KeyValueStore::SuiteOverride::~SuiteOverride() {
    auto& s = suites();
    std::lock_guard lock(s.mutex);
    if (previous_) {
        s.stores[groupId_] = std::move(previous_);
    } else {
        // There was no store before, so the entry goes and the next `suite()` call opens the real
        // one.
        s.stores.erase(groupId_);
    }
}

std::unique_ptr<KeyValueStore::SuiteOverride> KeyValueStore::overrideSuiteForTest(
    std::string groupId, std::shared_ptr<KeyValueStore> replacement) {
    return std::make_unique<SuiteOverride>(std::move(groupId), std::move(replacement));
}

KeyValueStore::KeyValueStore(std::optional<std::filesystem::path> path, std::string name)
    : path_(std::move(path)), name_(std::move(name)) {}

KeyValueStore::~KeyValueStore() {
    if (directoryFd_ >= 0) ::close(directoryFd_);
    if (heldFileFd_ >= 0) ::close(heldFileFd_);
}

// Takes ownership of `fd`; -1 just lets go of the old file. The new file is already open when the
// old one is closed, so the two cannot share an inode number.
void KeyValueStore::holdLocked(int fd) const {
    if (heldFileFd_ >= 0) ::close(heldFileFd_);
    heldFileFd_ = fd;
}

// MARK: - Reads

template <class T, class Get>
std::optional<T> KeyValueStore::read(const std::string& key, Get get) const {
    // `get` runs under the lock and returns a copy, so the caller holds nothing that a later
    // reload could change.
    std::lock_guard lock(mutex_);
    refreshLocked();
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return get(it->second);
}

std::optional<PlistValue> KeyValueStore::object(const std::string& key) const {
    return read<PlistValue>(key, [](const PlistValue& v) { return std::optional<PlistValue>(v); });
}

// The test on `p` asks whether the kind matches, not what the value is, so a stored false or 0 is
// still an answer.
#define ORVIO_EXACT_READ(Name, Type, accessor)                                  \
    std::optional<Type> KeyValueStore::Name(const std::string& key) const {     \
        return read<Type>(key, [](const PlistValue& v) -> std::optional<Type> { \
            if (auto p = v.accessor()) return *p;                               \
            return std::nullopt;                                                \
        });                                                                     \
    }
ORVIO_EXACT_READ(string, std::string, text)
ORVIO_EXACT_READ(boolean, bool, boolean)
ORVIO_EXACT_READ(integer, std::int64_t, integer)
ORVIO_EXACT_READ(date, Date, date)
ORVIO_EXACT_READ(data, Data, data)
ORVIO_EXACT_READ(array, PlistArray, array)
ORVIO_EXACT_READ(dictionary, PlistDictionary, dictionary)
#undef ORVIO_EXACT_READ

std::optional<double> KeyValueStore::number(const std::string& key) const {
    return read<double>(key, [](const PlistValue& v) { return v.number(); });
}

PlistDictionary KeyValueStore::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    // One refresh and one copy, so the result is a single state of the store and not a mix of two.
    refreshLocked();
    return values_;
}

// MARK: - Writes

core::Result<core::Void, PropertyListError> KeyValueStore::set(const std::string& key,
                                                               std::optional<PlistValue> value) {
    // Check the new entry on its own first: a refused value never reaches memory or the file, whatever the store.
    PlistDictionary entry{{key, value ? *value : PlistValue()}};
    // Wrapping key and value in a one-entry dictionary tests both at once. A removal is tested
    // with a default value, so its key is checked too. The value is copied here because it is
    // moved into the store below.
    if (auto checked = PropertyList::writeXml(PlistValue(std::move(entry))); !checked) {
        console::print("Key-value store \"" + name_ + "\": the value for \"" + key +
                       "\" cannot be stored: " + checked.error().description());
        return core::fail(std::move(checked.error()));
    }
    return mutate([&](PlistDictionary& values) {
        // False when the key was absent, which spares `mutate` a save.
        if (!value) return values.erase(key) > 0;
        values.insert_or_assign(key, std::move(*value));
        return true;
    });
}

core::Result<core::Void, PropertyListError> KeyValueStore::remove(const std::string& key) {
    return set(key, std::nullopt);
}

core::Result<core::Void, PropertyListError> KeyValueStore::reset() {
    return mutate([](PlistDictionary& values) {
        values.clear();
        return true;
    });
}

namespace {

// The cross-process lock: an exclusive flock on the store's directory, for read-modify-write cycles.
// Re-entrant within one store (the depth counter lives in the store, guarded by its mutex): flock on a
// descriptor that already holds the lock would succeed, but the inner unlock would release the outer hold.
class DirectoryLock {
public:
    // Only the outermost holder calls flock. If `mutate` finds a damaged file, depth goes from 0
    // to 1, `setAsideDamagedLocked` makes it 2 and then 1 again without unlocking, and the end of
    // `mutate` reaches 0 and unlocks. A store in memory has descriptor -1 and skips all of it.
    DirectoryLock(int fd, int& depth) : fd_(fd), depth_(depth) {
        if (fd_ >= 0 && depth_++ == 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~DirectoryLock() {
        if (fd_ >= 0 && --depth_ == 0) ::flock(fd_, LOCK_UN);
    }
    // A copy would lower the depth twice for one raise and unlock too early.
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    int fd_;
    int& depth_;
};

}  // namespace

core::Result<core::Void, PropertyListError> KeyValueStore::mutate(const std::function<bool(PlistDictionary&)>& change) {
    std::lock_guard lock(mutex_);
    // Spans reload, change and save. Without it two stores could both load {x}, save {x, y} and
    // {x, z}, and lose y.
    DirectoryLock fileLock(directoryFd_, lockDepth_);
    refreshLocked();  // start from what other processes wrote last
    if (!path_) {
        change(values_);
        return core::Void{};
    }
    PlistDictionary before = values_;
    // A change that returns false must have left the values alone, since nothing is saved or
    // restored.
    if (!change(values_)) return core::Void{};
    auto saved = saveLocked();
    if (!saved) values_ = std::move(before);  // memory keeps agreeing with the file
    return saved;
}

// MARK: - Files

void KeyValueStore::refreshLocked() const {
    if (!path_) return;
    struct stat st {};
    if (::stat(path_->c_str(), &st) != 0) {
        // Without a stamp there was no file to lose. On errors other than ENOENT the last known
        // values stay in use.
        if (errno == ENOENT && stamp_) {  // removed behind our back: the store is empty
            values_.clear();
            stamp_.reset();
            holdLocked(-1);
        }
        return;
    }
    FileStamp now{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                  static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec};
    // The usual case: an unchanged file costs one stat and no parsing.
    if (stamp_ && *stamp_ == now) return;
    loadLocked();
}

void KeyValueStore::loadLocked() const {
    int fd = ::open(path_->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // The file can vanish between the stat in `refreshLocked` and this open; that counts as an
        // empty store.
        if (errno == ENOENT) {
            values_.clear();
            stamp_.reset();
        } else {
            console::print("Key-value store \"" + name_ + "\" cannot be read: " + errnoText(errno));
        }
        return;
    }
    struct stat st {};
    Data bytes;
    // Asks the open descriptor, not the path, so the stamp belongs to the bytes read even if
    // another process renames a new file into place meanwhile.
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            // End of file before the expected size, or an error: only the bytes that arrived go to
            // the parser.
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        bytes.resize(done);
    }
    if (!ok) {
        ::close(fd);
        return;
    }
    holdLocked(fd);

    FileStamp stamp{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                    static_cast<long long>(st.st_size),
                    static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec};
    auto parsed = PropertyList::read(bytes);
    if (!parsed) return setAsideDamagedLocked(parsed.error().description());
    // A well-formed list with, say, an array at the top cannot hold keys, so it is handled like
    // broken XML.
    if (!parsed->dictionary()) return setAsideDamagedLocked("the top level is not a dictionary");
    values_ = *parsed->dictionary();
    stamp_ = stamp;
}

void KeyValueStore::setAsideDamagedLocked(const std::string& why) const {
    // Needed because a plain read can get here without the flock; inside `mutate` it only raises
    // the depth.
    DirectoryLock fileLock(directoryFd_, lockDepth_);
    std::filesystem::path aside = *path_;
    aside += ".damaged-" + timestampForFileName();
    std::error_code ec;
    // Damage found twice in one second would give the same name, and rename would replace the
    // earlier copy; the second one gets "-2", the next "-3".
    for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
        aside = *path_;
        aside += ".damaged-" + timestampForFileName() + "-" + std::to_string(n);
    }
    if (::rename(path_->c_str(), aside.c_str()) != 0) {
        console::print("Key-value store \"" + name_ + "\" is damaged (" + why +
                       ") and cannot be set aside: " + errnoText(errno));
    } else {
        console::print("Key-value store \"" + name_ + "\" was damaged (" + why + "); kept as " +
                       aside.filename().string() + " and started empty");
    }
    values_.clear();
    stamp_.reset();
    (void)saveLocked();  // a failure is on the console; the store is empty either way
}

core::Result<core::Void, PropertyListError> KeyValueStore::saveLocked() const {
    // Serialised before any file is touched, so a failure here leaves the disk as it was.
    auto bytes = PropertyList::writeXml(PlistValue(values_));
    if (!bytes) {
        console::print("Key-value store \"" + name_ + "\" cannot be saved: " + bytes.error().description());
        return core::fail(std::move(bytes.error()));
    }
    std::filesystem::path temp = *path_;
    // In the same directory, because rename cannot cross file systems. Two stores in one process
    // may both count to 1, but they take turns under the flock. `removeLeftoversLocked` reads the
    // pid back out of this name.
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++tempCounter_);
    auto failed = [&](const char* step) {
        // Read first, since unlink may change errno.
        int error = errno;
        ::unlink(temp.c_str());
        std::string detail = std::string(step) + ": " + errnoText(error);
        console::print("Key-value store \"" + name_ + "\" cannot be saved (" + detail + ")");
        return core::fail(PropertyListError{PropertyListError::Kind::Io, std::move(detail)});
    };
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return failed("create");
    // The umask can take bits away from the mode given to open; this sets exactly 0600.
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t done = 0;
    while (ok && done < bytes->size()) {
        ssize_t n = ::write(fd, bytes->data() + done, bytes->size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write may take only part of the bytes, so the loop goes on from `done`. Zero counts as
        // failure, or the loop might never end.
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    // The contents must be on disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file.
    ok = ok && ::fsync(fd) == 0;
    if (!ok) {
        ::close(fd);
        return failed("write");
    }
    if (::rename(temp.c_str(), path_->c_str()) != 0) {
        ::close(fd);
        return failed("rename");
    }
    // Makes the rename itself last through a crash.
    if (directoryFd_ >= 0) ::fsync(directoryFd_);

    holdLocked(fd);  // the file now at the path
    struct stat st {};
    // Records our own write so that the next refresh does not load it again. The rename leaves
    // size, inode and modification time as they are.
    if (::fstat(fd, &st) == 0) {
        stamp_ = FileStamp{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                           static_cast<long long>(st.st_size),
                           static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec};
    }
    return core::Void{};
}

void KeyValueStore::removeLeftoversLocked() const {
    DirectoryLock fileLock(directoryFd_, lockDepth_);
    // The store's name is part of the prefix, so temporary files of other stores in the directory
    // are left alone.
    const std::string prefix = name_ + ".plist.tmp.";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path_->parent_path(), ec)) {
        std::string file = entry.path().filename().string();
        if (file.rfind(prefix, 0) != 0) continue;
        // "<name>.plist.tmp.<pid>.<n>": keep files of processes that are still running (a write in progress).
        std::string rest = file.substr(prefix.size());
        long long pid = 0;
        auto dot = rest.find('.');
        bool parsed = dot != std::string::npos && dot > 0;
        for (std::size_t i = 0; parsed && i < dot; ++i) {
            // The bound is tested before the multiplication, so a long run of digits stops the
            // loop before `pid` can overflow.
            parsed = rest[i] >= '0' && rest[i] <= '9' && pid < 10'000'000'000LL;
            pid = pid * 10 + (rest[i] - '0');
        }
        // Signal 0 sends nothing and only asks whether the process exists; EPERM means it does,
        // under another user. Zero is ruled out because kill would take it as the caller's process
        // group. Our own pid counts as alive, as another store in this process may be saving. A
        // name such as "garbage", with no dot after the pid, counts as dead.
        bool alive = parsed && pid > 0 && pid <= 0x7FFFFFFF &&
                     (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        if (!alive) std::filesystem::remove(entry.path(), ec);
    }
}

}  // namespace foundation
