#pragma once
// The design system's resource bundles, each found once per process: "<name>.bundle" in the first of these that
// holds it: the directory in $PACKAGE_RESOURCE_BUNDLE_URL, the main bundle's resources, the directory of the
// running executable (where the package's code lives), the main bundle's own directory. None: the program stops
// with "unable to find bundle named <name>".
//
// Files are read by name with their extension ("FontTable.json") under an optional subdirectory.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "foundation/Bundle.h"
#include "foundation/Data.h"
#include "json/Value.h"

namespace design {

enum class BundleError { noResource, malformed };
const char* describe(BundleError error);

/// "VELComponents_JEXFontLoader": the font files ("Assets/Fonts") and the font tables ("Assets").
const foundation::Bundle& fontLoaderBundle();
/// "VELComponents_VELComponents": the icon images.
const foundation::Bundle& componentsBundle();

/// The bundle named `name` among the candidates above; null when none holds it (the bundles above stop instead).
std::shared_ptr<const foundation::Bundle> findResourceBundle(const std::string& name);

/// The bytes of a file of the bundle; `noResource` when missing or unreadable.
core::Result<foundation::Data, BundleError> data(const foundation::Bundle& bundle, const std::string& fileName,
                                                 const std::string& subdirectory = "");
/// A JSON file whose top level is an array of objects; `malformed` for text that is not JSON, `noResource` when
/// the file is missing or the JSON has another shape.
core::Result<std::vector<json::Value>, BundleError> array(const foundation::Bundle& bundle, const std::string& fileName,
                                                          const std::string& subdirectory = "");

}  // namespace design
