/*
 * Keeps the playing item's captions and audio description in step with the viewer's stored
 * settings. Captions come from the stream's own legible tracks if it has suitable ones, otherwise
 * from a sidecar file whose cues are drawn in a separate view. Selection, settings, rate and seek
 * notices are queued to the main queue through weak references. A selection made on the playing
 * item is first written to the stored settings, and a refresh then applies those settings again.
 * The refresh waits until the item has loaded, since its tracks are unknown before that.
 */
#include "tvOS/Screens/Player/JEXPlayerCaptions.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <utility>

#include "dispatch/Queue.h"
#include "media/MediaSelection.h"
#include "media/Notifications.h"
#include "shared/Config/JEXConfig.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

namespace {

std::optional<foundation::URL> playerCaptionsItemURL(const media::PlayerItemPtr& item) {
    if (!item || !item->asset()) return std::nullopt;
    return item->asset()->url();
}

}  // namespace

// The object has to be owned by a shared pointer, since the observers, the queued refreshes and
// the caption service's delegate all take a weak reference to it.
std::shared_ptr<JEXPlayerCaptions> JEXPlayerCaptions::make(
    std::shared_ptr<media::QueuePlayer> player, std::shared_ptr<JEXLocalStorage> localStorage,
    std::shared_ptr<foundation::NotificationCenter> notificationCenter) {
    return std::make_shared<JEXPlayerCaptions>(std::move(player), std::move(localStorage),
                                               std::move(notificationCenter));
}

JEXPlayerCaptions::JEXPlayerCaptions(std::shared_ptr<media::QueuePlayer> player,
                                     std::shared_ptr<JEXLocalStorage> localStorage,
                                     std::shared_ptr<foundation::NotificationCenter> notificationCenter)
    : player_(std::move(player)),
      localStorage_(std::move(localStorage)),
      notificationCenter_(std::move(notificationCenter)),
      legacyClosedCaption_(ui::make<LegacyCaptionViewController>()) {}

void JEXPlayerCaptions::install(ui::ViewController& screen) {
    auto captionView = legacyClosedCaption_->view();
    screen.addChild(legacyClosedCaption_);
    // The view joins the screen before the constraints are made because they are expressed against
    // its superview. On a screen 1080 high the band runs from 860 to 960.
    screen.view()->addSubview(captionView);
    // A band as wide as the screen, 100 high, its bottom 120 above the screen's.
    ui::constraints::make(*captionView, [](ui::constraints::ConstraintMaker& m) {
        m.width().centerX().equalToSuperview();
        m.height().equalTo(100.0);
        m.bottom().equalToSuperview().offset(-120);
    });
    // Completes the containment begun by addChild, once the view is in place.
    legacyClosedCaption_->didMoveToParent(&screen);
}

// MARK: Media selection

void JEXPlayerCaptions::observeSelectionChanges() {
    // The observers hold a weak reference, so they do not keep this object alive through the
    // closures it stores.
    std::weak_ptr<JEXPlayerCaptions> weak = weak_from_this();
    selectionObservers_.push_back(notificationCenter_->addObserver(
        std::string(media::kPlayerItemMediaSelectionDidChangeNotification),
        [weak](const foundation::Notification& notification) {
            // The pointer form of the cast yields null instead of throwing when the notification
            // carries something else. The handler then gets a null item, stores nothing and still
            // refreshes.
            const auto* item = std::any_cast<media::PlayerItemPtr>(&notification.object);
            media::PlayerItemPtr changed = item ? *item : nullptr;
            dispatch::Queue::main().async(weak, &JEXPlayerCaptions::handleMediaSelectionNotification, changed);
        }));
    // The app's own observers of the system preferences run first (registered at start-up), so the stored settings
    // already hold the new values here.
    selectionObservers_.push_back(notificationCenter_->addObserver(
        std::string(media::kCaptionAppearanceSettingsChangedNotification), [weak](const foundation::Notification&) {
            dispatch::Queue::main().async(weak, &JEXPlayerCaptions::refreshClosedCaptionInHLSStream);
        }));
    selectionObservers_.push_back(notificationCenter_->addObserver(
        std::string(media::kAudibleMediaSettingsChangedNotification), [weak](const foundation::Notification&) {
            dispatch::Queue::main().async(weak, &JEXPlayerCaptions::refreshAudioDescription);
        }));
    // The rate is told on the thread that set it; a seek's end in the turn after it.
    rateObservation_ = player_->observeRate(
        [weak](const float&) { dispatch::Queue::main().async(weak, &JEXPlayerCaptions::followPlayhead); }, false);
    seekObservation_ = player_->addSeekObserver([weak](media::SeekPhase phase, media::Time) {
        if (phase == media::SeekPhase::Ended) dispatch::Queue::main().async(weak, &JEXPlayerCaptions::followPlayhead);
    });
}

