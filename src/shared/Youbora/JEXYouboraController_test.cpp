// The video-quality analytics controller: the options it builds from its provider (in setter order, absent values
// left unset), the library's log level, and the plug-in's end when the controller goes away.
#include "shared/Youbora/JEXYouboraController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "youbora/FakePlugin.h"

namespace orvio {
namespace {

/// A provider that notes each read, so the order of the reads is the order of the setters.
class YouboraReadLog final : public JEXYouboraContextProvider {
public:
    std::string title() const override { return read("title", std::string("Low Tide S1 E2")); }
    bool isLive() const override { return read("isLive", true); }
    std::optional<std::string> program() const override { return read("program", std::optional<std::string>()); }
    std::optional<std::string> season() const override { return read("season", std::optional<std::string>("Harbour")); }
    std::string subtitle() const override { return read("subtitle", std::string()); }
    std::string appVersion() const override { return read("appVersion", std::string("5.2 (101)")); }
    std::optional<std::string> initialContentType() const override {
        return read("initialContentType", std::optional<std::string>());
    }
    std::string accountCode() const override { return read("accountCode", JEXYouboraContextProvider::accountCode()); }
    std::string appName() const override { return read("appName", JEXYouboraContextProvider::appName()); }

    mutable std::vector<std::string> reads;

private:
    template <class T>
    T read(const char* name, T value) const {
        reads.emplace_back(name);
        return value;
    }
};

TEST(JEXYouboraControllerTest, OptionsFollowTheProviderInSetterOrderAndTheLogLevelIsTheMostVerbose) {
    const auto previousLevel = youbora::logLevel();
    youbora::setLogLevel(youbora::LogLevel::Error);
    youbora::FakePlugins plugins;
    YouboraReadLog provider;
    {
        JEXYouboraController controller(provider);
        EXPECT_EQ(provider.reads,
                  (std::vector<std::string>{"accountCode", "title", "isLive", "program", "season", "subtitle",
                                            "appName", "appVersion", "initialContentType"}));
        EXPECT_EQ(youbora::logLevel(), youbora::LogLevel::Verbose);
        ASSERT_EQ(plugins.made().size(), 1u);
        const auto& options = *plugins.made()[0]->options();
        EXPECT_EQ(options.accountCode(), "orvqtest");
        EXPECT_EQ(options.appName(), "orvio");
        EXPECT_EQ(options.contentIsLive(), true);
        EXPECT_EQ(options.contentSeason(), "Harbour");
        EXPECT_EQ(options.appReleaseVersion(), "5.2 (101)");
        // Absent values leave their options unset; the content type waits for the player's first item change.
        EXPECT_FALSE(options.values().contains("program"));
        EXPECT_FALSE(options.values().contains("contentType"));
        controller.updateContentType("program");
        EXPECT_EQ(options.contentType(), "program");
        EXPECT_EQ(plugins.made()[0]->stops(), 0);
    }
    EXPECT_EQ(plugins.made()[0]->stops(), 1);
    youbora::setLogLevel(previousLevel);
}

}  // namespace
}  // namespace orvio
