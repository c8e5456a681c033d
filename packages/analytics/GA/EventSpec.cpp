/*
 * Finds an event's JSON specification in the application's resources and turns it into an
 * EventSpec. The prefix and application name make a file name, the file is read whole from the
 * nested resource bundle, and its text is then decoded. Decoding is all or nothing: one bad
 * parameter rejects its target, and one bad target rejects the document, so a caller never gets a
 * partly filled specification.
 */
#include "analytics/GA/EventSpec.h"

#include <fstream>
#include <iterator>

#include "foundation/Bundle.h"
#include "json/Parse.h"

namespace analytics {
namespace {

// The pointer leads into `object`, so callers copy the text while the parsed document is alive. A
// missing key and a value of another type both give null.
const std::string* textMember(const json::Object& object, std::string_view key) {
    const json::Value* v = object.find(key);
    return v && v->isString() ? &v->asString() : nullptr;
}

std::optional<EventParameter> decodeParameter(const json::Value& value) {
    if (!value.isObject()) return std::nullopt;
    const json::Object& o = value.asObject();
    EventParameter p;
    const std::string* name = textMember(o, "name");
    if (!name) return std::nullopt;
    p.name = *name;
    // The one member that may be missing or mistyped without rejecting the parameter.
    if (const std::string* friendly = textMember(o, "friendlyName")) p.friendlyName = *friendly;
    const std::string* type = textMember(o, "type");
    if (!type) return std::nullopt;
    p.type = *type;
    const json::Value* mandatory = o.find("mandatory");
    // Only a JSON boolean will do: 1 or "true" rejects the parameter.
    if (!mandatory || mandatory->kind() != json::Value::Kind::Boolean) return std::nullopt;
    p.mandatory = mandatory->asBool();
    return p;
}

// An empty `parameters` array is accepted and gives a tool without parameters; a missing one is
// not.
std::optional<DataTool> decodeTarget(const json::Value& value) {
    if (!value.isObject()) return std::nullopt;
    const json::Object& o = value.asObject();
    const std::string* name = textMember(o, "toolName");
    const json::Value* parameters = o.find("parameters");
    if (!name || !parameters || !parameters->isArray()) return std::nullopt;
    DataTool tool{*name, {}};
    for (const json::Value& entry : parameters->asArray()) {
        auto p = decodeParameter(entry);
        if (!p) return std::nullopt;
        tool.parameters.push_back(std::move(*p));
    }
    return tool;
}

}  // namespace

std::optional<EventSpec> EventSpec::decode(std::string_view text) {
    auto document = json::parse(text);
    if (!document || !document->isObject()) return std::nullopt;
    const json::Object& o = document->asObject();
    const std::string* eventName = textMember(o, "event_name");
    const std::string* description = textMember(o, "Definition");
    const json::Value* targets = o.find("targets");
    // Everything required at the top level is checked before the pointers are followed. An empty
    // `targets` array passes.
    if (!eventName || !description || !targets || !targets->isArray()) return std::nullopt;
    EventSpec eventSpec;
    eventSpec.eventName = *eventName;
    eventSpec.description = *description;
    for (const json::Value& entry : targets->asArray()) {
        auto tool = decodeTarget(entry);
        if (!tool) return std::nullopt;
        eventSpec.targets.push_back(std::move(*tool));
    }
    return eventSpec;
}

std::optional<EventSpec> EventSpec::fromJSONFile(const std::string& fileName) {
    auto bundlePath =
        foundation::Bundle::main()->url(std::string(kResourceBundle), "bundle", std::string(kResourceFolder));
    if (!bundlePath) return std::nullopt;
    auto bundle = foundation::Bundle::at(*bundlePath);
    if (!bundle) return std::nullopt;
    auto file = bundle->url(fileName, "json");
    if (!file) return std::nullopt;
    // Binary mode hands the parser the bytes as stored, without line-end translation.
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return decode(text);
}

// Both parts are joined as given, case included; the extension is added by the bundle lookup.
std::optional<EventSpec> EventSpec::load(std::string_view prefix, std::string_view appName) {
    std::string fileName(prefix);
    fileName += '_';
    fileName += appName;
    return fromJSONFile(fileName);
}

}  // namespace analytics
