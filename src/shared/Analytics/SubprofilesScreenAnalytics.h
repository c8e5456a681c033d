#pragma once
// The analytics identities of the profile screens: the who's-watching picker, the creation steps, the edit screen
// and its steps, the avatar choice (for a new or an edited profile) and the delete and clear-history
// confirmations. A screen reports its screen view with one of these values as its analytics context.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "shared/Analytics/AnalyticsGTM.h"

namespace orvio {

class SubprofilesScreenAnalytics final : public AnalyticsGTM {
public:
    /// Whether the avatar list serves a new or an edited profile.
    enum class Context { create, edit };

    enum class Screen : std::uint8_t {
        avatarList,
        switchSubprofile,
        createSubprofileName,
        createSubprofileType,
        createSubprofileBirthYear,
        createSubprofileChannels,
        editSubprofile,
        editSubprofileName,
        editSubprofileBirthYear,
        editSubprofileChannels,
        deleteSubprofile,
        clearViewingHistory,
    };

    static SubprofilesScreenAnalytics avatarList(Context context) {
        return SubprofilesScreenAnalytics(Screen::avatarList, context);
    }
    static SubprofilesScreenAnalytics switchSubprofile() {
        return SubprofilesScreenAnalytics(Screen::switchSubprofile);
    }
    static SubprofilesScreenAnalytics createSubprofileName() {
        return SubprofilesScreenAnalytics(Screen::createSubprofileName);
    }
    static SubprofilesScreenAnalytics createSubprofileType() {
        return SubprofilesScreenAnalytics(Screen::createSubprofileType);
    }
    static SubprofilesScreenAnalytics createSubprofileBirthYear() {
        return SubprofilesScreenAnalytics(Screen::createSubprofileBirthYear);
    }
    static SubprofilesScreenAnalytics createSubprofileChannels() {
        return SubprofilesScreenAnalytics(Screen::createSubprofileChannels);
    }
    static SubprofilesScreenAnalytics editSubprofile() { return SubprofilesScreenAnalytics(Screen::editSubprofile); }
    static SubprofilesScreenAnalytics editSubprofileName() {
        return SubprofilesScreenAnalytics(Screen::editSubprofileName);
    }
    static SubprofilesScreenAnalytics editSubprofileBirthYear() {
        return SubprofilesScreenAnalytics(Screen::editSubprofileBirthYear);
    }
    static SubprofilesScreenAnalytics editSubprofileChannels() {
        return SubprofilesScreenAnalytics(Screen::editSubprofileChannels);
    }
    static SubprofilesScreenAnalytics deleteSubprofile() {
        return SubprofilesScreenAnalytics(Screen::deleteSubprofile);
    }
    static SubprofilesScreenAnalytics clearViewingHistory() {
        return SubprofilesScreenAnalytics(Screen::clearViewingHistory);
    }

    Screen screen() const { return screen_; }
    /// The avatar list's context; none for every other screen.
    std::optional<Context> context() const { return context_; }

    std::optional<std::string> id() const override;
    std::optional<std::string> gTitle() const override;
    std::optional<std::string> href() const override;
    /// The analytics base address followed directly by `href`.
    std::optional<std::string> canonicalUrl() const override;
    /// "orvio://screen/" followed by `id`.
    std::optional<std::string> uri() const override;
    /// "screen".
    std::optional<std::string> contentType() const override;
    /// "Sub Profile".
    std::optional<std::string> screenType() const override;
    /// The shared configuration.
    std::shared_ptr<const JEXConfig> jexConfig() const override;

    friend bool operator==(const SubprofilesScreenAnalytics& a, const SubprofilesScreenAnalytics& b) {
        return a.screen_ == b.screen_ && a.context_ == b.context_;
    }

private:
    explicit SubprofilesScreenAnalytics(Screen screen, std::optional<Context> context = std::nullopt)
        : screen_(screen), context_(context) {}

    struct Identity {
        const char* id;
        const char* title;
        const char* href;
    };
    Identity identity() const;

    Screen screen_;
    std::optional<Context> context_;
};

}  // namespace orvio
