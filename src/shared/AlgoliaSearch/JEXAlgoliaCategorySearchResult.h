#pragma once
// The record of a hit that only needs a title and a link. An immutable value.
#include <optional>
#include <string>

#include "core-search/Hit.h"

namespace orvio {

class JEXAlgoliaCategorySearchResult {
public:
    /// The record when the hit has "title" and "canonicalURL" as text; none otherwise.
    static std::optional<JEXAlgoliaCategorySearchResult> make(const coresearch::Hit& dict,
                                                              std::optional<std::string> queryId);

    const std::string& title() const { return title_; }
    const std::string& canonicalURL() const { return canonicalURL_; }
    const std::optional<std::string>& queryId() const { return queryId_; }
    const coresearch::Hit& rawDictionary() const { return rawDictionary_; }

private:
    JEXAlgoliaCategorySearchResult() = default;

    std::string title_;
    std::string canonicalURL_;
    std::optional<std::string> queryId_;
    coresearch::Hit rawDictionary_;
};

}  // namespace orvio
