/*
 * Decides which screen the app opens on from the login state: login when no account is linked, the
 * profile list when linked without an active subprofile, and home otherwise. The state is worked
 * out afresh on every call, so a later call sees changes to the link or the profile.
 */
#include "tvOS/Application/JEXAppInitialScreen.h"

#include "shared/Subprofiles/SubprofilesManager.h"
#include "tvOS/Application/JEXLinkAccountManager.h"

namespace orvio {

std::optional<restkit::Subprofile> JEXAppInitialScreen::subprofile() const {
    if (auto* h = std::get_if<Home>(&value)) return h->subprofile;
    return std::nullopt;
}

bool operator==(const JEXAppInitialScreen& a, const JEXAppInitialScreen& b) {
    if (a.value.index() != b.value.index()) return false;
    // Screens of the same kind without a subprofile compare none with none and are equal; two
    // homes need equal subprofiles.
    return a.subprofile() == b.subprofile();
}

JEXAppInitialScreen JEXAppInitialScreenManagerProtocol::initialScreen() const {
    const JEXLoginState state = loginState();
    if (auto* in = std::get_if<JEXLoginState::LoggedIn>(&state.value)) {
        if (in->subprofile) return JEXAppInitialScreen::home(*in->subprofile);
        return JEXAppInitialScreen::profileList();
    }
    return JEXAppInitialScreen::loginUplift();
}

// The shared managers are looked up when the functions run, not when this object is made.
JEXAppInitialScreenManager::JEXAppInitialScreenManager()
    : JEXAppInitialScreenManager([] { return JEXLinkAccountManager::shared()->isLinked(); },
                                 [] { return SubprofilesManager::shared()->activeSubprofile(); }) {}

JEXAppInitialScreenManager::JEXAppInitialScreenManager(IsLinked isLinked, ActiveSubprofile activeSubprofile)
    : isLinked_(std::move(isLinked)), activeSubprofile_(std::move(activeSubprofile)) {}

JEXLoginState JEXAppInitialScreenManager::loginState() const {
    // The active subprofile is asked for only when the device is linked.
    if (isLinked_()) return {JEXLoginState::LoggedIn{activeSubprofile_()}};
    return {JEXLoginState::LoggedOut{}};
}

}  // namespace orvio
