/*
 * Answers the analytics questions about a profile screen from one lookup. `identity()` maps the
 * screen, and for the avatar list also its context, to an id, a title and a path; the id, title,
 * path, canonical address and URI are all built from that row on each call. Content type and
 * screen type are the same for every screen, so a new screen needs just a new case in the switch.
 */
#include "shared/Analytics/SubprofilesScreenAnalytics.h"

#include "shared/Config/JEXConfig.h"

namespace orvio {

// The returned pointers refer to string literals, which live for the whole program, so the result
// can be copied and kept freely.
SubprofilesScreenAnalytics::Identity SubprofilesScreenAnalytics::identity() const {
    switch (screen_) {
        case Screen::avatarList:
            // This is the one case where the context matters. Anything but `edit` gets the
            // creation row.
            if (context_ == Context::edit) {
                return {"edit-avatar-sub-profile", "Edit Profile Avatar", "/settings/subprofiles/edit/avatar"};
            }
            return {"choose-avatar-sub-profile", "Choose Avatar", "/settings/subprofiles/create/avatar"};
        case Screen::switchSubprofile:
            return {"select-sub-profile", "Who's Watching", "/settings/subprofiles"};
        case Screen::createSubprofileName:
            return {"name-sub-profile", "Name Profile", "/settings/subprofiles/create/display-name"};
        case Screen::createSubprofileType:
            return {"profile-type-sub-profile", "Is this a childrens profile",
                    "/settings/subprofiles/create/profile-type"};
        case Screen::createSubprofileBirthYear:
            return {"birth-year-sub-profile", "Child's year of birth", "/settings/subprofiles/create/birth-year"};
        case Screen::createSubprofileChannels:
            return {"recommend-channel-sub-profile", "Children Shows we recommend",
                    "/settings/subprofiles/create/channel-selection"};
        case Screen::editSubprofile:
            return {"edit-sub-profile", "Edit Profile", "/settings/subprofiles/edit"};
        case Screen::editSubprofileName:
            return {"edit-name-sub-profile", "Edit Profile Name", "/settings/subprofiles/edit/display-name"};
        case Screen::editSubprofileBirthYear:
            return {"edit-child-birth-year-sub-profile", "Edit Child Profile Year of Birth",
                    "/settings/subprofiles/edit/birth-year"};
        case Screen::editSubprofileChannels:
            return {"edit-channel-selection-sub-profile", "Edit Channel Selection",
                    "/settings/subprofiles/edit/channel-selection"};
        case Screen::deleteSubprofile:
            return {"delete-sub-profile", "Delete Profile", "/settings/subprofiles/delete"};
        case Screen::clearViewingHistory:
            return {"clear-viewing-history", "Clear Viewing History", "/settings/subprofiles/clear-viewing-history"};
    }
    // The cases above cover every enumerator and return, so this is reached only with a value
    // outside the enumeration. Empty strings are used rather than null because the callers build
    // `std::string` from these pointers.
    return {"", "", ""};
}

std::optional<std::string> SubprofilesScreenAnalytics::id() const {
    return identity().id;
}

std::optional<std::string> SubprofilesScreenAnalytics::gTitle() const {
    return identity().title;
}

std::optional<std::string> SubprofilesScreenAnalytics::href() const {
    return identity().href;
}

std::optional<std::string> SubprofilesScreenAnalytics::canonicalUrl() const {
    // No separator is added, so the path has to bring its own leading slash, as each row above
    // does.
    return std::string(JEXConfig::analyticsBaseUri) + identity().href;
}

std::optional<std::string> SubprofilesScreenAnalytics::uri() const {
    return uriFormat(AnalyticsURISchemeType::orvio, "screen/" + std::string(identity().id));
}

std::optional<std::string> SubprofilesScreenAnalytics::contentType() const {
    return "screen";
}

std::optional<std::string> SubprofilesScreenAnalytics::screenType() const {
    return "Sub Profile";
}

std::shared_ptr<const JEXConfig> SubprofilesScreenAnalytics::jexConfig() const {
    // Fetched at each call and not stored in the value, so two values compare equal on screen and
    // context alone.
    return JEXConfig::shared();
}

}  // namespace orvio
