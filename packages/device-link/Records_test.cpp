/*
 * Checks how the device-link records are read from JSON and how the link state is written and read
 * back as a property list and as JSON. Most JSON cases start from one complete body and append a
 * member that overrides an earlier one, so that each row changes a single thing. The stored-form
 * tests build on the same decoded record, then edit the encoded dictionary to produce states that
 * must be refused or read leniently.
 */
#include <gtest/gtest.h>

#include <string>

#include "device-link/LinkAccountCode.h"
#include "device-link/LinkState.h"
#include "device-link/LinkedAccountDetail.h"
#include "device-link/UnlinkAccountSuccess.h"
#include "json/Decoder.h"
#include "json/Parse.h"

namespace devicelink {
namespace {

using foundation::PlistDictionary;
using foundation::PlistValue;

// Parses the text, then decodes it as T. A parse failure is recorded as a test failure as well as
// returned, so a mistyped literal cannot pass as a correctly refused record in the tests that
// expect an error.
template <class T>
core::Result<T, json::DecodingError> decodeJson(const std::string& text) {
    auto value = json::parse(text);
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot be used
    // in a function that returns a result. The check below therefore still has to guard the
    // dereference.
    EXPECT_TRUE(value.has_value()) << text;
    if (!value) return core::fail(value.error());
    return json::decode<T>(*value);
}

/// A status body with every member, with `replace` spliced in before the closing brace (later members win).
std::string detailJson(const std::string& extra = "") {
    // The extra text follows a finished member, so it must bring its own leading comma. Passing
    // ,"email":7 gives a body with two "email" members, of which the second counts.
    return R"({"UID":"acct-family","UIDSignature":"9c1f","signatureTimestamp":"1714550000",)"
           R"("email":"alex@viewer.example","displayName":"Alex","accountType":"JEX_Standard",)"
           R"("deviceName":"Living Room","consent":{"isConsentGranted":true,"consentMessage":"m","whatsChanged":"w"},)"
           R"("lastLoginLocation":{"country":"AU","state":"NSW","city":"Sydney"})" +
           extra + "}";
}

TEST(LinkedAccountDetailTest, DecodesEveryMember) {
    auto detail = decodeJson<LinkedAccountDetail>(detailJson());
    // The streamed error text is evaluated only when the assertion fails, so error() is not called
    // on a good result.
    ASSERT_TRUE(detail.has_value()) << detail.error().debugDescription;
    EXPECT_EQ(detail->UID, "acct-family");
    EXPECT_EQ(detail->UIDSignature, "9c1f");
    EXPECT_EQ(detail->signatureTimestamp, "1714550000");
    EXPECT_EQ(detail->email, "alex@viewer.example");
    EXPECT_EQ(detail->displayName, "Alex");
    EXPECT_EQ(detail->accountType, AccountType::Standard);
    EXPECT_EQ(detail->deviceName, "Living Room");
    ASSERT_TRUE(detail->consent.has_value());
    EXPECT_TRUE(detail->consent->isConsentGranted);
    EXPECT_EQ(detail->consent->consentMessage, "m");
    EXPECT_EQ(detail->consent->whatsChanged, "w");
    // The outer parentheses are needed: the preprocessor would otherwise split the macro arguments
    // at the commas inside the braces.
    EXPECT_EQ(detail->lastLoginLocation, (LastLoginLocation{"AU", "NSW", "Sydney"}));
}

// Two optionals are given as null and the other three are left out, so both ways of being absent
// are covered.
TEST(LinkedAccountDetailTest, MinimalBodyLeavesOptionalsAbsent) {
    auto detail = decodeJson<LinkedAccountDetail>(
        R"({"UID":"","email":"e","displayName":"d","deviceName":"n","accountType":null,"consent":null})");
    ASSERT_TRUE(detail.has_value());
    EXPECT_EQ(detail->UID, "");  // empty text is a value
    EXPECT_FALSE(detail->UIDSignature || detail->signatureTimestamp || detail->accountType || detail->consent ||
                 detail->lastLoginLocation);
}

// Text is matched with its case, so "jex_kid" falls back to Standard, as do unknown text and
// values of another kind. Only null or a missing member gives no type.
TEST(LinkedAccountDetailTest, AccountTypeIsReadLeniently) {
    struct Case {
        std::string member;
        std::optional<AccountType> expected;
    };
    const Case cases[] = {
        {R"("accountType":"JEX_Kid")", AccountType::Kid},
        {R"("accountType":"JEX_Standard")", AccountType::Standard},
        {R"("accountType":"jex_kid")", AccountType::Standard},
        {R"("accountType":"JEX_Premium")", AccountType::Standard},
        {R"("accountType":"")", AccountType::Standard},
        {R"("accountType":5)", AccountType::Standard},
        {R"("accountType":true)", AccountType::Standard},
        {R"("accountType":{"raw":"JEX_Kid"})", AccountType::Standard},
        {R"("accountType":null)", std::nullopt},
    };
    for (const auto& c : cases) {
        // The base body already holds "JEX_Standard", so the Kid and null rows are the ones that
        // show the appended member really replaces it.
        auto detail = decodeJson<LinkedAccountDetail>(detailJson("," + c.member));
        ASSERT_TRUE(detail.has_value()) << c.member;
        EXPECT_EQ(detail->accountType, c.expected) << c.member;
    }
    // A separate body is used because the shared one always carries an account type.
    auto missing = decodeJson<LinkedAccountDetail>(R"({"UID":"u","email":"e","displayName":"d","deviceName":"n"})");
    ASSERT_TRUE(missing.has_value());
    EXPECT_FALSE(missing->accountType.has_value());
}

// The error kind tells the causes apart: null in a required member is ValueNotFound, a wrong kind
// is TypeMismatch and a missing key is KeyNotFound. Faults inside the nested records surface with
// the same kinds.
TEST(LinkedAccountDetailTest, AnyBadMemberFailsTheWholeRecord) {
    struct Case {
        std::string member;
        json::DecodingError::Kind kind;
    };
    using K = json::DecodingError::Kind;
    // Booleans are strict, so both "no" and 1 are refused for "isConsentGranted". An optional
    // record that is present must be complete: a location without "city" fails although the
    // location itself may be left out.
    const Case cases[] = {
        {R"("UID":null)", K::ValueNotFound},
        {R"("email":7)", K::TypeMismatch},
        {R"("signatureTimestamp":5)", K::TypeMismatch},
        {R"("UIDSignature":1234)", K::TypeMismatch},
        {R"("consent":{"isConsentGranted":"no"})", K::TypeMismatch},
        {R"("consent":{"isConsentGranted":1})", K::TypeMismatch},
        {R"("consent":{"consentMessage":"m"})", K::KeyNotFound},
        {R"("consent":{"isConsentGranted":false,"whatsChanged":3})", K::TypeMismatch},
        {R"("consent":"granted")", K::TypeMismatch},
        {R"("lastLoginLocation":{"country":"AU","state":"NSW"})", K::KeyNotFound},
        {R"("deviceName":["x"])", K::TypeMismatch},
    };
    for (const auto& c : cases) {
        auto detail = decodeJson<LinkedAccountDetail>(detailJson("," + c.member));
        // Stops the test at the first row that decodes, since error() below needs a failed result.
        ASSERT_FALSE(detail.has_value()) << c.member;
        EXPECT_EQ(detail.error().kind, c.kind) << c.member;
    }
    // These bodies stand alone because appending to the shared body can override a member but not
    // remove one, nor change the outer kind.
    EXPECT_FALSE(decodeJson<LinkedAccountDetail>(R"({"email":"e","displayName":"d","deviceName":"n"})"));
    EXPECT_FALSE(decodeJson<LinkedAccountDetail>("[]"));
    EXPECT_FALSE(decodeJson<LinkedAccountDetail>("{}"));
}

// Key names are matched with their case: "uid" counts as an extra key and does not disturb "UID".
TEST(LinkedAccountDetailTest, ExtraKeysAreIgnoredAtEveryLevel) {
    auto detail = decodeJson<LinkedAccountDetail>(
        R"({"UID":"u","uid":"x","email":"e","displayName":"d","deviceName":"n","more":{"a":1},)"
        R"("consent":{"isConsentGranted":false,"extra":[1]},"lastLoginLocation":{"country":"c","state":"s","city":"t","zip":"2000"}})");
    ASSERT_TRUE(detail.has_value());
    EXPECT_EQ(detail->UID, "u");
    EXPECT_FALSE(detail->consent->isConsentGranted);
    EXPECT_EQ(detail->lastLoginLocation->city, "t");
}

// The zone offset is applied: 10:00 at +10:00 is the same instant as 00:00 UTC, which is 21915
// days of 86400 seconds after the 1970 epoch, or 1893456000.
TEST(LinkAccountCodeTest, ReadsTheExpiryWithMillisecondsAndZone) {
    auto utc =
        decodeJson<LinkAccountCode>(R"({"code":"K7Q2XZ","url":"x/activate","expiryAt":"2030-01-01T00:00:00.000Z"})");
    auto plusTen = decodeJson<LinkAccountCode>(
        R"({"code":"K7Q2XZ","url":"x/activate","expiryAt":"2030-01-01T10:00:00.000+10:00"})");
    auto millis = decodeJson<LinkAccountCode>(R"({"code":"c","url":"u","expiryAt":"2030-01-01T00:00:00.123Z"})");
    ASSERT_TRUE(utc && plusTen && millis);
    EXPECT_EQ(utc->code, "K7Q2XZ");
    EXPECT_EQ(utc->url, "x/activate");
    EXPECT_EQ(utc->expiryAt.timeIntervalSince1970(), 1893456000.0);
    EXPECT_EQ(plusTen->expiryAt, utc->expiryAt);
    // A double near 1.9e9 has steps of about 2.4e-7, so .123 cannot be held exactly; the tolerance
    // of 1e-6 covers that rounding.
    EXPECT_NEAR(millis->expiryAt.timeIntervalSince1970(), 1893456000.123, 1e-6);
}

TEST(LinkAccountCodeTest, OtherDateFormsAndMissingMembersFail) {
    // Each body departs from the accepted form in one way. The rows without a note have a space in
    // place of the T, a number in place of text, no "url", and a null "code".
    const char* bodies[] = {
        R"({"code":"c","url":"u","expiryAt":"2030-01-01T00:00:00Z"})",          // no milliseconds
        R"({"code":"c","url":"u","expiryAt":"2030-01-01T00:00:00.000"})",       // no zone
        R"({"code":"c","url":"u","expiryAt":"2030-01-01T00:00:00.00Z"})",       // two digits
        R"({"code":"c","url":"u","expiryAt":"2030-01-01T00:00:00.000+1000"})",  // zone without colon
        R"({"code":"c","url":"u","expiryAt":"2030-01-01 00:00:00.000Z"})",
        R"({"code":"c","url":"u","expiryAt":1893456000})",
        R"({"code":"c","expiryAt":"2030-01-01T00:00:00.000Z"})",
        R"({"code":null,"url":"u","expiryAt":"2030-01-01T00:00:00.000Z"})",
    };
    for (const char* body : bodies) EXPECT_FALSE(decodeJson<LinkAccountCode>(body).has_value()) << body;
}

// The extra key is ignored, while a numeric id is refused instead of being turned into text.
TEST(UnlinkAccountSuccessTest, NeedsTheRequestId) {
    auto ok = decodeJson<UnlinkAccountSuccess>(R"({"requestId":"req-0009","extra":1})");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->requestId, "req-0009");
    EXPECT_FALSE(decodeJson<UnlinkAccountSuccess>("{}"));
    EXPECT_FALSE(decodeJson<UnlinkAccountSuccess>(R"({"requestId":9})"));
}

// MARK: - Stored form

LinkedAccountDetail fullDetail() {
    // Dereferenced without a check, so it relies on the default body decoding; DecodesEveryMember
    // covers that.
    return *decodeJson<LinkedAccountDetail>(detailJson());
}

TEST(LinkStateTest, NotLinkedIsOneKey) {
    PlistValue encoded = foundation::plistEncode(LinkState::notLinked());
    // Comparing the whole dictionary also proves that no "linkedAccountDetail" entry is written.
    EXPECT_EQ(encoded, PlistValue(PlistDictionary{{"base", PlistValue("notLinked")}}));
    auto decoded = foundation::plistDecode<LinkState>(encoded);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_FALSE(decoded->isLinked());
}

// Looks at the nested entries first, then takes the same route as the stored state: encode, write
// binary, read, decode.
TEST(LinkStateTest, LinkedIsNestedAndRoundTripsThroughBinary) {
    const LinkState state = LinkState::linked(fullDetail());
    PlistValue encoded = foundation::plistEncode(state);
    const PlistValue* detail = encoded.find("linkedAccountDetail");
    // find gives a pointer, so the entry is checked before the lines below dereference it.
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(*encoded.find("base"), PlistValue("linked"));
    EXPECT_EQ(*detail->find("accountType"), PlistValue("JEX_Standard"));
    ASSERT_NE(detail->find("consent"), nullptr);
    EXPECT_EQ(*detail->find("consent")->find("isConsentGranted"), PlistValue(true));  // a plist boolean
    EXPECT_EQ(*detail->find("lastLoginLocation")->find("city"), PlistValue("Sydney"));

    auto bytes = foundation::PropertyList::writeBinary(encoded);
    ASSERT_TRUE(bytes.has_value());
    auto read = foundation::PropertyList::read(*bytes);
    ASSERT_TRUE(read.has_value());
    auto decoded = foundation::plistDecode<LinkState>(*read);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, state);
}