void JEXPlayerCaptions::handleMediaSelectionNotification(const media::PlayerItemPtr& item) {
    // Only a change of the playing item says what the viewer picked; another item's change (a preloaded or
    // finished one) must not overwrite the stored settings.
    auto current = player_->currentItem();
    if (item && current && item == current && current->asset()) {
        // The group is checked before anything is stored. Without a group shouldSelectMediaSetting
        // answers false, so a stream that has no such tracks would otherwise switch the viewer's
        // setting off.
        if (current->asset()->mediaSelectionGroup(media::kMediaCharacteristicLegible))
            manageLegibleOptionSelectionState();
        if (current->asset()->mediaSelectionGroup(media::kMediaCharacteristicAudible))
            localStorage_->setAudioDescriptionTrack(shouldSelectMediaSetting(media::kMediaCharacteristicAudible));
    }
    // Runs for ignored items too, so the playing item is brought back in line with the stored
    // settings whichever item changed.
    refresh();
}

bool JEXPlayerCaptions::shouldSelectMediaSetting(std::string_view characteristic) const {
    auto item = player_->currentItem();
    if (!item || !item->asset()) return false;
    auto group = item->asset()->mediaSelectionGroup(characteristic);
    if (!group) return false;
    auto selected = item->currentMediaSelection().selectedOption(group);
    if (!selected) return false;
    // Some soundtrack is normally selected, so for audio a selection alone says nothing; the
    // setting counts as on when the selected track describes the video. For captions any selection
    // counts as on.
    if (characteristic == media::kMediaCharacteristicAudible)
        return selected->hasMediaCharacteristic(media::kMediaCharacteristicDescribesVideo);
    return true;
}

// Carries the viewer's choice to three places: the quality analytics if it is running, the stored
// setting, and the sidecar service, which is stopped when captions are off.
void JEXPlayerCaptions::manageLegibleOptionSelectionState() {
    const bool on = shouldSelectMediaSetting(media::kMediaCharacteristicLegible);
    if (analytics_ && analytics_->youboraController())
        analytics_->youboraController()->updateSubtitle(on ? "English" : "Off");
    localStorage_->setClosedCaptions(on);
    if (!on && legacyCaptionService_) legacyCaptionService_->stopCaptions();
}

void JEXPlayerCaptions::refresh() {
    dispatch::Queue::main().async(weak_from_this(), &JEXPlayerCaptions::refreshMediaSelections);
}

void JEXPlayerCaptions::refreshMediaSelections() {
    auto item = player_->currentItem();
    // An item's legible and audible groups are known once it has loaded: choosing before that would take the
    // sidecar file for a stream that carries the captions itself, and leave its soundtrack as the stream has it.
    // Until then the item shows no captions, and the settings apply when it has loaded.
    if (item && item->status() == media::PlayerItemStatus::Unknown) {
        stopLegacyCaption();
        std::weak_ptr<JEXPlayerCaptions> weak = weak_from_this();
        // Held weakly so that waiting for an item does not keep it alive after the player has
        // dropped it.
        std::weak_ptr<media::PlayerItem> weakItem = item;
        itemLoading_ = item->observeStatus(
            [weak, weakItem](const media::PlayerItemStatus& status) {
                // Any other status ends the wait, a failed load included.
                if (status == media::PlayerItemStatus::Unknown) return;
                dispatch::Queue::main().async(weak, [weakItem](JEXPlayerCaptions& captions) {
                    auto loaded = weakItem.lock();
                    // The player may have moved on between the status change and this turn of the
                    // queue, so the item is compared with the current one again before the
                    // settings are applied.
                    if (loaded && loaded == captions.player_->currentItem()) captions.refreshMediaSelections();
                });
            },
            false);
        return;
    }
    // The wait is over, so the observation is replaced by an empty one.
    itemLoading_ = rx::Cancellable();
    refreshClosedCaption();
    refreshAudioDescription();
}

