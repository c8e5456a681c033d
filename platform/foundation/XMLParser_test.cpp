#include "foundation/XMLParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foundation {
namespace {

// Records events as text; characters are joined until the next element event, as consumers are expected to.
struct Recorder {
    std::vector<std::string> events;
    std::string pending;
    int characterCalls = 0;

    void flush() {
        if (!pending.empty()) events.push_back("text:" + pending);
        pending.clear();
    }

    void attach(XMLParser& parser) {
        parser.onStartElement = [this](const std::string& name, const XMLAttributes& attrs) {
            flush();
            std::string e = "start:" + name;
            for (const auto& [k, v] : attrs) e += " " + k + "=" + v;
            events.push_back(e);
        };
        parser.onCharacters = [this](std::string_view text) {
            ++characterCalls;
            pending.append(text);
        };
        parser.onEndElement = [this](const std::string& name) {
            flush();
            events.push_back("end:" + name);
        };
    }
};

constexpr std::string_view kCaptions =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<tt xml:lang=\"en\"><body><p begin=\"00:00:01.000\" end=\"00:00:02.500\">Hello &amp; welcome, "
    "caf\xC3\xA9 time</p></body></tt>";

TEST(XMLParserTest, DeliversElementsAttributesAndJoinedCharactersWhateverTheChunking) {
    const std::vector<std::string> expected{"start:tt xml:lang=en",
                                            "start:body",
                                            "start:p begin=00:00:01.000 end=00:00:02.500",
                                            "text:Hello & welcome, café time",
                                            "end:p",
                                            "end:body",
                                            "end:tt"};
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{65536}}) {
        SCOPED_TRACE(chunk);
        XMLParser parser(kCaptions);
        parser.setChunkSize(chunk);
        Recorder r;
        r.attach(parser);
        ASSERT_TRUE(parser.parse()) << parser.error()->description();
        EXPECT_EQ(r.events, expected);
        if (chunk == 1) {
            EXPECT_GT(r.characterCalls, 1) << "characters were not split";
        }
    }
}

TEST(XMLParserTest, ReportsTheFirstErrorWithItsLine) {
    struct Case {
        const char* name;
        std::string xml;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"mismatched tag", "<a>\n<b>\n</a>", 3, "mismatched tag"},
        {"unclosed document", "<a>\n<b></b>\n", 3, "no element found"},
        {"junk after the root", "<a/>\n\n<b/>", 3, "junk after document element"},
        {"entity declaration", "<!DOCTYPE a [\n<!ENTITY x \"y\">\n]><a>&x;</a>", 2, "entity declarations"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XMLParser parser(c.xml);
        std::vector<std::string> events;
        parser.onEndElement = [&](const std::string& name) { events.push_back(name); };
        EXPECT_FALSE(parser.parse());
        ASSERT_TRUE(parser.error());
        EXPECT_EQ(parser.error()->line, c.line);
        EXPECT_NE(parser.error()->message.find(c.message), std::string::npos) << parser.error()->message;
        EXPECT_FALSE(parser.parse()) << "a second parse repeats the outcome";
    }
}

TEST(XMLParserTest, DelegateSeesEventsAndErrorsAndAbortStopsAtOnce) {
    struct Delegate : XMLParserDelegate {
        std::vector<std::string> seen;
        XMLParser* parser = nullptr;
        void didStartElement(const std::string& name, const XMLAttributes&) override {
            seen.push_back("<" + name);
            if (name == "stop") parser->abortParsing();
        }
        void didEndElement(const std::string& name) override { seen.push_back(name + ">"); }
        void parseErrorOccurred(const XMLParseError& e) override { seen.push_back("error:" + e.message); }
    };
    auto delegate = std::make_shared<Delegate>();
    XMLParser parser(std::string_view("<a><b/><stop/><c/></a>"));
    delegate->parser = &parser;
    parser.setDelegate(delegate);
    EXPECT_FALSE(parser.parse());
    EXPECT_EQ(delegate->seen, (std::vector<std::string>{"<a", "<b", "b>", "<stop", "error:parsing aborted"}));
}

}  // namespace
}  // namespace foundation
