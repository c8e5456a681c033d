#include "services/collectors/TrackerPayload.h"

#include <cstdint>

#include "json/Parse.h"
#include "services/JsonBodies.h"

namespace orvio::services {

namespace {

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

/// Reads an embedded document into `event[key]`; a problem when it is not what it should be.
void unpack(json::Object& event, const std::string& key, bool base64, const std::string& where,
            std::vector<std::string>& problems) {
    json::Value* member = event.find(key);
    if (!member) return;
    if (!member->isString()) {
        problems.push_back(where + ": " + key + " is not a text");
        return;
    }
    std::optional<std::string> text = base64 ? decodeBase64Url(member->asString()) : member->asString();
    if (!text) {
        problems.push_back(where + ": " + key + " is not base64url");
        return;
    }
    auto parsed = json::parse(*text);
    if (!parsed || !parsed->isObject()) {
        problems.push_back(where + ": " + key + " is not a JSON object");
        return;
    }
    *member = std::move(*parsed);
}

}  // namespace

std::optional<std::string> decodeBase64Url(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        int digit = base64Digit(c);
        if (digit < 0) return std::nullopt;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    if (bits >= 6) return std::nullopt;  // one lone digit cannot end a text
    return out;
}

TrackerPayload TrackerPayload::read(std::string_view body) {
    TrackerPayload result;
    auto parsed = json::parse(body);
    if (!parsed || !parsed->isObject()) {
        result.problems.push_back("the body is not a JSON object");
        return result;
    }
    json::Object& root = parsed->asObject();
    const json::Value* schema = root.find("schema");
    if (!schema || !schema->isString() || schema->asString() != kSchema)
        result.problems.push_back("schema is not " + std::string(kSchema));
    json::Value* data = root.find("data");
    if (!data || !data->isArray() || data->asArray().empty()) {
        result.problems.push_back("data is not a list of events");
    } else {
        std::size_t index = 0;
        for (json::Value& event : data->asArray()) {
            const std::string where = "event " + std::to_string(index++);
            if (!event.isObject()) {
                result.problems.push_back(where + " is not an object");
                continue;
            }
            json::Object& fields = event.asObject();
            for (const char* required : {"e", "eid", "p", "aid"}) {
                const json::Value* value = fields.find(required);
                if (!value || !value->isString() || value->asString().empty())
                    result.problems.push_back(where + ": missing " + required);
            }
            for (const auto& member : fields)
                if (!member.value.isString()) result.problems.push_back(where + ": " + member.key + " is not a text");
            if (const json::Value* e = fields.find("e"); e && e->isString() && !e->asString().empty()) {
                const std::string& kind = e->asString();
                if (kind == "ue" && !fields.contains("ue_pr") && !fields.contains("ue_px"))
                    result.problems.push_back(where + ": a self-describing event without ue_pr");
                if (kind != "se" && kind != "ue") result.problems.push_back(where + ": e is neither se nor ue");
            }
            unpack(fields, "ue_pr", false, where, result.problems);
            unpack(fields, "co", false, where, result.problems);
            unpack(fields, "ue_px", true, where, result.problems);
            unpack(fields, "cx", true, where, result.problems);
        }
    }
    result.unpacked = writeJson(*parsed);
    return result;
}

}  // namespace orvio::services
