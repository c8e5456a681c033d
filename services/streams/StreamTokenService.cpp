#include "services/streams/StreamTokenService.h"

#include <cmath>
#include <cstdlib>

#include "crypto/Digest.h"
#include "services/Fixtures.h"
#include "services/streams/StreamToken.h"

namespace orvio::services {

namespace {

constexpr std::string_view kSignedPathStart = "/auth/hls/sign";
constexpr std::string_view kSignatureItem = "&sig=";

/// Constant-time comparison of two texts.
bool streamTokenSameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

std::optional<Response> StreamTokenService::handle(const Request& request, const std::vector<std::string>& rest) {
    if (request.method != "GET" && request.method != "HEAD") return Response::empty(405);
    if (!rest.empty()) return Response::empty(404);

    // The signed path is the target's text from "/auth/hls/sign" up to the last "&sig=".
    const std::string& target = request.target;
    const auto start = target.find(kSignedPathStart);
    const auto sigAt = target.rfind(kSignatureItem);
    if (start == std::string::npos || sigAt == std::string::npos || sigAt < start) return Response::empty(403);
    const std::string_view signedPath = std::string_view(target).substr(start, sigAt - start);
    std::string_view sent = std::string_view(target).substr(sigAt + kSignatureItem.size());
    if (auto end = sent.find_first_of("&#"); end != std::string_view::npos) sent = sent.substr(0, end);

    const std::string key = context_.settings.value("streamTokenSecret");
    if (key.empty()) return Response::empty(403);
    if (!streamTokenSameText(crypto::hexLower(crypto::hmacSha256(key, signedPath)), sent)) return Response::empty(403);

    const double now = context_.clock.now();
    const auto ts = request.queryValue("ts");
    if (!ts || ts->empty()) return Response::empty(403);
    char* parsedEnd = nullptr;
    const double stamp = std::strtod(ts->c_str(), &parsedEnd);
    if (*parsedEnd != '\0' || !std::isfinite(stamp)) return Response::empty(403);
    if (std::fabs(stamp - now) > context_.fixtures.settings().streamTokenSkewSeconds) return Response::empty(403);

    const auto device = request.queryValue("d");
    if (!device || device->empty()) return Response::empty(403);

    const auto hn = request.queryValue("hn");
    if (!hn || hn->empty() || !context_.fixtures.video(*hn)) return Response::empty(404);

    const auto expiry = static_cast<long long>(now + context_.fixtures.settings().streamTokenLifetimeSeconds);
    return Response::text(200, "text/plain", StreamToken::mint(*hn, expiry, context_.fixtures.settings().streamKey));
}

}  // namespace orvio::services
