#include "shared/Storage/JEXLocalStorage.h"

#include <cmath>
#include <utility>

#include "core/InstalledSlot.h"
#include "core/Misuse.h"

namespace orvio {

std::shared_ptr<JEXLocalStorage> JEXLocalStorage::shared() {
    return core::InstalledSlot<JEXLocalStorage>::get(
        "JEXLocalStorage::shared(): none is installed: the app environment installs it "
        "(shared/Environment/AppEnvironment.h), at launch or in a test's fixture");
}

std::shared_ptr<JEXLocalStorage> JEXLocalStorage::installShared(std::shared_ptr<JEXLocalStorage> storage) {
    return core::InstalledSlot<JEXLocalStorage>::exchange(std::move(storage));
}

const LocalStorageKeyInfo& info(LocalStorageKey key) {
    for (const auto& entry : kLocalStorageKeys) {
        if (entry.key == key) return entry;
    }
    core::fatal("local storage: key missing from its table");
}

std::shared_ptr<JEXLocalStorage> JEXLocalStorage::make(std::shared_ptr<foundation::KeyValueStore> standard,
                                                       std::shared_ptr<foundation::KeyValueStore> applicationGroup) {
    if (!standard || !applicationGroup) core::misuse("JEXLocalStorage needs both stores");
    return std::shared_ptr<JEXLocalStorage>(new JEXLocalStorage(std::move(standard), std::move(applicationGroup)));
}

JEXLocalStorage::JEXLocalStorage(std::shared_ptr<foundation::KeyValueStore> standard,
                                 std::shared_ptr<foundation::KeyValueStore> applicationGroup)
    : standard_(std::move(standard)), applicationGroup_(std::move(applicationGroup)) {}

const std::shared_ptr<foundation::KeyValueStore>& JEXLocalStorage::store(LocalStore which) const {
    return which == LocalStore::Standard ? standard_ : applicationGroup_;
}

foundation::KeyValueStore& JEXLocalStorage::storeFor(LocalStorageKey key) const {
    return *store(info(key).store);
}

std::string JEXLocalStorage::name(LocalStorageKey key) {
    return std::string(info(key).name);
}

bool JEXLocalStorage::boolOr(LocalStorageKey key, bool fallback) const {
    return storeFor(key).boolean(name(key)).value_or(fallback);
}

void JEXLocalStorage::setBool(LocalStorageKey key, bool value) {
    storeFor(key).set(name(key), foundation::PlistValue(value));
}

std::optional<dispatch::Date> JEXLocalStorage::dateValue(LocalStorageKey key) const {
    return storeFor(key).date(name(key));
}

void JEXLocalStorage::setDate(LocalStorageKey key, std::optional<dispatch::Date> date) {
    if (date) {
        storeFor(key).set(name(key), foundation::PlistValue(*date));
    } else {
        storeFor(key).remove(name(key));
    }
}

std::optional<std::string> JEXLocalStorage::text(LocalStorageKey key) const {
    return storeFor(key).string(name(key));
}

void JEXLocalStorage::setText(LocalStorageKey key, std::optional<std::string> value) {
    if (value) {
        storeFor(key).set(name(key), foundation::PlistValue(std::move(*value)));
    } else {
        storeFor(key).remove(name(key));
    }
}

bool JEXLocalStorage::isAutoPlayTrailerEnabled() const {
    return boolOr(LocalStorageKey::AutoplayTrailer, true);
}
void JEXLocalStorage::setIsAutoPlayTrailerEnabled(bool value) {
    setBool(LocalStorageKey::AutoplayTrailer, value);
}
bool JEXLocalStorage::closedCaptions() const {
    return boolOr(LocalStorageKey::Captions, false);
}
void JEXLocalStorage::setClosedCaptions(bool value) {
    setBool(LocalStorageKey::Captions, value);
}
bool JEXLocalStorage::audioDescriptionTrack() const {
    return boolOr(LocalStorageKey::AudioDescription, false);
}
void JEXLocalStorage::setAudioDescriptionTrack(bool value) {
    setBool(LocalStorageKey::AudioDescription, value);
}

std::optional<bool> JEXLocalStorage::lastKnownIsVideoAutoplayEnabledSystemSettings() const {
    return storeFor(LocalStorageKey::IsVideoAutoplayEnabledSystemSettings)
        .boolean(name(LocalStorageKey::IsVideoAutoplayEnabledSystemSettings));
}

void JEXLocalStorage::setLastKnownIsVideoAutoplayEnabledSystemSettings(std::optional<bool> value) {
    auto& store = storeFor(LocalStorageKey::IsVideoAutoplayEnabledSystemSettings);
    const std::string key = name(LocalStorageKey::IsVideoAutoplayEnabledSystemSettings);
    if (value) {
        store.set(key, foundation::PlistValue(*value));
    } else {
        store.remove(key);
    }
}

bool JEXLocalStorage::isAutoPlayTrailerWithSoundEnabled() const {
    return boolOr(LocalStorageKey::AutoplayTrailerWithSound, true);
}
void JEXLocalStorage::setIsAutoPlayTrailerWithSoundEnabled(bool value) {
    setBool(LocalStorageKey::AutoplayTrailerWithSound, value);
}
bool JEXLocalStorage::isAutoPlayEnabled() const {
    return boolOr(LocalStorageKey::Autoplay, true);
}
void JEXLocalStorage::setIsAutoPlayEnabled(bool value) {
    setBool(LocalStorageKey::Autoplay, value);
}
bool JEXLocalStorage::playVideoHighQuality() const {
    return boolOr(LocalStorageKey::PlayVideoHighQuality, true);
}
void JEXLocalStorage::setPlayVideoHighQuality(bool value) {
    setBool(LocalStorageKey::PlayVideoHighQuality, value);
}

double JEXLocalStorage::serverTimeOffset() const {
    const auto value = storeFor(LocalStorageKey::ServerTimeOffset).number(name(LocalStorageKey::ServerTimeOffset));
    return value && std::isfinite(*value) ? *value : 0.0;
}

void JEXLocalStorage::setServerTimeOffset(double seconds) {
    if (!std::isfinite(seconds)) return;  // a non-finite offset would poison every signed request
    storeFor(LocalStorageKey::ServerTimeOffset)
        .set(name(LocalStorageKey::ServerTimeOffset), foundation::PlistValue(seconds));
}

std::int64_t JEXLocalStorage::lastWhosWatchingViewCount() const {
    return storeFor(LocalStorageKey::LastWhosWatchingCount)
        .integer(name(LocalStorageKey::LastWhosWatchingCount))
        .value_or(0);
}

void JEXLocalStorage::setLastWhosWatchingViewCount(std::int64_t count) {
    storeFor(LocalStorageKey::LastWhosWatchingCount)
        .set(name(LocalStorageKey::LastWhosWatchingCount), foundation::PlistValue(count));
}

std::optional<dispatch::Date> JEXLocalStorage::lastWhosWatchingDismissTime() const {
    return dateValue(LocalStorageKey::LastWhosWatchingDismissTime);
}
void JEXLocalStorage::setLastWhosWatchingDismissTime(std::optional<dispatch::Date> date) {
    setDate(LocalStorageKey::LastWhosWatchingDismissTime, date);
}
std::optional<dispatch::Date> JEXLocalStorage::lastReconsentCheckTime() const {
    return dateValue(LocalStorageKey::LastReconsentCheckTime);
}
void JEXLocalStorage::setLastReconsentCheckTime(std::optional<dispatch::Date> date) {
    setDate(LocalStorageKey::LastReconsentCheckTime, date);
}

std::vector<std::string> JEXLocalStorage::dismissedProductAlertIds() const {
    std::vector<std::string> out;
    const auto list =
        storeFor(LocalStorageKey::DismissedProductAlertIds).array(name(LocalStorageKey::DismissedProductAlertIds));
    if (!list) return out;
    for (const auto& element : *list) {
        if (const std::string* id = element.text()) out.push_back(*id);
    }
    return out;
}

void JEXLocalStorage::setDismissedProductAlertIds(const std::vector<std::string>& ids) {
    foundation::PlistArray list;
    for (const auto& id : ids) list.emplace_back(id);
    storeFor(LocalStorageKey::DismissedProductAlertIds)
        .set(name(LocalStorageKey::DismissedProductAlertIds), foundation::PlistValue(std::move(list)));
}

void JEXLocalStorage::resetSingleSubprofileCheckPoint() {
    setLastWhosWatchingViewCount(0);
    setLastWhosWatchingDismissTime(std::nullopt);
}

std::optional<std::string> JEXLocalStorage::environmentId() const {
    return text(LocalStorageKey::EnvironmentId);
}
void JEXLocalStorage::setEnvironmentId(std::optional<std::string> id) {
    setText(LocalStorageKey::EnvironmentId, std::move(id));
}
std::optional<std::string> JEXLocalStorage::apiBaseUrl() const {
    return text(LocalStorageKey::ApiBaseUrl);
}
std::optional<std::string> JEXLocalStorage::playerInactionDuration() const {
    return text(LocalStorageKey::PlayerInactionDuration);
}
void JEXLocalStorage::setPlayerInactionDuration(std::optional<std::string> seconds) {
    setText(LocalStorageKey::PlayerInactionDuration, std::move(seconds));
}

}  // namespace orvio
