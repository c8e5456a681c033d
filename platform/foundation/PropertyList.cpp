/*
 * Converts between PlistValue trees and the XML and binary property list formats. read() looks at
 * the first bytes and hands over to XmlReader, which builds values on a stack while expat calls it
 * back, or to BinaryReader, which follows numbered references starting from the file's trailer. In
 * the other direction XmlWriter appends lines as it visits the tree, while BinaryWriter first
 * numbers the objects and then encodes them. A reader or writer object serves a single document.
 * Failures travel back as PropertyListError results, and a nesting limit bounds the recursion.
 */
#include "foundation/PropertyList.h"

#include <expat.h>

#include <array>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "foundation/Text.h"

namespace foundation {

// MARK: - Values

std::optional<double> PlistValue::number() const {
    // Integers beyond 2^53 may be rounded by the conversion, so a caller that needs exact digits
    // should use integer().
    if (auto i = integer()) return static_cast<double>(*i);
    if (auto r = real()) return *r;
    return std::nullopt;
}

// Null means either that this is not a dictionary or that the key is missing. The pointer leads
// into this value and lives no longer than the entry does.
const PlistValue* PlistValue::find(const std::string& key) const {
    const auto* d = dictionary();
    if (!d) return nullptr;
    auto it = d->find(key);
    return it == d->end() ? nullptr : &it->second;
}

// The variant compares the kind first, so integer 1 and real 1.0 are unequal, and a NaN real is
// unequal even to itself.
bool operator==(const PlistValue& a, const PlistValue& b) {
    return a.storage_ == b.storage_;
}

std::string_view kindName(PlistKind kind) {
    switch (kind) {
        case PlistKind::Text:
            return "text";
        case PlistKind::Integer:
            return "integer";
        case PlistKind::Real:
            return "real";
        case PlistKind::Boolean:
            return "boolean";
        case PlistKind::Date:
            return "date";
        case PlistKind::Data:
            return "data";
        case PlistKind::Array:
            return "array";
        case PlistKind::Dictionary:
            return "dictionary";
    }
    // Reached only with a number outside the enumeration. The switch has no default, so a compiler
    // can warn when a new kind lacks its case.
    return "unknown";
}

std::string PropertyListError::description() const {
    std::string head;
    switch (kind) {
        case Kind::UnknownFormat:
            head = "Not a property list";
            break;
        case Kind::MalformedXml:
            head = "Malformed XML property list";
            break;
        case Kind::InvalidXmlContent:
            head = "Invalid XML property list";
            break;
        case Kind::MalformedBinary:
            head = "Malformed binary property list";
            break;
        case Kind::LimitExceeded:
            head = "Property list too complex";
            break;
        case Kind::UnrepresentableValue:
            head = "Property list value cannot be written";
            break;
        case Kind::TypeMismatch:
            head = "Property list value of the wrong kind";
            break;
        case Kind::Io:
            head = "Property list file error";
            break;
    }
    return detail.empty() ? head : head + ": " + detail;
}

namespace {

using PlistError = PropertyListError;
using Kind = PropertyListError::Kind;

// Returns just the error half, which converts to a Result of whatever value type the calling
// function returns.
core::Unexpected<PlistError> failWith(Kind kind, std::string detail) {
    return core::fail(PlistError{kind, std::move(detail)});
}

// MARK: - Dates

constexpr double kSecondsFrom1970To2001 = 978307200.0;

std::optional<std::string> formatIsoDate(Date date) {
    using namespace std::chrono;
    // Fractions are dropped towards the past: -0.5 becomes -1, which is 23:59:59 on the last day
    // of 1969. Truncation would round dates before 1970 the other way.
    double s = std::floor(date.timeIntervalSince1970());
    // Must precede the cast, because converting NaN, infinity or a double too large for int64 is
    // undefined.
    if (!std::isfinite(s) || std::fabs(s) > 1e15) return std::nullopt;
    auto secs = static_cast<std::int64_t>(s);
    // Flooring to days keeps the remainder between 0 and 86399 for negative times too. For -1 the
    // day is -1 and the remainder is -1 + 86400 = 86399, printed as 23:59:59.
    auto days = floor<std::chrono::days>(sys_seconds(seconds(secs)));
    year_month_day ymd(days);
    std::int64_t rem = secs - static_cast<std::int64_t>(duration_cast<seconds>(days.time_since_epoch()).count());
    int y = static_cast<int>(ymd.year());
    if (y < 0 || y > 9999) return std::nullopt;
    char buf[32];
    // Zero padding gives the fixed 20 characters that parseIsoDate() requires; year 33 is written
    // as 0033.
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", y, static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(rem / 3600), static_cast<int>(rem / 60 % 60),
                  static_cast<int>(rem % 60));
    return std::string(buf);
}

std::optional<Date> parseIsoDate(std::string_view t) {
    // yyyy-MM-ddTHH:mm:ssZ
    if (t.size() != 20 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':' || t[19] != 'Z')
        return std::nullopt;
    // Digits are checked one by one, so signs and spaces are refused. The length check above keeps
    // the indices in range, and four digits at most cannot overflow an int.
    auto num = [&](std::size_t pos, std::size_t len) -> std::optional<int> {
        int v = 0;
        for (std::size_t i = pos; i < pos + len; ++i) {
            if (t[i] < '0' || t[i] > '9') return std::nullopt;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    auto y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2), s = num(17, 2);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    using namespace std::chrono;
    // ok() refuses days that do not exist, such as 30 February. A leap second written as 60 is
    // refused by the line below.
    year_month_day ymd{year(*y), month(static_cast<unsigned>(*mo)), day(static_cast<unsigned>(*d))};
    if (!ymd.ok() || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
    // Counts days from 1970, negative for earlier dates. 2001-01-01 is day 11323, and 11323 *
    // 86400 = 978307200, the distance between the two epochs used in this code.
    auto days = sys_days(ymd).time_since_epoch().count();
    return Date(static_cast<double>(days) * 86400.0 + *h * 3600.0 + *mi * 60.0 + *s);
}

// MARK: - Numbers

std::optional<std::int64_t> parseInteger(std::string_view t) {
    if (t.empty()) return std::nullopt;
    bool negative = false;
    if (t.front() == '+' || t.front() == '-') {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) return std::nullopt;
    // The digits are read as an unsigned magnitude, for which from_chars takes no sign, so "+-5"
    // fails. The whole text must be consumed: "12x" stops at "x" and "0x10" stops after the zero,
    // and both are refused.
    std::uint64_t magnitude = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), magnitude);
    if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        // The negative range reaches one further than the positive one. -9223372036854775808 has
        // the magnitude kMax + 1, which cannot be cast and then negated, so it is returned as a
        // constant.
        if (magnitude > kMax + 1) return std::nullopt;
        return magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > kMax) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

std::optional<double> parseReal(std::string_view t) {
    std::string lower;
    // Lower-cases ASCII letters only, without asking the locale, so "NaN" and "INF" are recognised
    // under any setting.
    for (char c : t) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "nan") return std::numeric_limits<double>::quiet_NaN();
    if (lower == "inf" || lower == "+inf" || lower == "infinity" || lower == "+infinity")
        return std::numeric_limits<double>::infinity();
    if (lower == "-inf" || lower == "-infinity") return -std::numeric_limits<double>::infinity();
    // from_chars does not take a leading plus sign for a double.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    double v = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // A number too large for a double, such as 1e999, sets ec and is refused instead of turning
    // into infinity.
    if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

std::string formatReal(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "+infinity" : "-infinity";
    char buf[64];
    // to_chars without a precision gives the shortest text that reads back as the same double, so
    // 0.1 is written as "0.1" whatever the locale. Such text is far shorter than the buffer, so
    // the error code can be ignored.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    return std::string(buf, ptr);
}

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimXmlSpace(std::string_view t) {
    while (!t.empty() && isXmlSpace(t.front())) t.remove_prefix(1);
    while (!t.empty() && isXmlSpace(t.back())) t.remove_suffix(1);
    return t;
}

// MARK: - XML writing

class XmlWriter {
public:
    // Writes one value and recurses for containers. The visitor carries the writer and the current
    // depth, because std::visit hands over nothing but the stored alternative. The root has depth
    // 0. After a failure the text written so far stays in out, and the caller has to drop it.
    core::Result<core::Void, PlistError> value(const PlistValue& v, int depth) {
        if (depth > PropertyList::kMaxDepth) return failWith(Kind::LimitExceeded, "nesting deeper than the limit");
        struct Visitor {
            XmlWriter& w;
            int depth;
            core::Result<core::Void, PlistError> operator()(const std::string& s) { return w.textElement("string", s); }
            core::Result<core::Void, PlistError> operator()(std::int64_t i) {
                w.line("<integer>" + std::to_string(i) + "</integer>");
                return core::Void{};
            }
            core::Result<core::Void, PlistError> operator()(double r) {
                w.line("<real>" + formatReal(r) + "</real>");
                return core::Void{};
            }
            core::Result<core::Void, PlistError> operator()(bool b) {
                w.line(b ? "<true/>" : "<false/>");
                return core::Void{};
            }
            core::Result<core::Void, PlistError> operator()(Date d) {
                auto text = formatIsoDate(d);
                if (!text) return failWith(Kind::UnrepresentableValue, "date outside the years 0000-9999");
                w.line("<date>" + *text + "</date>");
                return core::Void{};
            }
            core::Result<core::Void, PlistError> operator()(const Data& d) {
                w.line("<data>" + base64Encode(d) + "</data>");
                return core::Void{};
            }
            core::Result<core::Void, PlistError> operator()(const PlistArray& a) {
                if (a.empty()) {
                    w.line("<array/>");
                    return core::Void{};
                }
                w.line("<array>");
                // The indentation is not lowered again when an element fails; writeXml() then
                // gives up the writer together with its output.
                ++w.indent_;
                for (const auto& e : a) {
                    if (auto r = w.value(e, depth + 1); !r) return r;
                }
                --w.indent_;
                w.line("</array>");
                return core::Void{};
            }
            core::Result<core::Void, PlistError> operator()(const PlistDictionary& d) {
                if (d.empty()) {
                    w.line("<dict/>");
                    return core::Void{};
                }
                w.line("<dict>");
                ++w.indent_;
                for (const auto& [k, e] : d) {
                    // A key and its value are written as siblings, one after the other, which is
                    // the alternation XmlReader expects inside <dict>.
                    if (auto r = w.textElement("key", k); !r) return r;
                    if (auto r = w.value(e, depth + 1); !r) return r;
                }
                --w.indent_;
                w.line("</dict>");
                return core::Void{};
            }
        };
        return std::visit(Visitor{*this, depth}, v.storage());
    }

