/*
 * Exercises bundle lookups, localised strings, the strings-table parser and the choice of the main
 * bundle. The fixture writes a fresh bundle tree into a temporary directory before each of its
 * tests and opens it last, so those tests read real files. The parser test needs no disk and hands
 * byte buffers straight to parseStringsTable. The main-bundle test changes an environment variable
 * and the console sink, which belong to the whole process, so the order of its steps matters.
 */
#include "foundation/Bundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "foundation/Console.h"
#include "foundation/Locale.h"
#include "testing/TempDir.h"

namespace foundation {
namespace {

using testing_support::TempDir;

// The temporary stream closes at the end of the statement, so the contents are complete before a
// bundle is opened on them. Binary mode keeps line ends and UTF-8 bytes as given.
void write(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

Data bytes(std::string_view s) {
    return Data(s.begin(), s.end());
}

// A small bundle: Info.plist, a resource in a subdirectory, a directory resource, strings in two languages.
class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The integer and the array are entries that info() must refuse because it answers text;
        // "77" is text although it looks like a number.
        PlistValue info = PlistDictionary{{"CFBundleIdentifier", "org.example.test"},
                                          {"CFBundleShortVersionString", "2.3.1"},
                                          {"CFBundleVersion", "77"},
                                          {"Count", 3},
                                          {"CFBundleURLTypes", PlistArray{PlistDictionary{}}}};
        auto xml = PropertyList::writeXml(info).value();
        write(dir / "bundle" / "Info.plist", std::string(xml.begin(), xml.end()));
        write(dir / "bundle" / "fonts" / "FontTable.json", "[]");
        write(dir / "bundle" / "RemoteConfigDefaults.plist", "<plist><dict/></plist>");
        std::filesystem::create_directories(dir / "bundle" / "analytics" / "Core.bundle");
        // This file really exists beside the bundle, so a lookup through ".." that answers nothing
        // was refused, not merely unable to find a file.
        write(dir / "outside.txt", "secret");
        write(dir / "bundle" / "strings" / "en.lproj" / "Localizable.strings",
              "/* Featured card */\n"
              "\"featuredcard.playButton\" = \"Play\";\n"
              "// settings\n"
              "\"settings.tvos.on\" = \"On\";\n"
              "\"quote\" = \"Say \\\"hi\\\"\\nthen go\";\n"
              "only.english = \"English only\";\n");
        // The French table has no "only.english", which makes a French lookup of that key go on to
        // English.
        write(dir / "bundle" / "strings" / "fr.lproj" / "Localizable.strings",
              "\"featuredcard.playButton\" = \"Lire\";\n\"settings.tvos.on\" = \"Activé\";\n");
        write(dir / "bundle" / "strings" / "en.lproj" / "Settings.strings", "\"title\" = \"Settings\";\n");
        bundle = Bundle::at(dir / "bundle");
        // A fatal failure here makes GoogleTest skip the test body, which would otherwise
        // dereference a null bundle.
        ASSERT_TRUE(bundle);
    }

    TempDir dir;
    std::shared_ptr<const Bundle> bundle;
    Locale::ScopedSettings restoreLocale;
};

TEST_F(BundleTest, InfoAnswersTextEntriesOnly) {
    EXPECT_EQ(bundle->bundleIdentifier(), "org.example.test");
    EXPECT_EQ(bundle->info("CFBundleShortVersionString"), "2.3.1");
    EXPECT_EQ(bundle->info("CFBundleVersion"), "77");
    EXPECT_EQ(bundle->info("Count"), std::nullopt);
    EXPECT_EQ(bundle->info("CFBundleURLTypes"), std::nullopt);
    EXPECT_EQ(bundle->info("CFBundleDisplayName"), std::nullopt);
    EXPECT_EQ(bundle->resourceURL(), dir / "bundle");
    EXPECT_EQ(bundle->bundleURL(), dir / "bundle");
    EXPECT_EQ(Bundle::at(dir / "nowhere"), nullptr);
}

TEST_F(BundleTest, ResourceLookups) {
    struct Case {
        const char* name;
        const char* ext;
        const char* subdirectory;
        const char* found;  // relative to the bundle; null when absent
    };
    // The first three rows reach one file by splitting its name differently, including an
    // extension given with its dot. An empty name is absent too, although joining it to the bundle
    // directory would name something that exists.
    const Case cases[] = {
        {"RemoteConfigDefaults", "plist", "", "RemoteConfigDefaults.plist"},
        {"RemoteConfigDefaults.plist", "", "", "RemoteConfigDefaults.plist"},
        {"RemoteConfigDefaults", ".plist", "", "RemoteConfigDefaults.plist"},
        {"FontTable", "json", "fonts", "fonts/FontTable.json"},
        {"FontTable", "json", "", nullptr},
        {"Core", "bundle", "analytics", "analytics/Core.bundle"},
        {"Missing", "plist", "", nullptr},
        {"outside", "txt", "..", nullptr},
        {"../outside.txt", "", "", nullptr},
        {"", "", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.subdirectory) + "/" + c.name + "." + c.ext);
        auto found = bundle->url(c.name, c.ext, c.subdirectory);
        if (c.found) {
            EXPECT_EQ(found, dir / "bundle" / c.found);
        } else {
            EXPECT_EQ(found, std::nullopt);
        }
    }
    EXPECT_EQ(bundle->path("Info", "plist"), dir / "bundle" / "Info.plist");
}

