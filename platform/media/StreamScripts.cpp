/*
 * Keeps a process-wide table of stream scripts, keyed by a source string, which is the URL without
 * its token query items. A lookup turns the URL into that key and returns a copy of the script,
 * while the token's value is read separately and may pick a different outcome. One mutex guards
 * the table and the token names. The scoped helper empties both when it is created and destroyed.
 */
#include "media/StreamScripts.h"

#include <algorithm>

#include "foundation/URLComponents.h"

namespace media {

StreamScripts& StreamScripts::shared() {
    static StreamScripts instance;
    return instance;
}

// Scripts already stored keep their keys, so set the names before registering scripts.
void StreamScripts::setTokenQueryItemNames(std::vector<std::string> names) {
    std::lock_guard lock(mutex_);
    tokenNames_ = std::move(names);
}

// The key is stored as given: a source that still contains a token item is not what source()
// produces.
void StreamScripts::set(const std::string& source, StreamScript script) {
    std::lock_guard lock(mutex_);
    scripts_[source] = std::move(script);
}

void StreamScripts::remove(const std::string& source) {
    std::lock_guard lock(mutex_);
    scripts_.erase(source);
}

void StreamScripts::clear() {
    std::lock_guard lock(mutex_);
    scripts_.clear();
}

bool StreamScripts::empty() const {
    std::lock_guard lock(mutex_);
    return scripts_.empty();
}

std::string StreamScripts::source(const foundation::URL& url) const {
    std::vector<std::string> names;
    {
        std::lock_guard lock(mutex_);
        names = tokenNames_;
    }
    if (names.empty() || !url.query()) return url.absoluteString();
    auto components = foundation::URLComponents::parse(url.absoluteString());
    if (!components) return url.absoluteString();
    auto items = components->queryItems();
    if (!items) return url.absoluteString();
    std::erase_if(*items, [&](const foundation::URLQueryItem& item) {
        return std::find(names.begin(), names.end(), item.name) != names.end();
    });
    // With "hdnea" as a token name, "a.m3u8?hdnea=x&cdn=local" becomes "a.m3u8?cdn=local". If no
    // items remain, nullopt asks for no query at all.
    components->setQueryItems(items->empty() ? std::nullopt : std::optional(*items));
    return components->string().value_or(url.absoluteString());
}

std::optional<std::string> StreamScripts::tokenValue(const foundation::URL& url) const {
    std::vector<std::string> names;
    {
        std::lock_guard lock(mutex_);
        names = tokenNames_;
    }
    auto components = foundation::URLComponents::parse(url.absoluteString());
    if (!components) return std::nullopt;
    for (const auto& item : components->queryItems().value_or(std::vector<foundation::URLQueryItem>{})) {
        // The first match in query order wins. An item without a value gives "", which differs
        // from having no token.
        if (std::find(names.begin(), names.end(), item.name) != names.end()) return item.value.value_or("");
    }
    return std::nullopt;
}

std::optional<StreamScript> StreamScripts::find(const foundation::URL& url) const {
    // source() locks mutex_ itself, so it must run before the lock below.
    const std::string key = source(url);
    std::lock_guard lock(mutex_);
    auto it = scripts_.find(key);
    if (it == scripts_.end()) return std::nullopt;
    return it->second;
}

StreamScript::Outcome StreamScripts::outcomeFor(const StreamScript& script, const std::optional<std::string>& token) {
    if (token) {
        auto it = script.outcomeByToken.find(*token);
        if (it != script.outcomeByToken.end()) return it->second;
    }
    return script.outcome;
}

// Uses up one queued outcome per call, then falls back to seeksFinish: a queue of {false, true}
// answers false, true, then seeksFinish from there on. An unknown source answers true.
bool StreamScripts::takeSeekOutcome(const std::string& source) {
    std::lock_guard lock(mutex_);
    auto it = scripts_.find(source);
    if (it == scripts_.end()) return true;
    auto& script = it->second;
    if (!script.seekOutcomes.empty()) {
        const bool outcome = script.seekOutcomes.front();
        script.seekOutcomes.erase(script.seekOutcomes.begin());
        return outcome;
    }
    return script.seeksFinish;
}

// Earlier contents are not restored, so two overlapping instances would clear each other's
// scripts.
ScopedStreamScripts::ScopedStreamScripts(std::vector<std::string> tokenQueryItemNames) {
    StreamScripts::shared().clear();
    StreamScripts::shared().setTokenQueryItemNames(std::move(tokenQueryItemNames));
}

ScopedStreamScripts::~ScopedStreamScripts() {
    StreamScripts::shared().clear();
    StreamScripts::shared().setTokenQueryItemNames({});
}

}  // namespace media
