/*
 * Checks look-ups, fetches, participation and the emitted events against a configuration service
 * driven by hand. The fixture replaces the default notification centre, the last-context holder
 * and the shared register, so entering an experiment ends as a notification that the observers
 * copy into `events`. Tests set remote text in `config->strings` and answer a fetch by calling its
 * stored completion. Work posted to the main queue runs only when a test calls settle(), so counts
 * are checked both before and after it.
 */
#include "analytics/Core/ABTesting/ABTesting.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "analytics/Core/ABTesting/ExperimentsRegistar.h"
#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "foundation/NotificationCenter.h"
#include "testing/MainLoopTest.h"

namespace analytics {
namespace {

// Only strings, intervals and fetches are modelled; the other getters answer empty. A fetch stays
// open until the test calls its completion, which lets the test choose the moment, the status and
// the thread.
class FakeRemoteConfig : public RemoteConfigService {
public:
    // The transparent comparator lets find() take a string_view without building a std::string.
    std::map<std::string, std::string, std::less<>> strings;
    // Intervals in the order they were set, so back() is the latest.
    std::vector<double> minimumIntervals;
    // Completions in call order. They are not removed once called, so the second fetch is always
    // at index 1.
    std::vector<FetchCompletion> pendingFetches;

    std::any anyValue(std::string_view) const override { return {}; }
    std::optional<bool> boolValue(std::string_view) const override { return std::nullopt; }
    std::optional<foundation::Data> data(std::string_view) const override { return std::nullopt; }
    std::optional<double> number(std::string_view) const override { return std::nullopt; }
    std::optional<std::string> string(std::string_view key) const override {
        auto it = strings.find(key);
        if (it == strings.end()) return std::nullopt;
        return it->second;
    }
    void fetchConfig(FetchCompletion completion) override { pendingFetches.push_back(std::move(completion)); }
    void fetchConfigAndActivate(FetchCompletion completion) override { fetchConfig(std::move(completion)); }
    void setMinimumFetchInterval(double seconds) override { minimumIntervals.push_back(seconds); }
    void setDefaultConfig(std::optional<std::string>) override {}
};

/// A fresh notification centre, recorder and shared register per test, and a log of experiment events.
class ExperimentTest : public ::testing_support::MainLoopTest {
protected:
    // The overrides must be in place before a test body runs, because experiments built without a
    // register take the shared one at construction.
    void SetUp() override {
        MainLoopTest::SetUp();
        center_ = foundation::NotificationCenter::make();
        centerScope_.emplace(foundation::NotificationCenter::overrideDefaultForTest(center_));
        holderScope_.emplace(
            AnalyticsLastContextHolder::overrideForTest(std::make_shared<AnalyticsLastContextHolder>()));
        registarScope_.emplace(ExperimentsRegistar::overrideForTest(registar));
        for (const char* name : {"Experiment.Entered", "Experiment.View", "Experiment.Conversion"}) {
            observers_.push_back(center_->addObserver(name, [this](const foundation::Notification& n) {
                // userInfo must hold a ContextDict itself: this form of any_cast gives null for
                // any other type.
                events.emplace_back(n.name, *std::any_cast<ContextDict>(&n.userInfo));
            }));
        }
    }
    // Undoes SetUp in reverse: the observers go first, while their centre is still installed, and
    // the base class goes last.
    void TearDown() override {
        observers_.clear();
        registarScope_.reset();
        holderScope_.reset();
        centerScope_.reset();
        MainLoopTest::TearDown();
    }

    // The full context expected of an entered event, compared as a whole. A view event carries the
    // same three keys, so its test uses this too.
    static ContextDict enteredContext(const std::string& id, const std::string& variant) {
        return {{"EventFamilyNameKey", ContextValue::text("Experiment")},
                {"ExperimentId", ContextValue::text(id)},
                {"VariantId", ContextValue::text(variant)}};
    }

