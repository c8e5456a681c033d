/*
 * Answers questions about the system and device by asking the shared process info on each call.
 * Nothing is kept here between calls, and the version check parses the version string anew each
 * time.
 */
#include "ui/toolkit/Device.h"

#include <array>

#include "foundation/ProcessInfo.h"
#include "foundation/Text.h"

namespace ui {

namespace {

std::shared_ptr<foundation::ProcessInfo> process() {
    return foundation::ProcessInfo::processInfo();
}

// "17.0.1" → {17, 0, 1}; a missing or unreadable component counts 0.
std::array<long long, 3> versionParts(const std::string& version) {
    std::array<long long, 3> parts{0, 0, 0};
    const auto pieces = foundation::text::components(version, ".");
    for (std::size_t i = 0; i < pieces.size() && i < parts.size(); ++i) {
        parts[i] = foundation::text::parseInt64(pieces[i]).value_or(0);
    }
    return parts;
}

}  // namespace

Device& Device::current() {
    static Device device;
    return device;
}

std::string Device::systemName() const {
    return process()->operatingSystemName();
}
std::string Device::systemVersion() const {
    return process()->operatingSystemVersion();
}
std::string Device::model() const {
    return process()->deviceModel();
}
std::string Device::name() const {
    return process()->deviceName();
}
std::optional<std::string> Device::identifierForVendor() const {
    return process()->vendorIdentifier();
}

bool Device::isSystemVersionAtLeast(int major, int minor, int patch) const {
    // Arrays compare from the left: "17.0.1" against 17.1 is {17, 0, 1} against {17, 1, 0},
    // settled as false by the second number.
    return versionParts(systemVersion()) >= std::array<long long, 3>{major, minor, patch};
}

}  // namespace ui