    // Public because writeXml() puts the document header in front of the value and the closing tag
    // after it.
    std::string out;

private:
    void line(const std::string& s) {
        out.append(static_cast<std::size_t>(indent_), '\t');
        out += s;
        out += '\n';
    }

    core::Result<core::Void, PlistError> textElement(const char* tag, const std::string& s) {
        // Validity is checked before the byte loop, which can then copy multi-byte sequences one
        // byte at a time without decoding them.
        if (!isValidUtf8(s)) return failWith(Kind::UnrepresentableValue, "text is not valid UTF-8");
        std::string escaped;
        escaped.reserve(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) {
            auto c = static_cast<unsigned char>(s[i]);
            switch (c) {
                case '&':
                    escaped += "&amp;";
                    break;
                case '<':
                    escaped += "&lt;";
                    break;
                // Escaping ">" keeps the sequence "]]>" out of the text, where XML forbids it.
                case '>':
                    escaped += "&gt;";
                    break;
                case '\r':
                    escaped += "&#13;";
                    break;  // a raw CR would be read back as LF
                case '\t':
                case '\n':
                    escaped += static_cast<char>(c);
                    break;
                default:
                    // XML 1.0 has no way to express the remaining control characters, not even as
                    // a numeric reference, so the value is refused rather than altered.
                    if (c < 0x20) return failWith(Kind::UnrepresentableValue, "text contains a control character");
                    // U+FFFE and U+FFFF (EF BF BE / EF BF BF) are not XML characters.
                    if (c == 0xEF && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xBF &&
                        (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xBE)
                        return failWith(Kind::UnrepresentableValue, "text contains a non-character");
                    // Bytes from 0x80 upwards go out unchanged, because the header declares the
                    // document as UTF-8.
                    escaped += static_cast<char>(c);
            }
        }
        line(std::string("<") + tag + ">" + escaped + "</" + tag + ">");
        return core::Void{};
    }

    int indent_ = 0;
};

// MARK: - XML reading

class XmlReader {
public:
    // Runs expat over the bytes; the static callbacks fill stack_, root_ and error_, and the
    // outcome is picked up afterwards. Those members are not cleared here, so a second document
    // needs a new reader.
    core::Result<PlistValue, PlistError> parse(const Data& bytes) {
        // No encoding is forced, so expat decides from the byte order mark or the XML declaration.
        XML_Parser parser = XML_ParserCreate(nullptr);
        if (!parser) return failWith(Kind::MalformedXml, "cannot create the XML parser");
        // The callbacks reach the parser through this member, to stop it and to ask for the line
        // number. It is not used after the parser is freed.
        parser_ = parser;
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &XmlReader::onStart, &XmlReader::onEnd);
        XML_SetCharacterDataHandler(parser, &XmlReader::onText);
        // An entity declaration ends the parse, so nested entities cannot expand a small document
        // into a huge one.
        XML_SetEntityDeclHandler(parser, &XmlReader::onEntityDecl);
        const char* p = reinterpret_cast<const char*>(bytes.data());
        std::size_t left = bytes.size();
        XML_Status status = XML_STATUS_OK;
        // Feed in pieces so sizes beyond int never reach expat.
        constexpr std::size_t kChunk = 1 << 24;
        // The loop body runs at least once, so empty input still gets a final call and expat can
        // report that there is no document element.
        do {
            std::size_t n = std::min(left, kChunk);
            status = XML_Parse(parser, p, static_cast<int>(n), n == left ? XML_TRUE : XML_FALSE);
            p += n;
            left -= n;
        } while (status == XML_STATUS_OK && left > 0);
        // The reader's own error comes first. After XML_StopParser() expat merely reports that
        // parsing was aborted, which would hide the real reason.
        std::optional<PlistError> error = error_;
        if (!error && status != XML_STATUS_OK) {
            error = PlistError{Kind::MalformedXml, std::string(XML_ErrorString(XML_GetErrorCode(parser))) +
                                                       " at line " + std::to_string(XML_GetCurrentLineNumber(parser))};
        }
        // Freed before any return below. The error message already holds its own copy of expat's
        // text and of the line number, which cannot be asked for afterwards.
        XML_ParserFree(parser);
        if (error) return core::fail(*error);
        if (!root_) return failWith(Kind::InvalidXmlContent, "no value in the property list");
        return std::move(*root_);
    }

private:
    enum class Frame { Plist, Array, Dict, Key, String, Integer, Real, Date, Data, True, False };

