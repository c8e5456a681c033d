#include "shared/AlgoliaSearch/JEXAlgoliaCategorySearchResult.h"

namespace orvio {

std::optional<JEXAlgoliaCategorySearchResult> JEXAlgoliaCategorySearchResult::make(const coresearch::Hit& dict,
                                                                                   std::optional<std::string> queryId) {
    const json::Value* title = dict.find("title");
    if (!title || !title->isString()) return std::nullopt;
    const json::Value* canonicalURL = dict.find("canonicalURL");
    if (!canonicalURL || !canonicalURL->isString()) return std::nullopt;
    JEXAlgoliaCategorySearchResult record;
    record.title_ = title->asString();
    record.canonicalURL_ = canonicalURL->asString();
    record.queryId_ = std::move(queryId);
    record.rawDictionary_ = dict;
    return record;
}

}  // namespace orvio
