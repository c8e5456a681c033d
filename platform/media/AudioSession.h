#pragma once
// The audio session (category, mode, options, activation, the output route) and a sound-effect player. No sound
// is made: calls are recorded for tests, and a session can be told to fail.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "core/ScopedOverride.h"
#include "foundation/Error.h"
#include "foundation/URL.h"

namespace media {

enum class AudioOutputPort { BuiltInSpeaker, HDMI, Wireless, AirPlay };

/// "Speaker", "HDMIOutput", "BluetoothA2DPOutput", "AirPlay".
std::string toRaw(AudioOutputPort port);

struct AudioSessionCall {
    std::string name;  // "setCategory", "setActive"
    std::vector<std::string> arguments;
    friend bool operator==(const AudioSessionCall&, const AudioSessionCall&) = default;
};

class AudioSession {
public:
    /// The process session (a test may replace it).
    static std::shared_ptr<AudioSession> shared();
    [[nodiscard]] static core::ScopedOverride<AudioSession> overrideSharedForTest(
        std::shared_ptr<AudioSession> replacement);
    static std::shared_ptr<AudioSession> make() { return std::make_shared<AudioSession>(); }

    /// Category ("playback", "ambient"…), mode ("moviePlayback", "default"…), option names.
    core::Result<core::Void, foundation::ErrorPtr> setCategory(const std::string& category, const std::string& mode,
                                                               const std::vector<std::string>& options = {});
    core::Result<core::Void, foundation::ErrorPtr> setActive(bool active);

    std::string category() const;
    std::string mode() const;
    bool isActive() const;
    std::vector<AudioOutputPort> currentRoute() const;

    // Test seams.
    void setCurrentRoute(std::vector<AudioOutputPort> outputs);
    /// Makes the next calls fail with this error (null: succeed again).
    void failWith(foundation::ErrorPtr error);
    std::vector<AudioSessionCall> calls() const;

private:
    mutable std::mutex mutex_;
    std::string category_ = "soloAmbient";
    std::string mode_ = "default";
    bool active_ = false;
    std::vector<AudioOutputPort> route_{AudioOutputPort::HDMI};
    foundation::ErrorPtr failure_;
    std::vector<AudioSessionCall> calls_;
};

/// A short sound from a file: absent for a missing or empty file; `play()` is recorded and silent.
class AudioPlayer {
public:
    static std::shared_ptr<AudioPlayer> make(const foundation::URL& fileUrl);
    explicit AudioPlayer(foundation::URL url) : url_(std::move(url)) {}

    const foundation::URL& url() const { return url_; }
    bool play();
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    int playCount() const { return playCount_; }

private:
    foundation::URL url_;
    bool playing_ = false;
    int playCount_ = 0;
};

}  // namespace media
