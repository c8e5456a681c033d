/*
 * Builds the context from the app description and the account; the index name is copied from one
 * static string made at first use.
 */
#include "core-search/JEXAlgoliaSearchContext.h"

namespace coresearch {

const std::string& JEXAlgoliaSearchContext::sharedIndexName() {
    static const std::string name = "JEX_production_orvio_TV";
    return name;
}

JEXAlgoliaSearchContext::JEXAlgoliaSearchContext(App app, SearchAccount account)
    : indexName_(sharedIndexName()), account_(std::move(account)), app_(std::move(app)) {}

}  // namespace coresearch
