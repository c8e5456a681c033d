/*
 * Checks the conversions of a single value, first over a table of texts and then on a value
 * without text. Each row goes through every conversion, so it shows that a text may count for one
 * reading and not for another.
 */
#include "firebase/RemoteConfigValue.h"

#include <gtest/gtest.h>

namespace firebase {
namespace {

TEST(RemoteConfigValueTest, TextsConvertToFlagsNumbersAndJson) {
    struct Case {
        const char* text;
        bool flag;
        double number;
        bool isJson;
    };
    // "TRUE" is a flag but not JSON, whose literals are lower case; "+7" is a number but not JSON,
    // which allows no plus. "1e999" is too large for a double and reads as 0.
    const Case cases[] = {
        {"true", true, 0, true},
        {"TRUE", true, 0, false},
        {"t", true, 0, false},
        {"Yes", true, 0, false},
        {"y", true, 0, false},
        {"On", true, 0, false},
        {"1", true, 1, true},
        {" yes ", true, 0, false},
        {"false", false, 0, true},
        {"0", false, 0, true},
        {"no", false, 0, false},
        {"", false, 0, false},
        {"2", false, 2, true},
        {"truthy", false, 0, false},
        {"30", false, 30, true},
        {"-1.5", false, -1.5, true},
        {"1e3", false, 1000, true},
        {" 42 ", false, 42, true},
        {"+7", false, 7, false},
        {"12abc", false, 0, false},
        {"0x10", false, 0, false},
        {"nan", false, 0, false},
        {"inf", false, 0, false},
        {"1e999", false, 0, false},
        {R"({"collectionIds":["990"]})", false, 0, true},
        {"[1,2", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const RemoteConfigValue value(c.text, RemoteConfigSource::Remote);
        EXPECT_EQ(value.boolValue(), c.flag);
        // Exact comparison holds because the expected numbers, -1.5 among them, have exact binary
        // forms.
        EXPECT_EQ(value.numberValue(), c.number);
        EXPECT_EQ(value.jsonValue().has_value(), c.isJson);
        EXPECT_EQ(value.stringValue(), std::optional<std::string>(c.text));
        EXPECT_EQ(value.dataValue(), foundation::dataFromText(c.text));
    }
}

TEST(RemoteConfigValueTest, JsonValueKeepsTheStructureAndNoValueConvertsToNothing) {
    const RemoteConfigValue object(R"({"cdn":"local","dvr":"1"})", RemoteConfigSource::Default);
    EXPECT_EQ(object.jsonValue(), json::Value(json::Object{{"cdn", "local"}, {"dvr", "1"}}));

    // Unlike the row with the empty text, this value has no text at all: stringValue() is absent,
    // not "".
    const RemoteConfigValue none;
    EXPECT_EQ(none.source(), RemoteConfigSource::Static);
    EXPECT_EQ(none.stringValue(), std::nullopt);
    EXPECT_FALSE(none.boolValue());
    EXPECT_EQ(none.numberValue(), 0);
    EXPECT_TRUE(none.dataValue().empty());
    EXPECT_EQ(none.jsonValue(), std::nullopt);
}

}  // namespace
}  // namespace firebase
