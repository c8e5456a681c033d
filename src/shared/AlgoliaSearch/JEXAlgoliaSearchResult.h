#pragma once
// The record of one programme or episode hit of the search index, and at the same time the model of its card. It
// keeps the hit's canonical URL (the card's link target), the query id of the page it came with and the whole hit,
// which the results screen passes back with the click report. An immutable value.
//
// A hit yields a record only with "title" (text), "media" (object), "docType" (text) and "canonicalURL" (text);
// every other key only shapes its own element. Kinds are strict: a number is no text, a text no number, a whole
// number has no fraction (and fits 64 bits), and a "status" object with any value that is not text counts as
// missing. A negative "duration" or "episodeCount" counts as missing too.
#include <cstdint>
#include <optional>
#include <string>

#include "core-search/Hit.h"
#include "shared/Components/CardView/JEXCardViewDataSource.h"

namespace orvio {

class JEXAlgoliaSearchResult final : public JEXCardViewDataSource {
public:
    /// The record of a hit, or none when a required key is missing or of another kind.
    static std::optional<JEXAlgoliaSearchResult> make(const coresearch::Hit& dict, std::optional<std::string> queryId);

    JEXBrandTheme theme() const override { return theme_; }
    std::optional<TextStyleItem> primaryTextStyleItem() const override { return primaryTextStyleItem_; }
    std::optional<TextStyleItem> secondaryTextStyleItem() const override { return secondaryTextStyleItem_; }
    std::optional<std::string> imagePath() const override { return imagePath_; }
    std::optional<JEXStatusTheme> statusItem() const override { return statusItem_; }
    JEXRichMediaType richMediaOverlayType() const override { return richMediaOverlayType_; }
    bool isVerticalLayout() const override { return isVerticalLayout_; }
    std::int64_t primaryTextNumberOfLines() const override { return primaryTextNumberOfLines_; }
    std::int64_t secondaryTextNumberOfLines() const override { return secondaryTextNumberOfLines_; }

    /// The hit's canonical URL, unchanged.
    const std::string& canonicalURL() const { return canonicalURL_; }
    const std::optional<std::string>& queryId() const { return queryId_; }
    /// The whole hit, unchanged.
    const coresearch::Hit& rawDictionary() const { return rawDictionary_; }

private:
    JEXAlgoliaSearchResult() = default;

    JEXBrandTheme theme_ = JEXBrandTheme::defaultTheme;
    std::optional<TextStyleItem> primaryTextStyleItem_;
    std::optional<TextStyleItem> secondaryTextStyleItem_;
    std::optional<std::string> imagePath_;
    std::optional<JEXStatusTheme> statusItem_;
    JEXRichMediaType richMediaOverlayType_;
    bool isVerticalLayout_ = true;
    std::int64_t primaryTextNumberOfLines_ = 1;
    std::int64_t secondaryTextNumberOfLines_ = 2;
    std::string canonicalURL_;
    std::optional<std::string> queryId_;
    coresearch::Hit rawDictionary_;
};

}  // namespace orvio
