#pragma once
// The owner of one video-quality analytics plug-in per playback: options from a context provider, the player
// adapter attached when playback starts, the content type and subtitles updated while it plays, and the stop event
// sent (then the adapter removed) when the controller goes away. Used on the main queue.
#include <memory>
#include <string>

#include "media/Player.h"
#include "shared/Youbora/JEXYouboraContextProvider.h"
#include "youbora/Options.h"
#include "youbora/Plugin.h"

namespace orvio {

/// New options set from the provider, in this order: account code, content title, content is live, program,
/// content season, content subtitles, app name, app release version, content type (absent values stay unset).
std::shared_ptr<youbora::Options> makeYouboraOptions(const JEXYouboraContextProvider& provider);

class JEXYouboraController {
public:
    /// Builds the options, creates the plug-in from them and sets the library's log level to 1 (its most verbose
    /// level). The provider is not kept.
    explicit JEXYouboraController(const JEXYouboraContextProvider& contextProvider);
    ~JEXYouboraController();
    JEXYouboraController(const JEXYouboraController&) = delete;
    JEXYouboraController& operator=(const JEXYouboraController&) = delete;

    void startYoubora(media::PlayerPtr player);
    void updateContentType(const std::string& type);
    void updateSubtitle(const std::string& subtitle);

    const std::shared_ptr<youbora::Plugin>& plugin() const { return plugin_; }

private:
    std::shared_ptr<youbora::Plugin> plugin_;
};

}  // namespace orvio
