/*
 * Builds and edits a directory tree of small text files that readInterfaces can read as if it were
 * the kernel's. The preset functions fill an Entry in memory, add writes it below the root, and
 * setOperState or remove then change the tree between two readings. The object keeps nothing but
 * the root path, so the files on disk are the whole state.
 */
#include "reachability/FakeSysClassNet.h"

#include <fstream>

namespace reachability {
namespace {

// Replaces the whole file and ends it with a newline. The stream is not checked, so a failed write
// passes silently.
void write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::trunc);
    out << text << '\n';
}

}  // namespace

FakeSysClassNet::Entry FakeSysClassNet::entry(std::string operstate, std::string flags, std::string type,
                                              std::optional<std::string> devtype, bool wireless, bool device) {
    Entry e;
    e.operstate = std::move(operstate);
    e.flags = std::move(flags);
    e.type = std::move(type);
    e.devtype = std::move(devtype);
    e.wireless = wireless;
    e.device = device;
    return e;
}

FakeSysClassNet::Entry FakeSysClassNet::loopback(bool up) {
    // The state "unknown" leaves the decision to the flags: 0x49 is 0x40 + 0x8 + 0x1 (running,
    // loopback, up), while 0x8 keeps just the loopback bit.
    return entry("unknown", up ? "0x49" : "0x8", "772");
}

FakeSysClassNet::Entry FakeSysClassNet::ethernet(bool up) {
    return entry(up ? "up" : "down", up ? "0x1003" : "0x1002", "1", std::nullopt, false, true);
}

FakeSysClassNet::Entry FakeSysClassNet::wifi(bool up) {
    return entry(up ? "up" : "down", up ? "0x1003" : "0x1002", "1", "wlan", true, true);
}

FakeSysClassNet::Entry FakeSysClassNet::cellular(bool up) {
    // Link type 519 and DEVTYPE "wwan" are both given, though either is enough for the reader to
    // choose cellular.
    return entry(up ? "up" : "down", up ? "0x1091" : "0x1090", "519", "wwan", false, true);
}

FakeSysClassNet::Entry FakeSysClassNet::bridge(bool up) {
    return entry(up ? "up" : "down", up ? "0x1003" : "0x1002", "1", "bridge");
}

FakeSysClassNet::FakeSysClassNet(std::filesystem::path root) : root_(std::move(root)) {
    std::filesystem::create_directories(root_);
}

void FakeSysClassNet::add(const std::string& name, const Entry& entry) {
    // Clearing the old directory first keeps attributes that the new entry leaves out from
    // surviving the replacement.
    remove(name);
    const auto dir = root_ / name;
    std::filesystem::create_directories(dir);
    if (entry.operstate) write(dir / "operstate", *entry.operstate);
    if (entry.flags) write(dir / "flags", *entry.flags);
    if (entry.type) write(dir / "type", *entry.type);
    write(dir / "uevent", "INTERFACE=" + name + (entry.devtype ? "\nDEVTYPE=" + *entry.devtype : std::string()));
    if (entry.wireless) std::filesystem::create_directories(dir / "wireless");
    if (entry.device) std::filesystem::create_directories(dir / "device");
}

void FakeSysClassNet::remove(const std::string& name) {
    std::filesystem::remove_all(root_ / name);
}

void FakeSysClassNet::setOperState(const std::string& name, const std::string& state) {
    // Needs an interface already added: opening a file does not create its directory, so for an
    // unknown name nothing is written.
    write(root_ / name / "operstate", state);
}

}  // namespace reachability
