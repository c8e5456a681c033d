#pragma once
// Typed readers of one hit for the package's other clients: the hit transformer (series slug, episode id,
// document type), the article record and the programme or episode record. Kinds are strict: a number is no text,
// and anything below a key that is not an object counts as missing.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core-search/Hit.h"
#include "foundation/Date.h"

namespace coresearch {

class SearchHitModelDataTransformer {
public:
    enum class ResultDocType { program, videoEpisode };  // "Program", "VideoEpisode", exact

    static std::optional<ResultDocType> docTypeFromRaw(std::string_view raw);

    /// The second non-empty piece of the percent-decoded path of "canonicalURL" when the path contains "show".
    std::optional<std::string> seriesSlug(const Hit& hit) const;
    /// "id" when it is text.
    std::optional<std::string> episodeId(const Hit& hit) const;
    static std::optional<ResultDocType> docType(const Hit& hit);
};

struct SearchResultTalveryModel {
    std::string articleTitle;
    std::string id;
    std::optional<std::string> imageUrlString;
    std::optional<std::string> synopsis;
    std::optional<foundation::Date> publishedDate;
    std::optional<foundation::Date> updatedDate;
    Hit rawHitValue;
    std::vector<std::string> featuredMediaTypeList;

    /// None without a text "title" and "id".
    static std::optional<SearchResultTalveryModel> make(const Hit& hit);
};

struct SearchOrvioModel {
    std::string imageUrlString;
    std::vector<std::string> r3x4ImagesUrlString;
    std::vector<std::string> r1x1ImagesUrlString;
    std::string showName;
    std::string episodeName;
    std::string synopsis;
    Hit rawHitValue;
    std::optional<SearchHitModelDataTransformer::ResultDocType> docType;

    /// None without a text "title" and the chain media → image → thumbnail → images → "16x9".
    static std::optional<SearchOrvioModel> make(const Hit& hit);
    /// Gives a pair on every path.
    static std::optional<std::pair<std::string, std::string>> showAndEpisodeName(
        const std::string& title, std::optional<SearchHitModelDataTransformer::ResultDocType> docType,
        const Hit& media);
};

}  // namespace coresearch
