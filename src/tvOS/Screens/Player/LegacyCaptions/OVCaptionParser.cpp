/*
 * Turns WebVTT or XML caption bytes into lists of OVCaption, with times in seconds cut to
 * hundredths. parseVtt() finds the header and leaves cue reading to the media library, while
 * parseXml() lets a delegate collect one caption per closed title element, reading its stamps
 * through timeInterval(). checkIfLive() works on a finished list and judges from its first
 * captions whether the text grows cue by cue.
 */
#include "tvOS/Screens/Player/LegacyCaptions/OVCaptionParser.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <memory>

#include "foundation/XMLParser.h"
#include "media/WebVtt.h"

namespace orvio::OVCaptionParser {

namespace {

/// Splits at LF, CRLF and CR; a final line break ends the last line (no empty line after it).
std::vector<std::string_view> captionLines(std::string_view text) {
    // The pieces are views into the caller's text, which must outlive them. parseVtt() also relies
    // on this to work out a line's offset by pointer subtraction.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(text.substr(start, i - start));
            // Steps over the LF of a CRLF pair, which would otherwise add an empty line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string_view captionTrim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

/// A run of 1 to 9 ASCII digits.
std::optional<std::int64_t> captionNumber(std::string_view digits) {
    // Nine digits at most keep the value below one billion, so the hours times 3600 in
    // timeInterval() cannot overflow 64 bits.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool captionStartsWith(std::string_view text, std::string_view prefix) {
    // substr() shortens its count to what is there, so a text shorter than the prefix compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// Needs a non-empty from: an empty one would match at each position and the loop would not end.
void captionReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Continues after the inserted text, so a replacement is not searched again.
        at += to.size();
    }
}

/// Collects the cues of an XML caption file.
class OVCaptionXmlReader final : public foundation::XMLParserDelegate {
public:
    void didStartElement(const std::string& name, const foundation::XMLAttributes& attributes) override {
        if (name != "title") return;
        current_ = OVCaption{};
        // A missing or unreadable stamp counts as 0.
        auto stamp = [&attributes](const char* key) {
            auto it = attributes.find(key);
            return it == attributes.end() ? 0.0 : timeInterval(it->second).value_or(0.0);
        };
        current_.startTime = stamp("start");
        current_.endTime = stamp("end");
    }
    void foundCharacters(std::string_view text) override {
        // Stays unset until characters arrive, which lets didEndElement() tell a title without
        // text from one with it. Appending joins text that comes in several calls.
        if (!data_) data_.emplace();
        data_->append(text);
    }
    void didEndElement(const std::string& name) override {
        if (name != "title") return;
        if (data_) {
            std::string text;
            // Line feeds of the source go before bars become line breaks, or the new breaks would
            // be removed too: "a\nb|c" ends as "ab\nc".
            for (char c : *data_) {
                if (c != '\n') text.push_back(c);
            }
            captionReplaceAll(text, "|", "\n");
            captionReplaceAll(text, "\xC2\xA3", "\xE2\x99\xAB");  // "£" → "♫"
            current_.text = std::move(text);
        }
        data_.reset();
        captions.push_back(current_);
        current_ = OVCaption{};
    }

