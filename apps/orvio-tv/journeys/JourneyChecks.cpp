#include "JourneyChecks.h"

#include <charconv>
#include <chrono>
#include <future>
#include <iostream>
#include <memory>
#include <ostream>
#include <sstream>
#include <utility>

#include "foundation/Data.h"
#include "foundation/HTTPURLResponse.h"
#include "foundation/URL.h"
#include "foundation/URLRequest.h"
#include "json/Parse.h"
#include "json/Serialize.h"
#include "net/Session.h"

namespace orvio::journeys {

namespace {

/// How long a check waits for the services' answer (real time: the services run on their own threads).
constexpr std::chrono::seconds kAnswerGuard{30};

std::string journeyFirstWord(std::string_view text, std::string_view& rest) {
    std::size_t b = 0;
    while (b < text.size() && (text[b] == ' ' || text[b] == '\t')) ++b;
    std::size_t e = b;
    while (e < text.size() && text[e] != ' ' && text[e] != '\t') ++e;
    std::size_t r = e;
    while (r < text.size() && (text[r] == ' ' || text[r] == '\t')) ++r;
    rest = text.substr(r);
    return std::string(text.substr(b, e - b));
}

std::string journeyCompact(const json::Value& value) {
    auto text = json::serialize(value);
    return text ? *text : std::string("?");
}

/// A text pattern, or the JSON one when the argument is an object or an array.
json::Value journeyPattern(std::string_view argument) {
    if (!argument.empty() && (argument.front() == '{' || argument.front() == '[')) {
        if (auto parsed = json::parse(argument)) return std::move(*parsed);
    }
    return json::Value(std::string(argument));
}

double journeyNumber(const json::Value& value) {
    if (const auto* i = value.ifInt64()) return static_cast<double>(*i);
    if (const auto* u = value.ifUInt64()) return static_cast<double>(*u);
    if (const auto* d = value.ifDouble()) return *d;
    return 0;
}

bool journeyHasString(const json::Value& value, const std::string& text) {
    if (const auto* s = value.ifString()) return *s == text;
    if (const auto* array = value.ifArray()) {
        for (const auto& element : *array)
            if (journeyHasString(element, text)) return true;
    }
    if (const auto* object = value.ifObject()) {
        for (const auto& member : *object)
            if (journeyHasString(member.value, text)) return true;
    }
    return false;
}

void journeyPointerWalk(const json::Value& at, const std::vector<std::string>& segments, std::size_t index,
                        std::vector<const json::Value*>& out) {
    if (index == segments.size()) {
        out.push_back(&at);
        return;
    }
    const std::string& segment = segments[index];
    if (const auto* object = at.ifObject()) {
        if (segment == "*") {
            for (const auto& member : *object) journeyPointerWalk(member.value, segments, index + 1, out);
        } else if (const auto* member = object->find(segment)) {
            journeyPointerWalk(*member, segments, index + 1, out);
        }
    } else if (const auto* array = at.ifArray()) {
        if (segment == "*") {
            for (const auto& element : *array) journeyPointerWalk(element, segments, index + 1, out);
            return;
        }
        std::size_t position = 0;
        auto [end, ec] = std::from_chars(segment.data(), segment.data() + segment.size(), position);
        if (ec == std::errc() && end == segment.data() + segment.size() && !segment.empty() && position < array->size())
            journeyPointerWalk((*array)[position], segments, index + 1, out);
    }
}

}  // namespace

ServicesAnswer sendToServices(const std::string& origin, const std::string& method, const std::string& path,
                              const std::string& body) {
    auto url = foundation::URL::parse(origin + path);
    if (!url) return {0, {}, "not a URL: " + origin + path};
    foundation::URLRequest request(*url);
    request.setHTTPMethod(method);
    if (!body.empty()) {
        request.setHTTPBody(foundation::dataFromText(body));
        request.setValue(std::string("application/json"), "Content-Type");
    }
    auto session = net::Session::make();
    auto promise = std::make_shared<std::promise<ServicesAnswer>>();
    auto future = promise->get_future();
    auto task =
        session->dataTask(request, [promise](const std::optional<foundation::Data>& data,
                                             const net::ResponsePtr& response, const foundation::ErrorPtr& error) {
            ServicesAnswer answer;
            if (const auto* http = dynamic_cast<const foundation::HTTPURLResponse*>(response.get()))
                answer.status = http->statusCode();
            if (data) answer.body.assign(data->begin(), data->end());
            if (error) answer.error = error->localizedDescription();
            promise->set_value(std::move(answer));
        });
    task->resume();
    if (future.wait_for(kAnswerGuard) != std::future_status::ready) {
        task->cancel();
        session->finishTasksAndInvalidate();
        return {0, {}, "no answer from the services within 30 s"};
    }
    session->finishTasksAndInvalidate();
    return future.get();
}

bool jsonContains(const json::Value& value, const json::Value& pattern) {
    if (pattern.isNumber()) return value.isNumber() && journeyNumber(value) == journeyNumber(pattern);
    if (const auto* expected = pattern.ifObject()) {
        const auto* actual = value.ifObject();
        if (actual == nullptr) return false;
        for (const auto& member : *expected) {
            const auto* found = actual->find(member.key);
            if (found == nullptr || !jsonContains(*found, member.value)) return false;
        }
        return true;
    }
    if (const auto* expected = pattern.ifArray()) {
        const auto* actual = value.ifArray();
        if (actual == nullptr) return false;
        for (const auto& wanted : *expected) {
            bool held = false;
            for (const auto& element : *actual) {
                if (jsonContains(element, wanted)) {
                    held = true;
                    break;
                }
            }
            if (!held) return false;
        }
        return true;
    }
    return value == pattern;
}

std::vector<const json::Value*> jsonPointerAll(const json::Value& document, std::string_view pointer) {
    std::vector<std::string> segments;
    if (!pointer.empty()) {
        if (pointer.front() != '/') return {};
        std::string segment;
        for (std::size_t i = 1; i <= pointer.size(); ++i) {
            if (i == pointer.size() || pointer[i] == '/') {
                segments.push_back(std::move(segment));
                segment.clear();
            } else if (pointer[i] == '~' && i + 1 < pointer.size() &&
                       (pointer[i + 1] == '0' || pointer[i + 1] == '1')) {
                segment += pointer[++i] == '0' ? '~' : '/';
            } else {
                segment += pointer[i];
            }
        }
    }
    std::vector<const json::Value*> out;
    journeyPointerWalk(document, segments, 0, out);
    return out;
}

bool hitHolds(const json::Value& hit, const json::Value& expected) {
    if (!expected.isString()) return jsonContains(hit, expected);
    const std::string& text = expected.asString();
    if (const auto* query = hit.find("query"); query != nullptr && query->isArray()) {
        for (const auto& item : query->asArray()) {
            if (const auto* pair = item.ifArray(); pair != nullptr && pair->size() == 2 && (*pair)[1] == expected)
                return true;
        }
    }
    const auto* body = hit.find("body");
    return body != nullptr && journeyHasString(*body, text);
}

JourneyChecks::JourneyChecks(std::string origin)
    : send_([origin = std::move(origin)](const std::string& method, const std::string& path, const std::string& body) {
          return sendToServices(origin, method, path, body);
      }) {}

JourneyChecks::JourneyChecks(Send send) : send_(std::move(send)) {}

std::optional<json::Value> JourneyChecks::getJson(const std::string& path, std::ostream& why) {
    const auto answer = send_("GET", path, "");
    if (answer.status < 200 || answer.status > 299) {
        why << "GET " << path << " answered " << answer.status << " " << answer.error << answer.body;
        return std::nullopt;
    }
    auto parsed = json::parse(answer.body);
    if (!parsed) {
        why << "GET " << path << " answered no JSON: " << answer.body.substr(0, 200);
        return std::nullopt;
    }
    return std::move(*parsed);
}

ui::ScriptCommandResult JourneyChecks::run(const ui::ScriptCommand& command, std::ostream& why) {
    using R = ui::ScriptCommandResult;
    std::string_view rest = command.argument;
    if (command.name == "services") {
        const std::string method = journeyFirstWord(rest, rest);
        const std::string path = journeyFirstWord(rest, rest);
        if (method.empty() || path.rfind("/_control", 0) != 0) {
            why << "services needs a method and a path under /_control: services POST /_control/faults {...}";
            return R::cannotRun;
        }
        if (!rest.empty() && !json::parse(rest)) {
            why << "the body of services is not JSON: " << rest;
            return R::cannotRun;
        }
        const auto answer = send_(method, path, std::string(rest));
        // The answer goes to the run's output, as `describe` does the screen's.
        std::cout << method << " " << path << " -> " << answer.status << " " << answer.body << std::endl;
        if (answer.status >= 200 && answer.status <= 299) return R::passed;
        why << method << " " << path << " answered " << answer.status << " " << answer.error << answer.body;
        return R::failed;
    }
    if (command.name == "check-state" || command.name == "check-state-not") {
        const std::string pointer = journeyFirstWord(rest, rest);
        auto expected = json::parse(rest);
        if (pointer.empty() || !expected) {
            why << command.name << " needs a JSON pointer and a JSON value: " << command.name
                << " /kolvo/history/* [{\"progress\":61}]";
            return R::cannotRun;
        }
        auto state = getJson("/_control/state", why);
        if (!state) return R::failed;
        const auto found = jsonPointerAll(*state, pointer);
        bool held = false;
        for (const auto* value : found) held = held || jsonContains(*value, *expected);
        if (held == (command.name == "check-state")) return R::passed;
        why << "the services' state " << (held ? "holds " : "does not hold ") << rest << " at " << pointer;
        if (found.empty()) {
            why << " (nothing there)";
        } else {
            why << ", where it has:";
            for (const auto* value : found) why << " " << journeyCompact(*value).substr(0, 600);
        }
        return R::failed;
    }
    if (command.name == "check-hits" || command.name == "check-no-hits") {
        const std::string collector = journeyFirstWord(rest, rest);
        if (collector.empty() || rest.empty()) {
            why << command.name << " needs a collector and a text or JSON: " << command.name << " ga screenview";
            return R::cannotRun;
        }
        auto hits = getJson("/_control/hits?collector=" + collector, why);
        if (!hits) return R::failed;
        const json::Value expected = journeyPattern(rest);
        std::size_t count = 0;
        bool held = false;
        if (const auto* list = hits->find("hits"); list != nullptr && list->isArray()) {
            count = list->asArray().size();
            for (const auto& hit : list->asArray()) held = held || hitHolds(hit, expected);
        }
        if (held == (command.name == "check-hits")) return R::passed;
        why << "the " << collector << " collector's " << count << " hit(s) " << (held ? "hold " : "do not hold ")
            << rest;
        return R::failed;
    }
    if (command.name == "check-requests") {
        const std::string prefix = journeyFirstWord(rest, rest);
        std::size_t wanted = 0;
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), wanted);
        if (prefix.empty() || prefix.front() != '/' || ec != std::errc() || end != rest.data() + rest.size()) {
            why << "check-requests needs a path prefix and a count: check-requests /catalogue/v2/home 1";
            return R::cannotRun;
        }
        auto requests = getJson("/_control/requests?prefix=" + prefix, why);
        if (!requests) return R::failed;
        std::size_t count = 0;
        if (const auto* list = requests->find("requests"); list != nullptr && list->isArray())
            count = list->asArray().size();
        if (count >= wanted) return R::passed;
        why << count << " request(s) to " << prefix << ", not at least " << wanted;
        return R::failed;
    }
    return R::unknown;
}

