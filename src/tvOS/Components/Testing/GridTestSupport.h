#pragma once
// Test support for the grid screens: catalogue routes by path, the events an emitter recorded by name, and the
// text values anywhere in a recorded event's context.
#include <algorithm>
#include <string>
#include <vector>

#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "foundation/URLRequest.h"
#include "net/FakeSession.h"

namespace orvio::testing {

/// Matches requests whose URL path ends with `pathSuffix` (whatever the host and query).
inline net::FakeSession::Predicate pathEndsWith(std::string pathSuffix) {
    return [pathSuffix](const foundation::URLRequest& request) {
        return request.url().path().ends_with(pathSuffix);
    };
}

/// The names of the recorded events, in order.
inline std::vector<std::string> eventNames(const analytics::testing_support::RecordingEmitter& recorder) {
    std::vector<std::string> names;
    for (const auto& p : recorder.posted) names.push_back(p.event);
    return names;
}

inline void collectTexts(const analytics::ContextDict& dict, std::vector<std::string>& out) {
    for (const auto& [key, value] : dict) {
        if (const auto* text = value.asText()) out.push_back(key + "=" + *text);
        if (const auto* nested = value.asDict()) collectTexts(*nested, out);
    }
}

/// Every "key=text" pair of the event's context, nested dictionaries included.
inline std::vector<std::string> eventTexts(const analytics::testing_support::Posted& posted) {
    std::vector<std::string> out;
    collectTexts(posted.context, out);
    return out;
}

inline bool hasText(const analytics::testing_support::Posted& posted, const std::string& keyEqualsText) {
    auto texts = eventTexts(posted);
    return std::find(texts.begin(), texts.end(), keyEqualsText) != texts.end();
}

}  // namespace orvio::testing
