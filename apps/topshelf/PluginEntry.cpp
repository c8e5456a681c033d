// The Top Shelf plug-in's entry: the principal object the host makes, over the extension's service provider.
// The plug-in carries its own copy of the platform stand-ins, so the host's environment (bundle, data directory,
// trusted certificate) is installed here, once, before the first principal is made.
#include <memory>
#include <mutex>

#include "foundation/Bundle.h"
#include "foundation/ProcessInfo.h"
#include "net/TLSTrust.h"
#include "topshelf/TopShelf.h"
#include "tvOS/TopShelf/ServiceProvider.h"

namespace {

/// Owns the provider: deleting the principal releases it, and a load still queued then answers with none.
class TopShelfPrincipal final : public topshelf::TopShelfContentProvider {
public:
    TopShelfPrincipal() : provider_(orvio::ServiceProvider::make()) {}
    void loadTopShelfContent(Completion completion) override { provider_->loadTopShelfContent(std::move(completion)); }

private:
    std::shared_ptr<orvio::ServiceProvider> provider_;
};

bool installTopShelfEnvironment(const topshelf::PluginEnvironment& environment) {
    if (environment.resourcesDirectory) {
        auto bundle = foundation::Bundle::at(environment.resourcesDirectory);
        if (!bundle) return false;
        foundation::Bundle::installMain(std::move(bundle));
    }
    if (environment.dataDirectory) {
        foundation::ProcessInfo::processInfo()->setDataDirectory(environment.dataDirectory);
    }
    if (environment.trustedCertificate) {
        if (!net::TLSTrust::addCertificateFile(environment.trustedCertificate)) return false;
    }
    return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) topshelf::TopShelfContentProvider* orvio_topshelf_make_principal(
    const topshelf::PluginEnvironment* environment) {
    static std::once_flag once;
    static bool installed = true;
    if (environment) std::call_once(once, [&] { installed = installTopShelfEnvironment(*environment); });
    if (!installed) return nullptr;
    return new TopShelfPrincipal();
}
