/*
 * Fixes the reading of catalogue dates: wall-clock time in the current zone, independent of the
 * device locale, in one exact form.
 */
#include "rest-kit/orvio/Support/CatalogueDate.h"

#include <gtest/gtest.h>

#include "foundation/Locale.h"
#include "foundation/TimeZone.h"

namespace restkit {
namespace {

TEST(CatalogueDate, ReadsWallClockTimeInTheCurrentZone) {
    auto zone = foundation::TimeZone::overrideCurrentForTest(*foundation::TimeZone::fixed(10 * 3600));
    // 2023-05-01 10:20:30 at UTC+10 is 00:20:30 UTC.
    EXPECT_EQ(parseCatalogueDate("2023-05-01 10:20:30"), foundation::Date(1682900430));
}

TEST(CatalogueDate, IgnoresTheDeviceLocale) {
    foundation::Locale::ScopedSettings keep;
    auto zone = foundation::TimeZone::overrideCurrentForTest(foundation::TimeZone::utc());
    // These locales may bring other calendars or digits. Under the Thai Buddhist calendar, for
    // instance, year 2024 would mean 1481.
    for (const char* locale : {"th_TH", "ar_SA", "ja_JP@calendar=japanese", "en_US"}) {
        foundation::Locale::setCurrent(foundation::Locale(locale));
        EXPECT_EQ(parseCatalogueDate("2024-04-30 18:00:00"), foundation::Date(1714500000)) << locale;
    }
}

TEST(CatalogueDate, RefusesOtherForms) {
    // February 30 has the right shape but is no real day; it must be refused, not rolled into
    // March.
    for (const char* text : {"2023-05-01T10:20:30Z", "2023-05-01", "", "2023-02-30 10:00:00", "2023-05-01 10:20"}) {
        EXPECT_FALSE(parseCatalogueDate(text)) << text;
    }
}

}  // namespace
}  // namespace restkit
