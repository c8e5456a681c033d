#pragma once
// Stand-in pictures under /images/{size}/{path}: "i" (native size), "{w}" or "{w}x{h}". Each is drawn artwork
// with the title of what the path names (a show, video, live stream, channel, playlist, category or avatar) over
// colours of its own; "static/activate-qr.png" is a QR code of the activation page. Drawn artwork is kept on disk
// beside the persisted state, so that a later run serves it unredrawn; with ORVIO_SHARED_ARTWORK_DIR set, the disk
// cache is that folder instead, whether the state persists or not: runs on devices of their own (the tests of one
// build) then draw each picture once between them. What has no disk cache (the QR codes, and artwork of services
// that keep no state) is cached in memory, per path and size. Drawings share a budget of pixels: a large picture
// waits for the others to finish instead of adding its pixels to theirs (the services run inside the app's process).
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/ServiceModule.h"
#include "services/images/Artwork.h"

namespace orvio::services {

class ImageService : public ServiceModule {
public:
    explicit ImageService(const ServiceContext& context);
    std::vector<std::string> prefixes() const override { return {"/images"}; }
    std::optional<Response> handle(const Request& request, const std::vector<std::string>& rest) override;

    static constexpr int maxDimension = 4096;
    /// The pixels (bytes) drawings may hold at once: one full-HD picture's. A drawing larger than that draws alone.
    static constexpr std::size_t drawingBudget = std::size_t{1920} * 1080 * 4;
    /// The environment variable naming a disk cache shared by runs (see above).
    static constexpr const char* sharedArtworkVariable = "ORVIO_SHARED_ARTWORK_DIR";

private:
    std::pair<int, int> nativeSize(const std::string& path) const;
    /// What the picture at these path segments shows.
    ArtworkRequest artworkFor(const std::vector<std::string>& segments) const;
    /// The artwork from the disk cache, else drawn (and kept there when the state persists).
    std::string artwork(int width, int height, const ArtworkRequest& art) const;
    /// `draw()`, once the pixels of a `width`×`height` picture fit in the budget beside the drawings under way.
    std::string drawWithinBudget(int width, int height, const std::function<std::string()>& draw) const;

    ServiceContext context_;
    std::optional<std::filesystem::path> pictureDirectory_;  // the disk cache; none: in memory only
    std::mutex cacheMutex_;
    std::map<std::string, std::string> cache_;  // "{w}x{h} {path}" → PNG
    std::size_t cacheBytes_ = 0;
    mutable std::mutex drawingMutex_;
    mutable std::condition_variable drawingDone_;
    mutable std::size_t drawingBytes_ = 0;  // the pixels of the drawings under way
};

}  // namespace orvio::services
