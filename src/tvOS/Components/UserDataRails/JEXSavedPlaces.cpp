/*
 * Overlays newly saved positions on a copy of a progress snapshot, and hands back the original
 * pointer unless the overlay reports a change.
 */
#include "tvOS/Components/UserDataRails/JEXSavedPlaces.h"

#include <algorithm>

#include "shared/Models/JEXProgressValuesModel.h"

namespace orvio {

std::shared_ptr<const ProgressValuesProvider> withPlacesSavedSince(
    const JEXKolvoInteractable& kolvo, std::shared_ptr<const ProgressValuesProvider> progress, std::uint64_t mark) {
    const auto* held = dynamic_cast<const JEXProgressValuesModel*>(progress.get());
    if (!held) return progress;
    auto places = kolvo.progressSavedSince(mark);
    // Places for videos the snapshot lacks go first, so the overlay can't bring in videos it never
    // listed.
    std::erase_if(places, [&](const auto& place) { return !held->progressTime(place.first); });
    if (places.empty()) return progress;
    JEXProgressValuesModel laid = *held;
    if (!layProgressOver(laid, places)) return progress;
    return std::make_shared<const JEXProgressValuesModel>(std::move(laid));
}

}  // namespace orvio
