#include "services/streams/StreamToken.h"

#include "crypto/Digest.h"
#include "services/Exchange.h"

namespace orvio::services {

namespace {

std::string mac(std::string_view expiry, std::string_view houseNumber, std::string_view key) {
    std::string message = std::string(expiry) + ":" + std::string(houseNumber);
    return crypto::hexLower(crypto::hmacSha256(key, message)).substr(0, 32);
}

}  // namespace

std::string StreamToken::mint(std::string_view houseNumber, long long expiry, std::string_view key) {
    std::string hn = asciiUpper(houseNumber);
    std::string exp = std::to_string(expiry);
    return "v1-" + exp + "-" + hn + "-" + mac(exp, hn, key);
}

bool StreamToken::valid(std::string_view token, std::string_view houseNumber, double now, std::string_view key) {
    if (token.substr(0, 3) != "v1-") return false;
    std::string_view rest = token.substr(3);
    auto dash = rest.find('-');
    auto last = rest.rfind('-');
    if (dash == std::string_view::npos || last == dash) return false;
    std::string_view exp = rest.substr(0, dash);
    std::string_view hn = rest.substr(dash + 1, last - dash - 1);
    std::string_view signature = rest.substr(last + 1);
    if (exp.empty() || exp.size() > 18 || signature.size() != 32) return false;
    long long expiry = 0;
    for (char c : exp) {
        if (c < '0' || c > '9') return false;
        expiry = expiry * 10 + (c - '0');
    }
    if (static_cast<double>(expiry) <= now) return false;
    if (asciiUpper(hn) != asciiUpper(houseNumber)) return false;
    return mac(exp, hn, key) == signature;
}

}  // namespace orvio::services