TEST(LinkStateTest, AbsentOptionalsWriteNoKeysAndStayAbsent) {
    // Filled by position in the order the struct declares its members; reordering those members
    // would move the values.
    LinkedAccountDetail bare{"u", std::nullopt, std::nullopt, "e", "d", std::nullopt, "n", std::nullopt, std::nullopt};
    PlistValue encoded = foundation::plistEncode(LinkState::linked(bare));
    const auto* detail = encoded.find("linkedAccountDetail")->dictionary();
    ASSERT_NE(detail, nullptr);
    std::vector<std::string> keys;
    for (const auto& [key, value] : *detail) keys.push_back(key);
    // The dictionary is walked in key order, not in the order written: the capital U sorts before
    // the lower-case letters, and "deviceName" before "displayName".
    EXPECT_EQ(keys, (std::vector<std::string>{"UID", "deviceName", "displayName", "email"}));
    auto decoded = foundation::plistDecode<LinkState>(encoded);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded->linkedAccountDetail(), bare);
}

// The fallback happens while reading the JSON, so the unknown text is already gone when the state
// is encoded.
TEST(LinkStateTest, AnUnknownAccountTypeIsStoredAsStandard) {
    auto detail = decodeJson<LinkedAccountDetail>(detailJson(R"(,"accountType":"JEX_Family")"));
    ASSERT_TRUE(detail.has_value());
    PlistValue encoded = foundation::plistEncode(LinkState::linked(*detail));
    EXPECT_EQ(*encoded.find("linkedAccountDetail")->find("accountType"), PlistValue("JEX_Standard"));

    // A stored type that is not a raw value, or not text, also reads as standard.
    PlistDictionary stored = *encoded.dictionary();
    // Must be a reference: the loop edits the nested dictionary in place, and a copy would leave
    // the decoded state unchanged. Each pass overwrites the type set by the one before.
    auto& storedDetail = std::get<PlistDictionary>(stored["linkedAccountDetail"].storage());
    for (const PlistValue& odd : {PlistValue("JEX_Other"), PlistValue(3)}) {
        storedDetail["accountType"] = odd;
        auto decoded = foundation::plistDecode<LinkState>(PlistValue(stored));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->linkedAccountDetail()->accountType, AccountType::Standard);
    }
}

