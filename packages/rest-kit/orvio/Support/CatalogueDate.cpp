#include "rest-kit/orvio/Support/CatalogueDate.h"

#include "foundation/DateFormatter.h"
#include "foundation/Locale.h"

namespace restkit {

namespace {

foundation::DateFormatter makeFormatter() {
    foundation::DateFormatter f;
    f.setDateFormat("yyyy-MM-dd HH:mm:ss");
    f.setLocale(foundation::Locale::enUSPOSIX());
    // No zone of its own: the device's current zone is read at each use.
    f.setTimeZone(std::nullopt);
    return f;
}

}  // namespace

std::optional<foundation::Date> parseCatalogueDate(std::string_view text) {
    // Formatters are safe to share between threads; the current zone is read at each parse.
    static const foundation::DateFormatter formatter = makeFormatter();
    return formatter.date(text);
}

}  // namespace restkit
