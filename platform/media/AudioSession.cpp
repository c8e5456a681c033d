/*
 * Models an audio session in memory and a player that only tracks its state. Category and
 * activation requests are logged first, then checked against an injected error, and change the
 * session only when there is none. One mutex guards the session's state, log and error together.
 * The shared session comes from a slot whose content can be overridden.
 */
#include "media/AudioSession.h"

#include <filesystem>
#include <system_error>

namespace media {
namespace {

// The slot is a function-local static, built on first use, and both shared() and the override go
// through it.
core::SingletonSlot<AudioSession>& audioSessionSlot() {
    static core::SingletonSlot<AudioSession> instance([] { return std::make_shared<AudioSession>(); });
    return instance;
}

}  // namespace

std::string toRaw(AudioOutputPort port) {
    switch (port) {
        case AudioOutputPort::BuiltInSpeaker:
            return "Speaker";
        case AudioOutputPort::HDMI:
            return "HDMIOutput";
        case AudioOutputPort::Wireless:
            return "BluetoothA2DPOutput";
        case AudioOutputPort::AirPlay:
            return "AirPlay";
    }
    return "Speaker";
}

std::shared_ptr<AudioSession> AudioSession::shared() {
    return audioSessionSlot().get();
}

core::ScopedOverride<AudioSession> AudioSession::overrideSharedForTest(std::shared_ptr<AudioSession> replacement) {
    return core::ScopedOverride<AudioSession>(audioSessionSlot(), std::move(replacement));
}

core::Result<core::Void, foundation::ErrorPtr> AudioSession::setCategory(const std::string& category,
                                                                         const std::string& mode,
                                                                         const std::vector<std::string>& options) {
    std::lock_guard lock(mutex_);
    // The log holds one flat list: category "playback", mode "default" and option "x" are recorded
    // as those three strings in that order.
    std::vector<std::string> arguments{category, mode};
    arguments.insert(arguments.end(), options.begin(), options.end());
    calls_.push_back({"setCategory", std::move(arguments)});
    // A failed request is already in the log but leaves category and mode as they were. The error
    // stays in force until failWith() replaces or clears it.
    if (failure_) return core::fail(failure_);
    category_ = category;
    mode_ = mode;
    return core::Void{};
}

core::Result<core::Void, foundation::ErrorPtr> AudioSession::setActive(bool active) {
    std::lock_guard lock(mutex_);
    calls_.push_back({"setActive", {active ? "true" : "false"}});
    if (failure_) return core::fail(failure_);
    active_ = active;
    return core::Void{};
}

std::string AudioSession::category() const {
    std::lock_guard lock(mutex_);
    return category_;
}

std::string AudioSession::mode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}

bool AudioSession::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

std::vector<AudioOutputPort> AudioSession::currentRoute() const {
    std::lock_guard lock(mutex_);
    return route_;
}

void AudioSession::setCurrentRoute(std::vector<AudioOutputPort> outputs) {
    std::lock_guard lock(mutex_);
    route_ = std::move(outputs);
}

void AudioSession::failWith(foundation::ErrorPtr error) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(error);
}

// Returns a copy taken under the lock, so the caller can walk it while further calls are being
// recorded.
std::vector<AudioSessionCall> AudioSession::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::shared_ptr<AudioPlayer> AudioPlayer::make(const foundation::URL& fileUrl) {
    if (!fileUrl.isFileURL()) return nullptr;
    std::error_code error;
    const std::filesystem::path path(fileUrl.path());
    // The error_code overloads report problems without throwing. A failed file_size() returns the
    // largest value, not 0, so the final test of the error is what catches it.
    if (!std::filesystem::is_regular_file(path, error) || std::filesystem::file_size(path, error) == 0 || error)
        return nullptr;
    return std::make_shared<AudioPlayer>(fileUrl);
}

// Playing again without stop() still raises the count, and isPlaying() stays true until stop() is
// called.
bool AudioPlayer::play() {
    playing_ = true;
    ++playCount_;
    return true;
}

}  // namespace media
