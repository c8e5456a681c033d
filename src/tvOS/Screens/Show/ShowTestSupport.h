#pragma once
// Shared by the show page's tests: catalogue records as JSON, decoded shows, and a user-data layer whose answers
// are scripted and arrive later on a background thread, as the real one's do.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dispatch/Queue.h"
#include "json/Decoder.h"
#include "rest-kit/orvio/Show/Show.h"
#include "rest-kit/orvio/Show/ShowLists.h"
#include "rx/Sources.h"
#include "shared/Models/JEXProgressValuesModel.h"
#include "tvOS/Application/JEXKolvoInteractable.h"

namespace orvio::showtest {

/// A video record: an episode unless `type` says otherwise. Members in `extra` replace the defaults of the same
/// name.
inline std::string videoJson(const std::string& houseNumber, const std::string& extra = "",
                             const std::string& type = "episode") {
    const std::vector<std::pair<std::string, std::string>> defaults{
        {"title", "\"Title " + houseNumber + "\""},
        {"displaySubtitle", "\"Episode " + houseNumber + "\""},
        {"description", "\"About " + houseNumber + "\""},
        {"duration", "1800"},
        {"displayDuration", "\"30m\""},
        {"displayDurationAccessible", "\"30 minutes\""},
        {"playable", "true"},
        {"thumbnail", "\"https://img.example/i/" + houseNumber + ".jpg\""},
    };
    std::string out = R"({"_entity":"video","id":"v-)" + houseNumber + R"(","houseNumber":")" + houseNumber +
                      R"(","type":")" + type + "\",";
    for (const auto& [key, value] : defaults) {
        if (extra.find("\"" + key + "\"") == std::string::npos) out += "\"" + key + "\":" + value + ",";
    }
    if (!extra.empty()) out += extra + ",";
    return out + R"("_links":{"self":{"href":"/video/)" + houseNumber + R"("}}})";
}

/// A series record with the given episodes and extras (JSON arrays' contents).
inline std::string seriesJson(const std::string& number, const std::string& episodes, const std::string& extras = "",
                              const std::string& show = "doctors") {
    return R"({"id":")" + show + "-" + number + R"(","title":"Series )" + number +
           R"(","showTitle":"Doctors",)"
           R"("displaySubtitle":"Series )" +
           number + R"(","description":"Season )" + number + R"( of Doctors","thumbnail":"https://img.example/i/s)" +
           number + R"(.jpg","_links":{"self":{"href":"/show/)" + show + "/series/" + number +
           R"("},"deeplink":{"href":"/show/)" + show + "/series/" + number + R"("}},"_embedded":{"videoEpisodes":[)" +
           episodes + R"(],"videoExtras":[)" + extras + "]}}";
}

/// A show record; `fields` and `embedded` are object members (without braces), possibly empty.
inline std::string showJson(const std::string& fields, const std::string& embedded = "") {
    std::string out = R"({"_entity":"show","slug":"doctors","title":"Doctors",)";
    if (!fields.empty()) out += fields + ",";
    out += R"("_links":{"self":{"href":"/show/doctors"}})";
    if (!embedded.empty()) out += R"(,"_embedded":{)" + embedded + "}";
    return out + "}";
}

/// The usual page: show 345 with two series, the first selected (two episodes and one extra), a highlight video
/// and a show extra.
inline std::string standardShowJson() {
    const auto s1 = seriesJson("1", videoJson("DOC101") + "," + videoJson("DOC102"), videoJson("DOCX1", "", "promo"));
    const auto s2 = seriesJson("2", videoJson("DOC201"));
    return showJson(R"("id":345,"type":"series")",
                    R"("highlightVideo":)" + videoJson("DOC101") + R"(,"selectedSeries":)" + s1 + R"(,"seriesList":[)" +
                        s1 + "," + s2 + R"(],"videoExtras":[)" + videoJson("DOCE1", "", "trailer") + "]");
}

/// A related show, usable as a card unless a member is left out.
inline std::string relatedJson(int id, const std::string& slug, bool withThumbnail = true) {
    return R"({"_entity":"show","id":)" + std::to_string(id) + R"(,"slug":")" + slug + R"(","title":")" + slug +
           R"(",)" + (withThumbnail ? R"("thumbnail":"https://img.example/i/)" + slug + R"(.jpg",)" : "") +
           R"("_links":{"self":{"href":"/show/)" + slug + R"("}}})";
}

inline restkit::Show decodeShow(const std::string& text) {
    auto show = json::decode<restkit::Show>(std::string_view(text));
    EXPECT_TRUE(show.has_value()) << text;
    return show ? *show : restkit::Show{};
}

inline std::vector<restkit::Show> decodeShows(const std::vector<std::string>& jsons) {
    std::vector<restkit::Show> shows;
    for (const auto& j : jsons) shows.push_back(decodeShow(j));
    return shows;
}

/// The user-data layer with scripted answers, delivered on the global queue; it records each call.
class ScriptedKolvo final : public JEXKolvoInteractable {
public:
    template <class T>
    using Answer = core::Result<T, JEXKolvoInteractError>;

    void addWatchlistShow(std::int64_t showId, Completion<bool> completion) override {
        record("add " + std::to_string(showId));
        deliver(std::move(completion), changeAnswer());
    }
    void removeWatchlistShow(std::int64_t showId, Completion<bool> completion) override {
        record("remove " + std::to_string(showId));
        deliver(std::move(completion), changeAnswer());
    }
    void listWatchlistShowIds(Completion<std::vector<std::string>> completion) override {
        record("watchlist");
        std::lock_guard lock(mutex_);
        deliver(std::move(completion), watchlist);
    }
    void listWatchlistEntries(Completion<Items>) override { record("entries"); }
    void listRecentVideoEntries(std::uint64_t, std::optional<bool>, Completion<JEXProgressValuesModel>) override {
        record("recent");
    }
    void listShowVideoProgressTimes(std::int64_t showId, Completion<JEXProgressValuesModel> completion) override {
        record("progress " + std::to_string(showId));
        std::lock_guard lock(mutex_);
        deliver(std::move(completion), progress);
    }
    SavedPublisher listLivestreams() override {
        return rx::Just<JEXKolvoInteractError>(std::vector<restkit::SavedData>{});
    }
    SavedPublisher addLivestream(std::string) override {
        return rx::Just<JEXKolvoInteractError>(std::vector<restkit::SavedData>{});
    }
    void updateVideoProgress(std::string, std::int64_t, std::uint64_t, bool, Completion<bool>) override {}
    void clearAllVideoProgress(std::optional<restkit::Subprofile>, Completion<bool>) override {}

    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    void clearCalls() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }
    /// Set before the calls they answer (main thread, while nothing is in flight).
    Answer<std::vector<std::string>> watchlist = std::vector<std::string>{};
    Answer<JEXProgressValuesModel> progress = JEXProgressValuesModel{};
    Answer<bool> change = true;

private:
    Answer<bool> changeAnswer() {
        std::lock_guard lock(mutex_);
        return change;
    }
    void record(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    template <class T>
    static void deliver(Completion<T> completion, Answer<T> answer) {
        dispatch::Queue::global().async(
            [completion = std::move(completion), answer = std::move(answer)] { completion(answer); });
    }

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

}  // namespace orvio::showtest
