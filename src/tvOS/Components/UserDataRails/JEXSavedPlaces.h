#pragma once
// The place the player has just saved, on a page that holds progress it read earlier (home's and a channel's
// Continue Watching rail, the Continue Watching grid): as the page appears again it lays the places the user-data
// layer was asked to save since its read over what it holds, so that a card chosen at once resumes from there.
#include <cstdint>
#include <memory>

#include "shared/Models/ProgressValuesProvider.h"
#include "tvOS/Application/JEXKolvoInteractable.h"

namespace orvio {

/// `progress`, read from `kolvo` with the save mark `mark` taken as it was asked for, with the places `kolvo` has
/// been asked to save since laid over the videos it lists (the cards are the history's own: a place adds none); the
/// same pointer when no place changes it or when it is not a `JEXProgressValuesModel`.
std::shared_ptr<const ProgressValuesProvider> withPlacesSavedSince(
    const JEXKolvoInteractable& kolvo, std::shared_ptr<const ProgressValuesProvider> progress, std::uint64_t mark);

}  // namespace orvio
