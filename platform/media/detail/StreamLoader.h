#pragma once
// Loads a stream source over HTTP: the playlist at the URL, and for a master playlist its first variant. The
// outcome arrives on the main queue. Not part of the public interface.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "foundation/Error.h"
#include "foundation/URL.h"
#include "media/Playlist.h"

namespace media::detail {

struct LoadedStream {
    bool live = false;
    /// On demand: the duration; live: the seekable window. Seconds.
    double duration = 0;
    std::vector<hls::Rendition> renditions;
};

using LoadCompletion = std::function<void(core::Result<LoadedStream, foundation::ErrorPtr>)>;

/// An operation in flight; cancelling (or releasing the last handle) cancels the request and silences it.
class StreamLoad {
public:
    virtual ~StreamLoad() = default;
    virtual void cancel() = 0;
};

std::shared_ptr<StreamLoad> loadStream(const foundation::URL& url, LoadCompletion completion);

/// `reference` resolved against the absolute `base` as RFC 3986 §5.2 says (strict: a reference with a scheme is
/// absolute), percent-encodings kept as written; none when either is not a URI (reference).
std::optional<std::string> resolveReference(std::string_view base, std::string_view reference);

/// The variant URI resolved against the master's URL, without its fragment. A variant without a query takes the
/// master's when it stays on the master's origin (scheme, host and port): the query often holds a token that is
/// not for other hosts.
std::optional<foundation::URL> resolveVariant(const foundation::URL& master, std::string_view uri);

/// The failure an HTTP status gives (401, 403 → -1102; 404, 410 → -1100; other ≥ 400 → -1011); null below 400.
foundation::ErrorPtr errorForStatus(int status, const foundation::URL& url);

}  // namespace media::detail
