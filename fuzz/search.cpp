// Search: the catalogue's search results and the hosted search hits read into their models.
#include "FuzzDecode.h"
#include "core-search/SearchHitModels.h"
#include "rest-kit/orvio/Search/SearchResults.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto document = json::parse(std::span<const std::uint8_t>(data, size));
    // Text that is not JSON is an ordinary input, not a finding.
    if (!document) return 0;
    orvio_fuzz::decodeEach<restkit::SearchResults>(*document);
    auto read = [](const json::Value& hit) {
        // The hit models take an object, so a number, string or array ends here.
        if (!hit.isObject()) return;
        (void)coresearch::SearchOrvioModel::make(hit.asObject());
        (void)coresearch::SearchResultTalveryModel::make(hit.asObject());
        (void)coresearch::SearchHitModelDataTransformer::docType(hit.asObject());
    };
    // Tried first as one hit, then element by element, so both {...} and [{...}, {...}] reach the
    // hit models.
    read(*document);
    if (document->isArray())
        for (const auto& hit : document->asArray()) read(hit);
    return 0;
}
