// Whether a creation or edit step runs for a new or an existing profile, and the record the steps share.
#include "shared/Routing/SubprofileScreenContext.h"

#include <gtest/gtest.h>

#include "shared/Subprofiles/EditedSubprofile.h"
#include "shared/Testing/AppTest.h"

namespace orvio {
namespace {

std::shared_ptr<EditedSubprofile> stored(const std::string& uid) {
    restkit::DatasetContainer container;
    container.uid = uid;
    container.parentUid = "acct-family";
    container.datasetNamespace = "profile";
    container.dataset = {
        {"displayName", std::string("Robin")}, {"isChild", true}, {"channelFilter", std::string("jex3")}};
    auto profile = restkit::Subprofile::make(container);
    EXPECT_TRUE(profile.has_value());
    return std::make_shared<EditedSubprofile>(profile, nullptr, std::make_shared<const SubprofileValidator>());
}

std::shared_ptr<EditedSubprofile> fresh() {
    return std::make_shared<EditedSubprofile>(std::nullopt, nullptr, std::make_shared<const SubprofileValidator>());
}

/// The records read the environment's profile manager.
using SubprofileScreenContextTest = testing::AppTest;
using SubprofileScreenContextConvertableTest = testing::AppTest;

TEST_F(SubprofileScreenContextTest, EqualityIsTheCaseAndTheRecordsEquality) {
    const auto record = stored("p-robin");
    using C = SubprofileScreenContext;
    EXPECT_NE(C::creating(record), C::editting(record));  // one record, two cases
    EXPECT_EQ(C::editting(record), C::editting(record));
    EXPECT_EQ(C::creating(fresh()), C::creating(fresh()));  // two new profiles without pending values

    // Records are compared by value: another record of the same profile with the same edits is equal...
    const auto same = stored("p-robin");
    EXPECT_EQ(C::editting(record), C::editting(same));
    // ...until one of them is edited, or when it stands for another profile.
    same->setSubprofileName("Robyn");
    EXPECT_NE(C::editting(record), C::editting(same));
    EXPECT_NE(C::editting(record), C::editting(stored("p-sky")));
}

TEST_F(SubprofileScreenContextTest, StepsShareTheRecordByReference) {
    const auto record = fresh();
    const auto context = SubprofileScreenContext::creating(record);
    const auto copy = context;
    record->setSubprofileName("Sky");
    EXPECT_EQ(copy.editedSubprofile().get(), record.get());
    EXPECT_EQ(copy.editedSubprofile()->subprofileName(), "Sky");
    EXPECT_FALSE(copy.editMode());
    EXPECT_TRUE(SubprofileScreenContext::editting(record).editMode());
}

struct StepCoordinator final : SubprofileScreenContextConvertable {
    std::shared_ptr<EditedSubprofile> record;
    bool editing = false;
    std::shared_ptr<EditedSubprofile> editedSubprofile() const override { return record; }
    bool editMode() const override { return editing; }
};

TEST_F(SubprofileScreenContextConvertableTest, TheEditModeAloneChoosesTheCase) {
    StepCoordinator step;
    step.record = stored("p-robin");  // a stored profile does not make it an edit
    EXPECT_EQ(step.asScreenContext().kind(), SubprofileScreenContext::Kind::creating);
    EXPECT_EQ(step.asScreenContext().editedSubprofile(), step.record);
    step.editing = true;
    EXPECT_EQ(step.asScreenContext(), SubprofileScreenContext::editting(step.record));
}

}  // namespace
}  // namespace orvio