bool JEXPlayerCaptions::isClosedCaptionAvailableInHLSStream(const media::PlayerItemPtr& item) {
    if (!item || !item->asset()) return false;
    auto group = item->asset()->mediaSelectionGroup(media::kMediaCharacteristicLegible);
    if (!group) return false;
    // A group alone is not enough: if none of its options is left after filtering by the preferred
    // languages, the captions count as missing and the sidecar file is tried instead.
    return !media::MediaSelectionGroup::filteredAndSortedAccordingToPreferredLanguages(group->options()).empty();
}

// The stream's own captions come first, and the sidecar is stopped before they are applied so that
// two sets of captions are not shown together. The sidecar is started only if the stream has none,
// an address is known and the setting is on.
void JEXPlayerCaptions::refreshClosedCaption() {
    auto item = player_->currentItem();
    if (isClosedCaptionAvailableInHLSStream(item)) {
        stopLegacyCaption();
        refreshClosedCaptionInHLSStream();
        return;
    }
    auto address = currentPlaylistVttCaptionUrlString();
    if (!address) return;
    if (localStorage_->closedCaptions()) {
        startCaptions(address);
    } else {
        stopLegacyCaption();
    }
}

void JEXPlayerCaptions::refreshClosedCaptionInHLSStream() {
    auto item = player_->currentItem();
    if (!item || !item->asset()) return;
    auto group = item->asset()->mediaSelectionGroup(media::kMediaCharacteristicLegible);
    if (!group) return;
    const auto options = media::MediaSelectionGroup::filteredAndSortedAccordingToPreferredLanguages(group->options());
    if (localStorage_->closedCaptions()) {
        if (options.empty()) return;
        // The selection runs in a later turn of the main queue, and the weak reference avoids
        // keeping the item alive until then.
        std::weak_ptr<media::PlayerItem> weakItem = item;
        dispatch::Queue::main().async(weakItem, &media::PlayerItem::select, options.front(), group);
        return;
    }
    // Selecting no option in the group is what turns the stream's captions off.
    item->select(nullptr, group);
}

void JEXPlayerCaptions::refreshAudioDescription() {
    auto item = player_->currentItem();
    if (!item || !item->asset()) return;
    auto group = item->asset()->mediaSelectionGroup(media::kMediaCharacteristicAudible);
    if (!group) return;
    const auto options = media::MediaSelectionGroup::filteredAndSortedAccordingToPreferredLanguages(group->options());
    media::MediaSelectionOptionPtr described;
    media::MediaSelectionOptionPtr plain;
    // The options arrive in order of preference, so the first of each kind is the best one. From a
    // plain English, a described English and a plain French track, the two English ones are taken.
    for (const auto& option : options) {
        const bool describes = option->hasMediaCharacteristic(media::kMediaCharacteristicDescribesVideo);
        if (describes && !described) described = option;
        if (!describes && !plain) plain = option;
    }
    // With just one kind of track there is nothing to switch between, so the soundtrack stays as
    // it is.
    if (!described || !plain) return;
    // Description needs both the viewer's setting and the configuration's permission; if either is
    // off the plain track is chosen.
    const bool wanted = localStorage_->audioDescriptionTrack() && JEXConfig::shared()->audioDescriptionEnabled();
    auto choice = wanted ? described : plain;
    // A refresh also follows each selection notice, so the track is compared first and one that is
    // already selected is not selected again.
    if (item->currentMediaSelection().selectedOption(group) != choice) item->select(choice, group);
}

