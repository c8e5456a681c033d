#pragma once
// The live channel's now/next of one playback and what is shown of it: the current pair (from the coordinator's
// feed), the texts and images of the now/next panel, and the Now Playing metadata of the info panel (for a live
// channel, a playlist video or a programme). Owned by the playback's `JEXPlayerViewModel`; it reads the
// video, the playlist and the switches through `JEXPlayerPlayback`; main queue, except the feed, which may send on any
// thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "media/Metadata.h"
#include "rest-kit/orvio/NowNext/NowNext.h"
#include "rx/Cancellable.h"
#include "rx/PassthroughSubject.h"
#include "rx/Published.h"
#include "rx/Publisher.h"
#include "shared/EnumsOptionsSets/JEXStatusTheme.h"
#include "tvOS/Screens/Player/JEXPlayerPlayback.h"
#include "ui/graphics/AttributedString.h"

namespace orvio {

/// One (house number, now/next) pair of the coordinator's now/next feed.
struct JEXPlayerNowNextUpdate {
    std::string houseNumber;
    std::optional<restkit::NowNext> nowNext;
};
using JEXPlayerNowNextSubject = rx::PassthroughSubject<JEXPlayerNowNextUpdate>;

/// Formats a programme's time range (start, end: seconds since 1970).
using JEXPlayerTimeRangeFormatter = std::function<std::string(std::uint64_t start, std::uint64_t end)>;
using JEXPlayerMetadataList = std::vector<media::MetadataItem>;

class JEXPlayerNowNextModel {
public:
    /// `playback` owns this part and outlives it. An empty `formatter` formats each time as "hh:mma" in the
    /// device's time zone, lower-cased, joined by " - ".
    JEXPlayerNowNextModel(JEXPlayerPlayback& playback, std::optional<restkit::NowNext> nowNext,
                          JEXPlayerTimeRangeFormatter formatter);
    JEXPlayerNowNextModel(const JEXPlayerNowNextModel&) = delete;
    JEXPlayerNowNextModel& operator=(const JEXPlayerNowNextModel&) = delete;

    /// Takes every pair the feed sends from now on (for as long as this part lives).
    void follow(JEXPlayerNowNextSubject& feed);

    std::optional<restkit::NowNext> nowNext() const { return nowNext_.get(); }
    /// The current pair at subscription, then every update (sent on the feed's thread).
    rx::Publisher<std::optional<restkit::NowNext>, rx::Never> publisher() const { return nowNext_.publisher(); }

    // ---- Now Playing metadata ----

    /// One list, once: the live-channel metadata (with now/next), the playlist metadata or the programme's.
    rx::Publisher<JEXPlayerMetadataList, rx::Never> externalMetadata();
    JEXPlayerMetadataList externalMetaDataForPlaylist() const;
    static media::MetadataItem makeMetadataItem(media::MetadataIdentifier identifier, std::string value);

    // ---- The now/next panel ----

    ui::AttributedString streamTitle() const;
    std::optional<ui::AttributedString> nowProgramTitle() const;
    std::optional<ui::AttributedString> upNextText() const;
    std::optional<JEXStatusTheme> statusItem() const;
    std::optional<std::string> nextProgramTitle() const;
    std::string nextProgramDescription() const;
    std::string nowNextAccessibilityLabel() const;
    bool shouldDisplayNextTab() const;
    bool isLiveRewindAllow() const;
    std::optional<std::string> watchFromStartTitle() const;
    std::optional<std::string> backToLiveTitle() const;
    std::optional<std::int64_t> watchFromStartTime() const;
    static double customInfoImageWidth();
    static double customOverlayImageWidth();
    std::optional<std::string> customInfoImagePath() const;
    std::optional<std::string> customOverlayImagePath() const;
    std::optional<std::string> squareOneThumbnailImagePath() const;
    std::optional<std::string> squareTwoThumbnailImagePath() const;

private:
    std::optional<restkit::NowNextContainer> nowData() const;
    std::optional<restkit::NowNextContainer> nextData() const;
    bool isOffAir() const;
    std::optional<std::string> nowTimeText() const;
    std::optional<std::string> nextTimeText() const;
    rx::Publisher<JEXPlayerMetadataList, rx::Never> externalMetadataWithNowNext();

    JEXPlayerPlayback& playback_;
    rx::Published<std::optional<restkit::NowNext>> nowNext_;
    JEXPlayerTimeRangeFormatter dateFormatter_;
    rx::Cancellable externalMetaDataCancellable_;
};

}  // namespace orvio
