#pragma once
// A /sys/class/net look-alike that tests build in a directory of their own and hand to the path monitor:
//
//     reachability::FakeSysClassNet tree(tempDir.path());
//     tree.add("lo", FakeSysClassNet::loopback());
//     tree.add("eth0", FakeSysClassNet::ethernet());
//     auto monitor = reachability::PathMonitor::make(tree.root());
//     tree.setOperState("eth0", "down");
//     tree.remove("eth0");
#include <filesystem>
#include <optional>
#include <string>

namespace reachability {

class FakeSysClassNet {
public:
    /// What one interface entry holds; absent members are not written.
    struct Entry {
        std::optional<std::string> operstate;
        std::optional<std::string> flags;    // hex text, "0x1003"
        std::optional<std::string> type;     // decimal link type, "1" Ethernet, "772" loopback
        std::optional<std::string> devtype;  // DEVTYPE in "uevent": "wlan", "wwan", "bridge"...
        bool wireless = false;               // a "wireless" directory
        bool device = false;                 // a "device" entry (a physical device)
    };

    /// An entry with those attribute texts.
    static Entry entry(std::string operstate, std::string flags, std::string type,
                       std::optional<std::string> devtype = std::nullopt, bool wireless = false, bool device = false);
    // Entries as the kernel shows them.
    static Entry loopback(bool up = true);
    static Entry ethernet(bool up = true);
    static Entry wifi(bool up = true);
    static Entry cellular(bool up = true);
    /// A bridge (docker0, virbr0): Ethernet without a device.
    static Entry bridge(bool up = true);

    /// Makes `root` (and its parents) when missing.
    explicit FakeSysClassNet(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    /// Writes the entry (replacing one of that name).
    void add(const std::string& name, const Entry& entry);
    void remove(const std::string& name);
    void setOperState(const std::string& name, const std::string& state);

private:
    std::filesystem::path root_;
};

}  // namespace reachability
