#pragma once
// Query items appended to a link path (player and playlist links): each value percent-encoded so that any text
// survives the resolver's query reading ("&", "=", "#", "+", spaces), joined with "?" or, when the path already
// holds a query, with "&". Ordinary identifiers come out unchanged.
//
//   appendingLinkQuery("/play/ab1?x=1", {{"playlist", "a b"}})   // "/play/ab1?x=1&playlist=a%20b"
#include <string>
#include <utility>
#include <vector>

namespace orvio {

using LinkQueryItems = std::vector<std::pair<std::string, std::string>>;

std::string appendingLinkQuery(std::string path, const LinkQueryItems& items);

}  // namespace orvio
