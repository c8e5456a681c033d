#pragma once
// One index of the hosted search service, as a client hands it out (opening an index makes no request).
#include <functional>
#include <optional>
#include <string>

#include "foundation/Error.h"
#include "hostedsearch/Operation.h"
#include "hostedsearch/Query.h"
#include "json/Value.h"

namespace hostedsearch {

/// The answer of a search: the response object, or the error of a failed request (never both from this client).
using SearchCompletion =
    std::function<void(const std::optional<json::Value>& response, const foundation::ErrorPtr& error)>;

class Index {
public:
    virtual ~Index() = default;

    virtual const std::string& name() const = 0;
    /// Starts a search with a copy of `query`. The completion runs once, on the client's completion queue, unless
    /// the returned operation is cancelled first, in which case it never runs.
    virtual OperationPtr search(const Query& query, SearchCompletion completion) = 0;
    /// Writes index settings, fire and forget: the outcome is not reported.
    virtual void setSettings(const json::Value& settings) = 0;
};

}  // namespace hostedsearch
