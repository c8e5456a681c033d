#pragma once
// Shared by the player tests: catalogue videos with playback playlists, a configuration provider with settable
// switches, a user-data fake that records the progress writes (and keeps their completions for the test to answer),
// and a view-model fixture on the app test.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rx/PassthroughSubject.h"
#include "rx/Sources.h"
#include "shared/Testing/AppTest.h"
#include "shared/Testing/SettableConfigProvider.h"
#include "tvOS/Application/JEXKolvoInteractable.h"
#include "tvOS/Screens/Player/JEXPlayerViewModel.h"

namespace orvio::testing {

using ItemType = restkit::PlaylistItem::ItemType;

inline restkit::StreamInfo streamInfo(std::optional<std::string> hd1080, std::optional<std::string> hd720,
                                      std::optional<std::string> sd, std::optional<std::string> sdLow) {
    restkit::StreamInfo info;
    info.hd1080 = std::move(hd1080);
    info.hd720 = std::move(hd720);
    info.sd = std::move(sd);
    info.sdLow = std::move(sdLow);
    return info;
}

inline restkit::PlaylistItem playlistItem(ItemType type, restkit::StreamInfo hls,
                                          std::optional<restkit::StreamInfo> hlsV4 = std::nullopt) {
    restkit::PlaylistItem item;
    item.type = type;
    item.streams.hls = std::move(hls);
    item.streams.hlsV4 = std::move(hlsV4);
    return item;
}

/// An item of one 1080 stream at https://cdn.example/<name>.m3u8.
inline restkit::PlaylistItem simpleItem(ItemType type, const std::string& name) {
    return playlistItem(type,
                        streamInfo("https://cdn.example/" + name + ".m3u8", std::nullopt, std::nullopt, std::nullopt));
}

inline restkit::Video video(const std::string& houseNumber, std::vector<restkit::PlaylistItem> playlist = {},
                            std::optional<std::uint64_t> duration = 1800) {
    restkit::Video::Fields f;
    f.houseNumber = houseNumber;
    f.duration = duration;
    if (!playlist.empty()) f.playlist = std::move(playlist);
    return restkit::Video(std::move(f));
}

inline restkit::Video withFields(const restkit::Video& base, const std::function<void(restkit::Video::Fields&)>& edit) {
    auto f = base.fields();
    edit(f);
    return restkit::Video(std::move(f));
}

class RecordingKolvo final : public JEXKolvoInteractable {
public:
    struct Progress {
        std::string houseNumber;
        std::int64_t showId;
        std::uint64_t progress;
        bool isDone;
        friend bool operator==(const Progress&, const Progress&) = default;
    };
    void addWatchlistShow(std::int64_t, Completion<bool>) override {}
    void removeWatchlistShow(std::int64_t, Completion<bool>) override {}
    void listWatchlistShowIds(Completion<std::vector<std::string>>) override {}
    void listWatchlistEntries(Completion<Items>) override {}
    void listRecentVideoEntries(std::uint64_t, std::optional<bool>, Completion<JEXProgressValuesModel>) override {}
    void listShowVideoProgressTimes(std::int64_t, Completion<JEXProgressValuesModel>) override {}
    SavedPublisher listLivestreams() override {
        return rx::Just<JEXKolvoInteractError>(std::vector<restkit::SavedData>{});
    }
    SavedPublisher addLivestream(std::string houseNumber) override {
        livestreams.push_back(std::move(houseNumber));
        return rx::Fail<std::vector<restkit::SavedData>>(JEXKolvoInteractError::general("refused"));
    }
    void updateVideoProgress(std::string houseNumber, std::int64_t showId, std::uint64_t progress, bool isDone,
                             Completion<bool> completion) override {
        progresses.push_back({std::move(houseNumber), showId, progress, isDone});
        progressCompletions.push_back(std::move(completion));
    }
    void clearAllVideoProgress(std::optional<restkit::Subprofile>, Completion<bool>) override {}

    std::vector<Progress> progresses;
    /// The completions of the progress writes, in order, unanswered.
    std::vector<Completion<bool>> progressCompletions;
    std::vector<std::string> livestreams;
};

class PlayerViewModelFixture : public AppTest {
protected:
    std::shared_ptr<JEXPlayerViewModel> make(restkit::Video model, int startTime = 0,
                                             std::optional<JEXPlayerPlaylistModel> playlist = std::nullopt,
                                             std::function<void(JEXPlayerViewModel::Arguments&)> edit = nullptr) {
        JEXPlayerViewModel::Arguments a;
        a.model = std::move(model);
        a.playlistCollection = std::move(playlist);
        a.startTime = startTime;
        a.token = "T";
        a.jexConfig = provider;
        a.nowNextPublisher = nowNextSubject;
        a.dateFormatter = [](std::uint64_t start, std::uint64_t end) {
            return std::to_string(start) + "-" + std::to_string(end);
        };
        a.noRemoteConfigService = true;
        a.localStorage = configFixture.storage;
        a.kolvo = kolvo;
        a.linkedAccountUID = [this] { return linkedUID; };
        if (edit) edit(a);
        return JEXPlayerViewModel::make(std::move(a));
    }

    std::shared_ptr<SettableConfigProvider> provider = std::make_shared<SettableConfigProvider>();
    std::shared_ptr<RecordingKolvo> kolvo = std::make_shared<RecordingKolvo>();
    std::shared_ptr<JEXPlayerNowNextSubject> nowNextSubject = std::make_shared<JEXPlayerNowNextSubject>();
    std::optional<std::string> linkedUID = "uid-1";
};

}  // namespace orvio::testing
