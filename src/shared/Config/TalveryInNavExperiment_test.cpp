// The experiment adapters read the remote configuration and ignore what A/B testing asks them to set.
#include "shared/Config/TalveryInNavExperiment.h"

#include <gtest/gtest.h>

#include "analytics/Core/ABTesting/ABTesting.h"
#include "analytics/Core/ABTesting/ExperimentsRegister.h"
#include "shared/Config/NewsInNavExperiment.h"
#include "shared/Testing/ConfigTestSupport.h"

namespace orvio {
namespace {

TEST(ExperimentAdapters, ReadTheRemoteConfigurationOrNothing) {
    auto remote = std::make_shared<testing::FakeRemoteConfig>();
    remote->set(TalveryInNavExperiment::experimentNameKey, "variant_a");
    remote->set(NewsInNavExperiment::experimentNameKey, "baseline");
    TalveryInNavExperiment talvery(remote);
    NewsInNavExperiment news(remote);
    // Both setters do nothing in the adapter. They are called before the reads to show that the
    // values stay as the remote configuration gives them.
    talvery.setMinimumFetchInterval(3);
    talvery.setDefaultConfig("Other");
    EXPECT_EQ(talvery.string("talveryInNavExperiment"), "variant_a");
    EXPECT_EQ(news.string("newsInNavExperiment"), "baseline");
    EXPECT_EQ(news.string("missing"), std::nullopt);

    // A null remote configuration is a permitted state: text, Boolean and untyped reads are all
    // absent, the last as an empty `std::any`.
    NewsInNavExperiment without(nullptr);
    EXPECT_EQ(without.string("newsInNavExperiment"), std::nullopt);
    EXPECT_EQ(without.boolValue("x"), std::nullopt);
    EXPECT_FALSE(without.anyValue("x").has_value());
    std::optional<analytics::ConfigStatus::Kind> status;
    // The completion runs inside the call, so `status` is already filled on the next line and
    // capturing it by reference is sound.
    without.fetchConfigAndActivate([&](analytics::ConfigStatus s, auto) { status = s.kind; });
    EXPECT_EQ(status, analytics::ConfigStatus::Kind::Uninitialized);
}

TEST(ExperimentAdapters, ABTestingFindsTheTalveryVariant) {
    auto remote = std::make_shared<testing::FakeRemoteConfig>();
    remote->set(TalveryInNavExperiment::experimentNameKey, "variant_a");
    struct Entered final : analytics::ExperimentsRegister {
        void enterExperiment(const analytics::Experiment&) override { ++count; }
        void leaveExperiment(const analytics::Experiment&) override {}
        int count = 0;
    };
    auto registerOfTest = std::make_shared<Entered>();
    auto ab = analytics::ABTesting::make(std::make_shared<TalveryInNavExperiment>(remote), 3, registerOfTest);
    // The stored text "variant_a" matches one variant only, so the same key is on for A and off
    // for B.
    EXPECT_TRUE(ab->isVariantOn(TalveryInNavExperiment::experimentNameKey, analytics::Variant::VariantA, false).isOn);
    EXPECT_FALSE(ab->isVariantOn(TalveryInNavExperiment::experimentNameKey, analytics::Variant::VariantB, false).isOn);

    // With false as the last argument neither lookup entered the experiment, although the first
    // found its variant on.
    EXPECT_EQ(registerOfTest->count, 0);

    // The same key and variant as above, but with no remote configuration there is no text to
    // match, so the variant is off.
    auto none = analytics::ABTesting::make(std::make_shared<TalveryInNavExperiment>(nullptr), 3, registerOfTest);
    EXPECT_FALSE(
        none->isVariantOn(TalveryInNavExperiment::experimentNameKey, analytics::Variant::VariantA, false).isOn);
}

}  // namespace
}  // namespace orvio
