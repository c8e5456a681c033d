// Deep-link text through link parsing and the screen-type resolver, the catalogue lookups (remap, show) answered
// by a fake session. The input is the link text, optionally followed by a line feed and the body every lookup
// gets (status 200; without one, lookups get 404). Each link resolves with and without the remap lookup, with and
// without a referrer, and the screen type found goes back to a link and through the resolver again.
//
// Besides crashes, one property aborts: every lookup goes to the catalogue's "v2/remap/" or "v2/show/" paths and
// no segment of its path is a dot segment (text from a link must never reach another resource).
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FuzzDecode.h"
#include "analytics/Core/Content/LinkReferrer.h"
#include "foundation/Console.h"
#include "foundation/KeyValueStore.h"
#include "foundation/URL.h"
#include "net/FakeSession.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Config/JEXEnvironmentSettings.h"
#include "shared/Routing/JEXLink.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "shared/Storage/JEXLocalStorage.h"

namespace {

constexpr const char* kEnvironments =
    R"({"environments":{"production":{"type":"production","catalogueHost":"catalogue.orvio.example"}}})";
constexpr const char* kCatalogueOrigin = "https://catalogue.orvio.example";

/// The body the lookups of the current input get (none: 404).
struct LookupAnswer {
    std::mutex mutex;
    std::optional<std::string> body;
};

LookupAnswer& lookupAnswer() {
    static LookupAnswer answer;
    return answer;
}

/// Aborts when a lookup would leave the catalogue's lookup paths.
bool requestStaysInLookupPaths(const foundation::URLRequest& request) {
    const std::string text = request.url().absoluteString();
    if (!text.starts_with(std::string(kCatalogueOrigin) + "/v2/remap/") &&
        !text.starts_with(std::string(kCatalogueOrigin) + "/v2/show/")) {
        return false;
    }
    for (const auto& segment : request.url().pathSegments()) {
        if (segment == "." || segment == "..") return false;
    }
    return true;
}

struct Harness {
    std::shared_ptr<net::FakeSession> session = net::FakeSession::make();
    core::ScopedOverride<net::Session> sessionOverride = net::Session::overrideSharedForTest(session);
    std::shared_ptr<orvio::JEXConfig> config;
    std::unique_ptr<orvio::ConfiguredScreenTypeResolver> resolver;

    Harness() {
        foundation::console::setSink([](std::string_view) {});  // failed lookups log a line each
        auto environments = orvio::JEXEnvironmentSettings::parse(kEnvironments, "https://127.0.0.1:8443");
        if (!environments) std::abort();
        orvio::JEXConfig::Dependencies d;
        d.localStorage =
            orvio::JEXLocalStorage::make(foundation::KeyValueStore::inMemory(), foundation::KeyValueStore::inMemory());
        d.unitTestHost = true;
        d.environments = std::make_shared<const orvio::JEXEnvironmentSettings>(std::move(*environments));
        d.userAgent = [] { return std::optional<std::string>("OrvioFuzz/1.0"); };
        d.remoteConfigFactory = [](const orvio::JEXConfig&) { return std::shared_ptr<orvio::JEXRemoteConfigurable>(); };
        config = orvio::JEXConfig::make(std::move(d));
        resolver = std::make_unique<orvio::ConfiguredScreenTypeResolver>(config);
        session->route([](const foundation::URLRequest&) { return true; },
                       [](const foundation::URLRequest& request) {
                           if (!requestStaysInLookupPaths(request)) std::abort();
                           auto& answer = lookupAnswer();
                           std::lock_guard lock(answer.mutex);
                           if (!answer.body) return net::FakeSession::Answer::status(404);
                           return net::FakeSession::Answer::json(200, *answer.body);
                       });
    }
};

analytics::LinkReferrer fuzzReferrer() {
    using namespace analytics;
    return LinkReferrer(MediaType::Show, "show-1", ContentSource::Orvio, 3, "Featured", "mod-1", std::nullopt,
                        std::nullopt, std::nullopt, 1, std::nullopt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness* const harnessOnce = new Harness;  // kept for the whole run
    Harness& harness = *harnessOnce;
    const std::string_view text = orvio_fuzz::textOf(data, size);
    const auto newline = text.find('\n');
    const std::string link(text.substr(0, newline));
    {
        auto& answer = lookupAnswer();
        std::lock_guard lock(answer.mutex);
        answer.body =
            newline == std::string_view::npos ? std::nullopt : std::optional<std::string>(text.substr(newline + 1));
    }
    harness.session->clearRequests();  // the fake session records every request; keep one input's
    const auto& resolver = *harness.resolver;
    for (const bool remap : {false, true}) {
        const auto plain = resolver.resolveLinkToScreenType(orvio::JEXLink(link), {.allowApiRemapping = remap});
        const auto referred = resolver.resolveLinkToScreenType(orvio::JEXLink::withUserInfo(link, fuzzReferrer()),
                                                               {.allowApiRemapping = remap, .isExternalLink = true});
        for (const auto& found : {plain, referred}) {
            if (!found) continue;
            const orvio::JEXLink back = resolver.generateLink(*found);
            (void)resolver.resolveLinkToScreenType(back, {.allowApiRemapping = false});
            (void)found->toShowSeriesVideoIds();
        }
    }
    (void)orvio::JEXScreenTypeResolver::pathStartsWithProtocolScheme(link, harness.config->validProtocolSchemes());
    return 0;
}
