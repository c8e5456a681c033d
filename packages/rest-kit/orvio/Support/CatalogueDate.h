#pragma once
// Catalogue date texts: "yyyy-MM-dd HH:mm:ss", no zone, read as a wall-clock time of the device's current time
// zone. The reading is fixed to the POSIX locale and the Gregorian calendar, so a device set to another locale
// or calendar reads the same instant.
#include <optional>
#include <string_view>

#include "foundation/Date.h"

namespace restkit {

/// The instant, or none when the text does not match the pattern exactly.
std::optional<foundation::Date> parseCatalogueDate(std::string_view text);

}  // namespace restkit