    // Shared with the ABTesting under test, so text changed after make() is seen by the next
    // look-up.
    std::shared_ptr<FakeRemoteConfig> config = std::make_shared<FakeRemoteConfig>();
    // Created with the fixture, before SetUp installs it as the shared register.
    std::shared_ptr<ExperimentsRegistar> registar = ExperimentsRegistar::make();
    std::vector<std::pair<std::string, ContextDict>> events;

private:
    std::shared_ptr<foundation::NotificationCenter> center_;
    // The scopes are optional so that SetUp can begin them and TearDown can end them in a chosen
    // order.
    std::optional<core::ScopedOverride<foundation::NotificationCenter>> centerScope_;
    std::optional<core::ScopedOverride<AnalyticsLastContextHolder>> holderScope_;
    std::optional<core::ScopedOverride<ExperimentsRegistar>> registarScope_;
    std::vector<foundation::NotificationObserver> observers_;
};

TEST_F(ExperimentTest, ConstructionSetsTheIntervalAndFetchesNothing) {
    auto ab = ABTesting::make(config);
    EXPECT_EQ(config->minimumIntervals, std::vector<double>{3.0});
    EXPECT_TRUE(config->pendingFetches.empty());
    EXPECT_EQ(ab->configStatus().kind, ConfigStatus::Kind::Uninitialized);
    // The returned object is dropped at once; only the interval it set on the service matters
    // here.
    ABTesting::make(config, 30.0);
    EXPECT_EQ(config->minimumIntervals.back(), 30.0);
}

TEST_F(ExperimentTest, VariantOnEntersOncePerRun) {
    config->strings["tab"] = "variant_a";
    auto ab = ABTesting::make(config);
    // Each matching look-up asks to enter twice, once in getExperiment and once after the
    // comparison. Three rounds make six requests, and the register must let just one event
    // through.
    for (int i = 0; i < 3; ++i) {
        auto answer = ab->isVariantOn("tab", Variant::VariantA);
        EXPECT_TRUE(answer.isOn);
        ASSERT_TRUE(answer.experiment.has_value());
        EXPECT_EQ(answer.experiment->experimentId(), "tab");
        EXPECT_EQ(answer.experiment->variantId(), "variant_a");
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "Experiment.Entered");
    EXPECT_EQ(events[0].second, enteredContext("tab", "variant_a"));
    EXPECT_EQ(registar->participatingExperiments().size(), 1u);
}

TEST_F(ExperimentTest, AnotherRemoteVariantIsEnteredButNotOn) {
    config->strings["tab"] = "baseline";
    auto ab = ABTesting::make(config);
    // "baseline" is a valid variant, so it is entered before being compared with "variant_a"; the
    // mismatch then gives an answer without an experiment.
    auto answer = ab->isVariantOn("tab", Variant::VariantA);
    EXPECT_FALSE(answer.isOn);
    EXPECT_FALSE(answer.experiment.has_value());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, enteredContext("tab", "baseline"));
}

TEST_F(ExperimentTest, WithEnteringOffNothingIsEmitted) {
    config->strings["tab"] = "variant_b";
    auto ab = ABTesting::make(config);
    // Entering is switched off on every call in this test, since it is on by default.
    auto experiment = ab->getExperiment("tab", false);
    ASSERT_TRUE(experiment.has_value());
    EXPECT_EQ(experiment->variant(), Variant::VariantB);
    EXPECT_FALSE(ab->isVariantOn("tab", Variant::VariantA, false).isOn);
    EXPECT_TRUE(ab->isVariantOn("tab", Variant::VariantB, false).isOn);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(registar->participatingExperiments().empty());
}

TEST_F(ExperimentTest, MissingExperimentsAndFeatures) {
    // An absent `remote` means the service has no text under the key, which differs from having
    // empty text.
    struct Case {
        std::optional<std::string> remote;
        bool validVariant;
        bool featureOn;
    };
    // "default" separates the two questions: it counts as a feature that is on, but not as a valid
    // variant. The other rows show that matching is exact, so a capital letter or a leading space
    // is enough to refuse the text.
    const std::vector<Case> cases{
        {std::nullopt, false, false}, {"default", false, true}, {"Variant_A", false, false},
        {"VARIANT_A", false, false},  {"", false, false},       {" baseline", false, false},
        {"variant_e", true, true},    {"baseline", true, true},
    };
    auto ab = ABTesting::make(config);
    for (const auto& c : cases) {
        // Removes the previous row's text, so the row without remote text really finds none.
        config->strings.erase("x");
        if (c.remote) config->strings["x"] = *c.remote;
        const std::string label = c.remote.value_or("<none>");
        auto experiment = ab->getExperiment("x", false);
        EXPECT_EQ(experiment.has_value(), c.validVariant) << label;
        if (!experiment) {
            EXPECT_EQ(experiment.error(), ABTestingError::ExperimentNotFound) << label;
        }
        if (c.remote) {
            EXPECT_EQ(ABTesting::isValidVariant(*c.remote), c.validVariant) << label;
        }
        EXPECT_EQ(ab->isFeatureOn("x"), c.featureOn) << label;
        if (!c.validVariant) {
            // Asking for NotInExperiment is off even when the remote text is "default":
            // getExperiment refuses that text before variants are compared.
            EXPECT_FALSE(ab->isVariantOn("x", Variant::NotInExperiment).isOn) << label;
        }
    }
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(describe(ABTestingError::ExperimentNotFound), "experimentNotFound");
}

TEST_F(ExperimentTest, FetchRecordsTheStatusAndCompletesOnTheMainQueue) {
    auto ab = ABTesting::make(config);
    int completions = 0;
    bool onMain = false;
    // The locals are captured by reference, so the queued completion has to run before this test
    // returns.
    ab->fetchExperiments([&] {
        ++completions;
        onMain = dispatch::isMainThread();
    });
    ASSERT_EQ(config->pendingFetches.size(), 1u);
    // Answered from another thread, so that the later check for the main thread proves a real hop.
    std::thread service([&] { config->pendingFetches[0](ConfigStatus::failedToFetch(), nullptr); });
    service.join();
    EXPECT_EQ(completions, 0);  // never inline
    // The status is stored inside the service's callback, so it is readable after the join without
    // running the main queue.
    EXPECT_EQ(ab->configStatus().kind, ConfigStatus::Kind::FailedToFetch);
    ASSERT_TRUE(settle());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(onMain);

    ab->fetchExperiments([&] { ++completions; });
    // This completion is now queued but not yet run; the last settle() below runs it.
    config->pendingFetches[1](ConfigStatus::of(ConfigStatus::Kind::Fetched), nullptr);
    EXPECT_EQ(ab->configStatus().kind, ConfigStatus::Kind::Fetched);

    ab->fetchExperiments([&] { ++completions; });
    // Drops the only strong reference before the service answers, so the callback finds nothing to
    // lock.
    ab.reset();
    config->pendingFetches[2](ConfigStatus::of(ConfigStatus::Kind::Fetched), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(completions, 2);  // the released object's completion never runs
}

TEST_F(ExperimentTest, RegisterAdmitsOneParticipationPerExperiment) {
    // No register is given, so these experiments use the shared one, which the fixture has
    // replaced with `registar`.
    Experiment("exp", "baseline").enterExperiment();
    // The experiment id alone decides admission: a second variant of "exp" is turned away and the
    // first stays registered.
    Experiment("exp", Variant::VariantA).enterExperiment();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, enteredContext("exp", "baseline"));
    auto participating = registar->participatingExperiments();
    ASSERT_EQ(participating.size(), 1u);
    EXPECT_EQ(participating[0].variantId(), "baseline");

    Experiment("exp", "variant_b").leaveExperiment();  // not the registered variant: stays
    EXPECT_EQ(registar->participatingExperiments().size(), 1u);
    Experiment("exp", "baseline").leaveExperiment();
    EXPECT_TRUE(registar->participatingExperiments().empty());
    // Leaving emitted nothing, but it freed the id, so entering again brings the total to two
    // events.
    Experiment("exp", "variant_a").enterExperiment();
    EXPECT_EQ(events.size(), 2u);

    // Reset forgets the participation silently; the same variant can then enter again, giving the
    // third event.
    registar->reset();
    EXPECT_EQ(events.size(), 2u);
    Experiment("exp", "variant_a").enterExperiment();
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(ExperimentTest, AnyVariantTextCanBeEntered) {
    const Experiment odd("exp", "custom-text");
    // Text that names no known variant leaves variant() absent, but the register still takes it
    // and the event carries it unchanged.
    EXPECT_EQ(odd.variant(), std::nullopt);
    odd.enterExperiment();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(*get_as<std::string>(events[0].second, "VariantId"), "custom-text");
}

TEST_F(ExperimentTest, ExperimentsContextIsAddedOnlyWithParticipation) {
    const ContextDict base{{"TraceID", ContextValue::text("t1")}};
    // With nobody participating the context comes back as it was, without an empty list added.
    EXPECT_EQ(registar->addExperimentsContext(base), base);

    Experiment("exp", "variant_c").enterExperiment();
    const ContextDict withInfo = registar->addExperimentsContext(base);
    EXPECT_EQ(*get_as<std::string>(withInfo, "TraceID"), "t1");
    // The list is stored as a typed value, so it must be read back with exactly this vector type.
    const auto* info = get_as<std::vector<Experiment>>(withInfo, "experimentsInfo");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->size(), 1u);
    EXPECT_EQ((*info)[0], Experiment("exp", "variant_c"));
    EXPECT_EQ(toRaw(ExperimentContextKeys::ExperimentsInfo), "experimentsInfo");
}

TEST_F(ExperimentTest, EqualityIgnoresTheRegister) {
    auto other = ExperimentsRegistar::make();
    // Same ids as `b` but a different register, so only the ids can make the two equal.
    const Experiment a("exp", "variant_a", other);
    const Experiment b("exp", "variant_a");
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashValue(a), hashValue(b));
    EXPECT_NE(a, Experiment("exp", "variant_b"));
    // Both pairs join to "abc"; the hash must still depend on where the id ends and the variant
    // begins.
    EXPECT_NE(hashValue(Experiment("a", "bc")), hashValue(Experiment("ab", "c")));
    EXPECT_EQ(b.experimentRegister(), registar);

    a.enterExperiment();  // goes to its own register
    // The shared register stays empty although `b`, an equal experiment, is bound to it.
    EXPECT_TRUE(registar->participatingExperiments().empty());
    EXPECT_EQ(other->participatingExperiments().size(), 1u);
}

TEST_F(ExperimentTest, ViewAndConversionEvents) {
    // View and conversion events go straight to the emitter, so no participation is needed first.
    emitExperimentView(registar->emitter(), "exp", "variant_d");
    emitExperimentConversion(registar->emitter(), "signup");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, "Experiment.View");
    EXPECT_EQ(events[0].second, enteredContext("exp", "variant_d"));
    EXPECT_EQ(events[1].first, "Experiment.Conversion");
    // A conversion names only itself: its context holds no experiment or variant id.
    EXPECT_EQ(events[1].second, (ContextDict{{"EventFamilyNameKey", ContextValue::text("Experiment")},
                                             {"ConversionEventName", ContextValue::text("signup")}}));
    EXPECT_EQ(ExperimentConversionEventContext("x").eventFamily(), Event::Family::Experiment);
}

}  // namespace
}  // namespace analytics
