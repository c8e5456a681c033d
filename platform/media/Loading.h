#pragma once
// The URL session the media stand-in loads playlists with (its own, 30-s request time-out), replaceable in tests.
#include <memory>

#include "core/ScopedOverride.h"
#include "net/Session.h"

namespace media {

inline constexpr double kPlaylistRequestTimeout = 30;

std::shared_ptr<net::Session> loadingSession();
[[nodiscard]] core::ScopedOverride<net::Session> overrideLoadingSessionForTest(std::shared_ptr<net::Session> session);

/// The error domain and code of a body that is not an HLS playlist.
inline constexpr std::string_view kAVFoundationErrorDomain = "AVFoundationErrorDomain";
inline constexpr std::int64_t kAVErrorFailedToParse = -11828;

}  // namespace media