    // One open element. Which members are used depends on the frame: scalars and keys collect
    // text, arrays and dictionaries collect children.
    struct Level {
        Frame frame;
        std::string text;
        PlistArray array;
        PlistDictionary dict;
        // The key whose value has not arrived yet; absent between two complete entries.
        std::optional<std::string> pendingKey;
        bool hasValue = false;  // for <plist>
    };

    // Keeps the first error, since later ones are usually consequences of it. Expat may still
    // deliver a callback or two after being stopped, so start(), text() and end() return at once
    // when an error is set.
    void fail(Kind kind, std::string detail) {
        if (error_) return;
        error_ = PlistError{kind, detail + " at line " + std::to_string(XML_GetCurrentLineNumber(parser_))};
        XML_StopParser(parser_, XML_FALSE);
    }

    static std::optional<Frame> frameFor(std::string_view name) {
        static const std::array<std::pair<std::string_view, Frame>, 11> kNames{{
            {"plist", Frame::Plist},
            {"array", Frame::Array},
            {"dict", Frame::Dict},
            {"key", Frame::Key},
            {"string", Frame::String},
            {"integer", Frame::Integer},
            {"real", Frame::Real},
            {"date", Frame::Date},
            {"data", Frame::Data},
            {"true", Frame::True},
            {"false", Frame::False},
        }};
        for (const auto& [n, f] : kNames) {
            if (n == name) return f;
        }
        return std::nullopt;
    }

    // Booleans count as holding text although they should have none: their content is collected,
    // and end() refuses it unless it is white space.
    static bool holdsText(Frame f) { return f != Frame::Plist && f != Frame::Array && f != Frame::Dict; }

    // Checks whether the element may stand here and opens a level for it. Nothing is added to the
    // parent yet, because that happens in end(), when the value is complete. A value without a
    // surrounding <plist> is accepted as the root.
    void start(std::string_view name) {
        if (error_) return;
        auto frame = frameFor(name);
        if (!frame) return fail(Kind::InvalidXmlContent, "unknown element <" + std::string(name) + ">");
        if (!stack_.empty() && holdsText(stack_.back().frame))
            return fail(Kind::InvalidXmlContent, "element <" + std::string(name) + "> inside a scalar");
        if (*frame == Frame::Plist && !stack_.empty()) return fail(Kind::InvalidXmlContent, "nested <plist>");
        if (*frame == Frame::Key && (stack_.empty() || stack_.back().frame != Frame::Dict))
            return fail(Kind::InvalidXmlContent, "<key> outside a dictionary");
        if (stack_.empty() && root_) return fail(Kind::InvalidXmlContent, "more than one root value");
        // The size before the push is the number of enclosing elements, with <plist> included
        // where there is one.
        if (static_cast<int>(stack_.size()) > PropertyList::kMaxDepth)
            return fail(Kind::LimitExceeded, "nesting deeper than the limit");
        stack_.push_back(Level{*frame, {}, {}, {}, {}, false});
    }

    void text(std::string_view s) {
        if (error_ || stack_.empty()) return;
        auto& top = stack_.back();
        if (holdsText(top.frame)) {
            // Expat may deliver one run of text in several calls, for instance around "&amp;", so
            // the pieces are appended.
            top.text.append(s);
        } else if (!trimXmlSpace(s).empty()) {
            fail(Kind::InvalidXmlContent, "unexpected text");
        }
    }

