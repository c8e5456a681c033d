#include "services/images/ImageService.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

#include "crypto/Digest.h"
#include "services/Fixtures.h"
#include "services/images/Artwork.h"

namespace orvio::services {

namespace {

constexpr std::size_t cacheLimit = 512;
constexpr std::size_t cacheByteLimit = 64u << 20;
/// The disk cache starts empty again when it has grown past this.
constexpr std::uintmax_t diskCacheByteLimit = 256u << 20;

/// The link screen's picture: a QR code of the activation page of the listener that was asked.
constexpr std::string_view activationCodePath = "static/activate-qr.png";

std::string textOr(const json::Value* record, std::string_view key) {
    const std::string* text = record ? textMember(*record, key) : nullptr;
    return text ? *text : std::string();
}

/// "fox" of "fox.png", with a capital: "Fox".
std::string nameOfFile(const std::string& file) {
    std::string stem = file.substr(0, file.find('.'));
    if (!stem.empty() && stem[0] >= 'a' && stem[0] <= 'z') stem[0] = static_cast<char>(stem[0] - 'a' + 'A');
    return stem;
}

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

std::optional<std::string> readPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // Read in one call at its size (a byte at a time costs more than drawing it again under the sanitizers).
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return std::nullopt;
    // A file cut short by a run that stopped while writing it is drawn again.
    if (bytes.size() < 20 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(bytes.size() - 8, 4, "IEND") != 0)
        return std::nullopt;
    return bytes;
}

/// Empties `directory` when its files add up to more than the limit; creates it when missing.
void boundDiskCache(const std::filesystem::path& directory) {
    std::error_code error;
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (entry.is_regular_file(error)) bytes += entry.file_size(error);
    }
    if (bytes > diskCacheByteLimit) std::filesystem::remove_all(directory, error);
    std::filesystem::create_directories(directory, error);
}

}  // namespace

ImageService::ImageService(const ServiceContext& context) : context_(context) {
    if (const char* shared = std::getenv(sharedArtworkVariable); shared && *shared) {
        pictureDirectory_ = std::filesystem::path(shared);
    } else if (context_.stateDirectory) {
        pictureDirectory_ = *context_.stateDirectory / "pictures";
    }
    if (pictureDirectory_) boundDiskCache(*pictureDirectory_);
}

std::string ImageService::drawWithinBudget(int width, int height, const std::function<std::string()>& draw) const {
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    {
        std::unique_lock lock(drawingMutex_);
        drawingDone_.wait(lock, [&] { return drawingBytes_ == 0 || drawingBytes_ + bytes <= drawingBudget; });
        drawingBytes_ += bytes;
    }
    struct Release {
        const ImageService& service;
        std::size_t bytes;
        ~Release() {
            {
                std::lock_guard lock(service.drawingMutex_);
                service.drawingBytes_ -= bytes;
            }
            service.drawingDone_.notify_all();
        }
    } release{*this, bytes};
    return draw();
}

std::string ImageService::artwork(int width, int height, const ArtworkRequest& art) const {
    auto draw = [&] { return drawWithinBudget(width, height, [&] { return artworkPng(width, height, art); }); };
    if (!pictureDirectory_) return draw();
    const auto file =
        *pictureDirectory_ / (crypto::hexLower(crypto::sha256(artworkKey(width, height, art))).substr(0, 32) + ".png");
    if (auto kept = readPng(file)) return *kept;
    std::string png = draw();
    // Written aside and renamed, so a reader never sees half a file; a failure only costs the next run a drawing.
    // The aside name is the writer's own (process and thread): runs sharing the folder write side by side.
    auto aside = file;
    aside += ".part-" + std::to_string(::getpid()) + "-" +
             std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out.write(png.data(), static_cast<std::streamsize>(png.size()));
        if (!out) {
            std::error_code error;
            std::filesystem::remove(aside, error);
            return png;
        }
    }
    std::error_code error;
    std::filesystem::rename(aside, file, error);
    if (error) std::filesystem::remove(aside, error);
    return png;
}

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

