/*
 * Fills the caller's screen table by passing the same reference to each family's register function
 * in turn; nothing is returned and no state is kept here.
 */
#include "ScreenFamilies.h"

#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "tvOS/Screens/Category/CategoryScreens.h"
#include "tvOS/Screens/Channel/ChannelScreens.h"
#include "tvOS/Screens/ChannelsCategories/ChannelsCategoriesScreens.h"
#include "tvOS/Screens/Collection/CollectionScreens.h"
#include "tvOS/Screens/Home/HomeScreens.h"
#include "tvOS/Screens/LinkAccount/LinkAccountScreens.h"
#include "tvOS/Screens/LoginUplift/LoginUpliftScreens.h"
#include "tvOS/Screens/Player/PlayerScreens.h"
#include "tvOS/Screens/PlaylistDetail/PlaylistDetailScreens.h"
#include "tvOS/Screens/Reconsent/ReconsentScreens.h"
#include "tvOS/Screens/Search/SearchScreens.h"
#include "tvOS/Screens/Settings/SettingsScreens.h"
#include "tvOS/Screens/Show/ShowScreens.h"
#include "tvOS/Screens/Subprofiles/SubprofilesScreens.h"
#include "tvOS/Screens/WatchLive/WatchLiveScreens.h"

// One include and one call per screen family, in alphabetical order of the family.

namespace orvio {

// A family left out here still compiles; ScreenFamilies_test then fails for each
// JEXScreenType::Tag left without a row.
void registerScreenFamilies(JEXScreenCoordinatorTable& table) {
    registerCategoryScreens(table);
    // Stands before Channel, unlike in the includes: by whole function name with case ignored,
    // "channelsca" sorts before "channelscr".
    registerChannelsCategoriesScreens(table);
    registerChannelScreens(table);
    registerCollectionScreens(table);
    registerHomeScreens(table);
    registerLinkAccountScreens(table);
    registerLoginUpliftScreens(table);
    registerPlayerScreens(table);
    registerPlaylistDetailScreens(table);
    // TabsReconsentTest adds its own reconsent row after this function has run, and expects that
    // one to be built.
    registerReconsentScreens(table);
    registerSearchScreens(table);
    registerSettingsScreens(table);
    registerShowScreens(table);
    registerSubprofilesScreens(table);
    registerWatchLiveScreens(table);
}

}  // namespace orvio
