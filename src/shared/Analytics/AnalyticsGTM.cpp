/*
 * Turns an adopter's answers into a read-only screen-event record. screenAnalyticsContext()
 * constructs a ScreenEventInfo, whose constructor queries the adopter through its virtual methods,
 * adds the user consent from the shared profile manager and stores the results; the getters then
 * return those stored copies. A record therefore does not follow later changes of the adopter, the
 * configuration or the consent, and a new one has to be built to see them. The remaining functions
 * supply the fixed content source and join scheme prefixes to paths.
 */
#include "shared/Analytics/AnalyticsGTM.h"

#include <utility>

#include "analytics/Core/Content/ContentSource.h"
#include "analytics/Core/Content/ContentType.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Subprofiles/SubprofilesManager.h"

namespace orvio {
namespace {

using analytics::ContentSource;

/// The screen-event record of one read of `screenAnalyticsContext`: the adopter's answers, read once each.
class ScreenEventInfo final : public analytics::ScreenEventContextProtocol {
public:
    // The adopter is used only during construction and no reference to it is kept, so the record
    // can outlive it.
    explicit ScreenEventInfo(const AnalyticsGTM& gtm) {
        contentID_ = gtm.id();
        // The interface returns this as a plain string, so a missing answer becomes an empty text;
        // answers behind an optional getter stay absent instead.
        screenID_ = gtm.screenType().value_or("");
        title_ = gtm.gTitle().value_or("");
        type_ = gtm.screenType().value_or("");
        uri_ = gtm.uri().value_or("");
        canonicalURLString_ = gtm.canonicalUrl();
        const auto config = gtm.jexConfig();
        // The && binds tighter than the ?:, so a null configuration reports "non production".
        appEnvironment_ = config && config->isProduction() ? "production" : "non production";
        contentType_ = mapContentType(gtm.contentType());
        linkReferrer_ = gtm.linkReferrer();
        if (const auto renderType = gtm.renderContextType()) {
            // The id is asked for only once a type is known; with either one missing,
            // renderContext_ stays empty.
            if (auto renderId = gtm.renderContextId()) {
                renderContext_.emplace(ContentSource::Orvio, *renderType, std::move(*renderId),
                                       std::string(core::toRaw(ContentSource::Orvio)));
            }
        }
        programId_ = gtm.programId();
        programName_ = gtm.programName();
        audioDescriptionAvailable_ = gtm.audioDescriptionAvailable();
        audioDescriptionEnabled_ = gtm.audioDescriptionEnabled();
        userConsent_ = SubprofilesManager::shared()->userConsent();
    }

    // The screen-event answers.
    std::string screenID() const override { return screenID_; }
    std::string title() const override { return title_; }
    std::string type() const override { return type_; }
    std::optional<analytics::LinkReferrer> linkReferrer() const override { return linkReferrer_; }
    std::optional<analytics::RenderContext> renderContext() const override { return renderContext_; }
    std::optional<std::string> audioDescriptionAvailable() const override { return audioDescriptionAvailable_; }
    std::optional<bool> audioDescriptionEnabled() const override { return audioDescriptionEnabled_; }

    // The common content parameters. Series, episode and category stay absent; the user consent is the profile
    // model's when the context is made.
    std::optional<analytics::UserConsent> userConsent() const override { return userConsent_; }
    std::optional<std::string> appEnvironment() const override { return appEnvironment_; }
    std::string uri() const override { return uri_; }
    std::optional<std::string> contentID() const override { return contentID_; }
    std::optional<std::string> canonicalURLString() const override { return canonicalURLString_; }
    std::optional<std::string> programId() const override { return programId_; }
    std::optional<std::string> programName() const override { return programName_; }
    std::optional<analytics::ContentType> contentType() const override { return contentType_; }
    // Fixed here rather than taken from gtm.contentSource(), so an adopter that overrides that
    // method does not change the record.
    std::optional<analytics::ContentSourceType> contentSource() const override {
        return analytics::ContentSourceType::predefined(ContentSource::Orvio);
    }

private:
    /// Absent is a screen; a predefined type's exact raw text is that type; any other text is custom.
    static analytics::ContentType mapContentType(const std::optional<std::string>& text) {
        using analytics::PredefinedContentType;
        if (!text) return analytics::ContentType::predefined(PredefinedContentType::Screen);
        // The match is case-sensitive: "video" becomes the predefined type, while "Video" and the
        // empty text fall through to custom.
        if (const auto type = core::fromRaw<PredefinedContentType>(*text)) {
            return analytics::ContentType::predefined(*type);
        }
        return analytics::ContentType::custom(*text);
    }

    std::optional<std::string> appEnvironment_;
    std::string screenID_;
    std::string title_;
    std::string type_;
    std::string uri_;
    std::optional<std::string> contentID_;
    std::optional<std::string> canonicalURLString_;
    // The constructor fills this for each record, falling back to Screen, so the optional holds a
    // value once construction is done.
    std::optional<analytics::ContentType> contentType_;
    std::optional<analytics::LinkReferrer> linkReferrer_;
    std::optional<analytics::RenderContext> renderContext_;
    std::optional<std::string> programId_;
    std::optional<std::string> programName_;
    std::optional<std::string> audioDescriptionAvailable_;
    std::optional<bool> audioDescriptionEnabled_;
    std::optional<analytics::UserConsent> userConsent_;
};

}  // namespace

std::string_view schemeValue(AnalyticsURISchemeType scheme) {
    switch (scheme) {
        case AnalyticsURISchemeType::app:
            return "app://screen/";
        case AnalyticsURISchemeType::orvio:
            return "orvio://";
    }
    // Reached only by a value outside the two enumerators; without a default case, compilers can
    // warn when a new enumerator is left unhandled.
    return "";
}

std::shared_ptr<const analytics::ScreenEventContextProtocol> AnalyticsGTM::screenAnalyticsContext() const {
    return std::make_shared<const ScreenEventInfo>(*this);
}

std::optional<std::string> AnalyticsGTM::contentSource() const {
    return std::string(core::toRaw(ContentSource::Orvio));
}

std::optional<std::string> AnalyticsGTM::uriFormat(AnalyticsURISchemeType scheme,
                                                   const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    return std::string(schemeValue(scheme)) + *path;
}

}  // namespace orvio
