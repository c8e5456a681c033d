#pragma once
// JSON bodies of the stand-in services, written and read with platform/json.
#include <string>
#include <string_view>

#include "json/Value.h"
#include "services/Exchange.h"

namespace orvio::services {

/// Compact JSON text of a value (non-finite numbers are never put in answers; they would write "null").
std::string writeJson(const json::Value& value);
/// A 200 (or `status`) JSON answer.
Response jsonResponse(const json::Value& value, int status = 200);
/// Replaces "{origin}" in every text with `origin` and turns relative dates ("{now-3d}") into catalogue dates.
void substitute(json::Value& value, const std::string& origin, double now);
/// `{"message": text}` with `status`.
Response messageResponse(int status, std::string text);
/// `{"error":{"status":404,"message":"Not found"}}`
Response notFound();
/// The text under `key`, or null when it is absent or null; a value of another kind sets `bad`.
const std::string* optionalText(const json::Value& object, std::string_view key, bool& bad);

}  // namespace orvio::services