TEST(LinkStateTest, MalformedStoredStatesFail) {
    const PlistValue detail = foundation::plistEncode(fullDetail());
    // Works on a copy, so the good detail stays intact for the rows below and those rows fail
    // because of "base" alone.
    PlistDictionary badConsent = *detail.dictionary();
    // The number 1 is not accepted as a boolean in a property list either, and that failure has to
    // rise through the detail to the state.
    badConsent["consent"] = PlistValue(PlistDictionary{{"isConsentGranted", PlistValue(1)}});
    // Covers a linked state without its detail, wrong letter case, a missing or non-text "base", a
    // fault deep in the detail, and a value that is not a dictionary at all.
    const PlistValue cases[] = {
        PlistValue(PlistDictionary{{"base", PlistValue("linked")}}),
        PlistValue(PlistDictionary{{"base", PlistValue("Linked")}, {"linkedAccountDetail", detail}}),
        PlistValue(PlistDictionary{{"base", PlistValue("NOTLINKED")}}),
        PlistValue(PlistDictionary{{"linkedAccountDetail", detail}}),
        PlistValue(PlistDictionary{{"base", PlistValue(true)}}),
        PlistValue(PlistDictionary{{"base", PlistValue("linked")}, {"linkedAccountDetail", PlistValue(badConsent)}}),
        PlistValue("notLinked"),
    };
    for (const auto& value : cases) EXPECT_FALSE(foundation::plistDecode<LinkState>(value).has_value());

    // A detail beside "notLinked" is never read.
    auto extra = foundation::plistDecode<LinkState>(
        PlistValue(PlistDictionary{{"base", PlistValue("notLinked")}, {"linkedAccountDetail", PlistValue(7)}}));
    ASSERT_TRUE(extra.has_value());
    EXPECT_FALSE(extra->isLinked());
}