    std::vector<OVCaption> captions;

private:
    OVCaption current_;
    std::optional<std::string> data_;
};

}  // namespace

// Reads "h:m:s.f" or "m:s.f", and the dot is required. "01:02:03.5" gives 3600 + 120 + 3 + 0.5 =
// 3723.5.
std::optional<double> timeInterval(std::string_view stamp) {
    stamp = captionTrim(stamp);
    const auto dot = stamp.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string_view clock = stamp.substr(0, dot);
    const std::string_view fraction = stamp.substr(dot + 1);
    std::array<std::int64_t, 3> parts{0, 0, 0};  // hours, minutes, seconds
    std::size_t count = 0;
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Runs one step past the end so that the last piece is closed too; an empty piece, as in
    // "12:", is refused by captionNumber().
    for (std::size_t i = 0; i <= clock.size(); ++i) {
        if (i == clock.size() || clock[i] == ':') {
            pieces.push_back(clock.substr(start, i - start));
            start = i + 1;
        }
    }
    if (pieces.size() != 2 && pieces.size() != 3) return std::nullopt;
    for (const auto& piece : pieces) {
        auto value = captionNumber(piece);
        if (!value) return std::nullopt;
        // Fills from the right: with two pieces the first lands at index 1, the minutes, and the
        // hours stay 0.
        parts[3 - pieces.size() + count++] = *value;
    }
    // Minutes are limited only when hours are given, so "75:10.0" is valid and gives 4510.
    if (pieces.size() == 3 && parts[1] > 59) return std::nullopt;
    if (parts[2] > 59 && pieces.size() >= 2) return std::nullopt;
    // Hundredths: the first two digits of the fraction ("5" is 50 hundredths).
    if (fraction.empty() || !captionNumber(fraction.substr(0, std::min<std::size_t>(fraction.size(), 9))))
        return std::nullopt;
    std::int64_t hundredths = (fraction[0] - '0') * 10;
    if (fraction.size() > 1) hundredths += fraction[1] - '0';
    return static_cast<double>(parts[0] * 3600 + parts[1] * 60 + parts[2]) + static_cast<double>(hundredths) / 100.0;
}

// One pass over the text, so decoded output is not decoded again: "&amp;lt;" becomes "&lt;". An
// ampersand that starts none of the five entities is copied as it stands.
std::string htmlEntityDecode(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, char>, 5> kEntities{
        {{"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}}};
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '&') {
            bool replaced = false;
            for (const auto& [entity, character] : kEntities) {
                if (captionStartsWith(text.substr(i), entity)) {
                    out.push_back(character);
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
            if (replaced) continue;
        }
        out.push_back(text[i++]);
    }
    return out;
}

std::vector<OVCaption> parseVtt(std::string_view bytes) {
    // The file starts at its first line that begins "WEBVTT" (after a byte-order mark) as a header does.
    std::size_t offset = 0;
    std::optional<std::size_t> header;
    for (std::string_view line : captionLines(bytes)) {
        // Taken before the byte-order mark is stripped from the local view, so the offset points
        // at the true start of the line.
        offset = static_cast<std::size_t>(line.data() - bytes.data());
        if (captionStartsWith(line, "\xEF\xBB\xBF")) line.remove_prefix(3);
        if (captionStartsWith(line, "WEBVTT") && (line.size() == 6 || line[6] == ' ' || line[6] == '\t')) {
            header = offset;
            break;
        }
    }
    std::vector<OVCaption> captions;
    if (!header) return captions;
    // Integer division drops the last digit instead of rounding: 1239 ms becomes 1.23.
    auto hundredths = [](std::int64_t millis) { return static_cast<double>(millis / 10) / 100.0; };
    for (const auto& cue : media::readWebVttCues(bytes.substr(*header))) {
        captions.push_back(
            OVCaption{hundredths(cue.startMillis), hundredths(cue.endMillis), media::decodeCueText(cue.text)});
    }
    return captions;
}

std::vector<OVCaption> parseXml(std::string_view bytes) {
    // The reader is held here as well, because its captions are read after parse() returns.
    auto reader = std::make_shared<OVCaptionXmlReader>();
    foundation::XMLParser parser(bytes);
    parser.setDelegate(reader);
    parser.parse();
    return reader->captions;
}

bool checkIfLive(const std::vector<OVCaption>& captions) {
    std::string previous;
    int counted = 0;
    const std::size_t limit = std::min<std::size_t>(captions.size(), 12);
    for (std::size_t i = 0; i < limit; ++i) {
        std::string text = captions[i].text.value_or("");
        // Each caption is compared with the one just before it. An empty predecessor is skipped,
        // since an empty string is found in every text.
        if (!previous.empty() && text.find(previous) != std::string::npos) ++counted;
        previous = std::move(text);
    }
    // Needs four matches, hence at least five captions: "The", "The tide", "The tide is", "The
    // tide is turning", "The tide is turning so" gives exactly four. Repeated identical texts
    // count as well.
    return counted > 3;
}

}  // namespace orvio::OVCaptionParser