// MARK: Sidecar captions

std::optional<std::string> JEXPlayerCaptions::currentPlaylistVttCaptionUrlString() const {
    if (!viewModel_) return std::nullopt;
    auto url = playerCaptionsItemURL(player_->currentItem());
    if (!url) return std::nullopt;
    // The caption file of the playing entry itself, not of another entry of the same type.
    const auto entry = viewModel_->authVideo(*url);
    if (!entry) return std::nullopt;
    return entry->item.captionsSrcVtt;
}

void JEXPlayerCaptions::startCaptions(const std::optional<std::string>& webVttUrlString) {
    if (!webVttUrlString) return;
    // The old service is stopped before it is replaced. Each start makes a new one, and the
    // comparison in captionServiceDidDetermineWhetherCaptionsExist tells a late answer of the old
    // one apart.
    if (legacyCaptionService_) legacyCaptionService_->stopCaptions();
    legacyCaptionService_ = OVCaptionService::make();
    // The delegate is set before loading starts, so that the answer finds a receiver.
    legacyCaptionService_->delegate = weak_from_this();
    legacyCaptionService_->loadCaptionsForUrl(foundation::URL::parse(*webVttUrlString));
}

void JEXPlayerCaptions::followPlayhead() {
    if (!legacyCaptionService_ || legacyCaptionService_->captions().empty()) return;  // none, or not read yet
    const double time = player_->currentTime().seconds();
    // The position can be not a number or infinite while the player has no definite time, and 0 is
    // passed then. Unlike currentTime(), this keeps the fraction of a second.
    legacyCaptionService_->followPlayhead(std::isfinite(time) ? time : 0.0, player_->rate() != 0);
}

// Clearing the text matters as much as stopping the service: a cue already on screen would
// otherwise stay there with nothing left to hide it.
void JEXPlayerCaptions::stopLegacyCaption() {
    stopCaptionService();
    legacyClosedCaption_->setLecacyCaptionText(std::nullopt);
}

void JEXPlayerCaptions::stopCaptionService() {
    if (legacyCaptionService_) legacyCaptionService_->stopCaptions();
    legacyCaptionService_.reset();
}

double JEXPlayerCaptions::currentTime() const {
    const double time = player_->currentTime().seconds();
    // Whole seconds, cut and not rounded: 12.9 gives 12.
    return std::isfinite(time) ? std::trunc(time) : 0.0;
}

void JEXPlayerCaptions::captionServiceDidDetermineWhetherCaptionsExist(OVCaptionService& service, bool exist,
                                                                       const std::optional<foundation::URL>&) {
    // The service is compared by address, so an answer from one that has since been replaced or
    // stopped schedules nothing.
    if (!exist || legacyCaptionService_.get() != &service) return;
    legacyCaptionService_->scheduleNextCaptionFromInterval(currentTime());
}

void JEXPlayerCaptions::displayCaption(const OVCaption& caption) {
    legacyClosedCaption_->setLecacyCaptionText(caption.text);
    // From the later of the position and the cue's own time: a cue starting mid-second is not shown twice. While
    // paused nothing is arranged: the resume arranges it from where the playhead is then.
    if (legacyCaptionService_ && player_->rate() != 0) {
        // On demand, a cue starting at 12.5 shown at position 12.9 gives a truncated time of 12
        // and a key of 12.5, so the search goes on from 12.5. For a live service the key is 10.5
        // and the search goes on from 12.
        const double key = legacyCaptionService_->isLive() ? caption.startTime - 2 : caption.startTime;
        legacyCaptionService_->scheduleNextCaptionFromInterval(std::max(currentTime(), key));
    }
}

void JEXPlayerCaptions::hideCaption(const OVCaption&) {
    legacyClosedCaption_->setLecacyCaptionText(std::nullopt);
}

}  // namespace orvio
