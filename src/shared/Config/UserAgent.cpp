/*
 * Assembles the user-agent text from the main bundle's entries and the device, giving up at the
 * first bundle entry that is absent. A failing `uname` does not make the text absent: the model
 * part is then empty and two slashes meet.
 */
#include "shared/Config/UserAgent.h"

#include <sys/utsname.h>

#include "foundation/Bundle.h"
#include "ui/toolkit/Device.h"

namespace orvio {

std::optional<std::string> deviceOrvioUserAgent() {
    const auto bundle = foundation::Bundle::main();
    const auto displayName = bundle->info("CFBundleDisplayName");
    if (!displayName) return std::nullopt;
    const auto build = bundle->info("CFBundleVersion");
    if (!build) return std::nullopt;
    const auto version = bundle->info("CFBundleShortVersionString");
    if (!version) return std::nullopt;
    const ui::Device& device = ui::Device::current();
    return *displayName + "/" + *version + " (" + *build + ")/" + deviceModelName() + "/" + device.systemName() + " (" +
           device.systemVersion() + ")";
}

std::string deviceModelName() {
    struct utsname info {};
    if (uname(&info) != 0) return {};
    std::string model;
    // The field is a fixed-size array, so the null bytes after the name are left out.
    for (char c : info.machine) {
        if (c != '\0') model += c;
    }
    return model;
}

}  // namespace orvio
