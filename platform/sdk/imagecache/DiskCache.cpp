/*
 * Stores byte blobs under string keys, one file each, made of a fixed 64-byte header, the key and
 * the body. Writing hashes the body, packs the header and moves a finished temporary file into
 * place. Reading loads the whole file and checks header, key, digest and age in that order before
 * copying the body out. The sweep decodes headers alone, so a changed body byte comes to light on
 * a read, not in the sweep. In memory the calls share just the directory path and a counter for
 * temporary names.
 */
#include "imagecache/DiskCache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <span>
#include <system_error>

#include "crypto/Digest.h"
#include "dispatch/Clock.h"

namespace imagecache {
namespace {

// Entry layout (integers little-endian):
//   0  "OVIC"            4  version (1), 3 zero bytes
//   8  write date, seconds since 1970 (IEEE double)
//  16  key length (u32)  20  zero (u32)
//  24  body length (u64)
//  32  SHA-256 of the body (32 bytes)
//  64  key, then body
constexpr std::size_t kHeaderSize = 64;
constexpr std::uint8_t kVersion = 1;
constexpr char kMagic[4] = {'O', 'V', 'I', 'C'};
// Holds on both sides: write refuses a longer key, and decodeHeader rejects a longer stated
// length. A key of exactly 65536 bytes passes.
constexpr std::uint32_t kMaxKeyLength = 64 * 1024;
constexpr const char* kTemporaryMarker = ".tmp-";

// The key's text is not kept here; read compares it straight from the file's bytes.
struct Header {
    double writtenAt = 0;
    std::uint32_t keyLength = 0;
    std::uint64_t bodyLength = 0;
    std::array<std::uint8_t, 32> digest{};
};

template <class T>
void put(std::uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof value);  // the platforms we build for are little-endian
}
template <class T>
T get(const std::uint8_t* at) {
    T value;
    // Copied, not cast: a byte pointer need not be aligned for T.
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::array<std::uint8_t, kHeaderSize> encodeHeader(const Header& h) {
    // Zero-filled, because bytes 5 to 7 and 20 to 23 are never set below.
    std::array<std::uint8_t, kHeaderSize> bytes{};
    std::memcpy(bytes.data(), kMagic, 4);
    bytes[4] = kVersion;
    put(bytes.data() + 8, h.writtenAt);
    put(bytes.data() + 16, h.keyLength);
    put(bytes.data() + 24, h.bodyLength);
    std::memcpy(bytes.data() + 32, h.digest.data(), 32);
    return bytes;
}

// The header when the bytes hold a well-formed one whose lengths add up to `fileSize`.
std::optional<Header> decodeHeader(const std::uint8_t* bytes, std::uint64_t fileSize) {
    // The size test must come first: read passes buffers that may be shorter than a header, even
    // empty.
    if (fileSize < kHeaderSize || std::memcmp(bytes, kMagic, 4) != 0 || bytes[4] != kVersion) return std::nullopt;
    Header h;
    h.writtenAt = get<double>(bytes + 8);
    h.keyLength = get<std::uint32_t>(bytes + 16);
    h.bodyLength = get<std::uint64_t>(bytes + 24);
    std::memcpy(h.digest.data(), bytes + 32, 32);
    // Bounding both lengths first keeps the sum below from wrapping. With a 101-byte key, a stated
    // body length of 2^64 - 1 would wrap to 164 and match a 164-byte file, and read would then
    // hash far past its buffer.
    if (h.keyLength > kMaxKeyLength || h.bodyLength > fileSize) return std::nullopt;
    if (kHeaderSize + h.keyLength + h.bodyLength != fileSize) return std::nullopt;  // truncated or padded
    return h;
}

// A date that is not a number or lies more than a day ahead of the clock is not one we wrote: the entry counts as
// expired, so that a damaged date cannot keep an entry for ever.
bool expired(const Header& h, double maxAge) {
    // A negative age skips the date checks too, so even an entry with a damaged date counts as
    // current.
    if (maxAge < 0) return false;
    const double now = dispatch::now().timeIntervalSince1970();
    // Comparisons with NaN are false, so without isfinite such a date would pass as fresh. The age
    // test is strict: an entry exactly maxAge old is still served. One dated an hour ahead, as
    // after the clock was set back, is kept.
    return !std::isfinite(h.writtenAt) || now - h.writtenAt > maxAge || h.writtenAt - now > 86400;
}

// The form pathFor gives: 64 lower-case hex digits. The directory loops leave alone whatever
// matches neither this nor the temporary form.
bool isEntryName(const std::string& name) {
    return name.size() == 64 && std::all_of(name.begin(), name.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool isTemporaryName(const std::string& name) {
    return name.size() > 64 && isEntryName(name.substr(0, 64)) && name.find(kTemporaryMarker, 64) == 64;
}

// The whole file: through a private read-only mapping, or with read calls.
std::optional<foundation::Data> readFile(const std::filesystem::path& path, bool memoryMapped) {
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile by another thread.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    foundation::Data bytes;
    bool ok = true;
    // mmap refuses a length of zero, so an empty file takes the other branch and comes back as
    // empty data, which decodeHeader then rejects.
    if (memoryMapped && size > 0) {
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) {
            ok = false;
        } else {
            const auto* begin = static_cast<const std::uint8_t*>(mapped);
            // The bytes are copied out, so the result does not depend on the mapping and it can go
            // at once.
            bytes.assign(begin, begin + size);
            ::munmap(mapped, size);
        }
    } else {
        bytes.resize(size);
        std::size_t done = 0;
        // One read may deliver less than asked, or be interrupted by a signal and retried. A zero
        // means the file shrank since fstat; done then stays below size and the load fails.
        while (done < size) {
            const ssize_t n = ::read(fd, bytes.data() + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ok = done == size;
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return bytes;
}

// Takes the file size from the filesystem, so the stated lengths are checked without loading the
// body.
std::optional<Header> readHeader(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::array<std::uint8_t, kHeaderSize> bytes{};
    if (!in.read(reinterpret_cast<char*>(bytes.data()), kHeaderSize)) return std::nullopt;
    return decodeHeader(bytes.data(), size);
}

}  // namespace

DiskCache::DiskCache(std::filesystem::path directory) : directory_(std::move(directory)) {}

// Hashing gives a name of fixed length without separators, whatever characters the key contains.
std::filesystem::path DiskCache::pathFor(const std::string& key) const {
    return directory_ / crypto::hexLower(crypto::sha256(key));
}

std::optional<foundation::Data> DiskCache::read(const std::string& key, double maxAge, bool memoryMapped) {
    const auto path = pathFor(key);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    auto file = readFile(path, memoryMapped);
    std::optional<Header> header;
    if (file) header = decodeHeader(file->data(), file->size());
    // Each test makes the next one valid: decodeHeader has proved that 64 + key + body equals the
    // file size, and equal key lengths keep memcmp and the span inside it. The digest covers the
    // body alone, hence the separate key comparison.
    const bool whole =
        header && header->keyLength == key.size() &&
        std::memcmp(file->data() + kHeaderSize, key.data(), key.size()) == 0 && [&] {
            const std::span<const std::uint8_t> body(file->data() + kHeaderSize + key.size(), header->bodyLength);
            const auto digest = crypto::sha256(body);
            return std::equal(digest.begin(), digest.end(), header->digest.begin());
        }();
    // The order matters: header may be empty when whole is false, and expired must not see it
    // then.
    if (!whole || expired(*header, maxAge)) {
        std::filesystem::remove(path, ec);
        return std::nullopt;
    }
    const auto bodyStart = static_cast<std::ptrdiff_t>(kHeaderSize + key.size());
    return foundation::Data(file->begin() + bodyStart, file->end());
}

bool DiskCache::write(const std::string& key, const foundation::Data& bytes) {
    static std::atomic<std::uint64_t> counter{0};
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    const auto path = pathFor(key);
    auto temporary = path;
    // The process id and the counter, shared by all instances in the process, keep two writers off
    // the same temporary file. The name still starts with the entry's 64 digits, which is how
    // isTemporaryName knows it.
    temporary += std::string(kTemporaryMarker) + std::to_string(::getpid()) + "-" + std::to_string(++counter);

    Header h;
    h.writtenAt = dispatch::now().timeIntervalSince1970();
    h.keyLength = static_cast<std::uint32_t>(key.size());
    h.bodyLength = bytes.size();
    const auto digest = crypto::sha256(bytes);
    std::copy(digest.begin(), digest.end(), h.digest.begin());
    // Checked before any file is opened, so the narrowed length above never reaches the disk.
    if (key.size() > kMaxKeyLength) return false;
    const auto header = encodeHeader(h);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(header.data()), header.size());
        out.write(key.data(), static_cast<std::streamsize>(key.size()));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closed before the test, since buffered bytes may fail to reach the disk only now, for
        // instance when it is full.
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    // Both names lie in one directory, so the rename stays on one filesystem and replaces an older
    // entry in a single step.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

void DiskCache::remove(const std::string& key) {
    std::error_code ec;
    std::filesystem::remove(pathFor(key), ec);
}

void DiskCache::removeAll() {
    std::error_code ec;
    // A missing directory yields the end iterator, so the loop does not run. Removal has its own
    // error code; sharing ec would end the walk at the first file that cannot be deleted.
    for (std::filesystem::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
        const auto name = it->path().filename().string();
        if (isEntryName(name) || isTemporaryName(name)) {
            std::error_code removeError;
            std::filesystem::remove(it->path(), removeError);
        }
    }
}

std::size_t DiskCache::removeExpired(double maxAge) {
    std::size_t removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
        const auto name = it->path().filename().string();
        // Temporary files go whatever their age, so a sweep must not overlap a write: it would
        // take the file away before the rename.
        bool drop = isTemporaryName(name);
        if (isEntryName(name)) {
            const auto header = readHeader(it->path());
            drop = !header || expired(*header, maxAge);
        }
        if (drop) {
            std::error_code removeError;
            if (std::filesystem::remove(it->path(), removeError)) ++removed;
        }
    }
    return removed;
}

std::uint64_t DiskCache::totalSize() const {
    std::uint64_t total = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isEntryName(it->path().filename().string())) continue;
        std::error_code sizeError;
        // A file removed since it was listed sets the error and is left out of the sum. Sizes
        // include header and key, not just the body.
        const auto size = it->file_size(sizeError);
        if (!sizeError) total += size;
    }
    return total;
}

std::size_t DiskCache::entryCount() const {
    std::size_t count = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
        if (isEntryName(it->path().filename().string())) ++count;
    }
    return count;
}

}  // namespace imagecache
