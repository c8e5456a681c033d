// The disk layer: entries survive whole or not at all; damaged, foreign and old entries are dropped.
#include "imagecache/DiskCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/MainLoopTest.h"
#include "testing/TempDir.h"

namespace imagecache {
namespace {

constexpr double kOneWeek = 7 * 24 * 3600;

class DiskCacheTest : public testing_support::MainLoopTest {
protected:
    static foundation::Data bytesOf(std::string_view text) { return foundation::Data(text.begin(), text.end()); }

    // Rewrites the entry's file in place, past the cache's own write path. The entry must exist:
    // edits that count back from the end would underflow on empty contents.
    void damage(const std::string& key, const std::function<void(std::string&)>& edit) {
        const auto path = cache.pathFor(key);
        std::string contents;
        {
            // The inner scope closes the input before the same file is truncated below.
            std::ifstream in(path, std::ios::binary);
            contents.assign(std::istreambuf_iterator<char>(in), {});
        }
        edit(contents);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
    }

    // Declared before cache, whose initializer uses it, and so destroyed after it. The ImageCache
    // subdirectory does not exist until the first write.
    testing_support::TempDir dir;
    DiskCache cache{dir / "ImageCache"};
};

TEST_F(DiskCacheTest, ReadsBackWhatItWroteWithEitherReader) {
    const std::string key = "https://img.example/images/512/a.png";
    const foundation::Data body = bytesOf("\x89PNG not really, but bytes");
    ASSERT_TRUE(cache.write(key, body));
    EXPECT_EQ(cache.read(key, kOneWeek, false), body);
    EXPECT_EQ(cache.read(key, kOneWeek, true), body);
    EXPECT_FALSE(cache.read("https://img.example/images/512/b.png", kOneWeek, false));

    // An empty body is a valid entry of 64 + 36 = 100 bytes. The read must return empty data,
    // which differs from the nullopt of a miss.
    ASSERT_TRUE(cache.write(key, foundation::Data{}));  // replaced, also by an empty body
    EXPECT_EQ(cache.read(key, kOneWeek, true), foundation::Data{});
    EXPECT_EQ(cache.entryCount(), 1u);
}

TEST_F(DiskCacheTest, DamagedEntriesAreDroppedWhenRead) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> edit;
    };
    // The intact file has 64 + 36 + 300 = 400 bytes, so cutting or appending breaks the length sum
    // (390 or 404). Byte 31 is the top byte of the body length. The changed body byte is caught by
    // the digest alone, and the changed key byte by the key comparison alone, as its length still
    // fits. Eight 0xff bytes make a NaN date.
    const std::vector<Case> cases = {
        {"truncated body", [](std::string& s) { s.resize(s.size() - 10); }},
        {"truncated header", [](std::string& s) { s.resize(20); }},
        {"empty file", [](std::string& s) { s.clear(); }},
        {"a byte of the body changed", [](std::string& s) { s[s.size() - 3] ^= 0x40; }},
        {"bytes appended", [](std::string& s) { s += "tail"; }},
        {"another magic", [](std::string& s) { s[0] = 'X'; }},
        {"a body length beyond the file", [](std::string& s) { s[31] = '\x7f'; }},
        {"a key of another URL", [](std::string& s) { s[64 + 8] ^= 0x01; }},
        {"a date that is not a number", [](std::string& s) { std::fill(s.begin() + 8, s.begin() + 16, '\xff'); }},
    };
    const std::string key = "https://img.example/images/512/a.png";
    for (const bool mapped : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (mapped ? " (mapped)" : ""));
            // Written anew for every case, because the read before it removed the file.
            ASSERT_TRUE(cache.write(key, bytesOf(std::string(300, 'x'))));
            damage(key, c.edit);
            EXPECT_FALSE(cache.read(key, kOneWeek, mapped));
            EXPECT_FALSE(std::filesystem::exists(cache.pathFor(key))) << "dropped";
        }
    }
}

TEST_F(DiskCacheTest, EntriesOlderThanTheMaximumAgeAreNotServed) {
    ASSERT_TRUE(cache.write("old", bytesOf("old")));
    advance(kOneWeek - 1);
    ASSERT_TRUE(cache.write("new", bytesOf("new")));
    EXPECT_TRUE(cache.read("old", kOneWeek, false)) << "a week to the second is not older than a week";
    // The old entry was 604799 seconds old at the last read and is now 604801, past the limit of
    // 604800; the new one is 2 seconds old.
    advance(2);
    EXPECT_FALSE(cache.read("old", kOneWeek, false));
    EXPECT_TRUE(cache.read("new", kOneWeek, false));
    EXPECT_TRUE(cache.read("new", -1, false)) << "negative: any age";
}

TEST_F(DiskCacheTest, TheSweepDropsOldDamagedAndHalfWrittenFilesOnly) {
    ASSERT_TRUE(cache.write("old", bytesOf("old")));
    ASSERT_TRUE(cache.write("damaged", bytesOf("damaged")));
    damage("damaged", [](std::string& s) { s.resize(30); });
    advance(kOneWeek + 1);
    ASSERT_TRUE(cache.write("fresh", bytesOf("fresh")));
    // Imitates a write that stopped before its rename: an entry's name followed by the temporary
    // marker.
    auto halfWritten = cache.pathFor("x");
    halfWritten += ".tmp-1-1";
    std::ofstream(halfWritten) << "half";
    std::ofstream(cache.directory() / "README") << "not ours";

    // The damaged file has 30 bytes, fewer than a header, so it goes at any age, while the
    // week-old entry stays until the next sweep.
    EXPECT_EQ(cache.removeExpired(-1), 2u) << "negative age: only the damaged entry and the temporary file";
    EXPECT_EQ(cache.entryCount(), 2u);
    EXPECT_EQ(cache.removeExpired(kOneWeek), 1u);
    EXPECT_TRUE(cache.read("fresh", kOneWeek, false));
    EXPECT_FALSE(std::filesystem::exists(cache.pathFor("old")));
    EXPECT_TRUE(std::filesystem::exists(cache.directory() / "README"));
}

TEST_F(DiskCacheTest, SizesCountEntriesAndRemoveAllEmptiesTheCache) {
    EXPECT_EQ(cache.totalSize(), 0u) << "no directory yet";
    ASSERT_TRUE(cache.write("a", bytesOf(std::string(1000, 'a'))));
    ASSERT_TRUE(cache.write("bb", bytesOf(std::string(500, 'b'))));
    std::ofstream(cache.directory() / "README") << "not ours";
    // Header, key and body of each entry: 1065 + 566 = 1631 bytes. README is not counted, and
    // removeAll leaves it in place.
    EXPECT_EQ(cache.totalSize(), (64 + 1 + 1000) + (64 + 2 + 500));
    cache.removeAll();
    EXPECT_EQ(cache.totalSize(), 0u);
    EXPECT_EQ(cache.entryCount(), 0u);
    EXPECT_TRUE(std::filesystem::exists(cache.directory() / "README"));
}

}  // namespace
}  // namespace imagecache