TEST_F(BundleTest, LocalizedStringsFollowPreferredLanguagesAndFallBackToTheKey) {
    EXPECT_EQ(bundle->localizedString("featuredcard.playButton"), "Play");
    EXPECT_EQ(bundle->localizedString("quote"), "Say \"hi\"\nthen go");
    EXPECT_EQ(bundle->localizedString("only.english"), "English only");
    EXPECT_EQ(bundle->localizedString("title", "Settings"), "Settings");
    EXPECT_EQ(bundle->localizedString("no.such.key"), "no.such.key");
    EXPECT_EQ(bundle->localizedString("featuredcard.playButton", "NoSuchTable"), "featuredcard.playButton");

    // The same bundle object now answers in French, so the language is chosen at lookup and not
    // fixed when the bundle is opened. There is no fr-CA.lproj here; "fr-CA" ends up at fr.lproj.
    Locale::setPreferredLanguages({"fr-CA", "en"});
    EXPECT_EQ(bundle->localizedString("settings.tvos.on"), "Activé");
    EXPECT_EQ(bundle->localizedString("only.english"), "English only");
}

TEST(StringsTableTest, ParsesTheFormatAndNamesTheLineOfAnError) {
    // The surrogate pair D83C DFAC combines as 0x10000 + 0x3C * 0x400 + 0x3AC = 0x1F3AC, one
    // character. "a" occurs twice, and the later value replaces the first.
    auto parsed =
        parseStringsTable(bytes("\xEF\xBB\xBF/* multi\n line */ \"a\" = \"1\"; // trailing\n"
                                "\"tab\\there\" = \"\\U00e9\\u00E8 \\UD83C\\UDFAC\";\n"
                                "bare = word.value;\n"
                                "\"self\";\n"
                                "\"a\" = \"last wins\";\n"));
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(*parsed, (std::map<std::string, std::string>{
                           {"a", "last wins"}, {"tab\there", "éè 🎬"}, {"bare", "word.value"}, {"self", "self"}}));

    // UTF-16 little-endian with a BOM: "k" = "ü";
    Data utf16{0xFF, 0xFE};
    for (char16_t c : std::u16string(u"\"k\" = \"\u00FC\";")) {
        // Low byte first, as the FF FE mark announces: ü (U+00FC) becomes FC 00.
        utf16.push_back(static_cast<std::uint8_t>(c & 0xFF));
        utf16.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    EXPECT_EQ(parseStringsTable(utf16).value(), (std::map<std::string, std::string>{{"k", "ü"}}));

    struct Bad {
        const char* text;
        const char* error;
    };
    const Bad bad[] = {
        {"\"a\" = \"1\"\n\"b\" = \"2\";", "line 2: expected ';'"},
        {"\"a\" = \"1\";\n\n\"b\" = \"open", "line 3: unterminated string"},
        {"\"a\" = \"1\"; /* never closed", "unterminated comment"},
        {"\"a\" = ;", "line 1: unexpected character ';'"},
        {"\"a\" = \"\\UD83C\";", "unpaired surrogate"},
        {"\"a\" = \"\xC3\x28\";", "not UTF-8"},
    };
    for (const auto& b : bad) {
        auto r = parseStringsTable(bytes(b.text));
        ASSERT_FALSE(r) << b.text;
        EXPECT_NE(r.error().find(b.error), std::string::npos) << r.error();
    }
}

TEST(BundleMainTest, FoundFromTheEnvironmentOrNextToTheExecutable) {
    // On Linux this link names the running executable, so the expected directory does not depend
    // on where the tests are started.
    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    ::unsetenv("ORVIO_BUNDLE_DIR");
    EXPECT_EQ(Bundle::mainBundleDirectory(), exe.parent_path() / "resources");
    ::setenv("ORVIO_BUNDLE_DIR", "/opt/orvio/resources", 1);
    EXPECT_EQ(Bundle::mainBundleDirectory(), std::filesystem::path("/opt/orvio/resources"));
    ::unsetenv("ORVIO_BUNDLE_DIR");

    TempDir dir;
    write(dir / "Info.plist", "<plist><dict><key>CFBundleIdentifier</key>");  // damaged
    // Installed before the bundle is opened, so that the one line printed about the damaged plist
    // is caught.
    console::Capture capture;
    auto damaged = Bundle::at(dir.path());
    ASSERT_TRUE(damaged);
    EXPECT_TRUE(damaged->infoDictionary().empty());
    EXPECT_EQ(capture.lines().size(), 1u);

    // The handle must stay in a named variable: a discarded temporary would end the override
    // before main() is called.
    auto scoped = Bundle::overrideMainForTest(damaged);
    EXPECT_EQ(Bundle::main(), damaged);
}

}  // namespace
}  // namespace foundation
