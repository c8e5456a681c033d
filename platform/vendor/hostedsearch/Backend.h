#pragma once
// Where clients and click-insights instances come from. The process has one installed backend: by default the
// REST backend with an empty configuration (requests fail until the app installs one with its hosts); tests
// install a fake.
//
//   hostedsearch::Backend::install(hostedsearch::RestBackend::make({.searchBaseUrl = ..., .insightsBaseUrl = ...}));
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
    /// Installs the process backend; returns the previous one.
    static std::shared_ptr<Backend> install(std::shared_ptr<Backend> backend);
    [[nodiscard]] static core::ScopedOverride<Backend> overrideSharedForTest(std::shared_ptr<Backend> backend);

    virtual std::shared_ptr<SearchClient> makeClient(const std::string& appId, const std::string& apiKey) = 0;
    virtual std::shared_ptr<Insights> makeInsights(const std::string& appId, const std::string& apiKey,
                                                   std::optional<std::string> userToken) = 0;
};

}  // namespace hostedsearch
