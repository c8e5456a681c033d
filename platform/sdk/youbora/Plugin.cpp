/*
 * Turns the state of a player into view events and records them, with the option changes, by POST.
 * Plugin::make picks the installed factory or a RecordingPlugin, and setUp then connects the
 * plug-in to its options. setAdapter attaches a player through an Adapter, whose observers lead to
 * update, which compares the player with four flags and reports the differences through the
 * virtual event. In the recording plug-in each hook ends in post. The factory and the default
 * configuration are process-wide and share one mutex.
 */
#include "youbora/Plugin.h"

#include <cmath>
#include <mutex>

#include "dispatch/Clock.h"
#include "foundation/NotificationCenter.h"
#include "foundation/URLRequest.h"
#include "json/Serialize.h"
#include "json/Value.h"
#include "media/Notifications.h"

namespace youbora {

std::string toRaw(Event event) {
    switch (event) {
        case Event::Start:
            return "start";
        case Event::Join:
            return "join";
        case Event::Pause:
            return "pause";
        case Event::Resume:
            return "resume";
        case Event::SeekBegin:
            return "seekBegin";
        case Event::SeekEnd:
            return "seekEnd";
        case Event::BufferBegin:
            return "bufferBegin";
        case Event::BufferEnd:
            return "bufferEnd";
        case Event::Stop:
            return "stop";
        case Event::Error:
            return "error";
    }
    return "error";
}

// MARK: - The adapter: playback events from the attached player

/// Watches one player: its rate, its current item's status and keep-up, seeks, and the end of items. A view
/// starts when playback is asked for with an item, joins when time first moves, and stops at the end of the item
/// (or when the plug-in fires stop).
class Plugin::Adapter : public std::enable_shared_from_this<Adapter> {
public:
    Adapter(media::PlayerPtr player, std::function<void(Event, double)> report)
        : player_(std::move(player)), report_(std::move(report)) {}

    // Kept apart from the constructor because weak_from_this works only once a shared_ptr owns the
    // adapter. The callbacks hold weak pointers, so the subscriptions, which the adapter itself
    // owns, don't keep it alive.
    void start() {
        std::weak_ptr<Adapter> weak = weak_from_this();
        rate_ = player_->observeRate(
            [weak](const float&) {
                if (auto self = weak.lock()) self->update();
            },
            false);
        item_ = player_->observeCurrentItem(
            [weak](const media::PlayerItemPtr& item) {
                if (auto self = weak.lock()) self->itemChanged(item);
            },
            true);
        seeks_ = player_->addSeekObserver([weak](media::SeekPhase phase, media::Time) {
            auto self = weak.lock();
            // Seeks before the join, such as one to a start position, are not reported.
            if (!self || !self->joined_) return;
            self->emit(phase == media::SeekPhase::Began ? Event::SeekBegin : Event::SeekEnd);
        });
        end_ = foundation::NotificationCenter::defaultCenter()->addObserver(
            std::string(media::kPlayerItemDidPlayToEndTimeNotification), [weak](const foundation::Notification& n) {
                auto self = weak.lock();
                if (!self) return;
                // The notification center is shared by all players, so the item is matched against
                // the current one. The pointer form of any_cast gives null, not an exception, when
                // the object has another type.
                const auto* item = std::any_cast<media::PlayerItemPtr>(&n.object);
                if (item && *item == self->current_ && self->started_) self->stop();
            });
    }

    // Reports Stop whether or not a view had started, then clears the flags, so the next update
    // that finds the player playing an item begins a new view.
    void stop() {
        emit(Event::Stop);
        reset();
    }

private:
    void reset() {
        started_ = false;
        joined_ = false;
        paused_ = false;
        buffering_ = false;
    }

    void emit(Event event) {
        const double playhead = player_->currentTime().seconds();
        // A time that is not a number is reported as 0, which keeps NaN out of the recorded
        // events.
        report_(event, std::isnan(playhead) ? 0 : playhead);
    }

    void itemChanged(const media::PlayerItemPtr& item) {
        current_ = item;
        // The old item's subscriptions are dropped first, so it can no longer drive this adapter,
        // also when the new item is null.
        status_ = {};
        keepUp_ = {};
        if (item) {
            std::weak_ptr<Adapter> weak = weak_from_this();
            status_ = item->observeStatus(
                [weak](const media::PlayerItemStatus& status) {
                    auto self = weak.lock();
                    if (!self) return;
                    if (status == media::PlayerItemStatus::Failed) {
                        // A failed item ends the view with Error alone; no Stop follows from here.
                        // The event goes out before the flags are cleared.
                        self->emit(Event::Error);
                        self->reset();
                        return;
                    }
                    self->update();
                },
                false);
            keepUp_ = item->observePlaybackLikelyToKeepUp(
                [weak](const bool&) {
                    if (auto self = weak.lock()) self->update();
                },
                false);
        }
        // Brings the view up to date at once if the player is already playing when the item
        // arrives.
        update();
    }

