#pragma once
// The process: arguments, environment, the data directory, the explicit unit-test-host flag, and the device
// identity (system name and version, machine, model, device name, vendor and advertising identifiers).
//
// Everything is a setting with a default: main() calls setArguments(argc, argv) once at start; tests use a
// private instance (`make()` + `overrideForTest`) or set the values they need. Safe from any thread.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/ScopedOverride.h"

namespace foundation {

/// The device as the app sees it. Tests inject one; the defaults describe a current Apple TV.
struct DeviceIdentity {
    std::string systemName = "tvOS";
    std::string systemVersion = "17.0";
    std::string model = "Apple TV";
    std::string name = "Apple TV";
    /// The machine name; absent means uname()'s machine field ("x86_64").
    std::optional<std::string> machine;
    /// False: the vendor identifier is absent (as before first unlock on the original platform).
    bool vendorIdentifierAvailable = true;
    /// When set, the vendor identifier is this text instead of the one kept in the data directory.
    std::optional<std::string> vendorIdentifier;
};

class ProcessInfo {
public:
    /// The process-wide instance.
    static std::shared_ptr<ProcessInfo> processInfo();
    /// A private instance with default settings.
    static std::shared_ptr<ProcessInfo> make();
    /// While the handle lives, `processInfo()` answers `replacement`.
    [[nodiscard]] static core::ScopedOverride<ProcessInfo> overrideForTest(std::shared_ptr<ProcessInfo> replacement);

    /// The advertising identifier: always zeros (tracking is not authorised).
    static constexpr const char* kZeroIdentifier = "00000000-0000-0000-0000-000000000000";

    ProcessInfo(const ProcessInfo&) = delete;
    ProcessInfo& operator=(const ProcessInfo&) = delete;

    // MARK: Launch

    /// Stores the arguments (argv[0] included) and applies "--data-dir <path>" / "--data-dir=<path>".
    void setArguments(std::vector<std::string> arguments);
    void setArguments(int argc, const char* const* argv);
    std::vector<std::string> arguments() const;

    /// The process environment (read when asked), or the one installed by `setEnvironment`.
    std::map<std::string, std::string> environment() const;
    /// Replaces what `environment()` answers (tests; nothing is exported to the real environment).
    void setEnvironment(std::map<std::string, std::string> environment);

    /// "--data-dir", else $XDG_DATA_HOME/orvio-tv (when absolute), else ~/.local/share/orvio-tv.
    std::filesystem::path dataDirectory() const;
    void setDataDirectory(std::filesystem::path directory);

    /// True only when the host says so (the test host of the app sets it); never guessed from the environment.
    bool unitTestHost() const;
    void setUnitTestHost(bool value);

    // MARK: Device

    std::string operatingSystemName() const;
    std::string operatingSystemVersion() const;
    void setOperatingSystemVersion(std::string version);
    std::string machineName() const;
    std::string deviceModel() const;
    std::string deviceName() const;
    /// An upper-case UUID kept in "<data directory>/vendor-identifier", created on first use and the same for
    /// every process sharing the directory; absent when the identity says it is unavailable.
    std::optional<std::string> vendorIdentifier();
    std::string advertisingIdentifier() const { return kZeroIdentifier; }

    DeviceIdentity deviceIdentity() const;
    void setDeviceIdentity(DeviceIdentity identity);

private:
    ProcessInfo() = default;

    mutable std::mutex mutex_;
    std::vector<std::string> arguments_;
    std::optional<std::map<std::string, std::string>> environment_;
    std::optional<std::filesystem::path> dataDirectory_;
    bool unitTestHost_ = false;
    DeviceIdentity identity_;
    std::optional<std::string> vendorIdentifier_;      // cached once read or created
    std::filesystem::path vendorIdentifierDirectory_;  // where the cached one came from
};

/// True for upper-case 8-4-4-4-12 hexadecimal text (the form of `UUID::text()`).
bool isUpperCaseUUIDText(std::string_view text);

}  // namespace foundation
