/*
 * Converts the linked-account record to and from JSON and property lists, member by member under
 * the same keys. The nested consent and login-location records go through their own conversions,
 * and a failure inside one fails this record too. A member added to the struct needs a line in
 * each of the four functions, or it is lost on the way through storage.
 */
#include "device-link/LinkedAccountDetail.h"

namespace devicelink {

LinkedAccountDetail LinkedAccountDetail::decode(json::Reader& r) {
    LinkedAccountDetail detail;
    detail.UID = r.req<std::string>("UID");
    detail.UIDSignature = r.opt<std::string>("UIDSignature");
    detail.signatureTimestamp = r.opt<std::string>("signatureTimestamp");
    detail.email = r.req<std::string>("email");
    detail.displayName = r.req<std::string>("displayName");
    // Taken as a raw JSON value so that a number or an object reaches the lenient conversion
    // instead of failing the record: 5 gives Standard. A null or missing member skips the
    // assignment and leaves the type empty.
    if (auto type = r.opt<json::Value>("accountType")) detail.accountType = accountTypeLenient(*type);
    detail.deviceName = r.req<std::string>("deviceName");
    detail.consent = r.opt<LinkedAccountConsent>("consent");
    detail.lastLoginLocation = r.opt<LastLoginLocation>("lastLoginLocation");
    return detail;
}

void LinkedAccountDetail::encode(json::KeyedWriter& w) const {
    w.encode("UID", UID);
    w.encodeIfPresent("UIDSignature", UIDSignature);
    w.encodeIfPresent("signatureTimestamp", signatureTimestamp);
    w.encode("email", email);
    w.encode("displayName", displayName);
    // Writes the raw text of the enum value, not the text once received: a type read from
    // "JEX_Premium" goes out as "JEX_Standard".
    if (accountType) w.encode("accountType", toRaw(*accountType));
    w.encode("deviceName", deviceName);
    w.encodeIfPresent("consent", consent);
    w.encodeIfPresent("lastLoginLocation", lastLoginLocation);
}

foundation::PlistValue toPlist(const LinkedAccountDetail& detail) {
    return foundation::PlistRecordWriter()
        .field("UID", detail.UID)
        .field("UIDSignature", detail.UIDSignature)
        .field("signatureTimestamp", detail.signatureTimestamp)
        .field("email", detail.email)
        .field("displayName", detail.displayName)
        .field("accountType", detail.accountType)
        .field("deviceName", detail.deviceName)
        .field("consent", detail.consent)
        .field("lastLoginLocation", detail.lastLoginLocation)
        .finish();
}

core::Result<LinkedAccountDetail, foundation::PropertyListError> fromPlist(const foundation::PlistValue& value,
                                                                           foundation::PlistTag<LinkedAccountDetail>) {
    LinkedAccountDetail detail;
    foundation::PlistRecordReader reader(value);
    reader.field("UID", detail.UID)
        .field("UIDSignature", detail.UIDSignature)
        .field("signatureTimestamp", detail.signatureTimestamp)
        .field("email", detail.email)
        .field("displayName", detail.displayName)
        .field("accountType", detail.accountType)
        .field("deviceName", detail.deviceName)
        .field("consent", detail.consent)
        .field("lastLoginLocation", detail.lastLoginLocation);
    if (auto done = reader.finish(); !done) return core::fail(done.error());
    return detail;
}

}  // namespace devicelink
