#pragma once
// The app's three top-level screens and the account state that chooses among them: the login prompt while the
// device is not linked, the who's-watching list while it is linked without an active profile, and home (the tab
// bar) for the active profile. Only home runs deep links.
#include <functional>
#include <optional>
#include <variant>

#include "rest-kit/kolvo/Dataset/Subprofile.h"

namespace orvio {

struct JEXAppInitialScreen {
    struct Home {
        restkit::Subprofile subprofile;
    };
    struct LoginUplift {};
    struct ProfileList {};
    std::variant<Home, LoginUplift, ProfileList> value = LoginUplift{};

    static JEXAppInitialScreen home(restkit::Subprofile p) { return {Home{std::move(p)}}; }
    static JEXAppInitialScreen loginUplift() { return {LoginUplift{}}; }
    static JEXAppInitialScreen profileList() { return {ProfileList{}}; }

    bool isHome() const { return std::holds_alternative<Home>(value); }
    bool isLoginUplift() const { return std::holds_alternative<LoginUplift>(value); }
    bool isProfileList() const { return std::holds_alternative<ProfileList>(value); }
    /// The profile of `home`; none otherwise.
    std::optional<restkit::Subprofile> subprofile() const;
    /// True for home only.
    bool deepLinkingPerfomable() const { return isHome(); }

    friend bool operator==(const JEXAppInitialScreen& a, const JEXAppInitialScreen& b);
};

struct JEXLoginState {
    struct LoggedIn {
        std::optional<restkit::Subprofile> subprofile;
    };
    struct LoggedOut {};
    std::variant<LoggedIn, LoggedOut> value = LoggedOut{};
};

class JEXAppInitialScreenManagerProtocol {
public:
    virtual ~JEXAppInitialScreenManagerProtocol() = default;
    /// Evaluated anew on each read.
    virtual JEXLoginState loginState() const = 0;
    /// From `loginState`: logged out → login prompt; logged in without a profile → profile list; with profile p →
    /// home(p).
    virtual JEXAppInitialScreen initialScreen() const;
};

class JEXAppInitialScreenManager final : public JEXAppInitialScreenManagerProtocol {
public:
    using IsLinked = std::function<bool()>;
    using ActiveSubprofile = std::function<std::optional<restkit::Subprofile>()>;
    /// Over the shared account-link and sub-profile managers.
    JEXAppInitialScreenManager();
    JEXAppInitialScreenManager(IsLinked isLinked, ActiveSubprofile activeSubprofile);

    /// Linked: logged in with the active profile as it is now (possibly none). Not linked: logged out, whatever
    /// the sub-profile manager holds.
    JEXLoginState loginState() const override;

private:
    IsLinked isLinked_;
    ActiveSubprofile activeSubprofile_;
};

}  // namespace orvio
