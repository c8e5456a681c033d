/*
 * Converts the consent record to and from JSON and property lists, with the same three keys in
 * both forms. The four functions do not share their key names, so a key renamed in one has to be
 * renamed in the others or records stop reading back.
 */
#include "device-link/LinkedAccountConsent.h"

namespace devicelink {

LinkedAccountConsent LinkedAccountConsent::decode(json::Reader& r) {
    LinkedAccountConsent consent;
    consent.isConsentGranted = r.req<bool>("isConsentGranted");
    consent.consentMessage = r.opt<std::string>("consentMessage");
    consent.whatsChanged = r.opt<std::string>("whatsChanged");
    return consent;
}

void LinkedAccountConsent::encode(json::KeyedWriter& w) const {
    w.encode("isConsentGranted", isConsentGranted);
    w.encodeIfPresent("consentMessage", consentMessage);
    w.encodeIfPresent("whatsChanged", whatsChanged);
}

foundation::PlistValue toPlist(const LinkedAccountConsent& consent) {
    return foundation::PlistRecordWriter()
        .field("isConsentGranted", consent.isConsentGranted)
        .field("consentMessage", consent.consentMessage)
        .field("whatsChanged", consent.whatsChanged)
        .finish();
}

core::Result<LinkedAccountConsent, foundation::PropertyListError> fromPlist(
    const foundation::PlistValue& value, foundation::PlistTag<LinkedAccountConsent>) {
    LinkedAccountConsent consent;
    foundation::PlistRecordReader reader(value);
    reader.field("isConsentGranted", consent.isConsentGranted)
        .field("consentMessage", consent.consentMessage)
        .field("whatsChanged", consent.whatsChanged);
    // The field calls only fill the local record; the outcome of the whole chain is asked for
    // here, before the record is handed out.
    if (auto done = reader.finish(); !done) return core::fail(done.error());
    return consent;
}

}  // namespace devicelink
