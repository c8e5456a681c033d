// The picker's model: who may create another profile, and finding a profile by identifier.
#include "tvOS/Screens/Subprofiles/SubprofilesViewModel.h"

#include <gtest/gtest.h>

#include "tvOS/Screens/Subprofiles/SubprofilesScreensTestSupport.h"

namespace orvio {
namespace {

using testing::FakeLinkService;

// Gives each profile its own identifier, "p-0", "p-1" and so on, but the same name, so only the
// count matters to the cases below.
std::vector<restkit::Subprofile> viewModelProfiles(std::size_t count) {
    std::vector<restkit::Subprofile> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(testing::profile("p-" + std::to_string(i), "P"));
    return out;
}

class SubprofilesViewModelTest : public testing::AppTest {};

// Each row changes the link state or the count and expects one answer. The standard rows walk
// across the limit: four is the last count that allows another, five the first that does not, and
// six shows that a list already over the limit stays refused. The other rows hold one profile, so
// their refusal can only come from the account.
TEST_F(SubprofilesViewModelTest, OnlyALinkedStandardAccountWithFewerThanFiveProfilesMayCreate) {
    struct Case {
        const char* name;
        devicelink::LinkState state;
        std::size_t count;
        bool canCreate;
    };
    const std::vector<Case> cases = {
        {"standard, none", FakeLinkService::linked(devicelink::AccountType::Standard), 0, true},
        {"standard, four", FakeLinkService::linked(devicelink::AccountType::Standard), 4, true},
        {"standard, five", FakeLinkService::linked(devicelink::AccountType::Standard), 5, false},
        {"standard, six", FakeLinkService::linked(devicelink::AccountType::Standard), 6, false},
        {"kid account", FakeLinkService::linked(devicelink::AccountType::Kid), 1, false},
        {"no account type", FakeLinkService::linked(std::nullopt), 1, false},
        {"not linked", devicelink::LinkState::notLinked(), 1, false},
    };
    for (const auto& c : cases) {
        SubprofilesViewModel model(viewModelProfiles(c.count), testing::linkManager(c.state));
        // The row's name is printed on failure, since every row shares this one expectation.
        EXPECT_EQ(model.canCreateNewSubprofile(), c.canCreate) << c.name;
    }
}

TEST_F(SubprofilesViewModelTest, FindsTheFirstProfileWithTheSameIdentifier) {
    const auto robin = testing::profile("p-robin", "Robin");
    const auto renamed = testing::profile("p-robin", "Robyn", R"(,"avatar":"https://img.example/new.png")");
    const auto sky = testing::profile("p-sky", "Sky");
    // Robin is in the list twice, at positions 1 and 2, so the search has to stop at the earlier
    // one.
    SubprofilesViewModel model({sky, robin, robin},
                               testing::linkManager(FakeLinkService::linked(devicelink::AccountType::Standard)));
    // The name and avatar differ from the stored entry; the identifier alone makes the match.
    EXPECT_EQ(model.firstIndex(renamed), 1u);
    // The reverse case: the name equals that of the entry at position 0, but the identifier is
    // unknown, so nothing is found.
    EXPECT_EQ(model.firstIndex(testing::profile("p-alex", "Sky")), std::nullopt);
    // Duplicates are kept, not merged.
    EXPECT_EQ(model.subprofiles().size(), 3u);
}

}  // namespace
}  // namespace orvio
