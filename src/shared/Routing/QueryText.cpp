/*
 * Reads query text into a sorted map and writes such a map back as text. Only reading decodes, and
 * writing does not encode, so the two are not exact inverses.
 */
#include "shared/Routing/QueryText.h"

#include "foundation/PercentEncoding.h"

namespace orvio {

QueryDictionary queryDictionary(std::string_view query) {
    QueryDictionary dictionary;
    std::size_t start = 0;
    // After a trailing "&" start equals the size; substr then gives an empty part, which sets
    // nothing, and the break ends the loop.
    while (start <= query.size()) {
        const std::size_t amp = query.find('&', start);
        const std::string_view part =
            query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
        const std::size_t eq = part.find('=');
        if (eq != std::string_view::npos) {
            const std::string_view key = part.substr(0, eq);
            std::string_view rest = part.substr(eq + 1);
            // Without a second "=" find returns npos and the whole rest is kept; "1=2" is cut to
            // "1".
            rest = rest.substr(0, rest.find('='));
            std::string value(rest);
            // Has to come before decoding, so that "%2B" still ends up as a real plus.
            for (char& c : value) {
                if (c == '+') c = ' ';
            }
            dictionary[std::string(key)] = foundation::percentDecode(value).value_or("");
        }
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return dictionary;
}

std::string queryString(const QueryDictionary& dictionary) {
    std::string text;
    for (const auto& [key, value] : dictionary) text += key + "=" + value + "&";
    // Drops the "&" after the last pair; pop_back on an empty string would be undefined.
    if (!text.empty()) text.pop_back();
    return text;
}

}  // namespace orvio
