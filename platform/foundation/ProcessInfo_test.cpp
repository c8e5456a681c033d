/*
 * Checks the settings object through private instances: where the data directory comes from, the
 * test-host flag, the device identity, and the life of the vendor identifier file. Tests that
 * touch files work in a temporary directory, and tests that expect console messages capture them.
 */
#include "foundation/ProcessInfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <fstream>

#include "foundation/Console.h"
#include "testing/TempDir.h"

namespace foundation {
namespace {

using testing_support::TempDir;

TEST(ProcessInfoTest, DataDirectoryFromArgumentsThenEnvironment) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        std::string expected;
        // Whether parsing the arguments should print a message.
        bool complains;
    };
    const Case cases[] = {
        {"separate argument", {"app", "--data-dir", "/srv/tv"}, {{"HOME", "/home/u"}}, "/srv/tv", false},
        {"joined argument", {"app", "-v", "--data-dir=/srv/x"}, {{"HOME", "/home/u"}}, "/srv/x", false},
        {"missing value", {"app", "--data-dir"}, {{"HOME", "/home/u"}}, "/home/u/.local/share/orvio-tv", true},
        {"XDG data home", {"app"}, {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/xdg"}}, "/xdg/orvio-tv", false},
        {"relative XDG is ignored",
         {"app"},
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "rel"}},
         "/home/u/.local/share/orvio-tv",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto info = ProcessInfo::make();
        info->setEnvironment(c.environment);
        // The capture has to exist before setArguments(), which prints its complaint while
        // parsing.
        console::Capture capture;
        info->setArguments(c.arguments);
        EXPECT_EQ(info->dataDirectory(), std::filesystem::path(c.expected));
        EXPECT_EQ(info->arguments(), c.arguments);
        EXPECT_EQ(!capture.lines().empty(), c.complains);
    }
}

TEST(ProcessInfoTest, TestHostFlagIsOnlyWhatTheHostSets) {
    auto info = ProcessInfo::make();
    // These variables are typical signs of a test run, and none of them may switch the flag on.
    info->setEnvironment({{"XCTestConfigurationFilePath", "/x"}, {"GTEST_FILTER", "*"}, {"CI", "1"}});
    info->setArguments({"app", "--gtest_filter=*"});
    EXPECT_FALSE(info->unitTestHost());
    info->setUnitTestHost(true);
    EXPECT_TRUE(info->unitTestHost());
}

TEST(ProcessInfoTest, DeviceIdentityDefaultsAndInjection) {
    auto info = ProcessInfo::make();
    struct utsname u {};
    ASSERT_EQ(::uname(&u), 0);
    EXPECT_EQ(info->operatingSystemName(), "tvOS");
    EXPECT_EQ(info->operatingSystemVersion(), "17.0");
    // The default is read from the running system, so the test compares with a live uname() result
    // instead of a fixed name.
    EXPECT_EQ(info->machineName(), u.machine);
    EXPECT_EQ(info->advertisingIdentifier(), "00000000-0000-0000-0000-000000000000");

    info->setOperatingSystemVersion("16.4");
    EXPECT_EQ(info->operatingSystemVersion(), "16.4");
    DeviceIdentity fake;
    fake.model = "Test TV";
    fake.name = "Living Room";
    fake.machine = "AppleTV11,1";
    fake.vendorIdentifier = "11111111-2222-3333-4444-555555555555";
    // Replaces the whole identity: the version set to 16.4 above goes back to the default 17.0
    // held by the new struct.
    info->setDeviceIdentity(fake);
    EXPECT_EQ(info->deviceModel(), "Test TV");
    EXPECT_EQ(info->deviceName(), "Living Room");
    EXPECT_EQ(info->machineName(), "AppleTV11,1");
    // An injected identifier is returned before the identifier file is looked for.
    EXPECT_EQ(info->vendorIdentifier(), "11111111-2222-3333-4444-555555555555");

    // The override lasts until the end of this test, and the shared accessor then answers with
    // this instance.
    auto override = ProcessInfo::overrideForTest(info);
    EXPECT_EQ(ProcessInfo::processInfo()->deviceName(), "Living Room");
}

TEST(ProcessInfoTest, VendorIdentifierIsCreatedOnceAndKeptInTheDataDirectory) {
    TempDir dir;
    // The subdirectory does not exist yet, so the call must create it, and its permissions can be
    // checked below.
    const auto dataDir = dir / "data";
    auto first = ProcessInfo::make();
    first->setDataDirectory(dataDir);
    auto id = first->vendorIdentifier();
    ASSERT_TRUE(id);
    EXPECT_TRUE(isUpperCaseUUIDText(*id)) << *id;
    // Index 14 follows 8 digits, a hyphen, 4 digits and another hyphen; it is the digit that
    // carries the UUID version.
    EXPECT_EQ((*id)[14], '4') << "version 4";
    EXPECT_EQ(first->vendorIdentifier(), id);

    struct stat st {};
    ASSERT_EQ(::stat((dataDir / "vendor-identifier").c_str(), &st), 0);
    // The mask removes the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(dataDir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A new instance has an empty cache, so a matching identifier must have come from the file.
    auto second = ProcessInfo::make();  // another process over the same directory
    second->setDataDirectory(dataDir);
    EXPECT_EQ(second->vendorIdentifier(), id);

    DeviceIdentity unavailable;
    unavailable.vendorIdentifierAvailable = false;
    second->setDeviceIdentity(unavailable);
    // Unavailability wins even though a valid file exists in the directory.
    EXPECT_EQ(second->vendorIdentifier(), std::nullopt);
}

TEST(ProcessInfoTest, DamagedVendorIdentifierFileIsReplaced) {
    TempDir dir;
    // The temporary stream is destroyed at the end of the statement, which flushes the text before
    // it is read below.
    std::ofstream(dir / "vendor-identifier") << "not-a-uuid\n";
    auto info = ProcessInfo::make();
    info->setDataDirectory(dir.path());
    console::Capture capture;
    auto id = info->vendorIdentifier();
    ASSERT_TRUE(id);
    EXPECT_TRUE(isUpperCaseUUIDText(*id));
    std::string onDisk;
    std::ifstream(dir / "vendor-identifier") >> onDisk;
    EXPECT_EQ(onDisk, *id);
    // One line means the damage was reported and the new identifier was stored without a second
    // complaint.
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(ProcessInfoTest, OnlyUpperCaseUuidTextIsAccepted) {
    EXPECT_TRUE(isUpperCaseUUIDText("0A1B2C3D-0000-4000-8000-00000000000F"));
    EXPECT_FALSE(isUpperCaseUUIDText("0a1b2c3d-0000-4000-8000-00000000000f"));
    // The right digits without hyphens are refused as well.
    EXPECT_FALSE(isUpperCaseUUIDText("0A1B2C3D00004000800000000000000F"));
}

}  // namespace
}  // namespace foundation
