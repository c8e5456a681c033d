#pragma once
// How a screen describes itself to analytics: a fixed set of read-only answers (identifier, title, content type,
// addresses, programme, referrer, render context, audio description, screen type, configuration), from which the
// default `screenAnalyticsContext` builds the screen-event record that the screen-view event carries. Adopters
// answer what they know and take the defaults for the rest; `jexConfig` and `screenType` have no default.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "analytics/Core/Content/LinkReferrer.h"
#include "analytics/Core/Content/MediaType.h"
#include "analytics/Core/ScreenEvents/ScreenEventContext.h"

namespace orvio {

class JEXConfig;

/// The prefixes of analytics URIs.
enum class AnalyticsURISchemeType { app, orvio };

/// "app://screen/" for `app`, "orvio://" for `orvio`.
std::string_view schemeValue(AnalyticsURISchemeType scheme);

class AnalyticsGTM {
public:
    virtual ~AnalyticsGTM() = default;

    /// A new screen-event record built from this adopter's answers at the moment of the call (see the .cpp for
    /// the mapping).
    virtual std::shared_ptr<const analytics::ScreenEventContextProtocol> screenAnalyticsContext() const;
    virtual std::optional<std::string> id() const { return std::nullopt; }
    /// The product's own content source, "orvio".
    virtual std::optional<std::string> contentSource() const;
    virtual std::optional<std::string> contentType() const { return std::nullopt; }
    virtual std::optional<std::string> gTitle() const { return std::nullopt; }
    virtual std::optional<std::string> canonicalUrl() const { return std::nullopt; }
    virtual std::optional<std::string> uri() const { return std::nullopt; }
    virtual std::optional<std::string> programId() const { return std::nullopt; }
    virtual std::optional<std::string> programName() const { return std::nullopt; }
    virtual std::optional<std::string> href() const { return std::nullopt; }
    virtual std::shared_ptr<const JEXConfig> jexConfig() const = 0;
    virtual std::optional<analytics::LinkReferrer> linkReferrer() const { return std::nullopt; }
    virtual std::optional<analytics::MediaType> renderContextType() const { return std::nullopt; }
    virtual std::optional<std::string> renderContextId() const { return std::nullopt; }
    virtual std::optional<std::string> audioDescriptionAvailable() const { return std::nullopt; }
    virtual std::optional<bool> audioDescriptionEnabled() const { return std::nullopt; }
    virtual std::optional<std::string> screenType() const = 0;

    /// The scheme's prefix immediately followed by `path`, nothing escaped; absent when the path is absent.
    static std::optional<std::string> uriFormat(AnalyticsURISchemeType scheme, const std::optional<std::string>& path);
};

}  // namespace orvio
