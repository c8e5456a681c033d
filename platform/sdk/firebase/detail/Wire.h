#pragma once
// Shared by the real Firebase stand-ins: JSON posts over net with answers turned into values, and the time
// stamps of SDK recordings. Not part of the public interface.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Result.h"
#include "foundation/Error.h"
#include "foundation/URL.h"
#include "json/Value.h"
#include "net/Session.h"

namespace firebase::detail {

/// Errors for HTTP answers of status 400 and above: the code is the status, the description names the
/// service's "error.status" when it sent one.
inline constexpr std::string_view kHTTPErrorDomain = "OrvioFirebase.HTTP";

using JsonCompletion = std::function<void(core::Result<json::Value, foundation::ErrorPtr>)>;

/// POSTs `body` as JSON with the extra headers; `completion` runs once on the session's callback queue with
/// the answer's JSON object, or an error. Transport errors are rebuilt without the request's URL (it may carry
/// a key); `what` names the operation in descriptions ("The remote configuration could not be fetched").
void postJson(const std::shared_ptr<net::Session>& session, const foundation::URL& url, const json::Value& body,
              const std::vector<std::pair<std::string, std::string>>& headers, std::string what,
              JsonCompletion completion);

/// The fire-and-forget form for SDK recordings: the outcome goes nowhere.
void postRecording(const std::shared_ptr<net::Session>& session, const foundation::URL& url, const json::Value& body);

/// The parts of the SDK that send: each has a session of its own.
enum class Part { analytics, crashlytics, installations, remoteConfig };
/// The part's own session, made on first use and kept for the process: what one part sends never waits behind
/// another's requests, nor the app's own, at a host's limit of exchanges.
std::shared_ptr<net::Session> ownSession(Part part);

/// The installed clock's now, in whole milliseconds since 1970.
std::int64_t nowMillis();

}  // namespace firebase::detail
