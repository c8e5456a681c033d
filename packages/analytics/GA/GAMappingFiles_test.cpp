// The GA mapping files the app bundle ships: one for every file prefix the event catalogue can ask for, each
// decoding with a "GA" target, so that a hit of any event leaves with the Measurement Protocol names (custom
// dimensions, and "cd" for a screen view's screen name) instead of the parameter keys.
#include <set>

#include <gtest/gtest.h>

#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "analytics/GA/EventSpec.h"
#include "analytics/GA/GAReporter.h"
#include "collect/Endpoints.h"
#include "foundation/Bundle.h"
#include "foundation/URLComponents.h"
#include "testing/TestPaths.h"

namespace analytics {
namespace {

template <class E>
void addMappingPrefixes(std::set<std::string>& prefixes) {
    for (const auto& entry : core::RawValues<E>::table) prefixes.insert(std::string(specFilePrefix(entry.value)));
}

std::set<std::string> catalogueMappingPrefixes() {
    std::set<std::string> prefixes;
    addMappingPrefixes<Event::App>(prefixes);
    addMappingPrefixes<Event::Screen>(prefixes);
    addMappingPrefixes<Event::User>(prefixes);
    addMappingPrefixes<Event::Media>(prefixes);
    addMappingPrefixes<Event::Search>(prefixes);
    addMappingPrefixes<Event::Module>(prefixes);
    return prefixes;
}

class GAMappingFilesTest : public ::testing::Test {
protected:
    std::map<std::string, std::string> hitItems(std::string_view prefix, const ParameterDict& parameters) {
        GAReporter ga("UA-TEST", GADirectSupportedApps::Orvio, GADevice{"AppleTV11,1", "17.2", std::nullopt});
        auto request = ga.request(prefix == "ScreenView" ? "screenview" : "event", prefix, parameters);
        std::map<std::string, std::string> items;
        if (!request) return items;
        auto components = foundation::URLComponents::parse(request->url().absoluteString());
        for (const auto& item : components->queryItems().value_or(std::vector<foundation::URLQueryItem>{}))
            items.emplace(item.name, item.value.value_or(""));
        return items;
    }

    core::ScopedOverride<const foundation::Bundle> bundle_ =
        foundation::Bundle::overrideMainForTest(foundation::Bundle::at(::orvio::testing::resourcesDir()));
    core::ScopedOverride<AnalyticsLastContextHolder> holder_ =
        AnalyticsLastContextHolder::overrideForTest(std::make_shared<AnalyticsLastContextHolder>());
};

TEST_F(GAMappingFilesTest, EveryPrefixOfTheCatalogueHasAFileWithAGATarget) {
    const auto prefixes = catalogueMappingPrefixes();
    EXPECT_EQ(prefixes.size(), 30u);
    EXPECT_TRUE(prefixes.count("")) << "app and user events without a file of their own share \"_orvio.json\"";
    for (const auto& prefix : prefixes) {
        auto eventSpec = EventSpec::load(prefix, "orvio");
        ASSERT_TRUE(eventSpec) << "no usable " << prefix << "_orvio.json";
        ASSERT_FALSE(eventSpec->targets.empty()) << prefix;
        EXPECT_EQ(eventSpec->targets.front().name, "GA") << prefix;
        std::set<std::string> names;
        for (const auto& p : eventSpec->targets.front().parameters) {
            EXPECT_TRUE(names.insert(p.name).second) << prefix << ": " << p.name << " named twice";
            EXPECT_NE(p.name, p.friendlyName) << prefix;
        }
    }
}

TEST_F(GAMappingFilesTest, AHitOfEveryPrefixLeavesWithTheMappedNames) {
    // Keys of the application, the viewer, the content and the event, with their Measurement Protocol names.
    const std::pair<const char*, const char*> mapped[] = {
        {"a_platform", "cd1"},     {"u_consentstatus", "cd7"}, {"d_program_name", "cd20"},
        {"d_contenttype", "cd27"}, {"e_screentype", "cd50"},   {"e_elapsedseconds", "cd63"},
    };
    for (const auto& prefix : catalogueMappingPrefixes()) {
        SCOPED_TRACE("prefix \"" + prefix + "\"");
        ParameterDict parameters{{"ec", "video"}, {"el", "Harbour Lights Ep 1"}, {"screenname", "home Home : "}};
        for (const auto& [key, name] : mapped) parameters[key] = std::string("value of ") + key;
        const auto items = hitItems(prefix, parameters);
        ASSERT_FALSE(items.empty());
        for (const auto& [key, name] : mapped) {
            EXPECT_FALSE(items.count(key)) << key << " left untranslated";
            auto it = items.find(name);
            ASSERT_NE(it, items.end()) << key << " not sent as " << name;
            EXPECT_EQ(it->second, std::string("value of ") + key);
        }
        // Fields already in the protocol's names pass through; the app id marks a translated hit.
        EXPECT_EQ(items.at("ec"), "video");
        EXPECT_EQ(items.at("el"), "Harbour Lights Ep 1");
        EXPECT_TRUE(items.count("aid"));
        // A screen view's screen name is the protocol's screen name.
        if (prefix == "ScreenView") {
            EXPECT_EQ(items.at("cd"), "home Home : ");
            EXPECT_FALSE(items.count("screenname"));
        } else {
            EXPECT_EQ(items.at("screenname"), "home Home : ");
        }
    }
}

}  // namespace
}  // namespace analytics