    void end() {
        if (error_ || stack_.empty()) return;
        // The level is popped first, so from here on stack_.back() is the parent.
        Level level = std::move(stack_.back());
        stack_.pop_back();
        std::optional<PlistValue> value;
        switch (level.frame) {
            case Frame::Plist:
                if (!level.hasValue) return fail(Kind::InvalidXmlContent, "empty <plist>");
                return;  // the value was already stored as the root
            case Frame::Key:
                // start() lets <key> in only directly inside a dictionary, so a parent exists and
                // is that dictionary.
                if (stack_.back().pendingKey) return fail(Kind::InvalidXmlContent, "two keys in a row");
                stack_.back().pendingKey = std::move(level.text);
                return;
            case Frame::String:
                // String text keeps its surrounding white space, unlike numbers and dates, which
                // are trimmed before parsing.
                value = PlistValue(std::move(level.text));
                break;
            case Frame::Integer: {
                auto i = parseInteger(trimXmlSpace(level.text));
                if (!i) return fail(Kind::InvalidXmlContent, "bad or out-of-range integer \"" + level.text + "\"");
                value = PlistValue(*i);
                break;
            }
            case Frame::Real: {
                auto r = parseReal(trimXmlSpace(level.text));
                if (!r) return fail(Kind::InvalidXmlContent, "bad real \"" + level.text + "\"");
                value = PlistValue(*r);
                break;
            }
            case Frame::Date: {
                auto d = parseIsoDate(trimXmlSpace(level.text));
                if (!d) return fail(Kind::InvalidXmlContent, "bad date \"" + level.text + "\"");
                value = PlistValue(*d);
                break;
            }
            case Frame::Data: {
                // Base64 in property lists is often wrapped and indented, so white space is
                // removed before decoding.
                std::string compact;
                for (char c : level.text) {
                    if (!isXmlSpace(c)) compact += c;
                }
                auto d = base64Decode(compact);
                if (!d) return fail(Kind::InvalidXmlContent, "bad base64 in <data>");
                value = PlistValue(std::move(*d));
                break;
            }
            case Frame::True:
            case Frame::False:
                if (!trimXmlSpace(level.text).empty()) return fail(Kind::InvalidXmlContent, "text inside a boolean");
                value = PlistValue(level.frame == Frame::True);
                break;
            case Frame::Array:
                value = PlistValue(std::move(level.array));
                break;
            case Frame::Dict:
                // A key still waiting when the dictionary closes never received a value.
                if (level.pendingKey)
                    return fail(Kind::InvalidXmlContent, "key \"" + *level.pendingKey + "\" without a value");
                value = PlistValue(std::move(level.dict));
                break;
        }
        // The cases for <plist> and <key> have returned above, so the value is set in the cases
        // that get here.
        attach(std::move(*value));
    }

    // Hands a finished value to the element around it: the root, the end of an array, or the
    // waiting key of a dictionary.
    void attach(PlistValue value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return;
        }
        auto& parent = stack_.back();
        switch (parent.frame) {
            case Frame::Plist:
                // start() does not count the children of <plist>, so a second value is noticed
                // here, when its element closes.
                if (parent.hasValue) return fail(Kind::InvalidXmlContent, "more than one value in <plist>");
                parent.hasValue = true;
                root_ = std::move(value);
                return;
            case Frame::Array:
                parent.array.push_back(std::move(value));
                return;
            case Frame::Dict:
                if (!parent.pendingKey) return fail(Kind::InvalidXmlContent, "dictionary value without a key");
                // When a key is repeated, the later value replaces the earlier one.
                parent.dict.insert_or_assign(std::move(*parent.pendingKey), std::move(value));
                // Moving the text out leaves the optional engaged, so without the reset the next
                // key would be reported as two keys in a row.
                parent.pendingKey.reset();
                return;
            default:
                return fail(Kind::InvalidXmlContent, "value inside a scalar");
        }
    }

    // Expat calls plain functions, so these static members recover the reader from the user data
    // pointer and forward to it.
    static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char**) {
        static_cast<XmlReader*>(self)->start(name);
    }
    static void XMLCALL onEnd(void* self, const XML_Char*) { static_cast<XmlReader*>(self)->end(); }
    static void XMLCALL onText(void* self, const XML_Char* s, int len) {
        static_cast<XmlReader*>(self)->text(std::string_view(s, static_cast<std::size_t>(len)));
    }
    static void XMLCALL onEntityDecl(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                     const XML_Char*, const XML_Char*, const XML_Char*) {
        static_cast<XmlReader*>(self)->fail(Kind::InvalidXmlContent, "entity declarations are not accepted");
    }

    XML_Parser parser_ = nullptr;
    std::vector<Level> stack_;
    std::optional<PlistValue> root_;
    std::optional<PlistError> error_;
};

// MARK: - Binary writing