void JourneyChecks::lastRequests(std::ostream& out, std::size_t count) {
    std::ostringstream why;
    auto requests = getJson("/_control/requests", why);
    if (!requests) {
        out << "The services' last requests are unknown: " << why.str() << "\n";
        return;
    }
    std::vector<const json::Value*> shown;
    if (const auto* list = requests->find("requests"); list != nullptr && list->isArray()) {
        for (const auto& request : list->asArray()) {
            const auto* path = request.find("path");
            if (path != nullptr && path->isString() && path->asString().rfind("/_control", 0) == 0) continue;
            shown.push_back(&request);
        }
    }
    if (shown.size() > count) shown.erase(shown.begin(), shown.end() - static_cast<std::ptrdiff_t>(count));
    out << "The services' last " << shown.size() << " request(s):\n";
    auto text = [](const json::Value& request, const char* key) {
        const auto* value = request.find(key);
        if (value == nullptr) return std::string("?");
        return value->isString() ? value->asString() : journeyCompact(*value);
    };
    for (const auto* request : shown) {
        std::string target = text(*request, "target");
        if (target.size() > 160) target = target.substr(0, 157) + "...";
        out << "  " << text(*request, "method") << " " << target << " -> " << text(*request, "status") << "\n";
    }
}

void JourneyChecks::install(ui::TerminalHostOptions& options) {
    options.extraCommand = [this](const ui::ScriptCommand& command, std::ostream& why) { return run(command, why); };
    options.failureDetails = [this](std::ostream& out) { lastRequests(out); };
}

}  // namespace orvio::journeys
