/*
 * Stores option values by wire name and tells watchers about every setter call, even one that
 * repeats the current value. The typed setters all end in set, which updates the map before it
 * notifies, so a watcher that reads the options sees the new state. The log level is separate,
 * process-wide state.
 */
#include "youbora/Options.h"

#include <algorithm>
#include <atomic>

namespace youbora {
namespace {

std::atomic<LogLevel>& level() {
    static std::atomic<LogLevel> value{LogLevel::Error};
    return value;
}

}  // namespace

void setLogLevel(LogLevel value) {
    level() = value;
}
LogLevel logLevel() {
    return level();
}

void Options::setContentIsLive(std::optional<bool> value) {
    set("live", value ? std::optional<OptionValue>(*value) : std::nullopt);
}

std::optional<bool> Options::contentIsLive() const {
    auto it = values_.find("live");
    if (it == values_.end()) return std::nullopt;
    // The value is a bool because setContentIsLive is the one writer of "live"; std::get would
    // throw on text.
    return std::get<bool>(it->second);
}

void Options::setText(const std::string& name, std::optional<std::string> value) {
    set(name, value ? std::optional<OptionValue>(std::move(*value)) : std::nullopt);
}

void Options::set(const std::string& name, std::optional<OptionValue> value) {
    // An absent value leaves the option unset.
    if (value) {
        values_[name] = *value;
    } else {
        values_.erase(name);
    }
    // Callbacks may watch or unwatch while this runs, so the loop walks a copy. A watcher removed
    // by an earlier callback is skipped, and one added now first hears of the next change.
    auto watchers = watchers_;
    for (const auto& [id, callback] : watchers) {
        const bool stillWatching =
            std::any_of(watchers_.begin(), watchers_.end(), [id = id](const auto& w) { return w.first == id; });
        if (stillWatching) callback(name, value);
    }
}

std::optional<std::string> Options::text(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return std::get<std::string>(it->second);
}

int Options::watch(std::function<void(const std::string&, const std::optional<OptionValue>&)> callback) {
    const int id = nextWatcher_++;
    watchers_.emplace_back(id, std::move(callback));
    return id;
}

void Options::unwatch(int id) {
    std::erase_if(watchers_, [id](const auto& w) { return w.first == id; });
}

}  // namespace youbora
