/*
 * Turns one analytics event into a measurement request and hands it to the shared sender. The
 * constructor settles the identity strings once, so later hits from the same reporter repeat them.
 * request() does the work: it translates the parameters, records the untranslated ones as the last
 * reported value, then builds the URL. sendHit() adds only the hand-over and drops a hit that has
 * no request.
 */
#include "analytics/GA/GAReporter.h"

#include <cctype>

#include "analytics/Core/AppLaunchEvents/AppLaunchEventContext.h"
#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "collect/Endpoints.h"
#include "collect/MeasurementHit.h"
#include "collect/Sender.h"
#include "foundation/ProcessInfo.h"
#include "foundation/Text.h"

namespace analytics {
namespace {

// A missing identifier and an empty one both become "-". The cast to unsigned char is needed
// because toupper is undefined for negative char values.
std::string clientId(const std::optional<std::string>& vendorIdentifier) {
    if (!vendorIdentifier || vendorIdentifier->empty()) return "-";
    std::string id = *vendorIdentifier;
    for (char& ch : id) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return id;
}

}  // namespace

std::string rfc3986PercentEncoded(std::string_view text) {
    static const auto alphanumerics = foundation::text::CharacterSet::alphanumerics();
    static const auto allowed = foundation::text::CharacterSet::characters("-._~/?");
    // Text that cannot be encoded gives "", so a caller cannot tell it from empty input.
    return foundation::text::percentEncodingKeeping(
               text, [](char32_t c) { return alphanumerics.contains(c) || allowed.contains(c); })
        .value_or(std::string());
}

GADevice GADevice::current() {
    auto info = foundation::ProcessInfo::processInfo();
    return GADevice{info->deviceModel(), info->operatingSystemVersion(), info->vendorIdentifier()};
}

GAReporter::GAReporter(std::string trackingId, GADirectSupportedApps app, const GADevice& device)
    : tid_(std::move(trackingId)),
      cid_(clientId(device.vendorIdentifier)),
      appName_(AppInfo::appID()),
      appVersion_(AppInfo::appVersion()),
      ua_("Analytics SDK tvOS / " + device.modelName + "; " + device.systemVersion),
      gaParameterMapper_(app) {}

std::optional<foundation::URLRequest> GAReporter::request(std::string_view hitType, std::string_view prefix,
                                                          const ParameterDict& parameters) const {
    ParameterDict translated = gaParameterMapper_.map(parameters, prefix);

    json::Object recorded;
    for (const auto& [key, value] : parameters) recorded.set(key, value);
    // Recording comes before the URL is built, so a hit that ends without a request still replaces
    // the last Firebase value.
    AnalyticsLastContextHolder::sharedInstance()->setLastReportedValue(
        AnalyticsLastContextHolder::ReporterTool::Firebase, {std::string(prefix), std::move(recorded)});

    collect::MeasurementHit hit;
    hit.applicationName = appName_;
    hit.trackingId = tid_;
    hit.applicationVersion = appVersion_;
    hit.clientId = cid_;
    hit.hitType = std::string(hitType);
    hit.userAgent = ua_;
    hit.language = ul_;
    // The parameters follow the dictionary's order, not the order in which the caller listed them.
    hit.parameters.assign(translated.begin(), translated.end());
    auto made = hit.request(collect::Endpoints::current().measurement);
    if (!made) return std::nullopt;
    return std::move(*made);
}

void GAReporter::sendHit(std::string_view hitType, std::string_view prefix, const ParameterDict& parameters) const {
    if (auto made = request(hitType, prefix, parameters)) collect::Sender::shared()->send(std::move(*made));
}

}  // namespace analytics
