#pragma once
// The journeys' own script lines: they act on the stand-in services and check what the services recorded, through
// their `/_control` routes over HTTPS, between the app's lines (see TerminalHostOptions::extraCommand).
//
//   services <METHOD> <path under /_control> [json body]   e.g. services POST /_control/faults {"path":"/x"}
//       passes when the services answer 2xx; the answer is printed
//   check-state <json-pointer> <json>          GET /_control/state holds <json> at the pointer
//   check-state-not <json-pointer> <json>      ... does not
//   check-hits <collector> <text or json>      a hit of the collector holds it
//   check-no-hits <collector> <text or json>   no hit of the collector holds it
//   check-requests <path prefix> <n>           at least n requests (outside /_control) went to paths with that prefix
//
// "Holds" is `jsonContains`; a text (not starting with "{" or "[") is held by a hit that carries it as a value:
// a query item's value, or a string anywhere in its body (JSON bodies are parsed). The pointer is RFC 6901 with
// one addition: a segment "*" stands for any member or element.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/Value.h"
#include "ui/terminal/TerminalHost.h"

namespace orvio::journeys {

/// `pattern` is held by `value`: an object holds each member of the pattern's (recursively), an array holds each
/// element of the pattern's in some element of its own, numbers compare by value (61 holds 61.0), anything else
/// is equal.
bool jsonContains(const json::Value& value, const json::Value& pattern);

/// Every value the pointer reaches (none when a segment is missing; "" is the whole document).
std::vector<const json::Value*> jsonPointerAll(const json::Value& document, std::string_view pointer);

/// A hit of `/_control/hits` holds `expected` (see above).
bool hitHolds(const json::Value& hit, const json::Value& expected);

/// One answer of the services.
struct ServicesAnswer {
    int status = 0;  // 0: no answer (transport error)
    std::string body;
    std::string error;
};

/// Sends one request to the services at `origin` over HTTPS (the process trusts their certificate) and blocks until
/// the answer comes (at most 30 s of real time).
ServicesAnswer sendToServices(const std::string& origin, const std::string& method, const std::string& path,
                              const std::string& body = "");

class JourneyChecks {
public:
    /// Sends a request to the services: method, path (with its query), body. Blocks until it has the answer.
    using Send =
        std::function<ServicesAnswer(const std::string& method, const std::string& path, const std::string& body)>;

    /// Talks to the services at `origin` ("https://127.0.0.1:43123"), whose certificate the process trusts.
    explicit JourneyChecks(std::string origin);
    explicit JourneyChecks(Send send);

    /// Runs one of the lines above; `unknown` for another command.
    ui::ScriptCommandResult run(const ui::ScriptCommand& command, std::ostream& why);

    /// The last `count` requests the services took outside /_control: method, target, status.
    void lastRequests(std::ostream& out, std::size_t count = 25);

    /// Sets the host's commands and failure details to these checks.
    void install(ui::TerminalHostOptions& options);

private:
    std::optional<json::Value> getJson(const std::string& path, std::ostream& why);

    Send send_;
};

}  // namespace orvio::journeys
