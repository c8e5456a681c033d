#pragma once
// The query-text helpers of the resolver: a query read into a dictionary and a dictionary written back.
#include <map>
#include <string>
#include <string_view>

namespace orvio {

using QueryDictionary = std::map<std::string, std::string>;

/// The parts between "&", each split at "=": the first piece is the key (kept as written), the second the value
/// ("+" read as a space, then percent-decoded; a malformed escape gives ""); further pieces are ignored, a later
/// key wins. A part without "=" (the empty text included) sets nothing.
QueryDictionary queryDictionary(std::string_view query);

/// "key=value" pairs joined by "&" in the dictionary's order, nothing encoded; "" for no pairs.
std::string queryString(const QueryDictionary& dictionary);

}  // namespace orvio
