/*
 * Makes recording plug-ins and, while a FakePlugins lives, has Plugin::make hand them out and list
 * them.
 */
#include "youbora/FakePlugin.h"

namespace youbora {

std::shared_ptr<FakePlugin> FakePlugin::make(std::shared_ptr<Options> options) {
    auto plugin = std::make_shared<FakePlugin>(std::move(options));
    plugin->setUp(plugin);
    return plugin;
}

std::vector<Event> FakePlugin::eventKinds() const {
    std::vector<Event> out;
    for (const auto& e : events_) out.push_back(e.event);
    return out;
}

FakePlugins::FakePlugins() : made_(std::make_shared<std::vector<std::shared_ptr<FakePlugin>>>()) {
    // The factory shares ownership of the list, so a copy of it stays usable after this object is
    // gone.
    previous_ = Plugin::installFactory([made = made_](std::shared_ptr<Options> options) -> std::shared_ptr<Plugin> {
        auto plugin = FakePlugin::make(std::move(options));
        made->push_back(plugin);
        return plugin;
    });
}

FakePlugins::~FakePlugins() {
    // Nested instances must end in reverse order to restore the right factory.
    Plugin::installFactory(std::move(previous_));
}

}  // namespace youbora
