/*
 * Holds the playback state of one item: its loading, time line, media selection and subtitle text.
 * Loading takes its facts from a script found for the URL or else from the stream loader, and
 * either way ends in becomeReady() or fail(), which update the state before telling the player.
 * Nothing ticks: the time is worked out on request from a base time, the clock reading it belongs
 * to and a rate. A change of rate therefore has to go through rebase(), or the time already played
 * would be counted at the new rate.
 */
#include "media/PlayerItem.h"

#include <algorithm>
#include <cmath>

#include "dispatch/Clock.h"
#include "foundation/NotificationCenter.h"
#include "media/Notifications.h"
#include "media/Player.h"
#include "media/detail/StreamLoader.h"

namespace media {
namespace {

// Not-a-number, infinite, zero and negative input gives 0, and 1.5 gives 1500000000. The cap lies
// just under the largest 64-bit value, because converting a double beyond that range is undefined.
std::int64_t secondsToNanos(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    const double nanos = std::round(seconds * 1e9);
    if (nanos >= 9.2e18) return static_cast<std::int64_t>(9.2e18);
    return static_cast<std::int64_t>(nanos);
}

}  // namespace

std::shared_ptr<PlayerItem> PlayerItem::make(const foundation::URL& url) {
    return make(URLAsset::make(url));
}

std::shared_ptr<PlayerItem> PlayerItem::make(std::shared_ptr<URLAsset> asset) {
    return std::make_shared<PlayerItem>(std::move(asset));
}

PlayerItem::PlayerItem(std::shared_ptr<URLAsset> asset) : asset_(std::move(asset)) {
    source_ = StreamScripts::shared().source(asset_->url());
}

PlayerItem::~PlayerItem() = default;

std::int64_t PlayerItem::clockNanos() const {
    return dispatch::currentClock()->monotonicNanos();
}

// For a live window of 30 s, 12 s after readiness, this gives 12 s to 42 s. A clock reading before
// readiness counts as no slide.
std::pair<std::int64_t, std::int64_t> PlayerItem::rangeNanos(std::int64_t now) const {
    if (statusValue_ != PlayerItemStatus::ReadyToPlay) return {0, 0};
    if (!live_) return {0, durationNanos_};
    const std::int64_t slid = std::max<std::int64_t>(0, now - readyAtNanos_);
    return {slid, slid + durationNanos_};
}

// With base 10 s, anchor 100 s and rate 2, a reading of 104 s gives 18 s. Rate 1 stays in whole
// nanoseconds and so avoids rounding through a double.
std::int64_t PlayerItem::rawTimeNanos(std::int64_t now) const {
    const std::int64_t elapsed = now - anchorNanos_;
    if (rate_ == 0 || elapsed <= 0) return baseNanos_;
    if (rate_ == 1) return baseNanos_ + elapsed;
    return baseNanos_ + static_cast<std::int64_t>(rate_ * static_cast<double>(elapsed));
}

// The clamp stops on-demand time at the duration and carries a paused live playhead along with the
// window's start: paused at 30 s in a 30 s window, it reads 45 s once 45 s have passed since
// readiness.
std::int64_t PlayerItem::timeNanos(std::int64_t now) const {
    if (statusValue_ != PlayerItemStatus::ReadyToPlay) return baseNanos_;
    const auto [start, end] = rangeNanos(now);
    return std::clamp(rawTimeNanos(now), start, end);
}

void PlayerItem::rebase(std::int64_t now, double rate) {
    // Must come first, as it still needs the old anchor and rate. From base 10 s at clock 100 s
    // and rate 1, a rebase at 104 s stores 14 s.
    baseNanos_ = timeNanos(now);
    anchorNanos_ = now;
    rate_ = rate;
}

Time PlayerItem::currentTime() const {
    if (statusValue_ != PlayerItemStatus::ReadyToPlay) return Time::zero();
    return Time::nanoseconds(timeNanos(clockNanos()));
}

std::vector<TimeRange> PlayerItem::seekableTimeRanges() const {
    if (statusValue_ != PlayerItemStatus::ReadyToPlay) return {};
    const auto [start, end] = rangeNanos(clockNanos());
    return {TimeRange(Time::nanoseconds(start), Time::nanoseconds(end - start))};
}

// Publishes the range as of this moment; a live window slides on afterwards without a new value
// being sent.
void PlayerItem::publishSeekable() {
    seekable_.set(seekableTimeRanges());
}

void PlayerItem::seek(Time to, std::function<void(bool)> completion) {
    auto self = shared_from_this();
    if (auto player = player_.lock()) return player->seekItem(self, to, std::move(completion));
    // Outside a player: an item that is ready takes the time; anything else cannot seek.
    const bool ready = statusValue_ == PlayerItemStatus::ReadyToPlay;
    if (ready && to.isValid() && !to.isIndefinite()) {
        const auto now = clockNanos();
        const auto [start, end] = rangeNanos(now);
        // Times outside the range land on its nearest end: 200 s in an item of 120 s becomes 120
        // s. The rate is kept, so a moving time line moves on from there.
        baseNanos_ = std::clamp(to.nanoseconds(), start, end);
        anchorNanos_ = now;
        publishSeekable();
    }
    // Queued, so the completion does not run inside seek(); it receives the readiness found at the
    // time of the call.
    if (completion) dispatch::Queue::main().async([completion = std::move(completion), ready] { completion(ready); });
}

void PlayerItem::startLoading() {
    // A second call while loading does nothing, and neither does one after success or failure, so
    // a failed item is not loaded again.
    if (loading_ || statusValue_ != PlayerItemStatus::Unknown) return;
    loading_ = true;
    std::weak_ptr<PlayerItem> weak = weak_from_this();
    auto& scripts = StreamScripts::shared();
    source_ = scripts.source(asset_->url());
    if (auto script = scripts.find(asset_->url())) {
        const auto outcome = StreamScripts::outcomeFor(*script, scripts.tokenValue(asset_->url()));
        // The item owns this work, so the block holds it weakly. The script and outcome are copied
        // and stay as they were when loading began.
        scripted_ = dispatch::Queue::main().asyncAfterCancellable(outcome.after, [weak, script = *script, outcome] {
            auto self = weak.lock();
            if (!self) return;
            self->loading_ = false;
            if (outcome.failureCode) {
                return self->fail(foundation::Error::make(
                    outcome.failureDomain, *outcome.failureCode,
                    {{std::string(foundation::kErrorFailingURLStringKey), self->asset_->url().absoluteString()}}));
            }
            self->becomeReady(script.liveWindow.has_value(), script.liveWindow.value_or(script.duration),
                              MediaSelectionGroups::fromRenditions(script.renditions), &script);
        });
        return;
    }
    load_ = detail::loadStream(asset_->url(), [weak](core::Result<detail::LoadedStream, foundation::ErrorPtr> result) {
        auto self = weak.lock();
        if (!self) return;
        self->loading_ = false;
        self->load_.reset();
        if (!result) return self->fail(result.error());
        self->becomeReady(result->live, result->duration, MediaSelectionGroups::fromRenditions(result->renditions),
                          nullptr);
    });
}

// For a live stream, seconds is the length of the window, not a duration.
void PlayerItem::becomeReady(bool live, double seconds, MediaSelectionGroups groups, const StreamScript* script) {
    asset_->setLoaded(live, seconds, std::move(groups));
    const auto now = clockNanos();
    live_ = live;
    durationNanos_ = secondsToNanos(seconds);
    readyAtNanos_ = now;
    // Live starts at the window's end, so a 30 s window starts at 30 s; on demand starts at 0. The
    // time line has to be complete before the status changes, because status observers may read
    // the time.
    baseNanos_ = live ? durationNanos_ : 0;
    anchorNanos_ = now;
    rate_ = 0;
    for (const auto& group : asset_->availableMediaSelectionGroups()) selection_.set(group, group->defaultOption());
    loadLegibleText();
    if (script) {
        std::weak_ptr<PlayerItem> weak = weak_from_this();
        // The delays count from readiness, not from the start of loading.
        for (const auto& [after, value] : script->keepUpTimeline) {
            keepUpChanges_.push_back(dispatch::Queue::main().asyncAfterCancellable(after, [weak, value = value] {
                auto self = weak.lock();
                if (!self) return;
                self->setKeepUp(value);
                if (auto player = self->player_.lock()) player->itemKeepUpChanged(self);
            }));
        }
    }
    auto self = shared_from_this();
    setKeepUp(true);
    setStatus(PlayerItemStatus::ReadyToPlay);
    // Must follow setStatus(), since the ranges are empty until the item is ready.
    publishSeekable();
    if (auto player = player_.lock()) player->itemBecameReady(self);
}

void PlayerItem::fail(foundation::ErrorPtr error) {
    auto self = shared_from_this();
    // Stored before the status changes, so that status observers find the error.
    error_ = std::move(error);
    loading_ = false;
    if (seekBeforeReady_) {
        auto pending = std::move(*seekBeforeReady_);
        seekBeforeReady_.reset();
        if (pending.completion)
            dispatch::Queue::main().async([completion = std::move(pending.completion)] { completion(false); });
    }
    setStatus(PlayerItemStatus::Failed);
    if (auto player = player_.lock()) player->itemFailed(self);
}

// Ignores a null group, an option outside the group, an empty choice the group does not allow, and
// the option already selected. The notification comes last, when observers can read the new
// selection.
void PlayerItem::select(MediaSelectionOptionPtr option, const MediaSelectionGroupPtr& group) {
    if (!group) return;
    const auto& options = group->options();
    if (option && std::find(options.begin(), options.end(), option) == options.end()) return;
    if (!option && !group->allowsEmptySelection()) return;
    if (selection_.selectedOption(group) == option) return;
    selection_.set(group, std::move(option));
    loadLegibleText();
    auto self = shared_from_this();
    foundation::NotificationCenter::defaultCenter()->post(std::string(kPlayerItemMediaSelectionDidChangeNotification),
                                                          std::any(self), {}, self.get());
}

void PlayerItem::loadLegibleText() {
    const MediaSelectionOptionPtr option =
        selection_.selectedOption(asset_->mediaSelectionGroup(kMediaCharacteristicLegible));
    if (option == textOption_) return;
    textOption_ = option;
    textLoad_.reset();
    // The old text goes at once, so it cannot show under the new option while that one loads or if
    // it has no text.
    cues_.clear();
    if (!option || !option->uri()) return;
    const auto url = detail::resolveVariant(asset_->url(), *option->uri());
    if (!url) return;
    std::weak_ptr<PlayerItem> weak = weak_from_this();
    textLoad_ = detail::loadText(*url, [weak, option](std::vector<TextCue> cues) {
        auto self = weak.lock();
        // Drops a late reply: if A was chosen and then B, A's cues arrive to find B in textOption_
        // and are discarded.
        if (!self || self->textOption_ != option) return;
        self->cues_ = std::move(cues);
        self->textLoad_.reset();
    });
}

std::optional<std::string> PlayerItem::currentLegibleText() const {
    if (cues_.empty()) return std::nullopt;
    const double now = currentTime().seconds();
    return std::isfinite(now) ? cueText(cues_, now) : std::nullopt;
}

}  // namespace media
