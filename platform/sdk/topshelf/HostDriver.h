#pragma once
// Drives a Top Shelf provider as the system does: asks for the content from a background thread and waits, up to
// a limit, for the one answer. A second answer is the provider's misuse (reported, and otherwise ignored). The
// content prints as JSON with a stable member order. `Plugin` loads a provider from a plug-in library.
//
//   auto plugin = topshelf::Plugin::open("lib/liborvio-topshelf.so");
//   auto provider = (*plugin)->makePrincipal({"bin/resources/topshelf", "/tmp/data", nullptr});
//   const auto outcome = topshelf::load(*provider, 10);
//   std::cout << topshelf::carouselJSON(outcome.content) << '\n';
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/Result.h"
#include "json/Value.h"
#include "topshelf/TopShelf.h"

namespace topshelf {

struct LoadOutcome {
    /// False when no answer came within the limit.
    bool answered = false;
    std::optional<CarouselContent> content;
};

/// Calls `loadTopShelfContent` from a new thread and waits (real time, at most `timeoutSeconds`) for the answer.
/// The provider must outlive the load. Must not run on a thread the provider needs in order to answer.
LoadOutcome load(TopShelfContentProvider& provider, double timeoutSeconds);

/// {"style": "details"|"actions", "items": [{"identifier", "title", "summary", "duration", "mediaOptions",
/// "genre", "imageURLs": {"1x", "2x"}, "displayAction", "playAction"}]}, members in that order, absent values as
/// null; no content at all is `null`.
json::Value carouselValue(const std::optional<CarouselContent>& content);
std::string carouselJSON(const std::optional<CarouselContent>& content, bool prettyPrinted = false);

/// A loaded plug-in library. It is never unloaded (its threads may outlive the host's use of it), as the system
/// keeps an extension's code until the process ends.
class Plugin {
public:
    static core::Result<std::unique_ptr<Plugin>, std::string> open(const std::filesystem::path& library);
    ~Plugin() = default;
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    /// A new principal object for the environment; null when the plug-in makes none.
    std::unique_ptr<TopShelfContentProvider> makePrincipal(const PluginEnvironment& environment) const;

private:
    Plugin(void* handle, PrincipalFactory factory) : handle_(handle), factory_(factory) {}
    void* handle_;
    PrincipalFactory factory_;
};

}  // namespace topshelf
