/*
 * Splits a comma-separated filter into ids, joins ids back, and tests whether an id is in a
 * filter. allows() goes through parse() with blanks trimmed and empty pieces dropped, so both
 * share one reading of the text.
 */
#include "rest-kit/kolvo/Dataset/ChannelFilter.h"

#include <algorithm>

#include "foundation/Text.h"

namespace restkit {

namespace {

std::string_view trimmedBlanks(std::string_view piece) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!piece.empty() && blank(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && blank(piece.back())) piece.remove_suffix(1);
    return piece;
}

}  // namespace

std::vector<std::string> ChannelFilter::parse(std::string_view filter, ParseOptions options) {
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (true) {
        const auto comma = filter.find(',', start);
        auto piece = filter.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // Trimming comes before the empty test, so a piece of blanks only counts as empty: "jex3,
        // ," with both options gives just "jex3".
        if (options.trimBlanks) piece = trimmedBlanks(piece);
        if (!(options.dropEmpty && piece.empty())) {
            ids.push_back(options.lowercase ? foundation::text::lowercased(std::string(piece)) : std::string(piece));
        }
        // The check stands after the push, so the piece behind the last comma is kept; "a," gives
        // "a" and "".
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return ids;
}

std::string ChannelFilter::join(const std::vector<std::string>& ids) {
    std::string joined;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) joined += ',';
        joined += ids[i];
    }
    return joined;
}

bool ChannelFilter::allows(std::string_view filter, std::string_view candidate) {
    // Also covers a filter whose pieces are all empty.
    if (candidate.empty()) return false;
    const auto ids = parse(filter, {.trimBlanks = true, .dropEmpty = true});
    return std::find(ids.begin(), ids.end(), candidate) != ids.end();
}

}  // namespace restkit
