#pragma once
// The video-analytics plug-in: made from options, it watches an attached player through its adapter and reports
// playback events. `Plugin::make` uses the installed factory: by default the recording plug-in (each option
// change, adapter change and event is one SDK recording), in tests a FakePlugin.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/URL.h"
#include "media/Player.h"
#include "net/PacedSender.h"
#include "net/Session.h"
#include "youbora/Options.h"

namespace youbora {

/// The events the adapter reports, by wire name.
enum class Event { Start, Join, Pause, Resume, SeekBegin, SeekEnd, BufferBegin, BufferEnd, Stop, Error };
std::string toRaw(Event event);

class Plugin {
public:
    using Factory = std::function<std::shared_ptr<Plugin>(std::shared_ptr<Options>)>;

    /// A plug-in from the installed factory.
    static std::shared_ptr<Plugin> make(std::shared_ptr<Options> options);
    /// Installs the factory; returns the previous one (null restores the default).
    static Factory installFactory(Factory factory);

    virtual ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    const std::shared_ptr<Options>& options() const { return options_; }
    /// Attaches the adapter to a player (replacing any attached one).
    virtual void setAdapter(media::PlayerPtr player);
    virtual void removeAdapter();
    /// Reports the end of the view.
    virtual void fireStop();

protected:
    explicit Plugin(std::shared_ptr<Options> options);
    /// Wires the option watch; call from the factory once the plug-in is owned by a shared_ptr.
    void setUp(const std::shared_ptr<Plugin>& self);

    /// Where everything goes: option changes, adapter attach and detach, events (with the playhead).
    virtual void optionChanged(const std::string& name, const std::optional<OptionValue>& value) = 0;
    virtual void adapterAttached() = 0;
    virtual void adapterRemoved() = 0;
    virtual void event(Event event, double playheadSeconds) = 0;

private:
    class Adapter;
    std::shared_ptr<Options> options_;
    int watch_ = 0;
    std::shared_ptr<Adapter> adapter_;
};

/// The real plug-in: one SDK recording per call, posted to {sdkRecordingUrl}/youbora:
/// {"accountCode","call","event","options","playheadSeconds","timestampMs"}; as many under way as the session may
/// have with one host, the others waiting in order (net::PacedSender).
class RecordingPlugin final : public Plugin {
public:
    struct Configuration {
        std::optional<foundation::URL> sdkRecordingUrl;  // none: nothing is posted
        std::shared_ptr<net::Session> session;           // null: `ownSession()`
    };
    /// The plug-ins' own session, made on first use: their recordings never wait behind the app's own requests at
    /// a host's limit of exchanges, nor hold them up.
    static std::shared_ptr<net::Session> ownSession();

    /// The configuration the default factory uses (the app sets it at start).
    static void setDefaultConfiguration(Configuration configuration);
    static Configuration defaultConfiguration();
    static std::shared_ptr<RecordingPlugin> make(std::shared_ptr<Options> options, Configuration configuration);

    RecordingPlugin(std::shared_ptr<Options> options, Configuration configuration);

protected:
    void optionChanged(const std::string& name, const std::optional<OptionValue>& value) override;
    void adapterAttached() override;
    void adapterRemoved() override;
    void event(Event event, double playheadSeconds) override;

private:
    void post(const std::string& call, std::optional<Event> event, std::optional<double> playhead);
    Configuration configuration_;
    std::shared_ptr<net::PacedSender> sender_;
};

}  // namespace youbora
