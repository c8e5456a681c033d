/*
 * Turns the JSON environment document into a map of named entries and picks the one to use. load
 * reads the file and passes its text to parse, which fills in the placeholders, then applies the
 * secret overrides, and refuses the whole document at the first bad entry. Settings returned by
 * parse hold a "production" entry, and select relies on that for its fallback.
 */
#include "shared/Config/JEXEnvironmentSettings.h"

#include <array>
#include <cctype>
#include <fstream>
#include <sstream>

#include "json/Parse.h"

namespace orvio {
namespace {

// The search resumes behind the inserted text, so a replacement that itself contains the pattern
// is not expanded again. The pattern must not be empty: an empty one matches at every position and
// the loop would not end.
void replaceAll(std::string& text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

std::string withoutScheme(std::string_view origin) {
    const auto at = origin.find("://");
    return std::string(at == std::string_view::npos ? origin : origin.substr(at + 3));
}

}  // namespace

std::optional<std::string> JEXEnvironment::value(std::string_view key) const {
    // This map has the default comparator, so the lookup needs a std::string; entries_ uses
    // std::less<> and takes the view directly.
    auto it = values.find(std::string(key));
    if (it == values.end()) return std::nullopt;
    return it->second;
}

bool JEXEnvironmentSettings::isSecretKey(std::string_view key) {
    // The comparison is exact, case included. A key left out of this list keeps its file value
    // even when a matching variable is set.
    static constexpr std::array<std::string_view, 5> kSecrets{
        "streamTokenSecret", "loginApiKey", "recommendationsApiKey", "segmentsApiKey", "searchApiKey"};
    for (auto secret : kSecrets) {
        if (secret == key) return true;
    }
    return false;
}

std::string JEXEnvironmentSettings::overrideVariable(std::string_view key) {
    std::string out = "ORVIO_";
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        // The i > 0 test keeps a leading capital from doubling the underscore after the prefix.
        // Each later capital gets its own, so "apiURL" would become "ORVIO_API_U_R_L". The casts
        // are needed because a negative char is undefined for these functions.
        if (std::isupper(static_cast<unsigned char>(c)) && i > 0) out += '_';
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

core::Result<JEXEnvironmentSettings, std::string> JEXEnvironmentSettings::parse(
    std::string_view text, std::string_view servicesOrigin,
    const std::map<std::string, std::string>& processEnvironment) {
    auto document = json::parse(text);
    if (!document) return core::fail("environment settings: not JSON (" + document.error().describe() + ")");
    const json::Value* environments = document->find("environments");
    if (!environments || !environments->isObject()) {
        return core::fail(std::string("environment settings: \"environments\" is missing or not an object"));
    }
    const std::string origin(servicesOrigin);
    const std::string host = withoutScheme(origin);

    JEXEnvironmentSettings settings;
    for (const auto& member : environments->asObject()) {
        const std::string where = "environment settings: environments." + member.key;
        if (!member.value.isObject()) return core::fail(where + " is not an object");
        JEXEnvironment entry;
        entry.name = member.key;
        const json::Value* type = member.value.find("type");
        if (!type || !type->isString()) return core::fail(where + ".type is missing or not text");
        auto parsedType = environmentTypeFromRaw(type->asString());
        if (!parsedType) return core::fail(where + ".type is not a known environment type");
        entry.type = *parsedType;
        for (const auto& field : member.value.asObject()) {
            if (!field.value.isString()) continue;
            std::string value = field.value.asString();
            // The closing brace is part of each pattern, so "{services}" does not match inside
            // "{servicesHost}".
            replaceAll(value, "{services}", origin);
            replaceAll(value, "{servicesHost}", host);
            // Overrides come after the placeholders, so a variable's text is taken literally. Only
            // a text member present in the entry can be overridden, and an empty variable counts
            // as unset.
            if (isSecretKey(field.key)) {
                auto it = processEnvironment.find(overrideVariable(field.key));
                if (it != processEnvironment.end() && !it->second.empty()) value = it->second;
            }
            entry.values[field.key] = std::move(value);
        }
        settings.entries_.emplace(member.key, std::move(entry));
    }
    // Checked last, once all entries are in, so the position of "production" in the document does
    // not matter.
    if (!settings.entry("production")) {
        return core::fail(std::string("environment settings: environments.production is missing"));
    }
    return settings;
}

core::Result<JEXEnvironmentSettings, std::string> JEXEnvironmentSettings::load(
    const std::filesystem::path& file, std::string_view servicesOrigin,
    const std::map<std::string, std::string>& processEnvironment) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return core::fail(file.string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = parse(text.str(), servicesOrigin, processEnvironment);
    if (!parsed) return core::fail(file.string() + ": " + parsed.error());
    return parsed;
}

const JEXEnvironment* JEXEnvironmentSettings::entry(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

const JEXEnvironment& JEXEnvironmentSettings::select(const std::optional<std::string>& environmentId) const {
    if (environmentId) {
        if (const JEXEnvironment* named = entry(*environmentId)) return *named;
    }
    // The dereference depends on the check at the end of parse. The returned reference points into
    // entries_ and is valid only as long as these settings live.
    return *entry("production");
}

}  // namespace orvio
