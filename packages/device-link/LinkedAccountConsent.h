#pragma once
// The account holder's consent status and, when consent is asked for again, the texts of the request.
#include <optional>
#include <string>
#include <string_view>

#include "foundation/PropertyList.h"
#include "json/Decoder.h"
#include "json/Writer.h"

namespace devicelink {

struct LinkedAccountConsent {
    /// The user-info key under which the consent travels with the consent-required notification.
    static constexpr std::string_view UserInfoKey = "LinkedAccountConsent";

    bool isConsentGranted = false;
    std::optional<std::string> consentMessage;
    std::optional<std::string> whatsChanged;

    /// "isConsentGranted" (required boolean), "consentMessage" and "whatsChanged" (optional texts).
    static LinkedAccountConsent decode(json::Reader& r);
    /// The same keys; absent optionals are left out.
    void encode(json::KeyedWriter& w) const;
    friend bool operator==(const LinkedAccountConsent&, const LinkedAccountConsent&) = default;
};

foundation::PlistValue toPlist(const LinkedAccountConsent& consent);
core::Result<LinkedAccountConsent, foundation::PropertyListError> fromPlist(const foundation::PlistValue& value,
                                                                            foundation::PlistTag<LinkedAccountConsent>);

}  // namespace devicelink
