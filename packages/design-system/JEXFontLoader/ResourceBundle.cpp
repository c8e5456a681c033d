/*
 * Finds the resource bundles on disk and reads raw bytes or JSON arrays out of them.
 * `findResourceBundle` tries a list of directories and returns null on failure, whereas the two
 * named accessors go through `requireBundle` and end in a fatal error. `array` builds on `data`
 * and passes its error on.
 */
#include "design-system/JEXFontLoader/ResourceBundle.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#include "core/Misuse.h"
#include "json/Parse.h"

namespace design {

namespace {

// Reads the Linux link to the running program; where that fails, this directory is simply left out
// of the search.
std::optional<std::filesystem::path> executableDirectory() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return exe.parent_path();
}

const foundation::Bundle& requireBundle(const std::string& name) {
    auto bundle = findResourceBundle(name);
    if (!bundle) core::fatal("unable to find bundle named " + name);
    // Kept for the life of the process by the caller's static.
    static std::mutex keepMutex;
    // Holding the shared pointer here keeps the bundle alive, so the returned reference stays
    // valid. The mutex is needed because the accessors' separate statics can be initialised on
    // different threads at once.
    static std::vector<std::shared_ptr<const foundation::Bundle>> kept;
    std::lock_guard lock(keepMutex);
    kept.push_back(bundle);
    return *bundle;
}

}  // namespace

const char* describe(BundleError error) {
    switch (error) {
        case BundleError::noResource:
            return "no such resource";
        case BundleError::malformed:
            return "the resource is not valid JSON";
    }
    return "no such resource";
}

// The first directory that yields a bundle wins: the environment override, the main bundle's
// resources, the executable's directory, then the main bundle itself.
std::shared_ptr<const foundation::Bundle> findResourceBundle(const std::string& name) {
    std::vector<std::filesystem::path> candidates;
    if (const char* override = std::getenv("PACKAGE_RESOURCE_BUNDLE_URL")) candidates.emplace_back(override);
    const auto main = foundation::Bundle::main();
    candidates.push_back(main->resourceURL());
    if (auto exe = executableDirectory()) candidates.push_back(*exe);
    candidates.push_back(main->bundleURL());
    for (const auto& candidate : candidates) {
        // An empty path, for instance from a variable set to "", would otherwise make the search
        // relative to the working directory.
        if (candidate.empty()) continue;
        if (auto bundle = foundation::Bundle::at(candidate / (name + ".bundle"))) return bundle;
    }
    return nullptr;
}

const foundation::Bundle& fontLoaderBundle() {
    // The search runs once, on first use; later calls return the same reference.
    static const foundation::Bundle& bundle = requireBundle("VELComponents_JEXFontLoader");
    return bundle;
}

const foundation::Bundle& componentsBundle() {
    static const foundation::Bundle& bundle = requireBundle("VELComponents_VELComponents");
    return bundle;
}

core::Result<foundation::Data, BundleError> data(const foundation::Bundle& bundle, const std::string& fileName,
                                                 const std::string& subdirectory) {
    const auto path = bundle.url(fileName, "", subdirectory);
    if (!path || !std::filesystem::is_regular_file(*path)) return core::fail(BundleError::noResource);
    std::ifstream in(*path, std::ios::binary);
    if (!in) return core::fail(BundleError::noResource);
    foundation::Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return core::fail(BundleError::noResource);
    return bytes;
}

core::Result<std::vector<json::Value>, BundleError> array(const foundation::Bundle& bundle, const std::string& fileName,
                                                          const std::string& subdirectory) {
    auto bytes = data(bundle, fileName, subdirectory);
    if (!bytes) return core::fail(bytes.error());
    auto parsed = json::parse(*bytes);
    if (!parsed) return core::fail(BundleError::malformed);
    const json::Array* elements = parsed->ifArray();
    if (!elements) return core::fail(BundleError::noResource);
    std::vector<json::Value> objects;
    for (const auto& element : *elements) {
        // One element that is not an object rejects the whole file, so callers can rely on every
        // returned value being an object.
        if (!element.isObject()) return core::fail(BundleError::noResource);
        objects.push_back(element);
    }
    return objects;
}

}  // namespace design