TEST(LinkStateTest, JsonFormFollowsTheSameRules) {
    auto linked = decodeJson<LinkState>(R"({"base":"linked","linkedAccountDetail":)" + detailJson() + "}");
    ASSERT_TRUE(linked.has_value());
    EXPECT_EQ(linked->linkedAccountDetail()->UID, "acct-family");
    // A "UID" of 1 would fail the detail if it were read, so success shows that "notLinked" leaves
    // it alone.
    auto notLinked = decodeJson<LinkState>(R"({"base":"notLinked","linkedAccountDetail":{"UID":1}})");
    ASSERT_TRUE(notLinked.has_value());
    EXPECT_FALSE(notLinked->isLinked());
    EXPECT_FALSE(decodeJson<LinkState>(R"({"base":"linked"})"));
    EXPECT_FALSE(decodeJson<LinkState>(R"({"base":"Linked","linkedAccountDetail":)" + detailJson() + "}"));
    EXPECT_FALSE(decodeJson<LinkState>(R"({})"));
}

}  // namespace
}  // namespace devicelink

namespace devicelink {
namespace {

// Checks the JSON writer by round trip for the nested state and by exact text for the small
// records, which also fixes the key order.
TEST(JsonEncodingTest, RecordsWriteTheirKeysAndReadBack) {
    auto detail = decodeJson<LinkedAccountDetail>(detailJson());
    ASSERT_TRUE(detail.has_value());
    auto linked = json::encode(LinkState::linked(*detail));
    ASSERT_TRUE(linked.has_value());
    auto back = decodeJson<LinkState>(*linked);
    ASSERT_TRUE(back.has_value()) << *linked;
    EXPECT_EQ(*back, LinkState::linked(*detail));

    // value_or turns a failed encode into empty text, so it shows up as a mismatch instead of a
    // dereference of an error.
    EXPECT_EQ(json::encode(LinkState::notLinked()).value_or(""), R"({"base":"notLinked"})");
    LinkedAccountDetail bare{"u", std::nullopt, std::nullopt, "e", "d", std::nullopt, "n", std::nullopt, std::nullopt};
    // JSON keeps the order in which encode writes the members, unlike the sorted keys of the
    // property list.
    EXPECT_EQ(json::encode(bare).value_or(""), R"({"UID":"u","email":"e","displayName":"d","deviceName":"n"})");

    auto code = decodeJson<LinkAccountCode>(R"({"code":"c","url":"u","expiryAt":"2030-01-01T10:00:00.250+10:00"})");
    ASSERT_TRUE(code.has_value());
    // The instant survives but the original offset does not: 10:00:00.250 at +10:00 is written as
    // 00:00:00.250 in UTC, with three fraction digits.
    EXPECT_EQ(json::encode(*code).value_or(""), R"({"code":"c","url":"u","expiryAt":"2030-01-01T00:00:00.250Z"})");
}

}  // namespace
}  // namespace devicelink