ArtworkRequest ImageService::artworkFor(const std::vector<std::string>& segments) const {
    // Pictures of one subject (a show's thumbnail and poster, a channel's logos) share their colours.
    const std::string& kind = segments.front();
    ArtworkRequest art;
    art.seed = segments.size() > 2 ? kind + "/" + segments[1] : kind + "/" + segments.back();
    if (segments.size() == 2 && kind == "avatars") {
        art.title = nameOfFile(segments[1]);
        return art;
    }
    if (segments.size() < 3) return art;
    const std::string& id = segments[1];
    const Fixtures& fixtures = context_.fixtures;
    auto channelTitle = [&](const std::string& channel) { return textOr(fixtures.channel(channel), "title"); };
    // A programme's, playlist's or category's picture lies under the app's own texts: its lettering moves out of
    // their way. A channel's picture is its logo and keeps its lettering in the middle.
    const bool underTexts = kind == "shows" || kind == "playlists" || kind == "categories";
    if (underTexts) art.lettering = Lettering::upperRight;
    if (kind == "shows") {
        const json::Value* show = fixtures.show(id);
        art.title = textOr(show, "title");
        // A series' picture (`shows/<slug>/series-<n>/<file>`): the show's title over the series' own, in colours
        // of its own, so that one series' card reads apart from another's.
        static constexpr std::string_view seriesFolder = "series-";
        if (segments.size() > 3 && segments[2].rfind(seriesFolder, 0) == 0) {
            art.seed += "/" + segments[2];
            const std::string number = segments[2].substr(seriesFolder.size());
            art.subtitle = "Series " + number;
            if (const json::Value* list = show ? show->find("series") : nullptr; list && list->isArray()) {
                for (const auto& series : list->asArray()) {
                    const json::Value* n = series.find("n");
                    const auto value = n ? integerOf(*n) : std::nullopt;
                    if (value && std::to_string(*value) == number && !textOr(&series, "title").empty())
                        art.subtitle = textOr(&series, "title");
                }
            }
        }
    } else if (kind == "videos" || kind == "live") {
        const VideoRef* ref = fixtures.video(id);
        if (!ref) return art;
        if (ref->kind == VideoRef::Kind::livestream) {
            // A live stream is pictured as its channel; its second picture is the off-air one.
            art.title = channelTitle(textOr(ref->video, "channel"));
            if (art.title.empty()) art.title = textOr(ref->video, "title");
            art.offAir = segments.back().find("square-two") != std::string::npos;
        } else {
            art.lettering = Lettering::upperRight;
            art.title = ref->show ? textOr(ref->show, "title") : textOr(ref->video, "title");
            if (ref->show) art.subtitle = textOr(ref->video, "title");
            if (art.subtitle == art.title) art.subtitle.clear();
        }
    } else if (kind == "channels") {
        art.title = channelTitle(id);
    } else if (kind == "playlists") {
        art.title = textOr(fixtures.collection(id), "title");
    } else if (kind == "categories") {
        art.title = textOr(fixtures.page("category-" + id), "title");
    }
    return art;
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
    const std::vector<std::string> segments(rest.begin() + 1, rest.end());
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

    // The QR code names the listener's own origin, so its pictures differ by listener.
    const bool activationCode = path == activationCodePath;
    std::string key = std::to_string(width) + "x" + std::to_string(height) + " " + path;
    if (activationCode) key += " " + request.origin;
    auto digest = crypto::sha256(key);
    std::string png;
    {
        std::lock_guard lock(cacheMutex_);
        auto it = cache_.find(key);
        if (it != cache_.end()) png = it->second;
    }
    if (png.empty()) {
        if (activationCode) {
            png =
                drawWithinBudget(width, height, [&] { return qrCodePng(width, height, request.origin + "/activate"); });
        } else {
            ArtworkRequest art = artworkFor(segments);
            art.round = nativeWidth == nativeHeight;  // square pictures are often shown as circles
            png = artwork(width, height, art);
        }
        // Artwork on disk is read from there again: a copy in memory would only double what the process holds.
        const bool keptOnDisk = pictureDirectory_ && !activationCode;
        std::lock_guard lock(cacheMutex_);
        if (!keptOnDisk && cache_.emplace(key, png).second) {
            cacheBytes_ += png.size();
            while (cache_.size() > 1 && (cache_.size() > cacheLimit || cacheBytes_ > cacheByteLimit)) {
                auto victim = cache_.begin()->first == key ? std::next(cache_.begin()) : cache_.begin();
                cacheBytes_ -= victim->second.size();
                cache_.erase(victim);
            }
        }
    }
    Response response = Response::text(200, "image/png", std::move(png));
    response.headers.emplace_back("Cache-Control", "max-age=604800");
    response.headers.emplace_back("ETag", "\"" + crypto::hexLower(digest).substr(0, 16) + "\"");
    return response;
}

}  // namespace orvio::services
