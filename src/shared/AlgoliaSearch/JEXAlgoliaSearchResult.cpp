#include "shared/AlgoliaSearch/JEXAlgoliaSearchResult.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "foundation/Text.h"
#include "shared/Components/RichMediaOverlay/JEXRichMediaIcon.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "shared/Extensions/UIColorExtensions.h"

namespace orvio {

namespace {

/// Width, in points, of the image requested for a result card.
constexpr std::int64_t cardImageWidth = 1024;

const std::string* text(const coresearch::Hit* dict, std::string_view key) {
    if (!dict) return nullptr;
    const json::Value* v = dict->find(key);
    return v ? v->ifString() : nullptr;
}

const coresearch::Hit* object(const coresearch::Hit* dict, std::string_view key) {
    if (!dict) return nullptr;
    const json::Value* v = dict->find(key);
    return v ? v->ifObject() : nullptr;
}

/// A whole number: an integer, or a double without fraction, that fits a signed 64-bit value.
std::optional<std::int64_t> wholeNumber(const coresearch::Hit* dict, std::string_view key) {
    if (!dict) return std::nullopt;
    const json::Value* v = dict->find(key);
    if (!v) return std::nullopt;
    if (const std::int64_t* i = v->ifInt64()) return *i;
    if (const std::uint64_t* u = v->ifUInt64()) {
        if (*u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(*u);
    }
    if (const double* d = v->ifDouble()) {
        if (!std::isfinite(*d) || std::trunc(*d) != *d) return std::nullopt;
        return foundation::text::toInt64(*d);
    }
    return std::nullopt;
}

/// "status" as an object whose every value is text.
const coresearch::Hit* statusObject(const coresearch::Hit& dict) {
    const coresearch::Hit* status = object(&dict, "status");
    if (!status) return nullptr;
    for (const json::Member& m : *status) {
        if (!m.value.isString()) return nullptr;
    }
    return status;
}

std::string trimmed(std::string_view piece) {
    return foundation::text::trim(piece, foundation::text::CharacterSet::whitespaces());
}

struct DisplayDuration {
    std::string visible;
    std::string spoken;
};

/// The badge texts of a duration in seconds: "1h 2m" / "duration, 1 hour 2 minutes". Seconds show only below five
/// minutes; hours drop them. Integer division truncates toward zero and the remainder keeps the sign, so a negative
/// count gives negative parts (no overflow for any 64-bit input, the minimum included).
DisplayDuration displayDuration(std::int64_t seconds) {
    const std::int64_t h = seconds / 3600;
    const std::int64_t r = seconds % 3600;
    const std::int64_t m = r / 60;
    const std::int64_t c = r % 60;

    const auto shortPart = [](std::int64_t n, const char* letter) { return std::to_string(n) + letter; };
    const auto longPart = [](std::int64_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n > 1 ? many : one);
    };

    std::vector<std::string> visible;
    std::vector<std::string> spoken;
    if (h < 1) {
        visible.push_back(shortPart(m, "m"));
        spoken.push_back(longPart(m, "minute", "minutes"));
        if (m < 5 && c > 0) {
            visible.push_back(shortPart(c, "s"));
            spoken.push_back(longPart(c, "second", "seconds"));
        }
    } else {
        visible.push_back(shortPart(h, "h"));
        spoken.push_back(longPart(h, "hour", "hours"));
        if (m > 0) {
            visible.push_back(shortPart(m, "m"));
            spoken.push_back(longPart(m, "minute", "minutes"));
        }
    }
    const auto join = [](const std::vector<std::string>& parts) {
        std::string joined;
        for (const std::string& p : parts) {
            if (!joined.empty()) joined += ' ';
            joined += p;
        }
        return joined;
    };
    return DisplayDuration{join(visible), "duration, " + join(spoken)};
}

}  // namespace

std::optional<JEXAlgoliaSearchResult> JEXAlgoliaSearchResult::make(const coresearch::Hit& dict,
                                                                   std::optional<std::string> queryId) {
    const std::string* title = text(&dict, "title");
    if (!title) return std::nullopt;
    const coresearch::Hit* media = object(&dict, "media");
    if (!media) return std::nullopt;
    const std::string* docType = text(&dict, "docType");
    if (!docType) return std::nullopt;
    const std::string* canonicalURL = text(&dict, "canonicalURL");
    if (!canonicalURL) return std::nullopt;

    JEXAlgoliaSearchResult record;

    // Card lines.
    const auto line = [](std::string value, design::VELTextStyleName style) {
        return TextStyleItem{std::move(value), style, orvioWhite()};
    };
    const std::string* showTitle = text(&dict, "showTitle");
    const std::string* episodeTitle = text(&dict, "episodeTitle");
    if (*docType == "Program") {
        record.primaryTextStyleItem_ = line(*title, design::VELTextStyleName::bodyBold);
        record.primaryTextNumberOfLines_ = 3;
        record.secondaryTextNumberOfLines_ = 0;
    } else if (showTitle && episodeTitle) {
        record.primaryTextStyleItem_ = line(*showTitle, design::VELTextStyleName::bodyBold);
        record.secondaryTextStyleItem_ = line(*episodeTitle, design::VELTextStyleName::bodyCard);
        record.primaryTextNumberOfLines_ = 1;
        record.secondaryTextNumberOfLines_ = 2;
    } else {
        const std::vector<std::string> pieces = foundation::text::components(*title, "-");  // never empty
        record.primaryTextStyleItem_ = line(trimmed(pieces.front()), design::VELTextStyleName::bodyBold);
        record.secondaryTextStyleItem_ = line(trimmed(pieces.back()), design::VELTextStyleName::bodyCard);
        record.primaryTextNumberOfLines_ = 1;
        record.secondaryTextNumberOfLines_ = 2;
    }

    // Image.
    const coresearch::Hit* images = object(object(object(media, "image"), "thumbnail"), "images");
    if (const std::string* url = text(images, "16x9")) {
        record.imagePath_ = resizedImagePath(*url, cardImageWidth, true);
    }

    // Status.
    const coresearch::Hit* status = statusObject(dict);
    const std::string* statusTheme = text(status, "theme");
    const std::string* statusTitle = text(status, "title");
    if (statusTheme && statusTitle) record.statusItem_ = JEXStatusTheme::from(*statusTheme, *statusTitle);

    // Overlay badge: the duration wins over the episode count.
    if (auto seconds = wholeNumber(&dict, "duration")) {
        DisplayDuration d = displayDuration(*seconds);
        record.richMediaOverlayType_ = JEXRichMediaType::small(std::nullopt, std::move(d.visible), std::move(d.spoken));
    } else if (auto episodes = wholeNumber(object(&dict, "series"), "episodeCount")) {
        const std::string n = std::to_string(*episodes);
        record.richMediaOverlayType_ = JEXRichMediaType::small(JEXRichMediaIcon::collections.image(), n,
                                                               n + (*episodes <= 1 ? " episode" : " episodes"));
    }

    record.canonicalURL_ = *canonicalURL;
    record.queryId_ = std::move(queryId);
    record.rawDictionary_ = dict;
    return record;
}

}  // namespace orvio
