#pragma once
// The video-analytics plug-in's options. Setting an absent value leaves the option unset; options stay mutable
// after a plug-in is made from them, and every setter call reaches the plug-ins watching them.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace youbora {

/// One option value: text or flag.
using OptionValue = std::variant<std::string, bool>;

class Options : public std::enable_shared_from_this<Options> {
public:
    static std::shared_ptr<Options> make() { return std::make_shared<Options>(); }

    void setAccountCode(std::optional<std::string> value) { setText("accountCode", std::move(value)); }
    void setContentTitle(std::optional<std::string> value) { setText("title", std::move(value)); }
    void setContentIsLive(std::optional<bool> value);
    void setProgram(std::optional<std::string> value) { setText("program", std::move(value)); }
    void setContentSeason(std::optional<std::string> value) { setText("season", std::move(value)); }
    void setContentSubtitles(std::optional<std::string> value) { setText("subtitles", std::move(value)); }
    void setAppName(std::optional<std::string> value) { setText("appName", std::move(value)); }
    void setAppReleaseVersion(std::optional<std::string> value) { setText("appReleaseVersion", std::move(value)); }
    void setContentType(std::optional<std::string> value) { setText("contentType", std::move(value)); }

    std::optional<std::string> accountCode() const { return text("accountCode"); }
    std::optional<std::string> contentTitle() const { return text("title"); }
    std::optional<bool> contentIsLive() const;
    std::optional<std::string> program() const { return text("program"); }
    std::optional<std::string> contentSeason() const { return text("season"); }
    std::optional<std::string> contentSubtitles() const { return text("subtitles"); }
    std::optional<std::string> appName() const { return text("appName"); }
    std::optional<std::string> appReleaseVersion() const { return text("appReleaseVersion"); }
    std::optional<std::string> contentType() const { return text("contentType"); }

    /// The options that are set, by wire name ("accountCode", "title", "live", "program", "season", "subtitles",
    /// "appName", "appReleaseVersion", "contentType").
    const std::map<std::string, OptionValue>& values() const { return values_; }

    /// Watches changes: (wire name, new value or none). Returns an id for `unwatch`.
    int watch(std::function<void(const std::string&, const std::optional<OptionValue>&)> callback);
    void unwatch(int id);

private:
    void setText(const std::string& name, std::optional<std::string> value);
    void set(const std::string& name, std::optional<OptionValue> value);
    std::optional<std::string> text(const std::string& name) const;

    std::map<std::string, OptionValue> values_;
    std::vector<std::pair<int, std::function<void(const std::string&, const std::optional<OptionValue>&)>>> watchers_;
    int nextWatcher_ = 1;
};

enum class LogLevel { Silent, Error, Warning, Notice, Debug, Verbose };
void setLogLevel(LogLevel level);
LogLevel logLevel();

}  // namespace youbora
