/*
 * Checks the playlist types from the inside out: the choice of a URL by quality, then one format's
 * members, then the set of formats, then the whole item. Failure cases compare the kind of error
 * and, for the item, the path to it, so they fix what a caller is told as well as the refusal
 * itself.
 */
#include "rest-kit/orvio/Playlist/PlaylistItem.h"

#include <gtest/gtest.h>

#include "rest-kit/orvio/Support/TestDecode.h"

namespace restkit {
namespace {

using testing::decodeText;
using Kind = json::DecodingError::Kind;
using Level = StreamInfo::StreamLevel;

TEST(StreamInfo, UrlByQualityWalksInRankOrder) {
    struct Case {
        StreamInfo info;
        std::optional<std::string> highest, lowest;
    };
    // The aggregates follow the field order: protected, sd, sd-low, 720, 1080. With all four URLs
    // present the walk down gives "1080" and the walk up "low". A single URL is both highest and
    // lowest, and text that is no URL is returned unchanged.
    const Case cases[] = {
        {StreamInfo{false, "sd", "low", std::nullopt, std::nullopt}, "sd", "low"},
        {StreamInfo{false, "sd", "low", "720", "1080"}, "1080", "low"},
        {StreamInfo{false, std::nullopt, std::nullopt, "720", ""}, "", "720"},  // an empty string ends the walk
        {StreamInfo{true, std::nullopt, std::nullopt, std::nullopt, std::nullopt}, std::nullopt, std::nullopt},
        {StreamInfo{false, "not a url", std::nullopt, std::nullopt, std::nullopt}, "not a url", "not a url"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.info.url(true), c.highest);
        EXPECT_EQ(c.info.url(false), c.lowest);
    }
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ(StreamInfo::highToLow(), (std::array{Level::Hd1080, Level::Hd720, Level::Sd, Level::SdLow}));
    EXPECT_EQ(fromRaw<Level>("720"), Level::Hd720);
    EXPECT_EQ(fromRaw<Level>("sd-low"), Level::SdLow);
    EXPECT_FALSE(fromRaw<Level>("SD"));
    EXPECT_FALSE(fromRaw<Level>("hd720"));
}

TEST(StreamInfo, MembersAreSoft) {
    // The string "true" is not a bool and the number 720 is not a string, so both fall back, while
    // the empty "1080" is kept as a present value.
    auto s = decodeText<StreamInfo>(R"({"protected":"true","720":720,"1080":"","sd-low":"l","sd":null})");
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->isProtected);
    EXPECT_FALSE(s->hd720);
    EXPECT_EQ(s->hd1080, "");
    EXPECT_EQ(s->sdLow, "l");
    EXPECT_FALSE(s->sd);
    EXPECT_TRUE(decodeText<StreamInfo>(R"({"protected":true})")->isProtected);
    EXPECT_FALSE(decodeText<StreamInfo>(R"([])"));
}

TEST(Streams, HlsIsRequiredAndTheOthersOptional) {
    // "hlsV4" is the field's name and not its JSON key, so the member is ignored; the key is
    // "hls-latest", as used below.
    auto only = decodeText<Streams>(R"({"hls":{"sd":"a"},"hlsV4":{"sd":"b"},"mpegdash":null})");
    ASSERT_TRUE(only);
    EXPECT_EQ(only->hls.sd, "a");
    EXPECT_FALSE(only->mpegdash || only->fairplay || only->hlsV4);
    EXPECT_EQ(decodeText<Streams>(R"({"hls":{},"hls-latest":{"1080":"x"}})")->hlsV4->hd1080, "x");

    struct Case {
        const char* json;
        Kind kind;
    };
    // A missing key, a null and a wrong kind are three separate errors. The last case shows that
    // an optional format may be absent but not malformed.
    const Case cases[] = {
        {R"({"sd":"a"})", Kind::KeyNotFound},
        {R"({"hls":null})", Kind::ValueNotFound},
        {R"({"hls":"x"})", Kind::TypeMismatch},
        {R"({"hls":{},"fairplay":[]})", Kind::TypeMismatch},
    };
    for (const Case& c : cases) {
        auto s = decodeText<Streams>(c.json);
        ASSERT_FALSE(s) << c.json;
        EXPECT_EQ(s.error().kind, c.kind) << c.json;
    }
}

TEST(PlaylistItem, TypeAndStreamsAreRequired) {
    auto item = decodeText<PlaylistItem>(
        R"({"type":"va","streams":{"hls":{}},"title":3,"captions":{"src-vtt":"c.vtt","x":1},"warning":""})");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->type, PlaylistItem::ItemType::ViewerAdvice);
    EXPECT_FALSE(item->title);
    EXPECT_EQ(item->captionsSrcVtt, "c.vtt");
    EXPECT_EQ(item->warning, "");
    // Round-trips each kind, so two kinds sharing one raw text would fail here.
    for (auto t : allCases<PlaylistItem::ItemType>()) EXPECT_EQ(fromRaw<PlaylistItem::ItemType>(toRaw(t)), t);

    struct Case {
        const char* json;
        Kind kind;
        const char* at;
    };
    // Raw texts are neither trimmed nor case-folded: " program" and "Program" are strings, but
    // unknown ones, hence DataCorrupted and not TypeMismatch. For a missing key the path includes
    // that key itself.
    const Case cases[] = {
        {R"({})", Kind::KeyNotFound, "type"},
        {R"({"type":"Program","streams":{"hls":{}}})", Kind::DataCorrupted, "type"},
        {R"({"type":" program","streams":{"hls":{}}})", Kind::DataCorrupted, "type"},
        {R"({"type":null,"streams":{"hls":{}}})", Kind::ValueNotFound, "type"},
        {R"({"type":"program"})", Kind::KeyNotFound, "streams"},
        {R"({"type":"program","streams":{"hls":1}})", Kind::TypeMismatch, "streams.hls"},
    };
    for (const Case& c : cases) {
        auto p = decodeText<PlaylistItem>(c.json);
        ASSERT_FALSE(p) << c.json;
        EXPECT_EQ(p.error().kind, c.kind) << c.json;
        EXPECT_EQ(json::describePath(p.error().codingPath), c.at) << c.json;
    }
}

TEST(PlaylistItem, CaptionsOfAnotherShapeGiveNone) {
    // Each shape breaks the path at another point: no object, no key, null, and a number. The item
    // decodes every time.
    for (const char* captions : {R"("c.vtt")", "{}", R"({"src-vtt":null})", R"({"src-vtt":2})"}) {
        const std::string json = std::string(R"({"type":"program","streams":{"hls":{}},"captions":)") + captions + "}";
        auto p = decodeText<PlaylistItem>(json);
        ASSERT_TRUE(p) << json;
        EXPECT_FALSE(p->captionsSrcVtt) << json;
    }
}

}  // namespace
}  // namespace restkit
