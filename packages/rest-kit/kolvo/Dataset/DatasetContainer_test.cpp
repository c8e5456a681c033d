/*
 * Covers the path from JSON text to a usable profile: the scalar body, the container around it,
 * the answer envelope, and Subprofile as a typed view of a container. Most tests build their input
 * through the container() helper, which expects the text to decode. Texts that are meant to fail
 * go to decodeText directly, or to Subprofile::make when the container is fine but is no profile.
 */
#include "rest-kit/kolvo/Dataset/DatasetContainer.h"

#include <gtest/gtest.h>

#include "rest-kit/kolvo/Dataset/Subprofile.h"
#include "rest-kit/orvio/Support/TestDecode.h"

namespace restkit {
namespace {

using testing::decodeText;

// Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. After a
// failure the test goes on with an empty container.
DatasetContainer container(std::string_view text) {
    auto c = decodeText<DatasetContainer>(text);
    EXPECT_TRUE(c.has_value()) << text;
    return c.value_or(DatasetContainer{});
}

// The look-alikes matter here: "2019" and "true" in quotes stay text, and 0 is an integer and not
// false. The null, the array and the object leave no key behind.
TEST(KolvoDatasetTest, BodyKeepsTheFourScalarKindsOnly) {
    auto c = container(
        R"({"uid":"u","dataset":{"s":"2019","i":1,"b":true,"d":1.5,"n":null,"a":[1],"o":{},"t":"true","z":0}})");
    EXPECT_EQ(c.dataset, (Dataset{{"s", std::string("2019")},
                                  {"i", std::int64_t{1}},
                                  {"b", true},
                                  {"d", 1.5},
                                  {"t", std::string("true")},
                                  {"z", std::int64_t{0}}}));
}

// A parent_uid of the wrong kind is merely absent, while a uid of the wrong kind fails the
// container. An empty dataset object is enough; null or an array in its place is not.
TEST(KolvoDatasetTest, ContainerRequiresUidAndDatasetOnly) {
    auto c = container(
        R"({"uid":"p1","parent_uid":7,"oid":"o","source":"orvio","dataset":{},"created":"2024-03-02T09:00:00Z",)"
        R"("updated":"2024-03-05T17:20:00.250+01:00"})");
    EXPECT_FALSE(c.parentUid);
    EXPECT_EQ(c.oid, "o");
    EXPECT_FALSE(c.datasetNamespace);
    ASSERT_TRUE(c.created);
    EXPECT_DOUBLE_EQ(c.created->timeIntervalSince1970(), 1709370000);
    EXPECT_FALSE(c.updated) << "dataset dates take no fraction";
    // Same instant form as above without the fraction, which shows that the fraction and not the
    // +01:00 offset made it unreadable.
    EXPECT_TRUE(container(R"({"uid":"p","dataset":{},"updated":"2024-03-05T17:20:00+01:00"})").updated);

    for (const char* bad : {R"({"uid":1,"dataset":{}})", R"({"dataset":{}})", R"({"uid":"p"})",
                            R"({"uid":"p","dataset":null})", R"({"uid":"p","dataset":[]})"}) {
        EXPECT_FALSE(decodeText<DatasetContainer>(bad).has_value()) << bad;
    }
}

// The middle container has a number as uid and is dropped; "a" and "c" keep their order. The count
// of 3 comes from the metadata as sent and is not adjusted to the 2 that remain.
TEST(KolvoDatasetTest, ResponseDropsOnlyMalformedContainers) {
    auto r = decodeText<DatasetResponse>(
        R"({"meta":{"count":3},"data":[{"uid":"a","dataset":{}},{"uid":2,"dataset":{}},{"uid":"c","dataset":{}}],)"
        R"("auth":{"access_token":"x"}})");
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->data.size(), 2u);
    EXPECT_EQ(r->data[0].uid, "a");
    EXPECT_EQ(r->data[1].uid, "c");
    EXPECT_EQ(r->meta->count, 3u);
    // The auth block has only one of its required members, so it is absent while the rest of the
    // answer stands.
    EXPECT_FALSE(r->auth);

