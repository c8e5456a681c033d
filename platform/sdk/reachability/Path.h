#pragma once
// A network path as the path monitor sees it: whether the device can reach the network, and over which
// interfaces. Paths are values; two paths are equal when their status and interfaces are.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace reachability {

enum class PathStatus {
    /// At least one usable interface is up.
    satisfied,
    /// No usable interface.
    unsatisfied,
    /// No usable interface is up, but one is waiting to be brought up (e.g. Wi-Fi still associating).
    requiresConnection,
};

enum class InterfaceType { wifi, wiredEthernet, cellular, loopback, other };

const char* toString(PathStatus status);
const char* toString(InterfaceType type);

struct Interface {
    std::string name;
    InterfaceType type = InterfaceType::other;

    friend bool operator==(const Interface&, const Interface&) = default;
};

struct Path {
    PathStatus status = PathStatus::unsatisfied;
    /// The interfaces that are up and usable (never loopback), ordered by name.
    std::vector<Interface> availableInterfaces;

    /// True when one of the available interfaces is of that type.
    bool usesInterfaceType(InterfaceType type) const;

    /// "satisfied [eth0 wiredEthernet, wlan0 wifi]"
    std::string description() const;

    friend bool operator==(const Path&, const Path&) = default;
};

/// Where Linux lists its network interfaces.
inline constexpr const char* kSysClassNet = "/sys/class/net";

/// Reads the interfaces listed under `root` (one entry per interface, laid out like /sys/class/net) into a path.
/// An interface counts when it is up and not loopback; it is Wi-Fi when it has a wireless entry ("wireless",
/// "phy80211" or DEVTYPE=wlan in its "uevent"), cellular for DEVTYPE=wwan or a raw-IP link, wired Ethernet when it
/// is an Ethernet link of a physical device (a "device" entry), other otherwise (bridges, tunnels, veth...). A
/// missing or unreadable tree, or unreadable entries, give an unsatisfied path: never an error.
Path readInterfaces(const std::filesystem::path& root);

}  // namespace reachability
