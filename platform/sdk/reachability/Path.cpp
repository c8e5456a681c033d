/*
 * Turns a directory laid out like /sys/class/net into a Path value. readInterfaces walks the
 * subdirectories, readEntry works out the state and kind of each from its attribute files, and the
 * results are filtered, sorted and summed up as one status. Attributes that are missing or
 * malformed become absent values with a fallback rather than errors. The remaining functions give
 * names to the enumerators and text to a path.
 */
#include "reachability/Path.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace reachability {
namespace {

// Interface flags (linux/if.h) and link types (linux/if_arp.h).
constexpr unsigned long kIffUp = 0x1;
// These masks are tested against the flags file, which is read as hexadecimal; the link types
// below are compared with the type file, read as decimal.
constexpr unsigned long kIffLoopback = 0x8;
constexpr unsigned long kIffRunning = 0x40;
constexpr long kArphrdEther = 1;
constexpr long kArphrdRawIp = 519;
constexpr long kArphrdLoopback = 772;

// The first line of a small attribute file, without surrounding white space; absent when unreadable.
std::optional<std::string> readLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::string line;
    std::getline(in, line);
    if (in.bad()) return std::nullopt;
    const auto first = line.find_first_not_of(" \t\r\n");
    // A blank or empty file gives an empty string, not an absent value. The difference matters for
    // operstate, where absent means "unknown" but empty matches no known state.
    if (first == std::string::npos) return std::string();
    const auto last = line.find_last_not_of(" \t\r\n");
    return line.substr(first, last - first + 1);
}

// Accepts a file only when its whole text is one number. In base 16 "0x1003" gives 4099, as stoul
// accepts the prefix; in base 10 "12ab" stops after two of four characters and is rejected, and
// "ether" throws and ends up absent too.
std::optional<unsigned long> readNumber(const std::filesystem::path& file, int base) {
    auto text = readLine(file);
    if (!text || text->empty()) return std::nullopt;
    try {
        std::size_t used = 0;
        const unsigned long value = std::stoul(*text, &used, base);
        if (used != text->size()) return std::nullopt;
        return value;
    } catch (const std::exception&) {  // not a number, or out of range
        return std::nullopt;
    }
}

// DEVTYPE=<value> in the interface's uevent file ("wlan", "wwan", "bridge"...); empty when absent.
std::string deviceType(const std::filesystem::path& dir) {
    std::ifstream in(dir / "uevent");
    std::string line;
    while (std::getline(in, line)) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test; 8 is the length of "DEVTYPE=".
        if (line.rfind("DEVTYPE=", 0) == 0) return line.substr(8);
    }
    return {};
}

bool entryExists(const std::filesystem::path& p) {
    // The error_code overload does not throw on a file system error, and such a failure counts as
    // absent.
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}

enum class LinkState { up, dormant, down };

struct Entry {
    Interface interface;
    LinkState state = LinkState::down;
    bool loopback = false;
};

