#pragma once
// Where clients and click-insights instances come from. The process has one installed backend: by default the
// REST backend with an empty configuration (requests fail until the app installs one with its hosts, through its
// environment); tests install a fake.
#include <memory>
#include <optional>
#include <string>

#include "core/ScopedOverride.h"
#include "hostedsearch/Insights.h"
#include "hostedsearch/SearchClient.h"

namespace hostedsearch {

class Backend {
public:
    virtual ~Backend() = default;

    static std::shared_ptr<Backend> shared();
    [[nodiscard]] static core::ScopedOverride<Backend> overrideSharedForTest(std::shared_ptr<Backend> backend);

    virtual std::shared_ptr<SearchClient> makeClient(const std::string& appId, const std::string& apiKey) = 0;
    virtual std::shared_ptr<Insights> makeInsights(const std::string& appId, const std::string& apiKey,
                                                   std::optional<std::string> userToken) = 0;
};

}  // namespace hostedsearch
