#pragma once
// Key-value stores: the app's standard store and application-group suites (shared with the Top Shelf).
//
// Values are property-list values. Reads are exact about kinds: `string`, `boolean`, `integer`, `date`, `data`,
// `array` and `dictionary` answer only when the stored kind matches (text "true" is not a bool, an integer is not
// a bool); `number` accepts an integer or a real. Absent is always distinguishable from false, 0 and "".
//
// A persistent store is one XML property list "<name>.plist" in its directory, written through atomically on
// every mutation (temporary file in the same directory, fsync, rename, fsync of the directory; mode 0600, the
// directory 0700) and re-read whenever the file changed since the last load, so another process sees the latest
// complete state. A damaged file is reported on the console, kept aside as "<name>.plist.damaged-<timestamp>"
// and replaced by an empty store; temporary files left by a crash are removed. Safe from any thread.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/ScopedOverride.h"
#include "foundation/PropertyList.h"

namespace foundation {

class KeyValueStore {
public:
    /// The app's own store: "<data directory>/preferences/standard.plist".
    static std::shared_ptr<KeyValueStore> standard();
    /// An application-group store: "<data directory>/preferences/<groupId>.plist", one instance per group in
    /// the process. A group that cannot be opened (bad name, unwritable directory) is an empty in-memory store
    /// and a console line.
    static std::shared_ptr<KeyValueStore> suite(const std::string& groupId);

    /// A store kept in memory only (tests).
    static std::shared_ptr<KeyValueStore> inMemory();
    /// A persistent store "<directory>/<name>.plist": the app's stores in its data directory (the standard one, the
    /// application group's, the remote configuration's) and tests; falls back like `suite`.
    static std::shared_ptr<KeyValueStore> open(const std::filesystem::path& directory, const std::string& name);

    /// While the handle lives, `standard()` answers `replacement`.
    [[nodiscard]] static core::ScopedOverride<KeyValueStore> overrideStandardForTest(
        std::shared_ptr<KeyValueStore> replacement);
    /// While the handle lives, `suite(groupId)` answers `replacement`.
    class SuiteOverride {
    public:
        SuiteOverride(std::string groupId, std::shared_ptr<KeyValueStore> replacement);
        ~SuiteOverride();
        SuiteOverride(const SuiteOverride&) = delete;
        SuiteOverride& operator=(const SuiteOverride&) = delete;

    private:
        std::string groupId_;
        std::shared_ptr<KeyValueStore> previous_;
    };
    [[nodiscard]] static std::unique_ptr<SuiteOverride> overrideSuiteForTest(
        std::string groupId, std::shared_ptr<KeyValueStore> replacement);

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // MARK: Reads

    std::optional<PlistValue> object(const std::string& key) const;
    std::optional<std::string> string(const std::string& key) const;
    std::optional<bool> boolean(const std::string& key) const;
    std::optional<std::int64_t> integer(const std::string& key) const;
    /// An integer or a real, as a double.
    std::optional<double> number(const std::string& key) const;
    std::optional<Date> date(const std::string& key) const;
    std::optional<Data> data(const std::string& key) const;
    std::optional<PlistArray> array(const std::string& key) const;
    std::optional<PlistDictionary> dictionary(const std::string& key) const;
    /// Every key and value.
    PlistDictionary dictionaryRepresentation() const;

    // MARK: Writes (each one is saved before it returns)
    //
    // A write that cannot be saved changes nothing: memory and file always agree. A key or value the file cannot
    // hold (text that is not UTF-8, a control character other than tab, line feed and carriage return) is refused
    // as `UnrepresentableValue`, by in-memory stores too; a failed save is `Io`. Either is also a console line.

    /// Stores the value; `std::nullopt` removes the key. Integers of any width are stored as integers, string
    /// literals as text.
    core::Result<core::Void, PropertyListError> set(const std::string& key, std::optional<PlistValue> value);
    core::Result<core::Void, PropertyListError> remove(const std::string& key);
    /// Removes every key.
    core::Result<core::Void, PropertyListError> reset();

    /// The file behind the store; absent for an in-memory store.
    const std::optional<std::filesystem::path>& filePath() const { return path_; }

private:
    struct FileStamp {
        unsigned long long device = 0, inode = 0;
        long long size = 0, mtimeNanos = 0;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };

    KeyValueStore(std::optional<std::filesystem::path> path, std::string name);
    static std::shared_ptr<KeyValueStore> openOrFallBack(const std::filesystem::path& directory,
                                                         const std::string& name);

    template <class T, class Get>
    std::optional<T> read(const std::string& key, Get get) const;
    core::Result<core::Void, PropertyListError> mutate(const std::function<bool(PlistDictionary&)>& change);
    void refreshLocked() const;
    void loadLocked() const;
    core::Result<core::Void, PropertyListError> saveLocked() const;
    void setAsideDamagedLocked(const std::string& why) const;
    void removeLeftoversLocked() const;
    void holdLocked(int fd) const;

    const std::optional<std::filesystem::path> path_;
    const std::string name_;
    int directoryFd_ = -1;  // held open for fsync and the cross-process lock
    // The file last loaded or written, held open so its inode number cannot be reused by a later file: an
    // unchanged (device, inode, size, mtime) then really means the same file, however coarse the clock.
    mutable int heldFileFd_ = -1;

    mutable std::mutex mutex_;
    mutable PlistDictionary values_;
    mutable std::optional<FileStamp> stamp_;  // of the file last loaded or written; absent when there was none
    mutable unsigned long long tempCounter_ = 0;
    mutable int lockDepth_ = 0;  // nesting of the cross-process directory lock
};

}  // namespace foundation
