/*
 * Ties one analytics plug-in to the life of one controller. Construction turns the provider's
 * values into options and the plug-in is made from them; later updates write to the options the
 * plug-in hands out, and destruction ends the session.
 */
#include "shared/Youbora/JEXYouboraController.h"

namespace orvio {

// The controller's test logs each provider read and compares the sequence, so reordering these
// setters fails it.
std::shared_ptr<youbora::Options> makeYouboraOptions(const JEXYouboraContextProvider& provider) {
    auto options = youbora::Options::make();
    options->setAccountCode(provider.accountCode());
    options->setContentTitle(provider.title());
    options->setContentIsLive(provider.isLive());
    options->setProgram(provider.program());
    options->setContentSeason(provider.season());
    options->setContentSubtitles(provider.subtitle());
    options->setAppName(provider.appName());
    options->setAppReleaseVersion(provider.appVersion());
    options->setContentType(provider.initialContentType());
    return options;
}

// The log level is set through a free function, so it outlasts this controller; the test saves and
// restores it.
JEXYouboraController::JEXYouboraController(const JEXYouboraContextProvider& contextProvider)
    : plugin_(youbora::Plugin::make(makeYouboraOptions(contextProvider))) {
    // The library numbers its levels from 1, the most verbose.
    youbora::setLogLevel(youbora::LogLevel::Verbose);
}

JEXYouboraController::~JEXYouboraController() {
    if (!plugin_) return;
    // Sent even if startYoubora was never called: the test attaches no player and still counts one
    // stop.
    plugin_->fireStop();
    plugin_->removeAdapter();
}

void JEXYouboraController::startYoubora(media::PlayerPtr player) {
    if (plugin_) plugin_->setAdapter(std::move(player));
}

void JEXYouboraController::updateContentType(const std::string& type) {
    if (plugin_) plugin_->options()->setContentType(type);
}

void JEXYouboraController::updateSubtitle(const std::string& subtitle) {
    if (plugin_) plugin_->options()->setContentSubtitles(subtitle);
}

}  // namespace orvio
