#pragma once
// The settings store as screens and coordinators see it.
#include <optional>

namespace orvio {

class LocalStorageProtocol {
public:
    virtual ~LocalStorageProtocol() = default;

    virtual bool isAutoPlayTrailerEnabled() const = 0;
    virtual void setIsAutoPlayTrailerEnabled(bool value) = 0;
    virtual bool closedCaptions() const = 0;
    virtual void setClosedCaptions(bool value) = 0;
    virtual bool audioDescriptionTrack() const = 0;
    virtual void setAudioDescriptionTrack(bool value) = 0;
    virtual std::optional<bool> lastKnownIsVideoAutoplayEnabledSystemSettings() const = 0;
    virtual void setLastKnownIsVideoAutoplayEnabledSystemSettings(std::optional<bool> value) = 0;
    virtual bool isAutoPlayTrailerWithSoundEnabled() const = 0;
    virtual void setIsAutoPlayTrailerWithSoundEnabled(bool value) = 0;
    virtual bool isAutoPlayEnabled() const = 0;
    virtual void setIsAutoPlayEnabled(bool value) = 0;
};

}  // namespace orvio
