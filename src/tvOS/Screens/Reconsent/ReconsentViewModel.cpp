/*
 * Computes the two texts and the analytics addresses of the re-consent screen from a consent
 * record moved in at construction. Each accessor works its value out anew on every call and
 * changes nothing, so there is no call order to keep. Trimming is applied to the details text
 * alone; the record's message is passed on exactly as it came.
 */
#include "tvOS/Screens/Reconsent/ReconsentViewModel.h"

#include "shared/Config/JEXConfig.h"

namespace orvio {

namespace {

bool reconsentIsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

/// White space and line breaks off both ends (ASCII ones, and U+00A0 / U+2028 / U+2029 in UTF-8).
std::string reconsentTrimmed(const std::string& text) {
    // compare() clips at the end of the string, so i == size() matches nothing and gives 0, while
    // a larger i would throw. The loop below never gets there, as it steps over whole matched
    // sequences.
    auto leading = [](const std::string& s, std::size_t i) -> std::size_t {
        if (i < s.size() && reconsentIsSpace(static_cast<unsigned char>(s[i]))) return 1;
        if (s.compare(i, 2, "\xC2\xA0") == 0) return 2;
        if (s.compare(i, 3, "\xE2\x80\xA8") == 0 || s.compare(i, 3, "\xE2\x80\xA9") == 0) return 3;
        return 0;
    };
    auto trailing = [](const std::string& s, std::size_t end) -> std::size_t {
        if (end >= 1 && reconsentIsSpace(static_cast<unsigned char>(s[end - 1]))) return 1;
        if (end >= 2 && s.compare(end - 2, 2, "\xC2\xA0") == 0) return 2;
        if (end >= 3 && (s.compare(end - 3, 3, "\xE2\x80\xA8") == 0 || s.compare(end - 3, 3, "\xE2\x80\xA9") == 0))
            return 3;
        return 0;
    };
    std::size_t begin = 0;
    while (std::size_t n = leading(text, begin)) begin += n;
    std::size_t end = text.size();
    // Stopping at begin makes a text of nothing but white space come out empty: "   " gives begin
    // 3 and end 3.
    while (end > begin) {
        const std::size_t n = trailing(text, end);
        if (!n) break;
        end -= n;
    }
    return text.substr(begin, end - begin);
}

}  // namespace

ReconsentViewModel::ReconsentViewModel(devicelink::LinkedAccountConsent model,
                                       std::shared_ptr<const JEXConfig> jexConfig)
    : jexConfig_(jexConfig ? std::move(jexConfig) : JEXConfig::shared()), model_(std::move(model)) {}

std::string ReconsentViewModel::consentSuffix() {
    return std::string("If you disagree, you may delete your JEX Account. Log in at ") + JEXConfig::orvioWebHost +
           " and choose \xE2\x80\x98Manage Account\xE2\x80\x99.\n\nOr you can use Orvio without personalised features "
           "by choosing to unlink your TV from your JEX Account.";
}

std::string ReconsentViewModel::consentMessage() const {
    // A missing message drops the blank line too; a present but empty one keeps it, giving "\n\n"
    // and the suffix.
    if (!model_.consentMessage) return consentSuffix();
    return *model_.consentMessage + "\n\n" + consentSuffix();
}

std::optional<std::string> ReconsentViewModel::whatsChanged() const {
    // Absent details stay absent, while blank ones become a present, empty string, so callers can
    // tell the two apart.
    if (!model_.whatsChanged) return std::nullopt;
    return reconsentTrimmed(*model_.whatsChanged);
}

std::optional<std::string> ReconsentViewModel::canonicalUrl() const {
    return std::string(JEXConfig::analyticsBaseUri) + "/reconsent";
}

std::optional<std::string> ReconsentViewModel::uri() const {
    return uriFormat(AnalyticsURISchemeType::orvio, std::string("screen/reconsent"));
}

}  // namespace orvio
