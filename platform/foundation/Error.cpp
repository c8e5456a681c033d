/*
 * Implements error objects and the text they print. The descriptions read domain, code and user
 * info through the virtual accessors, so a derived error that overrides those gets the same
 * formatting. Text values pass through a masking step that blanks credentials in URL queries,
 * while the failing URL is handed back unmasked. Printing is recursive: an error prints its user
 * info, whose values may be dictionaries or further errors.
 */
#include "foundation/Error.h"

#include <cctype>
#include <charconv>
#include <utility>

namespace foundation {

Error::Error(std::string domain, std::int64_t code, UserInfo userInfo)
    : domain_(std::move(domain)), code_(code), userInfo_(std::move(userInfo)) {}

// The object is const from the start, so holders of the pointer can share it without seeing it
// change.
ErrorPtr Error::make(std::string domain, std::int64_t code, UserInfo userInfo) {
    return std::make_shared<const Error>(std::move(domain), code, std::move(userInfo));
}

std::string Error::domain() const {
    return domain_;
}
std::int64_t Error::code() const {
    return code_;
}
UserInfo Error::userInfo() const {
    return userInfo_;
}

std::string Error::localizedDescription() const {
    // userInfo() returns by value and userInfoGet returns a pointer into the map, so the copy must
    // stay in a local; a pointer into a temporary would dangle by the next statement.
    const UserInfo info = userInfo();
    // An entry of another type is treated as absent, and the text built from domain and code below
    // is used instead.
    if (const auto* text = userInfoGet<std::string>(info, kLocalizedDescriptionKey)) return maskSecrets(*text);
    return "The operation couldn\u2019t be completed. (" + domain() + " error " + std::to_string(code()) + ".)";
}

std::string Error::debugDescription() const {
    std::string out =
        "Error Domain=" + domain() + " Code=" + std::to_string(code()) + " \"" + localizedDescription() + "\"";
    const UserInfo info = userInfo();
    // An empty dictionary leaves the UserInfo part out altogether.
    if (!info.empty()) {
        out += " UserInfo={";
        bool first = true;
        for (const auto& [key, value] : info) {
            if (!first) out += ", ";
            first = false;
            out += key;
            out += '=';
            // A nested error comes back into debugDescription() from here, so a chain of
            // underlying errors prints in full.
            out += describeUserInfoValue(value);
        }
        out += '}';
    }
    return out;
}

std::optional<std::string> Error::failingURLString() const {
    const UserInfo info = userInfo();
    // The string key wins when both are present; an entry under either key counts only if it holds
    // text.
    if (const auto* text = userInfoGet<std::string>(info, kErrorFailingURLStringKey)) return *text;
    if (const auto* text = userInfoGet<std::string>(info, kErrorFailingURLKey)) return *text;
    return std::nullopt;
}

ErrorPtr Error::underlyingError() const {
    const UserInfo info = userInfo();
    if (const auto* error = userInfoGet<ErrorPtr>(info, kUnderlyingErrorKey)) return *error;
    return nullptr;
}

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast matters because std::tolower is undefined for negative values, which a plain
        // char above 127 can have.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Query items whose values are credentials: API keys ("key" is how the remote-config fetch passes its key) and
// signed stream tokens.
bool isSecretName(std::string_view name) {
    // The whole name has to match, so "keyword" and "xapikey" keep their values.
    return equalsIgnoringCase(name, "apikey") || equalsIgnoringCase(name, "key") || equalsIgnoringCase(name, "hdnea") ||
           equalsIgnoringCase(name, "sig");
}

// Where a query item's value ends inside a text that may hold more than the URL.
bool endsValue(char c) {
    return c == '&' || c == '#' || c == '"' || c == '\'' || c == '<' || c == '>' ||
           std::isspace(static_cast<unsigned char>(c));
}

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '%';
}

}  // namespace

// Copies the text in one pass and looks for a query item after each '?', '&' or ';'. A name
// elsewhere, as in the path "/apikey=1", is left alone.
std::string maskSecrets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        out.push_back(c);
        ++i;
        if (c != '?' && c != '&' && c != ';') continue;
        // A query item starts here: read its name.
        std::size_t nameEnd = i;
        while (nameEnd < text.size() && isNameChar(text[nameEnd])) ++nameEnd;
        // The bounds test must come first, since the name may run to the end of the text. On a
        // mismatch i has not moved, so the main loop copies the name as ordinary characters.
        if (nameEnd >= text.size() || text[nameEnd] != '=' || !isSecretName(text.substr(i, nameEnd - i))) continue;
        out.append(text.substr(i, nameEnd + 1 - i));
        // The value may be empty: "apikey=" still becomes "apikey=***". An '=' does not end it, so
        // a token made of several name=value parts is hidden whole.
        std::size_t valueEnd = nameEnd + 1;
        while (valueEnd < text.size() && !endsValue(text[valueEnd])) ++valueEnd;
        out += "***";
        // Resumes on the character that ended the value, so an '&' there is copied and opens the
        // next item: "sig=a&key=b" after '?' gives "sig=***&key=***".
        i = valueEnd;
    }
    return out;
}

std::string describeUserInfoValue(const UserInfoValue& value) {
    struct Visitor {
        std::string operator()(const std::string& text) const { return maskSecrets(text); }
        std::string operator()(std::int64_t number) const { return std::to_string(number); }
        std::string operator()(double number) const {
            char buffer[64];
            // Writes the shortest digits that read back as the same double, whatever the locale
            // (0.5 gives "0.5"). No terminating zero is added, so the string is built from the end
            // pointer.
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
            return std::string(buffer, result.ptr);
        }
        std::string operator()(bool flag) const { return flag ? "true" : "false"; }
        // Prints the size alone, so the content of the bytes stays out of logs.
        std::string operator()(const Data& bytes) const { return "<" + std::to_string(bytes.size()) + " bytes>"; }
        std::string operator()(const UserInfoPtr& map) const {
            // A null map prints like an empty one.
            if (!map) return "{}";
            std::string out = "{";
            bool first = true;
            for (const auto& [key, nested] : *map) {
                if (!first) out += ", ";
                first = false;
                out += key + "=" + describeUserInfoValue(nested);
            }
            return out + "}";
        }
        std::string operator()(const ErrorPtr& error) const {
            return error ? error->debugDescription() : std::string("(null)");
        }
    };
    // The cast gives std::visit the std::variant base itself rather than the struct derived from
    // it.
    return std::visit(Visitor{}, static_cast<const UserInfoValue::variant&>(value));
}

}  // namespace foundation