void putBigEndian(std::string& out, std::uint64_t v, int bytes) {
    // The most significant byte comes first: 0x0102 in two bytes gives 01 02. Higher bits that do
    // not fit the width are dropped, so callers pick the width with bytesFor() or use a fixed one
    // that is large enough.
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The smallest width among 1, 2, 4 and 8 that holds the value: 300 needs 2 bytes, and 70000 needs
// 4, since 3 is not offered.
int bytesFor(std::uint64_t v) {
    if (v <= 0xFF) return 1;
    if (v <= 0xFFFF) return 2;
    if (v <= 0xFFFFFFFFu) return 4;
    return 8;
}

// Markers store a width as its power of two, so 8 bytes is written as 3. The argument must come
// from the widths bytesFor() can return.
int log2Bytes(int bytes) {
    return bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : 3;
}

// Produces the file as an 8-byte header, the objects, a table of their offsets and a 32-byte
// trailer. It needs two passes: the width of a reference depends on the number of objects, so
// collect() numbers the whole tree before encode() writes any of it.
class BinaryWriter {
public:
    core::Result<Data, PlistError> write(const PlistValue& root) {
        if (auto r = collect(root, 0); !r) return core::fail(r.error());
        // Chosen from the count although the largest index is one less. With 256 objects the
        // references therefore take 2 bytes, which is valid and merely wider than necessary.
        refSize_ = bytesFor(objects_.size());
        std::string out = "bplist00";
        std::vector<std::uint64_t> offsets;
        offsets.reserve(objects_.size());
        for (const auto& obj : objects_) {
            // Taken before encoding, so it is the position of the object's marker byte. The
            // position in this list is the object's number.
            offsets.push_back(out.size());
            if (auto r = encode(obj, out); !r) return core::fail(r.error());
        }
        std::uint64_t tableOffset = out.size();
        // The table lies behind all objects, so a width that holds its own offset also holds each
        // of theirs.
        int offsetSize = bytesFor(tableOffset);
        for (auto o : offsets) putBigEndian(out, o, offsetSize);
        // Starts the trailer: 6 zero bytes, the 2 widths, then count, top object and table offset
        // in 8 bytes each, 32 in total. BinaryReader finds these fields by their distance from the
        // end of the file.
        out.append(6, '\0');
        out += static_cast<char>(offsetSize);
        out += static_cast<char>(refSize_);
        putBigEndian(out, objects_.size(), 8);
        // The top object is number 0, because collect() appends the root before its children.
        putBigEndian(out, 0, 8);
        putBigEndian(out, tableOffset, 8);
        return Data(out.begin(), out.end());
    }

private:
    // Exactly one of the two pointers is set. Both lead into the caller's tree, which must stay
    // unchanged until write() returns.
    struct Object {
        const PlistValue* value = nullptr;  // null for a dictionary key
        const std::string* key = nullptr;
        std::vector<std::uint64_t> refs;  // arrays: elements; dictionaries: keys then values
    };

    // Appends the value and, recursively, what it contains, and returns its number. Equal values
    // are not merged: two equal strings become two objects.
    core::Result<std::uint64_t, PlistError> collect(const PlistValue& v, int depth) {
        if (depth > PropertyList::kMaxDepth) return failWith(Kind::LimitExceeded, "nesting deeper than the limit");
        std::uint64_t index = objects_.size();
        objects_.push_back(Object{&v, nullptr, {}});
        // The numbers are gathered in a local vector, because the recursive calls grow objects_
        // and would invalidate a reference to this object's entry.
        std::vector<std::uint64_t> refs;
        if (const auto* a = v.array()) {
            for (const auto& e : *a) {
                auto r = collect(e, depth + 1);
                if (!r) return r;
                refs.push_back(*r);
            }
        } else if (const auto* d = v.dictionary()) {
            // Keys and values are numbered alternately but stored as two runs. If {"a": 1, "b": 2}
            // is object 0 and is visited in that order, key a is 1, its value 2, key b 3 and its
            // value 4, and the references become 1, 3, 2, 4.
            std::vector<std::uint64_t> values;
            for (const auto& [k, e] : *d) {
                refs.push_back(objects_.size());
                objects_.push_back(Object{nullptr, &k, {}});
                auto r = collect(e, depth + 1);
                if (!r) return r;
                values.push_back(*r);
            }
            refs.insert(refs.end(), values.begin(), values.end());
        }
        objects_[index].refs = std::move(refs);
        return index;
    }

    static void putCount(std::string& out, std::uint8_t type, std::uint64_t count) {
        // Counts up to 14 fit in the low half of the marker. 15 there announces a separate
        // integer, so a count of exactly 15 needs the long form too. An array of 300 starts with
        // AF 11 01 2C, where 11 stands for a 2-byte integer.
        if (count < 15) {
            out += static_cast<char>(type << 4 | count);
        } else {
            out += static_cast<char>(type << 4 | 0xF);
            int n = bytesFor(count);
            out += static_cast<char>(0x10 | log2Bytes(n));
            putBigEndian(out, count, n);
        }
    }

    static core::Result<core::Void, PlistError> putText(std::string& out, const std::string& s) {
        if (!isValidUtf8(s)) return failWith(Kind::UnrepresentableValue, "text is not valid UTF-8");
        // Pure ASCII is stored with one byte per character. Anything else becomes big-endian
        // UTF-16, whose count is in 16-bit units rather than bytes: U+00E9 alone is written as 61
        // 00 E9.
        bool ascii = true;
        for (char c : s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) {
            putCount(out, 0x5, s.size());
            out += s;
            return core::Void{};
        }
        std::vector<std::uint16_t> units;
        for (std::size_t i = 0; i < s.size();) {
            auto c = static_cast<unsigned char>(s[i]);
            std::uint32_t cp;
            int len;
            // The text has been validated, so the lead byte alone gives the length and the
            // continuation bytes are known to be there.
            if (c < 0x80)
                cp = c, len = 1;
            else if (c < 0xE0)
                cp = c & 0x1F, len = 2;
            else if (c < 0xF0)
                cp = c & 0x0F, len = 3;
            else
                cp = c & 0x07, len = 4;
            for (int k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            i += static_cast<std::size_t>(len);
            // Code points beyond 16 bits become a surrogate pair. U+1F600 leaves 0xF600 after the
            // subtraction; its upper part 0x3D gives D83D and its lower ten bits 0x200 give DE00.
            if (cp >= 0x10000) {
                cp -= 0x10000;
                units.push_back(static_cast<std::uint16_t>(0xD800 | (cp >> 10)));
                units.push_back(static_cast<std::uint16_t>(0xDC00 | (cp & 0x3FF)));
            } else {
                units.push_back(static_cast<std::uint16_t>(cp));
            }
        }
        putCount(out, 0x6, units.size());
        for (auto u : units) putBigEndian(out, u, 2);
        return core::Void{};
    }

    // Writes a single object. Containers list just the numbers of their children, which are
    // objects of their own in the same list, so there is no recursion here.
    core::Result<core::Void, PlistError> encode(const Object& obj, std::string& out) const {
        if (obj.key) return putText(out, *obj.key);
        const PlistValue& v = *obj.value;
        switch (v.kind()) {
            case PlistKind::Text:
                return putText(out, *v.text());
            case PlistKind::Integer: {
                std::int64_t i = *v.integer();
                // Negative numbers always take 8 bytes, because shorter integers are read as
                // unsigned. 200 is written as 10 C8, while -1 is 13 followed by eight FF bytes.
                if (i < 0) {
                    out += static_cast<char>(0x13);
                    putBigEndian(out, static_cast<std::uint64_t>(i), 8);
                } else {
                    int n = bytesFor(static_cast<std::uint64_t>(i));
                    out += static_cast<char>(0x10 | log2Bytes(n));
                    putBigEndian(out, static_cast<std::uint64_t>(i), n);
                }
                break;
            }
            case PlistKind::Real:
                // The low half 3 means 2^3 = 8 bytes, the size of a double.
                out += static_cast<char>(0x23);
                putBigEndian(out, std::bit_cast<std::uint64_t>(*v.real()), 8);
                break;
            case PlistKind::Boolean:
                out += static_cast<char>(*v.boolean() ? 0x09 : 0x08);
                break;
            case PlistKind::Date:
                out += static_cast<char>(0x33);
                // Binary dates are seconds from 2001 held in a double, so fractions survive here,
                // whereas the XML form drops them.
                putBigEndian(
                    out, std::bit_cast<std::uint64_t>(v.date()->timeIntervalSince1970() - kSecondsFrom1970To2001), 8);
                break;
            case PlistKind::Data:
                putCount(out, 0x4, v.data()->size());
                out.append(reinterpret_cast<const char*>(v.data()->data()), v.data()->size());
                break;
            case PlistKind::Array:
                putCount(out, 0xA, obj.refs.size());
                for (auto r : obj.refs) putBigEndian(out, r, refSize_);
                break;
            case PlistKind::Dictionary:
                // refs holds keys and values together, and the stored count is the number of
                // entries, hence the half.
                putCount(out, 0xD, obj.refs.size() / 2);
                for (auto r : obj.refs) putBigEndian(out, r, refSize_);
                break;
        }
        return core::Void{};
    }

    std::vector<Object> objects_;
    int refSize_ = 1;
};

// MARK: - Binary reading

class BinaryReader {
public:
    // Keeps a reference to the bytes, so they must outlive the reader.
    explicit BinaryReader(const Data& bytes) : b_(bytes) {}

    // Checks the trailer, then measures the value and then builds it. The order of the checks
    // matters, because each later one relies on numbers accepted before it.
    core::Result<PlistValue, PlistError> read() {
        constexpr std::size_t kHeader = 8, kTrailer = 32;
        // One header, at least one object byte and a trailer make 41 bytes. This also keeps the
        // subtraction below from wrapping around.
        if (b_.size() < kHeader + kTrailer + 1) return malformed("too short");
        if (std::memcmp(b_.data(), "bplist00", 8) != 0) return malformed("bad header");
        std::size_t t = b_.size() - kTrailer;
        offsetSize_ = b_[t + 6];
        refSize_ = b_[t + 7];
        std::uint64_t count = be(t + 8, 8), top = be(t + 16, 8), table = be(t + 24, 8);
        // Must precede the division by offsetSize_ below, where a width of 0 would divide by zero.
        if (!validIntSize(offsetSize_) || !validIntSize(refSize_)) return malformed("bad integer sizes in the trailer");
        if (count == 0 || top >= count) return malformed("bad object count or top object");
        if (table < kHeader || table > t) return malformed("offset table out of bounds");
        // Dividing the space avoids the overflow that count * offsetSize_ could have. It also ties
        // count to the file size, which limits the two vectors allocated below.
        if (count > (t - table) / offsetSize_) return malformed("offset table out of bounds");
        table_ = static_cast<std::size_t>(table);
        count_ = static_cast<std::size_t>(count);
        onPath_.assign(count_, false);
        // Measure first: shared references may expand a small file into a huge value, which must be refused
        // before anything is built. Memoised, so the measuring itself stays linear.
        sizes_.assign(count_, 0);
        // The total itself is not used further; the call matters for the limits it enforces.
        auto total = measure(static_cast<std::size_t>(top), 0);
        if (!total) return core::fail(total.error());
        return object(static_cast<std::size_t>(top), 0);
    }

private:
    static bool validIntSize(unsigned n) { return n == 1 || n == 2 || n == 4 || n == 8; }

    static core::Unexpected<PlistError> malformed(std::string what) {
        return failWith(Kind::MalformedBinary, std::move(what));
    }

    // Does no bounds check of its own: the caller must have made sure that n bytes from `at` on
    // exist.
    std::uint64_t be(std::size_t at, std::size_t n) const {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v = v << 8 | b_[at + i];
        return v;
    }

    // Bytes available for an object's body: objects lie between the header and the offset table.
    bool fits(std::size_t at, std::uint64_t length) const { return at <= table_ && length <= table_ - at; }

    core::Result<std::size_t, PlistError> offsetOf(std::size_t index) const {
        // The index must be below count_; the check in read() then guarantees that its table entry
        // lies within the file.
        std::uint64_t off = be(table_ + index * offsetSize_, offsetSize_);
        // An accepted offset is past the header and below the table, so at least the marker byte
        // can be read.
        if (off < 8 || off >= table_) return malformed("object offset out of bounds");
        return static_cast<std::size_t>(off);
    }

    // Reads the length of a counted object (low nibble or a following integer); `at` moves past it.
    core::Result<std::uint64_t, PlistError> count(std::uint8_t marker, std::size_t& at) const {
        std::uint64_t n = marker & 0x0F;
        // Without the escape value 15 the count is complete and `at` stays where it is. For the
        // marker AF followed by 11 01 2C the size is 2, the result is 300 and `at` moves on by 3.
        if (n != 0x0F) return n;
        if (!fits(at, 1)) return malformed("truncated length");
        std::uint8_t m = b_[at];
        // The length must be an integer object of at most 8 bytes, the most that be() can return.
        if ((m & 0xF0) != 0x10 || (m & 0x0F) > 3) return malformed("bad length marker");
        std::size_t size = std::size_t{1} << (m & 0x0F);
        if (!fits(at + 1, size)) return malformed("truncated length");
        n = be(at + 1, size);
        at += 1 + size;
        return n;
    }

    core::Result<std::size_t, PlistError> ref(std::size_t at) const {
        std::uint64_t r = be(at, refSize_);
        // Callers use the result as an index into sizes_ and onPath_ without another check.
        if (r >= count_) return malformed("object reference out of range");
        return static_cast<std::size_t>(r);
    }

    // The number of values the object expands to (saturating just above the limit).
    core::Result<std::uint64_t, PlistError> measure(std::size_t index, int depth) {
        // 0 can mean "not measured yet" because a measured object counts at least itself. A hit
        // returns before the depth test, so object() needs a depth test of its own.
        if (sizes_[index] != 0) return sizes_[index];
        if (depth > PropertyList::kMaxDepth) return failWith(Kind::LimitExceeded, "nesting deeper than the limit");
        // onPath_ marks the containers now being expanded. Meeting one of them again is a cycle,
        // whereas reaching the same object along two separate branches is allowed.
        if (onPath_[index]) return failWith(Kind::LimitExceeded, "reference cycle");
        auto start = offsetOf(index);
        if (!start) return core::fail(start.error());
        std::size_t at = *start;
        std::uint8_t marker = b_[at++];
        std::uint8_t type = marker >> 4;
        // The object itself plus everything below it, with shared children counted once per
        // reference. Ten references to one array that has ten references to an integer give 1 + 10
        // * (1 + 10) = 111.
        std::uint64_t total = 1;
        if (type == 0xA || type == 0xD) {
            auto n = count(marker, at);
            if (!n) return core::fail(n.error());
            std::uint64_t refs = type == 0xD ? 2 : 1;
            // The division comes first, so the product in the second test cannot overflow. fits()
            // then compares that product with the bytes left before the offset table.
            if (*n > table_ / refs / refSize_ || !fits(at, *n * refs * refSize_))
                return malformed("container out of bounds");
            onPath_[index] = true;
            for (std::uint64_t i = 0; i < *n * refs; ++i) {
                auto r = ref(at + static_cast<std::size_t>(i) * refSize_);
                if (!r) return core::fail(r.error());
                auto size = measure(*r, depth + 1);
                if (!size) return size;
                total += *size;
                // Checked after each addition, so the total stays near the limit and cannot
                // overflow, and the loop ends early on huge inputs.
                if (total > PropertyList::kMaxValues) return failWith(Kind::LimitExceeded, "too many values");
            }
            // The flag is cleared on success, so object() starts with a clean path. On an error it
            // stays set, but the whole read is then given up.
            onPath_[index] = false;
        }
        sizes_[index] = total;
        return total;
    }

    // Builds the value for one object. Scalars are decoded here, and containers go through array()
    // and dictionary(), which call back with a greater depth. The marker's upper half gives the
    // type, and the lower half a size or count.
    core::Result<PlistValue, PlistError> object(std::size_t index, int depth) {
        if (depth > PropertyList::kMaxDepth) return failWith(Kind::LimitExceeded, "nesting deeper than the limit");
        if (onPath_[index]) return failWith(Kind::LimitExceeded, "reference cycle");
        if (++produced_ > PropertyList::kMaxValues) return failWith(Kind::LimitExceeded, "too many values");
        auto start = offsetOf(index);
        if (!start) return core::fail(start.error());
        std::size_t at = *start;
        std::uint8_t marker = b_[at++];
        std::uint8_t type = marker >> 4;
        switch (type) {
            case 0x0:
                if (marker == 0x08) return PlistValue(false);
                if (marker == 0x09) return PlistValue(true);
                return malformed("unsupported marker " + std::to_string(marker));
            case 0x1: {
                // The low half is an exponent: 0 to 4 stand for 1, 2, 4, 8 and 16 bytes.
                std::size_t size = std::size_t{1} << (marker & 0x0F);
                if ((marker & 0x0F) > 4 || !fits(at, size)) return malformed("bad integer");
                if (size == 16) {
                    // A 16-byte integer is accepted only if it fits in 64 bits, which means that
                    // the upper half just repeats the sign: all zeros above a non-negative lower
                    // half, or all ones above a negative one.
                    std::uint64_t high = be(at, 8), low = be(at + 8, 8);
                    auto value = static_cast<std::int64_t>(low);
                    if ((high == 0 && value >= 0) || (high == ~std::uint64_t{0} && value < 0)) return PlistValue(value);
                    return malformed("integer out of range");
                }
                // Shorter integers are unsigned, so the byte FF reads as 255.
                std::uint64_t v = be(at, size);
                return PlistValue(static_cast<std::int64_t>(v));  // 8-byte integers are two's complement
            }
            case 0x2: {
                std::uint8_t n = marker & 0x0F;
                // 4-byte reals are widened to double, which represents each float value exactly.
                if (n == 2 && fits(at, 4))
                    return PlistValue(static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(be(at, 4)))));
                if (n == 3 && fits(at, 8)) return PlistValue(std::bit_cast<double>(be(at, 8)));
                return malformed("bad real");
            }
            case 0x3:
                if (marker != 0x33 || !fits(at, 8)) return malformed("bad date");
                // Adds back the distance between the 2001 and 1970 epochs that the writer
                // subtracts.
                return PlistValue(Date(std::bit_cast<double>(be(at, 8)) + kSecondsFrom1970To2001));
            case 0x4: {
                auto n = count(marker, at);
                if (!n) return core::fail(n.error());
                if (!fits(at, *n)) return malformed("data out of bounds");
                return PlistValue(Data(b_.begin() + static_cast<std::ptrdiff_t>(at),
                                       b_.begin() + static_cast<std::ptrdiff_t>(at + *n)));
            }
            case 0x5: {
                auto n = count(marker, at);
                if (!n) return core::fail(n.error());
                if (!fits(at, *n)) return malformed("string out of bounds");
                std::string s;
                for (std::size_t i = 0; i < *n; ++i) {
                    // Single-byte text beyond ASCII reads as Latin-1.
                    text::appendUtf8(s, b_[at + i]);
                }
                return PlistValue(std::move(s));
            }
            case 0x6: {
                auto n = count(marker, at);
                if (!n) return core::fail(n.error());
                // The count is in 2-byte units. Comparing it with half the table offset first
                // keeps *n * 2 from overflowing.
                if (*n > table_ / 2 || !fits(at, *n * 2)) return malformed("string out of bounds");
                return utf16(at, static_cast<std::size_t>(*n));
            }
            case 0xA:
            case 0xD: {
                auto n = count(marker, at);
                if (!n) return core::fail(n.error());
                std::uint64_t refs = type == 0xD ? 2 : 1;
                if (*n > table_ / refs / refSize_ || !fits(at, *n * refs * refSize_))
                    return malformed("container out of bounds");
                // Set while the children are built, so a child that refers back to this container
                // is refused.
                onPath_[index] = true;
                auto result = type == 0xA ? array(at, static_cast<std::size_t>(*n), depth)
                                          : dictionary(at, static_cast<std::size_t>(*n), depth);
                onPath_[index] = false;
                return result;
            }
            default:
                return malformed("unsupported marker " + std::to_string(marker));
        }
    }

    // Joins surrogate pairs and converts to UTF-8. A surrogate without its partner is refused,
    // since it has no valid UTF-8 form.
    core::Result<PlistValue, PlistError> utf16(std::size_t at, std::size_t n) const {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t u = static_cast<std::uint32_t>(be(at + 2 * i, 2));
            if (u >= 0xD800 && u < 0xDC00) {
                if (i + 1 >= n) return malformed("unpaired surrogate");
                std::uint32_t lo = static_cast<std::uint32_t>(be(at + 2 * (i + 1), 2));
                if (lo < 0xDC00 || lo >= 0xE000) return malformed("unpaired surrogate");
                // Undoes the split into a pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. The extra step of i skips the second half.
                u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                ++i;
            } else if (u >= 0xDC00 && u < 0xE000) {
                return malformed("unpaired surrogate");
            }
            text::appendUtf8(s, u);
        }
        return PlistValue(std::move(s));
    }

    core::Result<PlistValue, PlistError> array(std::size_t at, std::size_t n, int depth) {
        PlistArray out;
        // The caller has checked that n references fit into the file, so the reservation is
        // limited by the input size.
        out.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            auto r = ref(at + i * refSize_);
            if (!r) return core::fail(r.error());
            auto v = object(*r, depth + 1);
            if (!v) return v;
            out.push_back(std::move(*v));
        }
        return PlistValue(std::move(out));
    }

    core::Result<PlistValue, PlistError> dictionary(std::size_t at, std::size_t n, int depth) {
        PlistDictionary out;
        for (std::size_t i = 0; i < n; ++i) {
            auto kr = ref(at + i * refSize_);
            if (!kr) return core::fail(kr.error());
            // All key references come before the value references, so the value of entry i is n
            // places after its key. With references 1, 3, 2, 4 and n = 2 the pairs are 1 with 2
            // and 3 with 4.
            auto vr = ref(at + (n + i) * refSize_);
            if (!vr) return core::fail(vr.error());
            auto k = object(*kr, depth + 1);
            if (!k) return k;
            // Any object can be referenced as a key, so its kind is tested once it has been built.
            if (!k->text()) return malformed("dictionary key is not text");
            auto v = object(*vr, depth + 1);
            if (!v) return v;
            std::string key = *k->text();
            // As in the XML reader, the later of two equal keys wins.
            out.insert_or_assign(std::move(key), std::move(*v));
        }
        return PlistValue(std::move(out));
    }

    const Data& b_;
    std::size_t offsetSize_ = 0, refSize_ = 0, table_ = 0, count_ = 0;
    std::vector<bool> onPath_;
    std::vector<std::uint64_t> sizes_;
    // Counts the objects built so far and repeats the limit that measure() has already applied to
    // the whole value.
    std::size_t produced_ = 0;
};

}  // namespace