    auto noData = decodeText<DatasetResponse>(R"({"data":null})");
    ASSERT_TRUE(noData.has_value());
    EXPECT_TRUE(noData->data.empty());
    EXPECT_FALSE(decodeText<DatasetResponse>("[]").has_value());
}

// The getters do not convert between kinds: a birthYear sent as text reads as absent, and an
// isChild of 1 reads as false because it is a number and not a bool.
TEST(KolvoSubprofileTest, ReadsKeysOfTheExpectedKindOnly) {
    auto profile = Subprofile::make(
        container(R"({"uid":"p1","namespace":"profile","dataset":{"displayName":"Robin","avatarId":11,"isChild":true,)"
                  R"("birthYear":"2019","channelFilter":"c1,c2"}})"));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->displayName(), "Robin");
    EXPECT_EQ(profile->avatarId(), 11);
    EXPECT_TRUE(profile->isChild());
    EXPECT_FALSE(profile->birthYear()) << "a year as text is not a year";
    EXPECT_EQ(profile->channelFilter(), "c1,c2");
    EXPECT_FALSE(profile->avatar());

    auto adult = Subprofile::make(container(R"({"uid":"p2","namespace":"profile","dataset":{"isChild":1}})"));
    ASSERT_TRUE(adult);
    EXPECT_FALSE(adult->isChild());

    // The namespace has to be exactly "profile"; another letter case or no namespace at all gives
    // no profile.
    EXPECT_FALSE(Subprofile::make(container(R"({"uid":"p3","namespace":"Profile","dataset":{}})")));
    EXPECT_FALSE(Subprofile::make(container(R"({"uid":"p3","dataset":{}})")));
}

// Arguments that are absent leave their keys alone, so a call with none of them gives back the
// original dataset, including keys such as "x" that have no getter here.
TEST(KolvoSubprofileTest, ModifiedDatasetWritesOnlyWhatIsGivenAndEqualityIsByUid) {
    auto profile = *Subprofile::make(
        container(R"({"uid":"p1","namespace":"profile","dataset":{"displayName":"A","isChild":true,"x":2.5}})"));
    const Dataset original = profile.datasetContainer().dataset;
    EXPECT_EQ(
        profile.makeModifiedDataset(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt),
        original);
    Dataset renamed = original;
    renamed["displayName"] = std::string("B");
    EXPECT_EQ(profile.makeModifiedDataset("B", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt),
              renamed);
    // isChild is not among the arguments, so it has to come through from the original.
    auto all = profile.makeModifiedDataset("C", 2018, "c9", 4, "https://i/a.png", "Owl");
    EXPECT_EQ(all.at("birthYear"), DatasetValue(std::int64_t{2018}));
    EXPECT_EQ(all.at("avatar"), DatasetValue(std::string("https://i/a.png")));
    EXPECT_EQ(all.at("isChild"), DatasetValue(true));
    // The overload that takes a Dataset replaces values key by key and may change their kind: 2.5
    // becomes the integer 1.
    EXPECT_EQ(profile.makeModifiedDataset(Dataset{{"x", std::int64_t{1}}}).at("x"), DatasetValue(std::int64_t{1}));

    // The first has the same uid with other contents and is equal; the second has the same
    // contents under another uid and is not.
    auto sameUid = *Subprofile::make(container(R"({"uid":"p1","namespace":"profile","dataset":{"displayName":"Z"}})"));
    auto otherUid = *Subprofile::make(
        container(R"({"uid":"p2","namespace":"profile","dataset":{"displayName":"A","isChild":true,"x":2.5}})"));
    EXPECT_EQ(profile, sameUid);
    EXPECT_FALSE(profile == otherUid);
}

}  // namespace
}  // namespace restkit
