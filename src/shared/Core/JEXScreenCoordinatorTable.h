#pragma once
// Screen type to coordinator: one row per case of `JEXScreenType`, a factory that builds the coordinator of that
// screen from its screen type (and the services the coordinator class needs), or refuses (null). Each screen
// family adds the rows of its screens when the app starts (`apps/orvio-tv` calls the families' registration
// functions), because the coordinator classes live above this layer; routing reads the table (`instantiate`). A
// case without a row builds nothing, which routing reports as "coordinator instantiation error.".
//
// Rows, by case (each case is asked of its own row alone): show → JEXShowCoordinator; player and liveTV →
// JEXPlayerCoordinator (one factory for both rows, which accepts only `player`, so `liveTV` never yields a
// coordinator); channel, category → JEXChannelCoordinator, JEXCategoryCoordinator with
// `recommendationsService(for:)`; collection, playlistDetail, channelsCategories, watchLive → the grid
// coordinators; watchlist and continueWatching → JEXKolvoCollectionCoordinator (both rows); reconsent, settings,
// linkAccount, playerSetting, loginUplift → the account coordinators; subprofiles, editSubprofile and the five
// profile steps → the profile coordinators; home, search → their tabs' coordinators.
//
// Main thread only, like all routing.
#include <array>
#include <functional>
#include <memory>

#include "shared/Routing/JEXScreenType.h"

namespace orvio {

class JEXCoordinator;
class RecommendationsService;

class JEXScreenCoordinatorTable {
public:
    /// Builds the coordinator of a screen type of the row's case (each coordinator gets its own copy), or null
    /// when the coordinator refuses it.
    using Factory = std::function<std::shared_ptr<JEXCoordinator>(const JEXScreenType&)>;
    static constexpr std::size_t kCases = std::variant_size_v<JEXScreenType::Case>;

    /// The process's table.
    static JEXScreenCoordinatorTable& shared();

    /// Sets (or replaces) the row of `tag`; an empty factory removes it.
    void setRow(JEXScreenType::Tag tag, Factory factory);
    bool hasRow(JEXScreenType::Tag tag) const;
    /// A new coordinator for `screenType` from its case's row; null without a row or when the factory refuses.
    std::shared_ptr<JEXCoordinator> instantiate(const JEXScreenType& screenType) const;

    /// RAII for tests: the table's rows as they were are put back when the scope ends.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::array<Factory, kCases> saved_;
    };

private:
    std::array<Factory, kCases> rows_;
};

/// The recommendations service of a channel or category page: the configuration's service for the channel (or
/// category) id of the payload, an id that names no known channel counting as `ChannelIDs::unknown`
/// (`CategoryIDs::unknown`); null for other cases and when the configuration has none.
std::shared_ptr<RecommendationsService> recommendationsServiceFor(const JEXScreenType& screenType);

}  // namespace orvio
