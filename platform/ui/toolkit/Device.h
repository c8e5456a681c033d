#pragma once
// The device: a television, with its system name and version, model, name and vendor identifier, read from
// foundation::ProcessInfo (the system version is a setting, so tests run both sides of a version check).
#include <optional>
#include <string>

namespace ui {

enum class UserInterfaceIdiom { unspecified, phone, pad, tv, carPlay, mac };

class Device {
public:
    static Device& current();

    UserInterfaceIdiom userInterfaceIdiom() const { return UserInterfaceIdiom::tv; }
    std::string systemName() const;
    std::string systemVersion() const;
    std::string model() const;
    std::string name() const;
    /// An upper-case UUID, the same for every run sharing the data directory; absent when unavailable.
    std::optional<std::string> identifierForVendor() const;

    /// Whether the system version is at least major.minor.patch (missing components count 0).
    bool isSystemVersionAtLeast(int major, int minor = 0, int patch = 0) const;

private:
    Device() = default;
};

}  // namespace ui
