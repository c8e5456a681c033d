/*
 * Keeps one process-wide text behind a mutex. The first read fills it from the bundle's property
 * list and later reads return that copy, until a new text is set or a reset makes the next read go
 * to the bundle again.
 */
#include "net/UserAgent.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "foundation/PropertyList.h"

namespace net {

namespace {

struct Slot {
    std::mutex mutex;
    std::optional<std::string> value;
};

Slot& slot() {
    // Never destroyed, so a thread still running at process exit can take the mutex.
    static auto* s = new Slot();
    return *s;
}

std::filesystem::path bundleDirectory() {
    if (const char* dir = std::getenv("ORVIO_BUNDLE_DIR"); dir && *dir) return dir;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path() / "resources";
}

std::string fromBundle() {
    const auto dir = bundleDirectory();
    if (!dir.empty()) {
        if (auto plist = foundation::PropertyList::readFile(dir / "Info.plist")) {
            const auto* name = plist->find("CFBundleName");
            const auto* build = plist->find("CFBundleVersion");
            // Both entries must exist and be text, otherwise the fixed fallback below is used.
            if (name && build && name->text() && build->text()) return *name->text() + "/" + *build->text();
        }
    }
    return "Orvio/0";
}

}  // namespace

std::string UserAgent::current() {
    std::lock_guard lock(slot().mutex);
    if (!slot().value) slot().value = fromBundle();
    return *slot().value;
}

void UserAgent::set(std::string text) {
    std::lock_guard lock(slot().mutex);
    slot().value = std::move(text);
}

void UserAgent::reset() {
    std::lock_guard lock(slot().mutex);
    slot().value.reset();
}

}  // namespace net
