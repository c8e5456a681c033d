#pragma once
// A plug-in for tests: it keeps, per plug-in, the option values in set order, adapter attach and detach, the
// events and the stops. `FakePlugins` installs a factory that makes fakes and lists them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "youbora/Plugin.h"

namespace youbora {

class FakePlugin final : public Plugin {
public:
    struct OptionSet {
        std::string name;
        std::optional<OptionValue> value;
        friend bool operator==(const OptionSet&, const OptionSet&) = default;
    };
    struct RecordedEvent {
        Event event;
        double playheadSeconds;
        friend bool operator==(const RecordedEvent&, const RecordedEvent&) = default;
    };

    static std::shared_ptr<FakePlugin> make(std::shared_ptr<Options> options);
    explicit FakePlugin(std::shared_ptr<Options> options) : Plugin(std::move(options)) {}

    void fireStop() override {
        ++stops_;
        Plugin::fireStop();
    }

    const std::vector<OptionSet>& optionSets() const { return optionSets_; }
    /// "attached" and "removed", in order.
    const std::vector<std::string>& adapterChanges() const { return adapterChanges_; }
    const std::vector<RecordedEvent>& events() const { return events_; }
    std::vector<Event> eventKinds() const;
    int stops() const { return stops_; }

protected:
    void optionChanged(const std::string& name, const std::optional<OptionValue>& value) override {
        optionSets_.push_back({name, value});
    }
    void adapterAttached() override { adapterChanges_.push_back("attached"); }
    void adapterRemoved() override { adapterChanges_.push_back("removed"); }
    void event(Event event, double playheadSeconds) override { events_.push_back({event, playheadSeconds}); }

private:
    std::vector<OptionSet> optionSets_;
    std::vector<std::string> adapterChanges_;
    std::vector<RecordedEvent> events_;
    int stops_ = 0;
};

/// While alive, `Plugin::make` makes FakePlugins; `made()` lists them in order.
class FakePlugins {
public:
    FakePlugins();
    ~FakePlugins();
    FakePlugins(const FakePlugins&) = delete;
    FakePlugins& operator=(const FakePlugins&) = delete;
    const std::vector<std::shared_ptr<FakePlugin>>& made() const { return *made_; }

private:
    std::shared_ptr<std::vector<std::shared_ptr<FakePlugin>>> made_;
    Plugin::Factory previous_;
};

}  // namespace youbora
