/*
 * Converts the stored text to a flag, a number, bytes or JSON, without ever changing it. A text
 * that does not convert gives false, 0 or an absent value and no error, so only stringValue()
 * tells "0" from unreadable text. Flags and numbers are trimmed first; bytes and JSON are taken
 * from the text as it stands.
 */
#include "firebase/RemoteConfigValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "json/Parse.h"

namespace firebase {
namespace {

std::string_view trimmed(std::string_view text) {
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

bool RemoteConfigValue::boolValue() const {
    if (!text_) return false;
    std::string lower(trimmed(*text_));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "true" || lower == "t" || lower == "yes" || lower == "y" || lower == "on" || lower == "1";
}

double RemoteConfigValue::numberValue() const {
    if (!text_) return 0;
    std::string_view text = trimmed(*text_);
    // from_chars takes a minus sign but no plus, so a leading plus is dropped here: "+7" gives 7.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return 0;
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The pointer check refuses a partly read text ("12abc" stops after 12); isfinite refuses
    // "nan" and "inf", which from_chars accepts.
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) return 0;
    return value;
}

foundation::Data RemoteConfigValue::dataValue() const {
    return text_ ? foundation::dataFromText(*text_) : foundation::Data();
}

std::optional<json::Value> RemoteConfigValue::jsonValue() const {
    if (!text_) return std::nullopt;
    auto parsed = json::parse(*text_);
    if (!parsed) return std::nullopt;
    return std::move(*parsed);
}

}  // namespace firebase