// MARK: - PropertyList

core::Result<PlistValue, PropertyListError> PropertyList::read(const Data& bytes) {
    // Six characters suffice to choose the binary reader, so a file with another version after
    // "bplist" is reported as malformed binary rather than as an unknown format.
    if (bytes.size() >= 6 && std::memcmp(bytes.data(), "bplist", 6) == 0) return readBinary(bytes);
    std::size_t i = 0;
    // The UTF-8 byte order mark is skipped only for this look at the first character; the XML
    // reader gets the bytes from the start and handles the mark itself.
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) i = 3;
    // In UTF-16 the "<" shares its unit with a zero byte, so the byte test below could miss it.
    // The byte order mark alone decides, and expat does the decoding.
    bool utf16 =
        bytes.size() >= 2 && ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE));
    while (i < bytes.size() && isXmlSpace(static_cast<char>(bytes[i]))) ++i;
    if (utf16 || (i < bytes.size() && bytes[i] == '<')) return readXml(bytes);
    return failWith(Kind::UnknownFormat, bytes.empty() ? "no bytes" : "neither XML nor bplist00");
}

core::Result<PlistValue, PropertyListError> PropertyList::readXml(const Data& bytes) {
    // A fresh reader per call, since its state is meant for one document.
    return XmlReader().parse(bytes);
}

core::Result<PlistValue, PropertyListError> PropertyList::readBinary(const Data& bytes) {
    return BinaryReader(bytes).read();
}

core::Result<Data, PropertyListError> PropertyList::write(const PlistValue& value, Format format) {
    return format == Format::Xml ? writeXml(value) : writeBinary(value);
}

core::Result<Data, PropertyListError> PropertyList::writeXml(const PlistValue& value) {
    XmlWriter w;
    w.out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    // The indentation starts at 0, so the root value is not indented inside <plist>. On failure
    // the partial text is dropped with the writer.
    if (auto r = w.value(value, 0); !r) return core::fail(r.error());
    w.out += "</plist>\n";
    return Data(w.out.begin(), w.out.end());
}

core::Result<Data, PropertyListError> PropertyList::writeBinary(const PlistValue& value) {
    return BinaryWriter().write(value);
}

core::Result<PlistValue, PropertyListError> PropertyList::readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return failWith(Kind::Io, "cannot open " + path.string());
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return failWith(Kind::Io, "cannot read " + path.string());
    return read(bytes);
}

}  // namespace foundation
