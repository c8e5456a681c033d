#pragma once
// What the device keeps about linking in a key-value store: its identifier and its link state.
//   "JEXProfileTVOS.deviceUUID.key"  upper-case UUID text, made on first read, never changed afterwards
//   "JEXProfileTVOS.linkState.key"   the link state as a binary property list, kept as data
// The store's files are owner-only (0600 in a 0700 directory): the state holds the account's identifier and its
// signature.
#include <optional>
#include <string>

#include "device-link/LinkState.h"
#include "foundation/KeyValueStore.h"

namespace devicelink {

/// The device identifier; the first read makes and stores one. Concurrent first reads in the process agree on
/// one identifier.
std::string deviceUUID(foundation::KeyValueStore& store);
/// The stored identifier, without making one.
std::optional<std::string> storedDeviceUUID(const foundation::KeyValueStore& store);

/// The stored state; not linked when nothing is stored, the value is not data, or the data does not decode.
/// Never changes the store.
LinkState linkState(const foundation::KeyValueStore& store);
/// Replaces the stored state; when it cannot be encoded the stored value is removed (it then reads as not
/// linked).
void setLinkState(foundation::KeyValueStore& store, const LinkState& state);

}  // namespace devicelink
