#pragma once
// Placeholder pictures under /images/{size}/{path}: "i" (native size), "{w}" or "{w}x{h}"; one flat colour per
// path, cached per path and size.
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "services/ServiceModule.h"
#include "services/ServiceRegistry.h"

namespace orvio::services {

class ImageService : public ServiceModule {
public:
    explicit ImageService(const ServiceContext& context) : context_(context) {}
    std::vector<std::string> prefixes() const override { return {"/images"}; }
    std::optional<Response> handle(const Request& request, const std::vector<std::string>& rest) override;

    static constexpr int maxDimension = 4096;

private:
    std::pair<int, int> nativeSize(const std::string& path) const;

    ServiceContext context_;
    std::mutex cacheMutex_;
    std::map<std::string, std::string> cache_;  // "{w}x{h} {path}" → PNG
};

}  // namespace orvio::services
