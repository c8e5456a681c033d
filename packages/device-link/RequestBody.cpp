/*
 * Builds a flat JSON object from name and text pairs and returns its serialized text as bytes, or
 * no body when serializing fails.
 */
#include "device-link/RequestBody.h"

#include "json/Serialize.h"
#include "json/Value.h"

namespace devicelink {

std::optional<foundation::Data> jsonBody(const std::vector<std::pair<std::string, std::string>>& members) {
    json::Object object;
    for (const auto& [name, value] : members) object.set(name, value);
    auto text = json::serialize(json::Value(std::move(object)));
    if (!text) return std::nullopt;
    return foundation::dataFromText(*text);
}

}  // namespace devicelink
