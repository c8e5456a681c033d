#pragma once
// Test support for the grid screens: catalogue routes by path, the events an emitter recorded by name, and the
// text values anywhere in a recorded event's context.
#include <algorithm>
#include <string>
#include <vector>

#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "dispatch/Queue.h"
#include "foundation/URLRequest.h"
#include "net/FakeSession.h"
#include "rx/Sources.h"
#include "tvOS/Application/JEXKolvoInteractable.h"

namespace orvio::testing {

/// Matches requests whose URL path ends with `pathSuffix` (whatever the host and query).
inline net::FakeSession::Predicate pathEndsWith(std::string pathSuffix) {
    return [pathSuffix](const foundation::URLRequest& request) { return request.url().path().ends_with(pathSuffix); };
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

/// A user-data layer with scripted answers, delivered later on the concurrent queue (never on the caller's thread),
/// as the real layer does. It records what the grids ask for.
class ScriptedKolvo final : public JEXKolvoInteractable {
public:
    struct RecentCall {
        std::uint64_t limit;
        std::optional<bool> markedAsDone;
    };
    core::Result<Items, JEXKolvoInteractError> watchlist = Items{};
    core::Result<JEXProgressValuesModel, JEXKolvoInteractError> recent = JEXProgressValuesModel{};
    core::Result<std::vector<restkit::SavedData>, JEXKolvoInteractError> livestreams =
        std::vector<restkit::SavedData>{};
    int watchlistCalls = 0;
    int livestreamCalls = 0;
    std::vector<RecentCall> recentCalls;

    void addWatchlistShow(std::int64_t, Completion<bool>) override {}
    void removeWatchlistShow(std::int64_t, Completion<bool>) override {}
    void listWatchlistShowIds(Completion<std::vector<std::string>>) override {}
    void listWatchlistEntries(Completion<Items> completion) override {
        ++watchlistCalls;
        dispatch::Queue::global().async([completion, answer = watchlist] { completion(answer); });
    }
    void listRecentVideoEntries(std::uint64_t limit, std::optional<bool> markedAsDone,
                                Completion<JEXProgressValuesModel> completion) override {
        recentCalls.push_back({limit, markedAsDone});
        dispatch::Queue::global().async([completion, answer = recent] { completion(answer); });
    }
    void listShowVideoProgressTimes(std::int64_t, Completion<JEXProgressValuesModel>) override {}
    SavedPublisher listLivestreams() override {
        ++livestreamCalls;
        if (livestreams) return rx::Just<JEXKolvoInteractError>(*livestreams);
        return rx::Fail<std::vector<restkit::SavedData>>(livestreams.error());
    }
    SavedPublisher addLivestream(std::string) override {
        return rx::Fail<std::vector<restkit::SavedData>>(JEXKolvoInteractError::general("unused"));
    }
    void updateVideoProgress(std::string, std::int64_t, std::uint64_t, bool, Completion<bool>) override {}
    void clearAllVideoProgress(std::optional<restkit::Subprofile>, Completion<bool>) override {}
};

}  // namespace orvio::testing
