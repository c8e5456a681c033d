/*
 * Checks which fields of history and saved records may be missing or malformed and which make the
 * record fail. Each test starts from a valid record and swaps one member at a time through with(),
 * so a failure points at that member. The envelope test nests such records in a list to show how
 * far one bad entry reaches.
 */
#include "rest-kit/kolvo/History/HistoryData.h"

#include <gtest/gtest.h>

#include "rest-kit/kolvo/Saved/SavedData.h"
#include "rest-kit/orvio/Support/TestDecode.h"

namespace restkit {
namespace {

using testing::decodeText;

const std::string kEntry =
    R"({"source":"orvio","uid":"u","oid":"h1","slug":"watchlist","namespace":"video","key":"HRBL0103",)"
    R"("progress":754,"done":false,"lastAccessed":"2024-05-02T09:30:12.345Z"})";
const std::string kItem =
    R"({"source":"talvery","oid":"s1","slug":"watchlist","namespace":"show","key":"1001","order":2,)"
    R"("created":"2024-05-01T10:00:00.000Z","updated":"2024-05-01T10:00:00Z"})";

// Replaces one member's value in a flat record. `value` is raw JSON, so a text brings its own
// quotes. The member must exist and have no space after its colon.
std::string with(std::string record, const std::string& member, const std::string& value) {
    const auto at = record.find("\"" + member + "\":");
    // Skips the two quotes and the colon: for "progress" that is 8 + 3 = 11 characters, landing on
    // the 7 of 754.
    const auto start = at + member.size() + 3;
    // For a text value the search starts at its closing quote, so a comma inside the text does not
    // end it early.
    const auto end = record.find_first_of(",}", record[start] == '"' ? record.find('"', start + 1) : start);
    return record.replace(start, end - start, value);
}

TEST(KolvoHistoryRecordTest, EntryDecodesWithOptionalSourceAndDate) {
    auto entry = decodeText<HistoryData>(kEntry);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->source, SourceSystem::orvio);
    EXPECT_EQ(entry->key, "HRBL0103");
    EXPECT_EQ(entry->progress, 754);
    // 09:30:12 UTC on that day, with the .345 dropped.
    EXPECT_DOUBLE_EQ(entry->lastAccessed->timeIntervalSince1970(), 1714642212);

    // Wrong letter case, null and a wrong kind all leave the source absent.
    for (const char* soft : {"\"Orvio\"", "null", "3"}) {
        auto e = decodeText<HistoryData>(with(kEntry, "source", soft));
        ASSERT_TRUE(e.has_value()) << soft;
        EXPECT_FALSE(e->source);
    }
    for (const char* soft : {"null", "12", "\"2024-05-02\""}) {
        auto e = decodeText<HistoryData>(with(kEntry, "lastAccessed", soft));
        ASSERT_TRUE(e.has_value()) << soft;
        EXPECT_FALSE(e->lastAccessed);
    }
    // Required fields are not converted: the text "754" is no integer and 0 is no boolean.
    EXPECT_FALSE(decodeText<HistoryData>(with(kEntry, "progress", "\"754\"")).has_value());
    EXPECT_FALSE(decodeText<HistoryData>(with(kEntry, "done", "0")).has_value());
    EXPECT_FALSE(decodeText<HistoryData>(with(kEntry, "key", "null")).has_value());
}

TEST(KolvoHistoryRecordTest, ListsAreAllOrNothingWhileMetaAndAuthStay) {
    const std::string auth = R"("auth":{"access_token":"a","refresh_token":"r","token_type":"B","expiry":5})";
    // The second entry has an integer for "done", which costs the list its valid first entry too.
    auto bad = decodeText<HistoryResponse>(R"({"meta":{"count":2},)" + auth + R"(,"data":[)" + kEntry + "," +
                                           with(kEntry, "done", "1") + "]}");
    ASSERT_TRUE(bad.has_value());
    EXPECT_FALSE(bad->data);
    EXPECT_TRUE(bad->meta);
    EXPECT_TRUE(bad->auth);

    // An empty list is present, unlike a null one; the incomplete auth object is absent.
    auto empty = decodeText<HistoryResponse>(R"({"data":[],"auth":{"access_token":"a"}})");
    ASSERT_TRUE(empty.has_value());
    ASSERT_TRUE(empty->data);
    EXPECT_TRUE(empty->data->empty());
    EXPECT_FALSE(empty->auth);
    EXPECT_FALSE(decodeText<HistoryResponse>(R"({"data":null})")->data);
    EXPECT_FALSE(decodeText<HistoryResponse>("[]").has_value());

    auto saved = decodeText<SavedResponse>(R"({"data":[)" + kItem + "," + with(kItem, "order", "\"2\"") + "]}");
    ASSERT_TRUE(saved.has_value());
    EXPECT_FALSE(saved->data);
    EXPECT_FALSE(decodeText<SavedResponse>("\"x\"").has_value());
}

TEST(KolvoHistoryRecordTest, SavedItemDecodesWithBothDates) {
    auto item = decodeText<SavedData>(kItem);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->source, SourceSystem::talvery);
    EXPECT_EQ(item->key, "1001");
    EXPECT_EQ(item->order, 2);
    // One text carries ".000" and the other no fraction, so both forms must parse to the same
    // instant.
    EXPECT_EQ(item->created, item->updated) << "a fraction of a second is dropped";
    EXPECT_FALSE(decodeText<SavedData>(with(kItem, "created", "5"))->created);
    EXPECT_FALSE(decodeText<SavedData>(with(kItem, "oid", "null")).has_value());
}

}  // namespace
}  // namespace restkit
