#pragma once
// What the video-quality analytics client is told about the content and the app when a playback starts. The
// player view model is the provider; the controller reads every value once, when it is created.
#include <optional>
#include <string>

namespace orvio {

class JEXYouboraContextProvider {
public:
    virtual ~JEXYouboraContextProvider() = default;

    virtual std::string title() const = 0;
    virtual bool isLive() const = 0;
    virtual std::optional<std::string> program() const = 0;
    virtual std::optional<std::string> season() const = 0;
    virtual std::string subtitle() const = 0;
    virtual std::string appVersion() const = 0;
    virtual std::optional<std::string> initialContentType() const = 0;
    /// The service's account: "orvqtest".
    virtual std::string accountCode() const { return "orvqtest"; }
    virtual std::string appName() const { return "orvio"; }
};

}  // namespace orvio
