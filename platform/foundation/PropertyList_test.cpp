/*
 * Exercises the property list reader and writer in XML and binary, along with the record helpers
 * that turn a struct into a property list and back. Values go out through write, writeXml or
 * writeBinary and mostly come back through read, which gets nothing but bytes and so has to tell
 * the format from them. Some expected files are spelled out in full or assembled by hand, so a
 * writer and reader that share one mistake cannot hide it by agreeing with each other. Bad input
 * is checked by error kind and by a fragment of the description, so rewording an error message can
 * fail a test.
 */
#include "foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace foundation {
namespace {

using Format = PropertyList::Format;
using ErrorKind = PropertyListError::Kind;

// Copies the characters without a terminator. A view built from a literal stops at the first NUL,
// so the binary fixtures use this for the printable header and append the remaining bytes one at a
// time.
Data dataOf(std::string_view s) {
    return Data(s.begin(), s.end());
}
std::string text(const Data& d) {
    return std::string(d.begin(), d.end());
}

// Every kind, nested, with the boundaries of each integer width and non-ASCII text.
PlistValue richValue() {
    // The values come in pairs around each width change: 255 and 256, 65535 and 65536, 2^32 - 1
    // and 2^32. The negatives and the two 64-bit limits check that the sign survives as well.
    PlistArray ints;
    for (std::int64_t i :
         {std::int64_t{0}, std::int64_t{1}, std::int64_t{255}, std::int64_t{256}, std::int64_t{65535},
          std::int64_t{65536}, std::int64_t{4294967295}, std::int64_t{4294967296}, std::int64_t{-1}, std::int64_t{-200},
          std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()})
        ints.emplace_back(i);
    PlistArray many;
    for (int i = 0; i < 300; ++i) many.emplace_back("item " + std::to_string(i));  // > 255 objects: 2-byte refs
    // Entries have to survive both formats unchanged, so the dates are whole seconds, because XML
    // drops fractions. The "markup" entry holds a carriage return, which an XML parser folds into
    // a plain newline unless the writer escapes it. The 40-character string is too long for the
    // four-bit length in a binary marker, and the second date lies before 1970, so its value is
    // negative.
    return PlistDictionary{
        {"ascii", "hello"},
        {"empty", ""},
        {"unicode", "Grüße, 日本語 and 🎬 in one string"},
        {"long text over fifteen chars", std::string(40, 'x')},
        {"markup", "a < b && c > d\r\nnext\tline"},
        {"ints", ints},
        {"reals", PlistArray{0.1, -2.5, 1e300, 0.0}},
        {"true", true},
        {"false", false},
        {"date", Date(1'700'000'000.0)},
        {"old date", Date(-2'000'000'000.0)},
        {"data", Data{0x00, 0xFF, 0x10, 0x80}},
        {"no data", Data{}},
        {"nested", PlistArray{PlistDictionary{{"k", PlistArray{}}}, PlistDictionary{}, PlistArray{PlistArray{1}}}},
        {"many", many},
        {"ключ", "значение"},
    };
}

// A mismatch between writer and reader shows up here for any kind in richValue, but a layout
// mistake made on both sides does not. The fixed-layout tests further down cover that.
TEST(PropertyListTest, RoundTripsEveryKindInBothFormats) {
    for (Format format : {Format::Xml, Format::Binary}) {
        SCOPED_TRACE(format == Format::Xml ? "xml" : "binary");
        auto written = PropertyList::write(richValue(), format);
        ASSERT_TRUE(written) << written.error().description();
        // No format is passed, so this also checks that each writer's output is recognised from
        // its first bytes.
        auto read = PropertyList::read(*written);
        ASSERT_TRUE(read) << read.error().description();
        EXPECT_EQ(*read, richValue());
    }
}

// Roots need not be containers: a bare string, number, boolean or date is a complete property
// list. The values are picked so that any loss of precision breaks the equality.
TEST(PropertyListTest, ScalarRootsAndBinaryOnlyPrecision) {
    // Binary keeps fractional dates and the exact double; XML dates are whole seconds.
    for (const PlistValue& v : {PlistValue("just text"), PlistValue(std::int64_t{-7}), PlistValue(true),
                                PlistValue(Date(1'234.5)), PlistValue(1.0 / 3.0)}) {
        auto bin = PropertyList::writeBinary(v);
        ASSERT_TRUE(bin);
        EXPECT_EQ(PropertyList::read(*bin).value(), v);
    }
    // 1234.9 has to come back as 1234, which tells cutting off the fraction apart from rounding,
    // since rounding would give 1235.
    auto xml = PropertyList::writeXml(PlistValue(Date(1'234.9)));
    ASSERT_TRUE(xml);
    EXPECT_EQ(*PropertyList::read(*xml).value().date(), Date(1'234.0));
    // One third has no finite decimal form, so exact equality after XML holds only if the writer
    // prints enough digits to identify the same double.
    auto third = PropertyList::read(PropertyList::writeXml(PlistValue(1.0 / 3.0)).value()).value();
    EXPECT_EQ(*third.real(), 1.0 / 3.0);
}

// Pins the XML text byte for byte, including tabs, line ends and the final newline. Any change to
// the writer's formatting has to be made here too.
TEST(PropertyListTest, WritesTheStandardXmlForm) {
    // The entries are deliberately out of order. The expected text has the keys sorted with
    // capitals before small letters, so "CFBundleVersion" precedes "blob". The two bytes of "hi"
    // become aGk= in base64, and the empty dictionary collapses to a single self-closing tag.
    PlistValue v =
        PlistDictionary{{"CFBundleVersion", "42"}, {"flags", PlistArray{true, false}}, {"count", 3},
                        {"when", Date(0.0)},       {"blob", Data{'h', 'i'}},           {"none", PlistDictionary{}}};
    EXPECT_EQ(text(PropertyList::writeXml(v).value()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n"
              "<dict>\n"
              "\t<key>CFBundleVersion</key>\n"
              "\t<string>42</string>\n"
              "\t<key>blob</key>\n"
              "\t<data>aGk=</data>\n"
              "\t<key>count</key>\n"
              "\t<integer>3</integer>\n"
              "\t<key>flags</key>\n"
              "\t<array>\n"
              "\t\t<true/>\n"
              "\t\t<false/>\n"
              "\t</array>\n"
              "\t<key>none</key>\n"
              "\t<dict/>\n"
              "\t<key>when</key>\n"
              "\t<date>1970-01-01T00:00:00Z</date>\n"
              "</dict>\n"
              "</plist>\n");
}

// Covers forms that a person or another tool may write but the writer test does not show:
// entities, a character reference above U+FFFF, CDATA, self-closing empty elements, and padding
// around numbers and base64.
TEST(PropertyListTest, ReadsHandWrittenXml) {
    auto v = PropertyList::read(dataOf(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
  <dict>
    <key>name</key><string>Tom &amp; Jerry &#x1F3AC;</string>
    <key>empty</key><string/>
    <key>cdata</key><string><![CDATA[<raw>]]></string>
    <key>blob</key>
    <data>
      AAEC
      AwQ=
    </data>
    <key>n</key><integer> -12 </integer>
    <key>r</key><real>2.5e3</real>
    <key>inf</key><real>+infinity</real>
    <key>d</key><date>2023-05-01T10:20:30Z</date>
    <key>list</key><array/>
  </dict>
</plist>)"));
    ASSERT_TRUE(v) << v.error().description();
    EXPECT_EQ(*v->find("name")->text(), "Tom & Jerry 🎬");
    EXPECT_EQ(*v->find("empty")->text(), "");
    EXPECT_EQ(*v->find("cdata")->text(), "<raw>");
    // The base64 is split over two indented lines, so the reader has to skip white space inside
    // it: AAEC gives 0, 1, 2 and AwQ= gives 3, 4.
    EXPECT_EQ(*v->find("blob")->data(), (Data{0, 1, 2, 3, 4}));
    EXPECT_EQ(*v->find("n")->integer(), -12);
    EXPECT_EQ(*v->find("r")->real(), 2500.0);
    EXPECT_TRUE(std::isinf(*v->find("inf")->real()));
    EXPECT_EQ(*v->find("d")->date(), Date(1'682'936'430.0));
    EXPECT_TRUE(v->find("list")->array()->empty());
}

// One rejected document: a label for the failure trace, the input, the expected error kind, and a
// fragment that the description has to contain.
struct BadXml {
    const char* name;
    std::string xml;
    ErrorKind kind;
    const char* mentions;
};

TEST(PropertyListTest, RejectsBadXmlWithAClearError) {
    auto wrap = [](const std::string& body) { return "<plist version=\"1.0\">" + body + "</plist>"; };
    // Opens kMaxDepth + 2 arrays and closes none of them. The case expects LimitExceeded and not
    // MalformedXml, so the depth check has to fire while the tags are being opened, before the
    // parser meets the mismatched closing plist tag.
    std::string deep;
    for (int i = 0; i <= PropertyList::kMaxDepth + 1; ++i) deep += "<array>";
    // Each input breaks one rule, so that the expected message is the one reported. The first case
    // puts the bad closing tag on its fourth line to check the reported position, the overflow
    // case is 2^63, one more than the largest signed value, and the bad date is 30 February.
    const BadXml cases[] = {
        {"not well formed", "<plist>\n<dict>\n<key>a</key>\n</plist>", ErrorKind::MalformedXml, "line 4"},
        {"unknown element", wrap("<set/>"), ErrorKind::InvalidXmlContent, "<set>"},
        {"bad integer", wrap("<integer>12a</integer>"), ErrorKind::InvalidXmlContent, "12a"},
        {"integer overflow", wrap("<integer>9223372036854775808</integer>"), ErrorKind::InvalidXmlContent, "integer"},
        {"bad real", wrap("<real>fast</real>"), ErrorKind::InvalidXmlContent, "fast"},
        {"bad date", wrap("<date>2023-02-30T00:00:00Z</date>"), ErrorKind::InvalidXmlContent, "date"},
        {"bad base64", wrap("<data>!!!!</data>"), ErrorKind::InvalidXmlContent, "base64"},
        {"key without value", wrap("<dict><key>a</key></dict>"), ErrorKind::InvalidXmlContent, "\"a\""},
        {"value without key", wrap("<dict><string>a</string></dict>"), ErrorKind::InvalidXmlContent, "without a key"},
        {"text in a dictionary", wrap("<dict>stray</dict>"), ErrorKind::InvalidXmlContent, "text"},
        {"element in a scalar", wrap("<string><true/></string>"), ErrorKind::InvalidXmlContent, "inside a scalar"},
        {"two values", wrap("<true/><false/>"), ErrorKind::InvalidXmlContent, "more than one"},
        {"empty plist", wrap(""), ErrorKind::InvalidXmlContent, "empty"},
        {"entity declaration",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaa\">]><plist><string>&a;</string></plist>",
         ErrorKind::InvalidXmlContent, "entity"},
        {"too deep", wrap(deep), ErrorKind::LimitExceeded, "deeper"},
        {"not a plist at all", "hello", ErrorKind::UnknownFormat, ""},
        {"nothing", "", ErrorKind::UnknownFormat, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = PropertyList::read(dataOf(c.xml));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, c.kind) << r.error().description();
        EXPECT_NE(r.error().description().find(c.mentions), std::string::npos) << r.error().description();
    }
}

// Writing has to fail with an error when the output could not be read back as the same value. In
// the first input, 0xC3 starts a two-byte UTF-8 sequence but 0x28 is not a continuation byte, so
// the string is ill-formed in either format.
TEST(PropertyListTest, RefusesToWriteWhatCannotBeReadBack) {
    for (Format format : {Format::Xml, Format::Binary}) {
        auto r = PropertyList::write(PlistArray{"ok", std::string("\xC3\x28")}, format);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, ErrorKind::UnrepresentableValue);
    }
    // The bell character is valid UTF-8, but XML 1.0 has no way to express it, not even as a
    // character reference. Only the XML writer refuses it, while the binary form stores it as an
    // ordinary byte.
    auto control = PropertyList::writeXml(PlistValue(std::string("bell\x07")));
    ASSERT_FALSE(control);
    EXPECT_EQ(control.error().kind, ErrorKind::UnrepresentableValue);
    EXPECT_TRUE(PropertyList::writeBinary(PlistValue(std::string("bell\x07"))));
}

// MARK: - Binary layout

// A hand-assembled bplist00: {"k": [s, s], "u": "é"} where both array slots reference the same 16-character
// string (extended length), and "u" is UTF-16.
Data handMadeBinary() {
    // The tests that damage this file address its bytes by position. The objects start at 8, 13,
    // 15, 17, 20 and 39, the offset table at 42 and the trailer at 48, for 80 bytes in total.
    // Adding or resizing an object shifts those positions and breaks the damage cases.
    Data b = dataOf("bplist00");
    std::vector<std::uint8_t> offsets;
    // Has to run just before an object's first byte is appended, since it records the current size
    // as that object's offset. The order of the calls gives each object the number that references
    // use.
    auto mark = [&] { offsets.push_back(static_cast<std::uint8_t>(b.size())); };
    mark();  // 0: dict with 2 entries: keys 1, 2; values 3, 5
    // In a marker the high half gives the kind and the low half the count, so 0xD2 is a dictionary
    // of two entries. The key references come first and then the values, which pairs 1 with 3 and
    // 2 with 5.
    for (int x : {0xD2, 1, 2, 3, 5}) b.push_back(static_cast<std::uint8_t>(x));
    mark();  // 1: "k"
    for (int x : {0x51, int{'k'}}) b.push_back(static_cast<std::uint8_t>(x));
    mark();  // 2: "u"
    for (int x : {0x51, int{'u'}}) b.push_back(static_cast<std::uint8_t>(x));
    mark();  // 3: array [4, 4]
    for (int x : {0xA2, 4, 4}) b.push_back(static_cast<std::uint8_t>(x));
    mark();  // 4: ASCII string of 16 characters, length in a following 1-byte integer
    // A low half of 0xF means that the length did not fit and follows as an integer object: 0x10
    // announces one byte, which holds 16.
    for (int x : {0x5F, 0x10, 16}) b.push_back(static_cast<std::uint8_t>(x));
    for (char c : std::string("0123456789abcdef")) b.push_back(static_cast<std::uint8_t>(c));
    mark();  // 5: UTF-16 "é"
    // The count is in UTF-16 units, not bytes, so 0x61 is followed by two bytes, high byte first:
    // 0x00 0xE9 is U+00E9.
    for (int x : {0x61, 0x00, 0xE9}) b.push_back(static_cast<std::uint8_t>(x));
    std::uint8_t table = static_cast<std::uint8_t>(b.size());
    b.insert(b.end(), offsets.begin(), offsets.end());
    // The trailer fields from byte 8 on are eight-byte big-endian numbers. Setting just the last
    // byte of each, at 15, 23 and 31, is enough because the values stay below 256.
    Data trailer(32, 0);
    trailer[6] = 1;  // offset size
    trailer[7] = 1;  // reference size
    trailer[15] = static_cast<std::uint8_t>(offsets.size());
    trailer[23] = 0;  // top object
    trailer[31] = table;
    b.insert(b.end(), trailer.begin(), trailer.end());
    return b;
}

TEST(PropertyListTest, ReadsSharedReferencesExtendedLengthsAndUtf16) {
    auto v = PropertyList::read(handMadeBinary());
    ASSERT_TRUE(v) << v.error().description();
    EXPECT_EQ(*v, (PlistValue(PlistDictionary{{"k", PlistArray{"0123456789abcdef", "0123456789abcdef"}}, {"u", "é"}})));
}

// Pins the binary bytes. The objects start at 8, 12, 14 and 23 and the table follows at 24, which
// is what the last trailer byte says. A negative integer takes eight bytes even when it is small,
// as -1 shows.
TEST(PropertyListTest, WritesTheBinaryLayout) {
    Data b = PropertyList::writeBinary(PlistArray{std::int64_t{1}, std::int64_t{-1}, true}).value();
    const Data expected{'b',  'p',  'l',  'i',  's',  't',  '0',  '0',  0xA3, 1, 2, 3,  // array -> objects 1, 2, 3
                        0x10, 0x01,                                                     // 1 (one byte)
                        0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,           // -1 (eight bytes)
                        0x09,                                                           // true
                        8,    12,   14,   23,                                           // offset table
                        0,    0,    0,    0,    0,    0,    1,    1,                    // trailer: sizes
                        0,    0,    0,    0,    0,    0,    0,    4,                    // object count
                        0,    0,    0,    0,    0,    0,    0,    0,                    // top object
                        0,    0,    0,    0,    0,    0,    0,    24};                  // offset table offset
    EXPECT_EQ(b, expected);
}

// Takes the bytes by value, so the caller's good file stays intact for the next case. A position
// past the end throws from at() instead of writing out of bounds.
Data withByte(Data d, std::size_t at, std::uint8_t value) {
    d.at(at) = value;
    return d;
}

TEST(PropertyListTest, RejectsMalformedBinaryWithAClearError) {
    // The cases start from a file that reads correctly and change one byte, so the error can be
    // traced to that byte. The cycle, the sharing chain and their trailers are built separately.
    const Data good = handMadeBinary();
    const std::size_t trailer = good.size() - 32;
    const std::size_t table = good[good.size() - 1];

    // A self-referencing array: [ref 0].
    Data cycle = dataOf("bplist00");
    // The array's only element refers to object 0, which is the array itself. The third byte is
    // already the offset table, whose single entry 8 points back at the array, so the table offset
    // in the trailer is 10.
    for (int x : {0xA1, 0, 8}) cycle.push_back(static_cast<std::uint8_t>(x));
    Data cycleTrailer(32, 0);
    cycleTrailer[6] = 1, cycleTrailer[7] = 1, cycleTrailer[15] = 1, cycleTrailer[31] = 10;
    cycle.insert(cycle.end(), cycleTrailer.begin(), cycleTrailer.end());

    // Forty arrays, each referencing the next one twice: 2^40 values if expanded.
    Data bomb = dataOf("bplist00");
    std::vector<std::uint8_t> offsets;
    // Arrays take three bytes, so the last object starts at 8 + 39 * 3 = 125 and the table at 126,
    // and one-byte offsets are enough. The chain ends in a plain true. It holds no cycle and is
    // not deep, so only a count of expanded values can stop it.
    for (int i = 0; i < 40; ++i) {
        offsets.push_back(static_cast<std::uint8_t>(bomb.size()));
        if (i == 39) {
            bomb.push_back(0x09);
        } else {
            for (int x : {0xA2, i + 1, i + 1}) bomb.push_back(static_cast<std::uint8_t>(x));
        }
    }
    std::uint8_t bombTable = static_cast<std::uint8_t>(bomb.size());
    bomb.insert(bomb.end(), offsets.begin(), offsets.end());
    Data bombTrailer(32, 0);
    bombTrailer[6] = 1, bombTrailer[7] = 1, bombTrailer[15] = 40, bombTrailer[31] = bombTable;
    bomb.insert(bomb.end(), bombTrailer.begin(), bombTrailer.end());

    struct Case {
        const char* name;
        Data input;
        ErrorKind kind;
        const char* mentions;
    };
    // Positions refer to the layout of handMadeBinary: byte 9 is the first key reference, 17 the
    // array marker, 22 the string length and 40 the high byte of the UTF-16 unit. Writing 3 at
    // byte 9 makes the array a key, and 0xD8 at byte 40 makes a high surrogate with nothing after
    // it.
    const Case cases[] = {
        {"offset table past the trailer", withByte(good, good.size() - 1, 0xF0), ErrorKind::MalformedBinary,
         "offset table"},
        {"object offset out of bounds", withByte(good, table + 3, 0xF0), ErrorKind::MalformedBinary, "offset"},
        {"reference out of range", withByte(good, 9, 42), ErrorKind::MalformedBinary, "reference"},
        {"bad reference size", withByte(good, trailer + 7, 3), ErrorKind::MalformedBinary, "sizes"},
        {"top object out of range", withByte(good, trailer + 23, 9), ErrorKind::MalformedBinary, "top"},
        {"string longer than the file", withByte(good, 22, 0xFF), ErrorKind::MalformedBinary, "out of bounds"},
        {"unpaired surrogate", withByte(good, 40, 0xD8), ErrorKind::MalformedBinary, "surrogate"},
        {"key that is not text", withByte(good, 9, 3), ErrorKind::MalformedBinary, "key"},
        {"unsupported marker", withByte(good, 17, 0x80), ErrorKind::MalformedBinary, "marker"},
        {"reference cycle", cycle, ErrorKind::LimitExceeded, "cycle"},
        {"exponential sharing", bomb, ErrorKind::LimitExceeded, "too many"},
        {"other version", withByte(good, 7, '1'), ErrorKind::MalformedBinary, "header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = PropertyList::read(c.input);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, c.kind) << r.error().description();
        EXPECT_NE(r.error().description().find(c.mentions), std::string::npos) << r.error().description();
    }
}

TEST(PropertyListTest, NoTruncationOrSingleByteDamageCrashesTheBinaryReader) {
    // Runs under the sanitizers: every prefix and every byte value at every position must give a value or an
    // error, never an out-of-bounds read.
    const Data good = PropertyList::writeBinary(PlistDictionary{{"a", PlistArray{1, 2.5, "zwölf", Data{1, 2}}},
                                                                {"b", Date(10.0)},
                                                                {"c", std::int64_t{1} << 40}})
                          .value();
    // The trailer sits at the end of the file, so any cut loses part of it and no proper prefix
    // may be accepted. Calling readBinary directly sends even the shortest prefixes to the binary
    // parser.
    for (std::size_t n = 0; n < good.size(); ++n) {
        auto r = PropertyList::readBinary(Data(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
        EXPECT_FALSE(r) << "prefix of " << n << " bytes";
    }
    // Starts after the eight header bytes. Values with a low half of 0xF ask for a length that
    // follows, which makes the reader interpret whatever comes next as a size. The result is
    // ignored because some changes, such as one inside a number, still leave a valid file.
    for (std::size_t at = 8; at < good.size(); ++at) {
        for (int value : {0x00, 0x0F, 0x5F, 0x6F, 0xAF, 0xDF, 0x7F, 0xFF}) {
            (void)PropertyList::readBinary(withByte(good, at, static_cast<std::uint8_t>(value)));
        }
    }
}

// MARK: - Records

struct Episode {
    std::string title;
    std::int64_t number = 0;
    std::optional<std::string> subtitle;
    std::optional<bool> watched;
    std::vector<std::string> tags;
};

// The names given here have to match those in fromPlist, as nothing else connects the two. Empty
// optionals are handed over as they are, and the test below expects no key for them.
PlistValue toPlist(const Episode& e) {
    return PlistRecordWriter()
        .field("title", e.title)
        .field("number", e.number)
        .field("subtitle", e.subtitle)
        .field("watched", e.watched)
        .field("tags", e.tags)
        .finish();
}

// The tag argument carries the target type, since C++ cannot choose an overload by its return
// type.
core::Result<Episode, PropertyListError> fromPlist(const PlistValue& v, PlistTag<Episode>) {
    Episode e;
    // Fields are filled in place, so a failure can leave the episode partly set. It is returned
    // only after finish has reported success.
    auto done = PlistRecordReader(v)
                    .field("title", e.title)
                    .field("number", e.number)
                    .field("subtitle", e.subtitle)
                    .field("watched", e.watched)
                    .field("tags", e.tags)
                    .finish();
    if (!done) return core::fail(done.error());
    return e;
}

// The two episodes complement each other: one lacks a subtitle and has watched set to false, the
// other is the reverse. This shows that a stored false stays distinct from an absent value.
TEST(PropertyListTest, RecordsOmitAbsentOptionalsAndCheckKinds) {
    std::vector<Episode> episodes{{"Pilot", 1, std::nullopt, false, {"a", "b"}}, {"Two", 2, "More", std::nullopt, {}}};
    PlistValue encoded = plistEncode(episodes);
    const auto& first = (*encoded.array())[0];
    EXPECT_EQ(first.find("subtitle"), nullptr);
    EXPECT_EQ(*first.find("watched")->boolean(), false);

    auto back =
        plistDecode<std::vector<Episode>>(PropertyList::read(PropertyList::writeBinary(encoded).value()).value());
    ASSERT_TRUE(back) << back.error().description();
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].subtitle, std::nullopt);
    EXPECT_EQ((*back)[0].watched, false);
    EXPECT_EQ((*back)[1].subtitle, "More");
    EXPECT_EQ((*back)[1].tags, std::vector<std::string>{});

    auto missing = plistDecode<Episode>(PlistDictionary{{"title", "x"}});
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().description().find("\"number\""), std::string::npos);
    // Supplies the fields that are not optional, so the text given for "watched" is the only thing
    // wrong. It also shows that an optional field may be absent but may not have the wrong kind.
    auto wrongKind = plistDecode<Episode>(
        PlistDictionary{{"title", "x"}, {"number", 1}, {"tags", PlistArray{}}, {"watched", "yes"}});
    ASSERT_FALSE(wrongKind);
    EXPECT_EQ(wrongKind.error().kind, ErrorKind::TypeMismatch);
    EXPECT_NE(wrongKind.error().description().find("\"watched\": expected boolean, found text"), std::string::npos);
}

}  // namespace
}  // namespace foundation
