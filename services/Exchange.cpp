/*
 * Takes a raw request target apart and offers lookups on the result. parseTarget does the main
 * work: it cuts off the fragment, splits path from query, collapses slashes and only then decodes
 * each piece. The Request lookups read the fields it and the caller filled in, and they return
 * copies. The remaining functions are stateless string helpers.
 */
#include "services/Exchange.h"

#include <algorithm>

namespace orvio::services {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Folds ASCII letters only. The size test must come first, because std::equal reads as many
// characters from b as a has.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

}  // namespace

std::optional<std::string> Request::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return std::nullopt;
}

std::optional<std::string> Request::bearerToken() const {
    auto value = header("Authorization");
    constexpr std::string_view prefix = "Bearer ";
    // The scheme must be spelled exactly "Bearer ", though the header name may have any case. The
    // size test also turns away a header with nothing after the space.
    if (!value || value->size() <= prefix.size() || value->compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    return value->substr(prefix.size());
}

std::optional<std::string> Request::queryValue(std::string_view name) const {
    for (const auto& item : query) {
        if (item.name == name) return item.value.value_or("");
    }
    return std::nullopt;
}

// An encoded slash can't be told from a separator here: "/c%2Fd" has the one segment "c/d" and
// gives "/c/d". Use segments where that matters.
std::string Request::decodedPath() const {
    std::string out;
    for (const auto& segment : segments) out += "/" + segment;
    return out.empty() ? "/" : out;
}

Response Response::json(int status, std::string body) {
    return Response{status, "application/json; charset=utf-8", std::move(body), {}};
}

Response Response::text(int status, std::string contentType, std::string body) {
    return Response{status, std::move(contentType), std::move(body), {}};
}

Response Response::empty(int status) {
    return Response{status, "", "", {}};
}

std::string collapseSlashes(std::string_view path) {
    std::string out;
    out.reserve(path.size() + 1);
    for (char c : path) {
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
    }
    // The leading slash is added before the trailing one is dropped, so "" becomes "/" and the
    // size test then keeps it. One pop is enough, as runs are already collapsed.
    if (out.empty() || out.front() != '/') out.insert(out.begin(), '/');
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::string percentDecode(std::string_view text, bool plusAsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Both digits must lie inside the text. Otherwise the "%" is copied and the loop goes on
        // with the next character, so "%zz" and a final "%4" come out unchanged.
        if (c == '%' && i + 2 < text.size()) {
            int hi = hexValue(text[i + 1]);
            int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                // Skips the two digits, so decoded output is not decoded again: "%2541" gives
                // "%41".
                i += 2;
                continue;
            }
        }
        out.push_back(plusAsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

std::string percentEncode(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes from 0x80 up give a table index of 0 to 15 when shifted; a negative
    // char would not.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

// Splits before decoding, so an encoded "&" or "=" stays part of its name or value. Only the first
// "=" separates: "a=b=c" is a with "b=c".
std::vector<QueryItem> parseQuery(std::string_view query) {
    std::vector<QueryItem> items;
    while (!query.empty()) {
        auto amp = query.find('&');
        std::string_view piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (piece.empty()) continue;
        auto eq = piece.find('=');
        if (eq == std::string_view::npos) {
            items.push_back({percentDecode(piece, true), std::nullopt});
        } else {
            items.push_back({percentDecode(piece.substr(0, eq), true), percentDecode(piece.substr(eq + 1), true)});
        }
    }
    return items;
}

// The views point into target, so it may be moved into the request only at the end.
void parseTarget(Request& request, std::string target) {
    std::string_view view = target;
    auto fragment = view.find('#');
    if (fragment != std::string_view::npos) view = view.substr(0, fragment);
    auto question = view.find('?');
    std::string_view rawPath = view.substr(0, question);
    request.query =
        question == std::string_view::npos ? std::vector<QueryItem>{} : parseQuery(view.substr(question + 1));
    request.path = collapseSlashes(rawPath);
    request.segments.clear();
    // Each round starts at a slash and takes the text up to the next one. Decoding comes after the
    // cut, which keeps "c%2Fd" a single segment. The path "/" skips the loop and has no segments.
    std::string_view rest = request.path;
    while (rest.size() > 1) {
        rest.remove_prefix(1);
        auto slash = rest.find('/');
        request.segments.push_back(percentDecode(rest.substr(0, slash)));
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash);
    }
    request.target = std::move(target);
}

// Bytes outside A to Z pass through unchanged, whatever the locale, so UTF-8 text stays intact.
std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return out;
}

std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return out;
}

}  // namespace orvio::services
