/*
 * Turns JSON values into response bodies and reads or rewrites their texts. The JSON answers built
 * from a value pass through writeJson(), while substitute() walks a tree and changes its strings
 * in place.
 */
#include "services/JsonBodies.h"

#include "json/Serialize.h"
#include "services/Dates.h"

namespace orvio::services {

std::string writeJson(const json::Value& value) {
    auto text = json::serialize(value);
    return text ? *text : std::string("null");
}

Response jsonResponse(const json::Value& value, int status) {
    return Response::json(status, writeJson(value));
}

Response messageResponse(int status, std::string text) {
    return jsonResponse(json::Object{{"message", std::move(text)}}, status);
}

void substitute(json::Value& value, const std::string& origin, double now) {
    if (auto* array = value.ifArray()) {
        for (auto& element : *array) substitute(element, origin, now);
    } else if (auto* object = value.ifObject()) {
        for (auto& member : *object) substitute(member.value, origin, now);
    } else if (auto* text = value.ifString()) {
        // Both kinds of marker start with a brace, so a text without one skips the date parse and
        // the copy.
        if (text->find('{') == std::string::npos) return;
        if (auto date = dates::relative(*text, now)) {
            value = dates::catalogue(*date);
            return;
        }
        std::string out = *text;
        static constexpr std::string_view marker = "{origin}";
        // The search resumes after the inserted origin, so an origin that held the marker itself
        // could not loop forever: 14 characters put in at 0 make the next search start at 14.
        for (auto at = out.find(marker); at != std::string::npos; at = out.find(marker, at + origin.size()))
            out.replace(at, marker.size(), origin);
        value = std::move(out);
    }
}

Response notFound() {
    return Response::json(404, R"({"error":{"status":404,"message":"Not found"}})");
}

// The flag is set but not cleared here, so one flag can gather several lookups if the caller
// starts it at false. The pointer refers into the object and lasts no longer than that text.
const std::string* optionalText(const json::Value& object, std::string_view key, bool& bad) {
    const json::Value* v = object.find(key);
    if (v == nullptr || v->isNull()) return nullptr;
    if (!v->isString()) {
        bad = true;
        return nullptr;
    }
    return &v->asString();
}

}  // namespace orvio::services
