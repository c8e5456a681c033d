#pragma once
// Bundles: a directory of resources with an Info.plist and localised strings tables.
//
// The main bundle is the `resources/` directory next to the executable, or the directory named by the
// environment variable ORVIO_BUNDLE_DIR. Resource lookups answer filesystem paths (callers wrap them with
// URL::file when they need a URL). Strings come from "strings/<language>.lproj/<table>.strings", tried for each
// preferred language (foundation::Locale), then "en", then "Base"; a missing key answers the key.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/Result.h"
#include "core/ScopedOverride.h"
#include "foundation/Data.h"
#include "foundation/PropertyList.h"

namespace foundation {

class Bundle {
public:
    /// The main bundle (see above). Never null: a missing directory gives a bundle without resources.
    static std::shared_ptr<const Bundle> main();
    /// Makes `bundle` the main bundle for the rest of the process (the Top Shelf host installs the plug-in's).
    static void installMain(std::shared_ptr<const Bundle> bundle);
    /// While the handle lives, `main()` answers `replacement`.
    [[nodiscard]] static core::ScopedOverride<const Bundle> overrideMainForTest(
        std::shared_ptr<const Bundle> replacement);
    /// Where the main bundle is looked for: $ORVIO_BUNDLE_DIR, else "<executable's directory>/resources".
    static std::filesystem::path mainBundleDirectory();

    /// The bundle at `directory`; null when it is not a directory.
    static std::shared_ptr<const Bundle> at(const std::filesystem::path& directory);

    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    /// "CFBundleIdentifier" from Info.plist.
    std::optional<std::string> bundleIdentifier() const { return info("CFBundleIdentifier"); }
    /// A text entry of Info.plist; absent when missing or not text.
    std::optional<std::string> info(const std::string& key) const;
    /// The whole Info.plist (empty when there is none or it is damaged).
    const PlistDictionary& infoDictionary() const { return info_; }

    /// "<resources>/<subdirectory>/<name>.<ext>" when it exists (a file or a directory). The extension may be
    /// empty, or part of the name; absent for names that leave the bundle (absolute or with "..").
    std::optional<std::filesystem::path> url(const std::string& name, const std::string& ext = "",
                                             const std::string& subdirectory = "") const;
    /// The same without a subdirectory.
    std::optional<std::filesystem::path> path(const std::string& name, const std::string& type = "") const {
        return url(name, type);
    }
    /// The resource directory (the bundle directory itself: bundles are flat).
    const std::filesystem::path& resourceURL() const { return directory_; }
    const std::filesystem::path& bundleURL() const { return directory_; }

    /// The localised text for `key` in `table` ("Localizable" by default); the key itself when missing.
    std::string localizedString(const std::string& key, const std::string& table = "Localizable") const;

private:
    explicit Bundle(std::filesystem::path directory);
    static std::shared_ptr<const Bundle> makeMainBundle();
    static core::SingletonSlot<const Bundle>& mainSlot();
    const std::map<std::string, std::string>& tableLocked(const std::string& language, const std::string& table) const;

    std::filesystem::path directory_;
    PlistDictionary info_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, std::map<std::string, std::string>> tables_;  // by "<language>/<table>"
};

/// Parses a strings table: `"key" = "value";` entries, `/* */` and `//` comments, escapes (\" \\ \n \t \r
/// \uXXXX \UXXXX), unquoted words as keys or values and `"key";` meaning the key is its own value. UTF-8 (with or
/// without BOM) or UTF-16 with a BOM. Errors name the line.
core::Result<std::map<std::string, std::string>, std::string> parseStringsTable(const Data& bytes);

}  // namespace foundation
