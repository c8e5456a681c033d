#pragma once
// Link or deep-link URL to screen type, and screen type back to link. A mix-in: adopters derive and may answer
// their own configuration; every operation is provided and keeps no state.
//
// Paths are matched in lower case: a bare path ("/show/abc", "show/abc") stands for "orvio://show/abc", and the
// whole normalised path (query included) is lower-cased before the table of actions is read, so identifiers and
// query items reach the screens in lower case.
//
// Two kinds of link need a catalogue request first: a show path that names a video without a "play" parameter,
// and, when remapping is allowed, a path that no row knows (app links, or web links whose host contains
// "orvio."). The caller's thread then blocks until the answer has been turned into a screen type, or for at most
// `lookupTimeout` seconds (on the installed clock). The answers arrive on the URL session's callback thread, never
// on the waiting one, and a remap answer whose deep link needs a second lookup is resolved on the global queue,
// so that inner wait never holds the callback queue that must deliver its own answer. An answer that arrives after
// the deadline is dropped. Do not resolve on a URL session's callback queue: a lookup would hold the queue that
// delivers its answer. Identifiers taken from a link go into request paths as single percent-encoded segments
// (the catalogue endpoints encode them); a remap path may hold several segments but no encoded "/" and no dot
// segment, so it never leaves "v2/remap/".
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/Core/Content/LinkReferrer.h"
#include "foundation/URL.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Routing/JEXLink.h"
#include "shared/Routing/JEXScreenType.h"

namespace orvio {

class JEXScreenTypeResolver {
public:
    virtual ~JEXScreenTypeResolver() = default;

    /// The configuration whose constants and catalogue host the resolver uses. Default: `JEXConfig::shared()`.
    virtual std::shared_ptr<JEXConfig> jexConfig() const { return JEXConfig::shared(); }

    /// How long a lookup makes its caller wait at most, in seconds.
    static constexpr double lookupTimeout = 10.0;

    struct ActionWithComponents {
        std::string action;
        std::vector<std::string> components;
        friend bool operator==(const ActionWithComponents&, const ActionWithComponents&) = default;
    };

    struct ResolveOptions {
        /// False forbids the remap lookup.
        bool allowApiRemapping = true;
        /// Callers that got the link from outside say so; it changes nothing: every link resolves alike.
        bool isExternalLink = false;
    };
    /// The entry point: the screen of a link, or none.
    std::optional<JEXScreenType> resolveLinkToScreenType(const JEXLink& link, ResolveOptions options) const;
    /// The same with the remap lookup allowed.
    std::optional<JEXScreenType> resolveLinkToScreenType(const JEXLink& link) const {
        return resolveLinkToScreenType(link, ResolveOptions{});
    }

    /// The table of actions over a normalised path (see the class comment).
    std::optional<JEXScreenType> _resolveLinkToScreenTypeMapping_tvOS(const std::string& path, bool allowApiRemapping,
                                                                      const std::any& userInfo) const;

    /// Whether the path, lower-cased, starts with one of the schemes, lower-cased; false for no schemes.
    static bool pathStartsWithProtocolScheme(std::string_view path, const std::vector<std::string>& protocolSchemes);

    /// App scheme: the host and the path segments; a web URL on the service's site: the first segment ("home"
    /// without one) and the rest; none otherwise.
    std::optional<ActionWithComponents> actionWithComponentsFrom(const foundation::URL& urlPath) const;

    /// The fallback for a path no row knows: the remap lookup when allowed, else the web screen (none here).
    std::optional<JEXScreenType> resolveToOrvioApiEndpointOrWeb(const std::string& path, bool allowApiRemapping) const;
    /// A plain web page has no screen on this platform.
    std::optional<JEXScreenType> resolvePathToWebExternalScreen(const foundation::URL& url) const;

    /// The remap lookup (blocking, see the class comment).
    std::optional<JEXScreenType> resolveFromUnknownOrvioApiEndpoint(const foundation::URL& url) const;
    /// A "show" path: the show page, the player, or (for a named video without "play") the show-video lookup.
    std::optional<JEXScreenType> resolveShowPathEndpoint(const foundation::URL& showURL,
                                                         const std::optional<analytics::LinkReferrer>& userInfo) const;
    /// A show path naming a video: the player at once when the query has "play" = "0"/"1", else the lookup.
    std::optional<JEXScreenType> resolveShowPathIsForPlayerScreen(
        const std::string& showId, const std::optional<std::string>& videoId,
        const std::optional<std::string>& queryString, const std::vector<std::string>& components,
        const std::optional<analytics::LinkReferrer>& userInfo) const;

    /// The link of a screen type; pure, never fails.
    JEXLink generateLink(const JEXScreenType& screenType) const;
};

/// The resolver over a given configuration. Lookups run their late work (a remap answer arriving after the
/// deadline) on one of these, made over the adopter's configuration when the lookup started, so that work never
/// touches the adopter.
class ConfiguredScreenTypeResolver final : public JEXScreenTypeResolver {
public:
    explicit ConfiguredScreenTypeResolver(std::shared_ptr<JEXConfig> config) : config_(std::move(config)) {}
    std::shared_ptr<JEXConfig> jexConfig() const override { return config_; }

private:
    std::shared_ptr<JEXConfig> config_;
};

/// The link of a screen (link generation over the default configuration).
JEXLink toLink(const JEXScreenType& screenType);

}  // namespace orvio
