#pragma once
// The account this device is linked to, as the link-status answer gives it; kept inside the stored link state.
#include <optional>
#include <string>

#include "device-link/AccountType.h"
#include "device-link/LastLoginLocation.h"
#include "device-link/LinkedAccountConsent.h"
#include "foundation/PropertyList.h"
#include "json/Decoder.h"
#include "json/Writer.h"

namespace devicelink {

struct LinkedAccountDetail {
    std::string UID;
    std::optional<std::string> UIDSignature;
    /// Kept as the text received; never read as a date.
    std::optional<std::string> signatureTimestamp;
    std::string email;
    std::string displayName;
    std::optional<AccountType> accountType;
    std::string deviceName;
    std::optional<LinkedAccountConsent> consent;
    std::optional<LastLoginLocation> lastLoginLocation;

    /// All or nothing: a required member missing, null or of another kind, or an optional one of another kind,
    /// fails the record, nested records included. "accountType" alone is lenient (see AccountType).
    static LinkedAccountDetail decode(json::Reader& r);
    /// The same keys; absent optionals are left out.
    void encode(json::KeyedWriter& w) const;
    friend bool operator==(const LinkedAccountDetail&, const LinkedAccountDetail&) = default;
};

/// The dictionary form: absent optionals have no entry; the account type is its raw text.
foundation::PlistValue toPlist(const LinkedAccountDetail& detail);
core::Result<LinkedAccountDetail, foundation::PropertyListError> fromPlist(const foundation::PlistValue& value,
                                                                           foundation::PlistTag<LinkedAccountDetail>);

}  // namespace devicelink