    // Reads everything afresh from the player instead of taking the observers' values, so any
    // observer may call it, in any order and repeatedly: the flags let each change through once.
    // With rate 1 and an item that is ready but can't keep up, it emits Start; when keep-up turns
    // true, Join follows. If both hold at the first call, Start and Join come out of the same
    // call.
    void update() {
        const bool playing = player_->rate() > 0;
        const auto& item = current_;
        const bool ready = item && item->status() == media::PlayerItemStatus::ReadyToPlay;
        // True keep-up implies a ready and non-null item, which the checks below rely on.
        const bool keepUp = ready && item->isPlaybackLikelyToKeepUp();
        if (!started_ && playing && item) {
            started_ = true;
            emit(Event::Start);
        }
        if (started_ && !joined_ && playing && keepUp) {
            joined_ = true;
            emit(Event::Join);
        }
        // Pausing or buffering before the join belongs to the start of the view and is not
        // reported.
        if (!joined_) return;
        if (!playing && !paused_) {
            paused_ = true;
            emit(Event::Pause);
        } else if (playing && paused_) {
            paused_ = false;
            emit(Event::Resume);
        }
        // Beginning needs a ready item, so an item that is merely not ready neither opens nor
        // closes a buffering period.
        if (ready && !keepUp && !buffering_) {
            buffering_ = true;
            emit(Event::BufferBegin);
        } else if (keepUp && buffering_) {
            buffering_ = false;
            emit(Event::BufferEnd);
        }
    }

