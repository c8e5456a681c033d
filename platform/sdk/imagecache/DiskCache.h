#pragma once
// The image cache's disk layer: one file per URL under a directory of its own, named by the SHA-256 of the key.
// Each file holds a small header (the write date on the installed clock, the key, the body's length and SHA-256)
// and the bytes as downloaded; files are written to a temporary name and renamed, so a reader never sees half a
// file of ours. An entry that is damaged, truncated, for another key or too old is dropped when read. Not
// thread-safe: the manager uses it from one serial queue (sizes may be read from anywhere).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "foundation/Data.h"

namespace imagecache {

class DiskCache {
public:
    explicit DiskCache(std::filesystem::path directory);

    const std::filesystem::path& directory() const { return directory_; }
    /// The file of a key.
    std::filesystem::path pathFor(const std::string& key) const;

    /// The bytes stored for `key`, when the entry is whole and not older than `maxAge` seconds (negative: any
    /// age). A bad or expired entry is removed.
    std::optional<foundation::Data> read(const std::string& key, double maxAge, bool memoryMapped);
    /// Stores the bytes for `key`, dated now; false when the disk refused (nothing half-written stays).
    bool write(const std::string& key, const foundation::Data& bytes);
    void remove(const std::string& key);
    /// Removes every entry (and stray temporary files).
    void removeAll();
    /// Removes entries older than `maxAge` seconds (none when negative), unreadable entries and temporary files
    /// left by an interrupted write; returns how many files went.
    std::size_t removeExpired(double maxAge);
    /// Bytes taken by the entries.
    std::uint64_t totalSize() const;
    std::size_t entryCount() const;

private:
    std::filesystem::path directory_;
};

}  // namespace imagecache
