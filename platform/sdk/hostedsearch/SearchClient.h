#pragma once
// The hosted search service's client: made from an application id and an API key, it opens indices by name.
// Which implementation `make` returns is decided by the installed Backend: the REST client over net (the
// default) or a test fake.
#include <memory>
#include <string>

#include "hostedsearch/Index.h"

namespace hostedsearch {

class SearchClient {
public:
    virtual ~SearchClient() = default;

    /// A client of the installed backend. Never fails; a client without a usable host fails its requests.
    static std::shared_ptr<SearchClient> make(const std::string& appId, const std::string& apiKey);

    virtual const std::string& appId() const = 0;
    /// A handle of the named index; no request is made.
    virtual std::shared_ptr<Index> index(const std::string& name) = 0;
};

}  // namespace hostedsearch