Entry readEntry(const std::filesystem::path& dir, std::string name) {
    Entry e;
    e.interface.name = std::move(name);
    // Unreadable flags become 0, which means not up, not running and not marked as loopback.
    const unsigned long flags = readNumber(dir / "flags", 16).value_or(0);
    const auto type = readNumber(dir / "type", 10);
    // Any one of the three signs is enough, so an entry named "lo" is left out even when its flags
    // and type are missing.
    e.loopback = (flags & kIffLoopback) != 0 || (type && *type == kArphrdLoopback) || e.interface.name == "lo";

    // A missing operstate counts as "unknown", which leaves the decision to the flags: 0x1041
    // holds both 0x1 and 0x40 and is up, 0x1000 holds neither and is down. Texts not tested below,
    // such as "down", keep the default state of down.
    const std::string operstate = readLine(dir / "operstate").value_or("unknown");
    if (operstate == "up") {
        e.state = LinkState::up;
    } else if (operstate == "dormant") {
        e.state = LinkState::dormant;
    } else if (operstate == "unknown") {
        // Drivers that do not track the operational state (tunnels, some virtual links): administratively up
        // and running counts as up.
        e.state = (flags & kIffUp) && (flags & kIffRunning) ? LinkState::up : LinkState::down;
    }

    const std::string devtype = deviceType(dir);
    // The order of these tests matters. A Wi-Fi card can also show link type 1 and a device entry,
    // so wireless signs are looked at before wired Ethernet. The wired test also asks for an empty
    // DEVTYPE, which keeps bridges and other typed links in the last group.
    if (e.loopback) {
        e.interface.type = InterfaceType::loopback;
    } else if (entryExists(dir / "wireless") || entryExists(dir / "phy80211") || devtype == "wlan") {
        e.interface.type = InterfaceType::wifi;
    } else if (devtype == "wwan" || (type && *type == kArphrdRawIp)) {
        e.interface.type = InterfaceType::cellular;
    } else if (type && *type == kArphrdEther && devtype.empty() && entryExists(dir / "device")) {
        e.interface.type = InterfaceType::wiredEthernet;
    } else {
        e.interface.type = InterfaceType::other;
    }
    return e;
}

}  // namespace

const char* toString(PathStatus status) {
    switch (status) {
        case PathStatus::satisfied:
            return "satisfied";
        case PathStatus::unsatisfied:
            return "unsatisfied";
        case PathStatus::requiresConnection:
            return "requiresConnection";
    }
    // Reached only for a value outside the enumerators; with no default label, compilers can warn
    // when a new enumerator lacks a case.
    return "unsatisfied";
}

const char* toString(InterfaceType type) {
    switch (type) {
        case InterfaceType::wifi:
            return "wifi";
        case InterfaceType::wiredEthernet:
            return "wiredEthernet";
        case InterfaceType::cellular:
            return "cellular";
        case InterfaceType::loopback:
            return "loopback";
        case InterfaceType::other:
            return "other";
    }
    return "other";
}

bool Path::usesInterfaceType(InterfaceType type) const {
    return std::any_of(availableInterfaces.begin(), availableInterfaces.end(),
                       [type](const Interface& i) { return i.type == type; });
}

std::string Path::description() const {
    std::ostringstream out;
    out << toString(status) << " [";
    for (std::size_t i = 0; i < availableInterfaces.size(); ++i) {
        if (i) out << ", ";
        out << availableInterfaces[i].name << ' ' << toString(availableInterfaces[i].type);
    }
    out << ']';
    return out.str();
}

Path readInterfaces(const std::filesystem::path& root) {
    Path path;
    bool waiting = false;
    std::error_code ec;
    // With an error_code a missing root, or one that is a plain file, sets ec instead of throwing.
    // The loop is then skipped and the default path, unsatisfied and empty, is returned. An error
    // while advancing ends the loop but keeps the interfaces found so far.
    std::filesystem::directory_iterator it(root, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // A separate error variable, so that an entry whose type cannot be read is skipped without
        // ending the whole walk.
        std::error_code typeError;
        if (!it->is_directory(typeError)) continue;  // follows the symbolic links sysfs uses
        const Entry e = readEntry(it->path(), it->path().filename().string());
        if (e.loopback) continue;
        if (e.state == LinkState::up) {
            path.availableInterfaces.push_back(e.interface);
        } else if (e.state == LinkState::dormant) {
            waiting = true;
        }
    }
    // Directory order is unspecified and paths compare their interfaces in sequence, so without
    // sorting the same interfaces could look like a changed path.
    std::sort(path.availableInterfaces.begin(), path.availableInterfaces.end(),
              [](const Interface& a, const Interface& b) { return a.name < b.name; });
    // One interface that is up outweighs any dormant ones; with neither, the status stays at its
    // default, unsatisfied.
    if (!path.availableInterfaces.empty()) {
        path.status = PathStatus::satisfied;
    } else if (waiting) {
        path.status = PathStatus::requiresConnection;
    }
    return path;
}

}  // namespace reachability
