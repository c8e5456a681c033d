#pragma once
// The app's settings over two key-value stores: the app's standard store and the application-group store shared
// with the Top Shelf. Every key the app keeps is listed once, in `LocalStorageKey` and its table, with the store
// it lives in; every property reads and writes its store at once on each access. Safe from any thread.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch/Date.h"
#include "foundation/KeyValueStore.h"
#include "shared/Storage/LocalStorageProtocol.h"

namespace orvio {

enum class LocalStore { Standard, ApplicationGroup };

enum class LocalStorageKey {
    Captions,
    AudioDescription,
    AutoplayTrailer,
    AutoplayTrailerWithSound,
    Autoplay,
    PlayVideoHighQuality,
    IsVideoAutoplayEnabledSystemSettings,
    ServerTimeOffset,
    LastWhosWatchingCount,
    LastWhosWatchingDismissTime,
    LastReconsentCheckTime,
    DismissedProductAlertIds,
    EnvironmentId,
    ApiBaseUrl,
    PlayerInactionDuration,
};

struct LocalStorageKeyInfo {
    LocalStorageKey key;
    LocalStore store;
    std::string_view name;
};

/// Every key, with its store and stored name.
inline constexpr std::array<LocalStorageKeyInfo, 15> kLocalStorageKeys{{
    {LocalStorageKey::Captions, LocalStore::Standard, "captions"},
    {LocalStorageKey::AudioDescription, LocalStore::Standard, "kAudioDescriptionKey"},
    {LocalStorageKey::AutoplayTrailer, LocalStore::Standard, "kAutoplayTrailereKey"},
    {LocalStorageKey::AutoplayTrailerWithSound, LocalStore::Standard, "kAutoplayTrailerWithSoundKey"},
    {LocalStorageKey::Autoplay, LocalStore::Standard, "kAutoplayKey"},
    {LocalStorageKey::PlayVideoHighQuality, LocalStore::Standard, "kPlayVideoHighQualityKey"},
    {LocalStorageKey::IsVideoAutoplayEnabledSystemSettings, LocalStore::Standard,
     "kIsVideoAutoplayEnabledSystemSettings"},
    {LocalStorageKey::ServerTimeOffset, LocalStore::Standard, "serverTimeOffset"},
    {LocalStorageKey::LastWhosWatchingCount, LocalStore::Standard, "lastWhosWatchingCount"},
    {LocalStorageKey::LastWhosWatchingDismissTime, LocalStore::Standard, "lastWhosWatchingDismissTime"},
    {LocalStorageKey::LastReconsentCheckTime, LocalStore::Standard, "lastReconsentCheckTime"},
    {LocalStorageKey::DismissedProductAlertIds, LocalStore::Standard, "dismissedProductAlertIds"},
    {LocalStorageKey::EnvironmentId, LocalStore::ApplicationGroup, "orvio-environment-id"},
    {LocalStorageKey::ApiBaseUrl, LocalStore::ApplicationGroup, "orvio-api-base-url"},
    {LocalStorageKey::PlayerInactionDuration, LocalStore::ApplicationGroup, "orvio-player-inaction-duration"},
}};

const LocalStorageKeyInfo& info(LocalStorageKey key);

class JEXLocalStorage : public LocalStorageProtocol {
public:
    /// The application group shared with the Top Shelf.
    static constexpr const char* kApplicationGroupId = "group.org.example.orvio.config";

    /// The app environment's (shared/Environment/AppEnvironment.h), over its standard and application-group stores.
    static std::shared_ptr<JEXLocalStorage> shared();
    /// Where the app environment installs the storage shared() answers, and only it; answers the one it replaces.
    static std::shared_ptr<JEXLocalStorage> installShared(std::shared_ptr<JEXLocalStorage> storage);
    static std::shared_ptr<JEXLocalStorage> make(std::shared_ptr<foundation::KeyValueStore> standard,
                                                 std::shared_ptr<foundation::KeyValueStore> applicationGroup);

    // MARK: LocalStorageProtocol

    bool isAutoPlayTrailerEnabled() const override;
    void setIsAutoPlayTrailerEnabled(bool value) override;
    bool closedCaptions() const override;
    void setClosedCaptions(bool value) override;
    bool audioDescriptionTrack() const override;
    void setAudioDescriptionTrack(bool value) override;
    std::optional<bool> lastKnownIsVideoAutoplayEnabledSystemSettings() const override;
    void setLastKnownIsVideoAutoplayEnabledSystemSettings(std::optional<bool> value) override;
    bool isAutoPlayTrailerWithSoundEnabled() const override;
    void setIsAutoPlayTrailerWithSoundEnabled(bool value) override;
    bool isAutoPlayEnabled() const override;
    void setIsAutoPlayEnabled(bool value) override;

    // MARK: Other settings

    /// True while never written.
    bool playVideoHighQuality() const;
    void setPlayVideoHighQuality(bool value);
    /// Server clock minus device clock in seconds; 0 when absent, not a number or not finite.
    double serverTimeOffset() const;
    void setServerTimeOffset(double seconds);
    /// 0 when absent or not an integer.
    std::int64_t lastWhosWatchingViewCount() const;
    void setLastWhosWatchingViewCount(std::int64_t count);
    /// Writing none removes it.
    std::optional<dispatch::Date> lastWhosWatchingDismissTime() const;
    void setLastWhosWatchingDismissTime(std::optional<dispatch::Date> date);
    std::optional<dispatch::Date> lastReconsentCheckTime() const;
    void setLastReconsentCheckTime(std::optional<dispatch::Date> date);
    /// The text elements of the stored list; empty when absent.
    std::vector<std::string> dismissedProductAlertIds() const;
    void setDismissedProductAlertIds(const std::vector<std::string>& ids);
    /// Sets the who's-watching count to 0 and removes the dismiss time.
    void resetSingleSubprofileCheckPoint();

    // MARK: Application group

    /// The selected environment's entry name; none when never written.
    std::optional<std::string> environmentId() const;
    void setEnvironmentId(std::optional<std::string> id);
    /// The catalogue API host without scheme, as stored by the deployment; the app never writes it.
    std::optional<std::string> apiBaseUrl() const;
    /// Whole seconds as text; none when never written.
    std::optional<std::string> playerInactionDuration() const;
    void setPlayerInactionDuration(std::optional<std::string> seconds);

    const std::shared_ptr<foundation::KeyValueStore>& store(LocalStore which) const;

private:
    JEXLocalStorage(std::shared_ptr<foundation::KeyValueStore> standard,
                    std::shared_ptr<foundation::KeyValueStore> applicationGroup);

    foundation::KeyValueStore& storeFor(LocalStorageKey key) const;
    static std::string name(LocalStorageKey key);
    bool boolOr(LocalStorageKey key, bool fallback) const;
    void setBool(LocalStorageKey key, bool value);
    std::optional<dispatch::Date> dateValue(LocalStorageKey key) const;
    void setDate(LocalStorageKey key, std::optional<dispatch::Date> date);
    std::optional<std::string> text(LocalStorageKey key) const;
    void setText(LocalStorageKey key, std::optional<std::string> value);

    std::shared_ptr<foundation::KeyValueStore> standard_;
    std::shared_ptr<foundation::KeyValueStore> applicationGroup_;
};

}  // namespace orvio