    media::PlayerPtr player_;
    std::function<void(Event, double)> report_;
    media::PlayerItemPtr current_;
    rx::Cancellable rate_;
    rx::Cancellable item_;
    rx::Cancellable status_;
    rx::Cancellable keepUp_;
    media::TimeObserverToken seeks_;
    foundation::NotificationObserver end_;
    bool started_ = false;
    bool joined_ = false;
    bool paused_ = false;
    bool buffering_ = false;
};

// MARK: - Plug-in

namespace {

struct Defaults {
    std::mutex mutex;
    Plugin::Factory factory;
    RecordingPlugin::Configuration configuration;
};

Defaults& defaults() {
    static Defaults instance;
    return instance;
}

}  // namespace

// Null options are replaced by a fresh set, so options_ is never null and setUp and the destructor
// use it unchecked.
Plugin::Plugin(std::shared_ptr<Options> options) : options_(options ? std::move(options) : Options::make()) {}

Plugin::~Plugin() {
    // The options are shared and may outlive the plug-in, so its watcher is taken out here.
    options_->unwatch(watch_);
}

// Must run after construction: the watcher needs a weak pointer from the owning shared_ptr. Each
// make function therefore calls it right after make_shared, and a plug-in built without it hears
// of no option changes.
void Plugin::setUp(const std::shared_ptr<Plugin>& self) {
    std::weak_ptr<Plugin> weak = self;
    watch_ = options_->watch([weak](const std::string& name, const std::optional<OptionValue>& value) {
        if (auto plugin = weak.lock()) plugin->optionChanged(name, value);
    });
}

std::shared_ptr<Plugin> Plugin::make(std::shared_ptr<Options> options) {
    Factory factory;
    RecordingPlugin::Configuration configuration;
    {
        // Only the copies are made under the lock. The factory runs after it is released, so it
        // may call installFactory itself without deadlocking on this non-recursive mutex.
        std::lock_guard lock(defaults().mutex);
        factory = defaults().factory;
        configuration = defaults().configuration;
    }
    if (factory) return factory(std::move(options));
    return RecordingPlugin::make(std::move(options), std::move(configuration));
}

Plugin::Factory Plugin::installFactory(Factory factory) {
    std::lock_guard lock(defaults().mutex);
    // Handing back the previous factory lets the caller restore it later; an empty one brings back
    // the recording plug-in.
    return std::exchange(defaults().factory, std::move(factory));
}

void Plugin::setAdapter(media::PlayerPtr player) {
    // A replacement is seen as removal followed by attachment, and a null player only detaches.
    if (adapter_) removeAdapter();
    if (!player) return;
    // Announced before the adapter starts, so that an event raised while it starts comes after the
    // attachment.
    adapterAttached();
    // The plug-in owns its adapter, so the adapter never reports to a plug-in that is gone.
    auto report = [this](Event event, double playhead) { this->event(event, playhead); };
    adapter_ = std::make_shared<Adapter>(std::move(player), std::move(report));
    adapter_->start();
}

void Plugin::removeAdapter() {
    if (!adapter_) return;
    // Dropping the adapter ends its subscriptions without a Stop event; a caller that wants one
    // calls fireStop first.
    adapter_.reset();
    adapterRemoved();
}

// With an adapter, Stop carries the player's playhead and resets the view; without one, it is
// reported at 0.
void Plugin::fireStop() {
    if (adapter_) {
        adapter_->stop();
    } else {
        event(Event::Stop, 0);
    }
}

// MARK: - Recording plug-in

void RecordingPlugin::setDefaultConfiguration(Configuration configuration) {
    std::lock_guard lock(defaults().mutex);
    defaults().configuration = std::move(configuration);
}

RecordingPlugin::Configuration RecordingPlugin::defaultConfiguration() {
    std::lock_guard lock(defaults().mutex);
    return defaults().configuration;
}

std::shared_ptr<RecordingPlugin> RecordingPlugin::make(std::shared_ptr<Options> options, Configuration configuration) {
    auto plugin = std::make_shared<RecordingPlugin>(std::move(options), std::move(configuration));
    plugin->setUp(plugin);
    return plugin;
}

RecordingPlugin::RecordingPlugin(std::shared_ptr<Options> options, Configuration configuration)
    : Plugin(std::move(options)), configuration_(std::move(configuration)) {
    // The session must be settled before the sender is made, since the sender uses it and takes
    // its limit from that session's connections per host.
    if (!configuration_.session) configuration_.session = ownSession();
    sender_ = net::PacedSender::make(configuration_.session,
                                     configuration_.session->configuration().httpMaximumConnectionsPerHost);
}

std::shared_ptr<net::Session> RecordingPlugin::ownSession() {
    return net::ownSessionOf<RecordingPlugin>();
}

// The changed name and value are ignored because post sends the whole current option set. Three
// setter calls thus make three posts, each with the state at that moment.
void RecordingPlugin::optionChanged(const std::string&, const std::optional<OptionValue>&) {
    post("options", std::nullopt, std::nullopt);
}
void RecordingPlugin::adapterAttached() {
    post("adapterAttached", std::nullopt, std::nullopt);
}
void RecordingPlugin::adapterRemoved() {
    post("adapterRemoved", std::nullopt, std::nullopt);
}
void RecordingPlugin::event(Event event, double playheadSeconds) {
    post("event", event, playheadSeconds);
}

void RecordingPlugin::post(const std::string& call, std::optional<Event> event, std::optional<double> playhead) {
    // Without a recording address nothing is built or sent.
    if (!configuration_.sdkRecordingUrl) return;
    json::Object options;
    // The local object hides the accessor of the same name, hence the explicit this.
    for (const auto& [name, value] : this->options()->values()) {
        // The account code has its own top-level field, where an unset one becomes an empty
        // string.
        if (name == "accountCode") continue;
        if (const auto* text = std::get_if<std::string>(&value)) {
            options.appendUnchecked(name, *text);
        } else {
            options.appendUnchecked(name, std::get<bool>(value));
        }
    }
    json::Object body;
    body.appendUnchecked("accountCode", this->options()->accountCode().value_or(""));
    body.appendUnchecked("call", call);
    if (event) body.appendUnchecked("event", toRaw(*event));
    body.appendUnchecked("options", std::move(options));
    if (playhead) body.appendUnchecked("playheadSeconds", *playhead);
    body.appendUnchecked(
        "timestampMs",
        static_cast<std::int64_t>(std::floor(dispatch::currentClock()->now().timeIntervalSince1970() * 1000.0)));
    foundation::URLRequest request(configuration_.sdkRecordingUrl->appendingPathComponent("youbora"));
    request.setHTTPMethod("POST");
    request.setValue("application/json", "Content-Type");
    // If serializing fails, an empty object is still posted, so the call leaves a trace.
    request.setHTTPBody(foundation::dataFromText(json::serialize(json::Value(std::move(body))).value_or("{}")));
    sender_->send(std::move(request));
}

}  // namespace youbora
