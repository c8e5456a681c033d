#include "device-link/StoredLink.h"

#include <mutex>

#include "foundation/UUID.h"

namespace devicelink {

namespace {

namespace Key {
const std::string deviceUUID = "JEXProfileTVOS.deviceUUID.key";
const std::string linkState = "JEXProfileTVOS.linkState.key";
}  // namespace Key

/// Read-then-create of the identifier is one step: two first requests on different threads must not each make
/// an identifier (the later write would orphan the code the first one asked for).
std::mutex& identifierMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::optional<std::string> storedDeviceUUID(const foundation::KeyValueStore& store) {
    return store.string(Key::deviceUUID);
}

std::string deviceUUID(foundation::KeyValueStore& store) {
    std::lock_guard lock(identifierMutex());
    if (auto stored = store.string(Key::deviceUUID)) return *stored;
    std::string created = foundation::UUID::random().text();
    store.set(Key::deviceUUID, foundation::PlistValue(created));
    return created;
}

LinkState linkState(const foundation::KeyValueStore& store) {
    auto bytes = store.data(Key::linkState);
    if (!bytes) return LinkState::notLinked();
    auto plist = foundation::PropertyList::read(*bytes);
    if (!plist) return LinkState::notLinked();
    auto state = foundation::plistDecode<LinkState>(*plist);
    return state ? *state : LinkState::notLinked();
}

void setLinkState(foundation::KeyValueStore& store, const LinkState& state) {
    auto bytes = foundation::PropertyList::writeBinary(foundation::plistEncode(state));
    if (!bytes) {
        store.remove(Key::linkState);
        return;
    }
    store.set(Key::linkState, foundation::PlistValue(std::move(*bytes)));
}

}  // namespace devicelink
