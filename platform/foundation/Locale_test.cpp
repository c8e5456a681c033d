/*
 * Checks the default settings, their change and restoration around a ScopedSettings block, and the
 * language part of identifiers with either separator.
 */
#include "foundation/Locale.h"

#include <gtest/gtest.h>

namespace foundation {
namespace {

TEST(Locale, SettingsDefaultToEnglishAndAreRestoredAfterAScope) {
    // Holds only if nothing earlier in the same process has left the shared settings changed.
    EXPECT_EQ(Locale::current().identifier(), "en_US");
    EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"en"});
    {
        Locale::ScopedSettings scope;
        Locale::setCurrent(Locale("fr_CA"));
        Locale::setPreferredLanguages({"fr-CA", "en"});
        EXPECT_EQ(Locale::current().identifier(), "fr_CA");
        EXPECT_EQ(Locale::current().languageCode(), "fr");
        // The outer parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        EXPECT_EQ(Locale::preferredLanguages(), (std::vector<std::string>{"fr-CA", "en"}));
    }
    EXPECT_EQ(Locale::current(), Locale("en_US"));
    EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"en"});
    EXPECT_EQ(Locale::enUSPOSIX().identifier(), "en_US_POSIX");
    EXPECT_EQ(Locale("pt-BR").languageCode(), "pt");
}

}  // namespace
}  // namespace foundation
