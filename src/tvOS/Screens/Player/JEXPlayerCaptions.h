#pragma once
// The player screen's captions and audio: the caption and audio-description choices of the playing item, and the
// sidecar captions of an item whose stream carries none.
//
// - Media selection: the stored settings pick the item's legible option (the first of the preferred languages) and
//   its audio track (the described one when the setting and the configuration allow); a change the viewer makes in
//   the system player's menu is stored back (for the playing item only) and told to the video-quality analytics.
// - Sidecar captions: without captions in the stream, the playing entry's WebVTT file is read by an
//   `OVCaptionService` and its cues are drawn in the caption band (`LegacyCaptionViewController`, 100 high, its
//   bottom 120 above the screen's). The cues follow the playhead: after a seek, a pause or a resume they are
//   arranged anew from the position (a paused picture keeps the cue it shows).
//
// The screen makes one (`make`), installs its band (`install`), starts the observation of selection changes and
// of the caption and audio preferences (`observeSelectionChanges`), tells it the view model and the reporting, and
// asks for a `refresh()` when an item starts. Main queue; every callback holds it weakly.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "media/Player.h"
#include "rx/Cancellable.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "tvOS/Screens/Player/JEXPlayerAnalytics.h"
#include "tvOS/Screens/Player/JEXPlayerViewModel.h"
#include "tvOS/Screens/Player/LegacyCaptions/LegacyCaptionViewController.h"
#include "tvOS/Screens/Player/LegacyCaptions/OVCaptionService.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class JEXPlayerCaptions final : public OVCaptionServiceDelegate,
                                public std::enable_shared_from_this<JEXPlayerCaptions> {
public:
    static std::shared_ptr<JEXPlayerCaptions> make(std::shared_ptr<media::QueuePlayer> player,
                                                   std::shared_ptr<JEXLocalStorage> localStorage,
                                                   std::shared_ptr<foundation::NotificationCenter> notificationCenter);

    /// Adds the caption band to the screen as a child: as wide as the screen, 100 high, its bottom 120 above the
    /// screen's.
    void install(ui::ViewController& screen);
    /// Follows the playing item's selection changes and the system's caption and audio preferences, and the
    /// player's seeks and rate changes.
    void observeSelectionChanges();
    void setViewModel(std::shared_ptr<JEXPlayerViewModel> viewModel) { viewModel_ = std::move(viewModel); }
    void setAnalytics(std::shared_ptr<JEXPlayerAnalytics> analytics) { analytics_ = std::move(analytics); }

    /// Re-applies the caption and audio-description settings to the current item (on the main queue; an item
    /// still loading gets them once it has loaded).
    void refresh();
    /// Whether the viewer has the setting of the characteristic on in the current item's selection.
    bool shouldSelectMediaSetting(std::string_view characteristic) const;
    static bool isClosedCaptionAvailableInHLSStream(const media::PlayerItemPtr& item);

    /// The sidecar caption address of the playing entry.
    std::optional<std::string> currentPlaylistVttCaptionUrlString() const;
    void startCaptions(const std::optional<std::string>& webVttUrlString);
    /// Stops the sidecar captions and clears the band.
    void stopLegacyCaption();
    /// Stops the sidecar captions; the band keeps what it shows (the screen is going).
    void stopCaptionService();
    const std::shared_ptr<LegacyCaptionViewController>& legacyClosedCaption() const { return legacyClosedCaption_; }
    const std::shared_ptr<OVCaptionService>& legacyCaptionService() const { return legacyCaptionService_; }
    /// The playback position in whole seconds (0 without one).
    double currentTime() const;

    void captionServiceDidDetermineWhetherCaptionsExist(OVCaptionService& service, bool exist,
                                                        const std::optional<foundation::URL>& episodeUrl) override;
    void displayCaption(const OVCaption& caption) override;
    void hideCaption(const OVCaption& caption) override;

    JEXPlayerCaptions(std::shared_ptr<media::QueuePlayer> player, std::shared_ptr<JEXLocalStorage> localStorage,
                      std::shared_ptr<foundation::NotificationCenter> notificationCenter);

private:
    void handleMediaSelectionNotification(const media::PlayerItemPtr& item);
    void manageLegibleOptionSelectionState();
    /// Applies both settings to the current item, or, while it loads, once it has loaded.
    void refreshMediaSelections();
    void refreshClosedCaption();
    void refreshClosedCaptionInHLSStream();
    void refreshAudioDescription();
    /// Moves the sidecar captions to the playhead (after a seek, a pause or a resume).
    void followPlayhead();

    std::shared_ptr<media::QueuePlayer> player_;
    std::shared_ptr<JEXLocalStorage> localStorage_;
    std::shared_ptr<foundation::NotificationCenter> notificationCenter_;
    std::shared_ptr<JEXPlayerViewModel> viewModel_;
    std::shared_ptr<JEXPlayerAnalytics> analytics_;
    std::shared_ptr<LegacyCaptionViewController> legacyClosedCaption_;
    std::shared_ptr<OVCaptionService> legacyCaptionService_;
    std::vector<foundation::NotificationObserver> selectionObservers_;
    rx::Cancellable rateObservation_;
    /// The loading of the current item, while the settings wait for it.
    rx::Cancellable itemLoading_;
    media::TimeObserverToken seekObservation_;
};

}  // namespace orvio
