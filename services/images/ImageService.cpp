#include "services/images/ImageService.h"

#include <cmath>
#include <cstdio>

#include "crypto/Digest.h"
#include "services/Fixtures.h"
#include "services/images/Png.h"

namespace orvio::services {

namespace {

constexpr std::size_t cacheLimit = 512;

/// A whole number of 1…5 digits, else nullopt.
std::optional<int> smallNumber(std::string_view text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::pair<int, int> ImageService::nativeSize(const std::string& path) const {
    const json::Value& sizes = context_.fixtures.imageSizes();
    // The longest fixture key that is the path or one of its folders.
    const json::Value* best = nullptr;
    std::size_t bestLength = 0;
    if (sizes.isObject()) {
        for (const auto& member : sizes.asObject()) {
            const std::string& key = member.key;
            bool matches = path == key || (path.size() > key.size() && path.compare(0, key.size(), key) == 0 &&
                                           path[key.size()] == '/');
            if (matches && key.size() >= bestLength) {
                best = &member.value;
                bestLength = key.size();
            }
        }
    }
    if (best && best->isArray() && best->asArray().size() == 2) {
        auto w = integerOf(best->asArray()[0]);
        auto h = integerOf(best->asArray()[1]);
        if (w && h && *w > 0 && *h > 0 && *w <= maxDimension && *h <= maxDimension)
            return {static_cast<int>(*w), static_cast<int>(*h)};
    }
    if (path.find("square") != std::string::npos) return {1000, 1000};
    if (path.find("portrait") != std::string::npos) return {1000, 1500};
    return {1920, 1080};
}

std::optional<Response> ImageService::handle(const Request& request, const std::vector<std::string>& rest) {
    if (request.method != "GET" && request.method != "HEAD") return Response::empty(405);
    if (rest.size() < 2) return Response::empty(404);
    std::string path;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        // A dot segment names no picture, also when an encoded "/" hides it inside one segment.
        if (rest[i] == ".." || rest[i] == "." || rest[i].find('/') != std::string::npos) return Response::empty(404);
        path += (path.empty() ? "" : "/") + rest[i];
    }
    if (rest[1] == "missing") return Response::empty(404);

    auto [nativeWidth, nativeHeight] = nativeSize(path);
    int width = nativeWidth;
    int height = nativeHeight;
    const std::string& size = rest[0];
    if (size != "i") {
        auto x = size.find('x');
        auto w = smallNumber(size.substr(0, x));
        if (!w) return Response::empty(404);
        if (x == std::string::npos) {
            if (*w != 0) {
                width = *w;
                height = static_cast<int>(std::lround(static_cast<double>(*w) * nativeHeight / nativeWidth));
            }
        } else {
            auto h = smallNumber(size.substr(x + 1));
            if (!h) return Response::empty(404);
            if (*w != 0) width = *w;
            height =
                *h == 0 ? static_cast<int>(std::lround(static_cast<double>(width) * nativeHeight / nativeWidth)) : *h;
        }
    }
    if (width > maxDimension || height > maxDimension) return Response::text(400, "text/plain", "image too large");
    if (width < 1 || height < 1) return Response::empty(404);

    std::string key = std::to_string(width) + "x" + std::to_string(height) + " " + path;
    auto digest = crypto::sha256(key);
    std::string png;
    {
        std::lock_guard lock(cacheMutex_);
        auto it = cache_.find(key);
        if (it != cache_.end()) png = it->second;
    }
    if (png.empty()) {
        auto colourDigest = crypto::sha256(path);
        png = flatPng(width, height, Rgb{colourDigest[0], colourDigest[1], colourDigest[2]});
        std::lock_guard lock(cacheMutex_);
        if (cache_.size() >= cacheLimit) cache_.erase(cache_.begin());
        cache_.emplace(key, png);
    }
    Response response = Response::text(200, "image/png", std::move(png));
    response.headers.emplace_back("Cache-Control", "max-age=604800");
    response.headers.emplace_back("ETag", "\"" + crypto::hexLower(digest).substr(0, 16) + "\"");
    return response;
}

}  // namespace orvio::services
