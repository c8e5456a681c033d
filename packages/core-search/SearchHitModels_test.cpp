/*
 * Feeds short JSON literals to the hit readers and checks which fields come out, which stay empty
 * and which inputs give no record at all. One test covers the transformer's lookups, one the
 * article record, and one the programme record with its name splitting. The tables hold one input
 * per rule, so a changed rule shows up as a named case. No test shares state with another.
 */
#include "core-search/SearchHitModels.h"

#include <gtest/gtest.h>

#include "json/Parse.h"

namespace coresearch {
namespace {

using Doc = SearchHitModelDataTransformer::ResultDocType;

// The literal must be valid JSON with an object at the top, as the parse result is used unchecked.
// The object is returned by value and so outlives that result.
Hit hit(const char* text) {
    return json::parse(text)->asObject();
}

TEST(SearchHitModelsTest, TheTransformerReadsSlugsIdsAndDocumentTypes) {
    SearchHitModelDataTransformer transformer;
    struct Case {
        const char* canonical;
        std::optional<std::string> slug;
    };
    // The misses each fail at a different step: "/video/abc" lacks "show", "/show" has one piece
    // only, 7 is no text, and the raw blank in the last one keeps the URL from parsing.
    const Case cases[] = {
        {R"("/show/abc/series/3")", "abc"}, {R"("/shows/abc")", "abc"},   {R"("/video/showcase-1")", "showcase-1"},
        {R"("/video/abc")", std::nullopt},  {R"("/show")", std::nullopt}, {R"("/show//abc/")", "abc"},
        {R"("/show/a%20b")", "a b"},        {R"(7)", std::nullopt},       {R"("/show/a b")", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.canonical);
        // The canonical value is pasted in as raw JSON, which is why the strings in the table
        // carry their own quotes and 7 arrives as a number.
        EXPECT_EQ(transformer.seriesSlug(hit((std::string(R"({"canonicalURL":)") + c.canonical + "}").c_str())),
                  c.slug);
    }
    EXPECT_EQ(transformer.episodeId(hit(R"({"id":"HN1-x"})")), "HN1-x");
    EXPECT_EQ(transformer.episodeId(hit(R"({"id":12})")), std::nullopt);
    EXPECT_EQ(SearchHitModelDataTransformer::docType(hit(R"({"docType":"VideoEpisode"})")), Doc::videoEpisode);
    for (const char* raw : {"videoEpisode", "program", "PROGRAM", " Program"}) {
        EXPECT_EQ(SearchHitModelDataTransformer::docTypeFromRaw(raw), std::nullopt) << raw;
    }
}

TEST(SearchHitModelsTest, ArticleRecordsKeepOptionalPartsApart) {
    // A numeric id is not converted to text, so the required field counts as missing.
    EXPECT_FALSE(SearchResultTalveryModel::make(hit(R"({"title":"T","id":5})")).has_value());
    auto bare = SearchResultTalveryModel::make(hit(R"({"title":"T","id":"a1"})"));
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->imageUrlString, std::nullopt);
    EXPECT_EQ(bare->synopsis, std::nullopt);
    EXPECT_TRUE(bare->featuredMediaTypeList.empty());

    auto full = SearchResultTalveryModel::make(hit(R"({"title":"T","id":"a1","synopsis":"S",
        "_embedded":{"mediaThumbnail":{"images":{"1x1":"sq.jpg"}}},
        "dates":{"displayPublished":"2023-05-01T10:00:00+1000","displayUpdated":"2023-05-01T10:00:00.5+1000"},
        "featuredMedia":[{"docType":"Video"},{"title":"no type"},{"docType":"Gallery"}]})"));
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->imageUrlString, "sq.jpg");
    // 10:00 at an offset of +1000 is midnight UTC on the same day, the moment this number of
    // seconds denotes.
    EXPECT_EQ(full->publishedDate, foundation::Date(1682899200.0));
    EXPECT_EQ(full->updatedDate, std::nullopt);  // fractional seconds do not fit the pattern
    // The middle entry has only text members but no "docType", so it is skipped without emptying
    // the list.
    EXPECT_EQ(full->featuredMediaTypeList, (std::vector<std::string>{"Video", "Gallery"}));
    auto mixed =
        SearchResultTalveryModel::make(hit(R"({"title":"T","id":"a1","featuredMedia":[{"docType":"Video","n":1}]})"));
    EXPECT_TRUE(mixed->featuredMediaTypeList.empty());
}

TEST(SearchHitModelsTest, ProgrammeRecordsNeedTheThumbnailChainAndSplitTheirNames) {
    EXPECT_FALSE(SearchOrvioModel::make(hit(R"({"title":"T"})")).has_value());
    // The whole chain is present here, but its last value is a number, and that rejects the record
    // as a missing key would.
    EXPECT_FALSE(SearchOrvioModel::make(hit(R"({"title":"T","media":{"image":{"thumbnail":{"images":{"16x9":1}}}}})"))
                     .has_value());
    auto model =
        SearchOrvioModel::make(hit(R"({"title":"Plain Title","media":{"image":{"thumbnail":{"images":{"16x9":"w.jpg"}},
        "portraits":{"images":{"character2":"c2.jpg"}}}}})"));
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(model->imageUrlString, "w.jpg");
    EXPECT_EQ(model->synopsis, "");
    EXPECT_EQ(model->docType, std::nullopt);
    EXPECT_TRUE(model->r3x4ImagesUrlString.empty());
    // With "character1" and "portrait" absent, the second character becomes the only square
    // picture and the tall list stays empty.
    EXPECT_EQ(model->r1x1ImagesUrlString, std::vector<std::string>{"c2.jpg"});
    EXPECT_EQ(model->showName, "");
    EXPECT_EQ(model->episodeName, "Plain Title");

    // Shaped like the content of "media", not like a whole hit, because showAndEpisodeName is
    // given the media object itself.
    const Hit tales = hit(R"({"video":{"program":{"title":"Tales"}}})");
    struct Case {
        const char* title;
        std::optional<Doc> doc;
        bool withProgramme;
        std::string show, episode;
    };
    // With the programme known, 8 graphemes are cut: "Pond" has only 4, so its episode name is
    // empty. Without it the hyphen decides, and "Tales -" splits into "Tales" and a blank piece
    // that is trimmed to nothing.
    const Case cases[] = {
        {"Any - Title", Doc::program, true, "Any - Title", ""},
        {"Tales - The Pond", Doc::videoEpisode, true, "Tales", "The Pond"},
        {"Season 2 The Pond", Doc::videoEpisode, true, "Tales", " The Pond"},
        {"Pond", Doc::videoEpisode, true, "Tales", ""},
        {"Alpha - Beta - Gamma", Doc::videoEpisode, false, "Alpha", "Beta"},
        {"Well-Being Hour", std::nullopt, false, "Well", "Being Hour"},
        {"Tales -", std::nullopt, false, "Tales", ""},
        {"Plain Title", std::nullopt, false, "", "Plain Title"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto names = SearchOrvioModel::showAndEpisodeName(c.title, c.doc, c.withProgramme ? tales : Hit{});
        ASSERT_TRUE(names.has_value());
        EXPECT_EQ(names->first, c.show);
        EXPECT_EQ(names->second, c.episode);
    }
}

}  // namespace
}  // namespace coresearch
