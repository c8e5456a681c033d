/*
 * Gives each `JEXConfigProvider` override in the class a public field to answer from. A test
 * shares the object with the code under test and writes fields directly; the getters read them on
 * each call, so a change made midway shows up at the next query. Nothing is locked, so fields must
 * not be written while another thread may be calling a getter.
 */
#pragma once
// The configuration switches (`JEXConfigProvider`) as a test sets them: every switch off, every list empty and no
// playlist configuration until the test sets a field.
//
//     auto config = std::make_shared<testing::SettableConfigProvider>();
//     config->nowNext = true;
#include <optional>
#include <string>
#include <vector>

#include "shared/Config/JEXConfigProvider.h"

namespace orvio::testing {

class SettableConfigProvider : public JEXConfigProvider {
public:
    bool unstructured = false;
    bool childSegmented = false;
    std::vector<std::string> childSegmentedCategories;
    std::vector<std::string> childSegmentedRecsModuleIDs;
    bool liveRewind = false;
    bool nowNext = false;
    bool audioDescription = false;
    // Absent and empty are different answers here: `nullopt` means no playlist configuration at
    // all, while an engaged but empty vector means a configuration that lists no playlists.
    std::optional<std::vector<PlaylistConfig>> playlists;
    std::vector<std::string> blocked;
    bool hls4 = false;
    bool favouriteAttrs = false;
    bool watchListExperiment = false;

    bool emitUnstructuredEventEnabled() const override { return unstructured; }
    bool childSegmentedHome() const override { return childSegmented; }
    // Returned by value, so a caller's list stays as it was when the test later edits the field.
    std::vector<std::string> childSegmentedHomeCategories() const override { return childSegmentedCategories; }
    std::vector<std::string> childSegmentedHomeRecsModuleIDs() const override { return childSegmentedRecsModuleIDs; }
    bool liveRewindEnabled() const override { return liveRewind; }
    bool nowNextEnabled() const override { return nowNext; }
    bool audioDescriptionEnabled() const override { return audioDescription; }
    std::optional<std::vector<PlaylistConfig>> playlistConfigs() const override { return playlists; }
    std::vector<std::string> blockedCollections() const override { return blocked; }
    bool hls4StreamEnabled() const override { return hls4; }
    bool shouldApplyFavouriteAttrs() const override { return favouriteAttrs; }
    bool watchListExperimentOne() const override { return watchListExperiment; }
};

}  // namespace orvio::testing
