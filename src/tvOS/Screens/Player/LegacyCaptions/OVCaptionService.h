#pragma once
// Sidecar captions of one playback item: reads a WebVTT file (or, for an XML caption address, the file of that
// name under the configured caption base) on a serial queue of its own labelled "captions", parses it, tells its
// delegate on the main queue whether any cue exists, and then, each time the delegate gives it the playback
// position, shows the next cue when its time comes and hides it after its length (live rolling files: from 2
// seconds before their start until 1 second after their end).
//
// Outside input: a missing or unreadable file, an unknown extension or a file without cues shows nothing and is
// logged. Scheduling, showing and hiding run on the main queue; the delegate is held weakly.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/Queue.h"
#include "foundation/URL.h"
#include "tvOS/Screens/Player/LegacyCaptions/OVCaptionParser.h"

namespace orvio {

class OVCaptionService;

class OVCaptionServiceDelegate {
public:
    virtual ~OVCaptionServiceDelegate() = default;
    /// Once per load, on the main queue, with the address that was given.
    virtual void captionServiceDidDetermineWhetherCaptionsExist(OVCaptionService& service, bool exist,
                                                                const std::optional<foundation::URL>& episodeUrl) = 0;
    virtual void displayCaption(const OVCaption& caption) { (void)caption; }
    virtual void hideCaption(const OVCaption& caption) { (void)caption; }
};

class OVCaptionService : public std::enable_shared_from_this<OVCaptionService> {
public:
    /// The marker after which an XML caption address names its file.
    static constexpr const char* kCaptionInstanceMarker = "/_definst_/";

    /// `xmlBaseUrl`: where XML caption files are read from (the environment's "captionXmlBaseUrl" by default).
    static std::shared_ptr<OVCaptionService> make(std::optional<std::string> xmlBaseUrl = std::nullopt);

    std::weak_ptr<OVCaptionServiceDelegate> delegate;

    /// Reads and parses in the background, then reports on the main queue.
    void loadCaptionsForUrl(const std::optional<foundation::URL>& url);
    /// Arranges the show of the first cue (in file order) whose time lies after `position` seconds.
    void scheduleNextCaptionFromInterval(double position);
    /// Cancels every pending show and hide and drops the delegate.
    void stopCaptions();
    /// Moves the captions to the playhead after a seek, a pause or a resume (what is arranged runs on the clock,
    /// not on the playback): drops the shows and the hide arranged for the old position, shows the cue that covers
    /// `position` (hides the caption when none does) and, while `playing`, hides that cue at its end and arranges
    /// the next show as the schedule does.
    void followPlayhead(double position, bool playing);

    bool isLive() const { return isLive_; }
    const std::vector<OVCaption>& captions() const { return captions_; }
    /// The XML file address for a caption address: the name after the last marker (else the last path
    /// component), without its extension, + ".xml" under the base. None when no name is left.
    static std::optional<foundation::URL> xmlCaptionURL(const foundation::URL& url, const std::string& baseUrl);

    explicit OVCaptionService(std::string xmlBaseUrl);

private:
    void loaded(std::vector<OVCaption> captions, bool live);
    void showCaption(const OVCaption& caption);
    /// Tells the delegate to show `caption` and hides it `shownFor` seconds later.
    void showCaptionFor(const OVCaption& caption, double shownFor);
    void cancelScheduled();

    std::string xmlBaseUrl_;
    std::optional<foundation::URL> captionsUrl_;
    std::vector<OVCaption> captions_;
    bool isLive_ = false;
    std::vector<dispatch::ScheduledWork> pendingShows_;
    dispatch::ScheduledWork liveCaptionHiderTimer_;
};

}  // namespace orvio
