#pragma once
// The loads of the browse pages' user-data rails (home, a child profile's channel page), as steps of a combined
// request (`JEXUtil::combineMultipleRequestAndUpdateView`): each enters the group, hands its value to `store` on the
// main queue, then leaves the group, so a page's build sees every value stored.
#include <functional>
#include <memory>
#include <optional>

#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "shared/Core/JEXUtil.h"
#include "shared/Models/ProgressValuesProvider.h"
#include "tvOS/Application/JEXKolvoInteractable.h"

namespace orvio {

/// The watchlist rail (`watchlistRail`); none when the list could not be read.
JEXUtil::Request watchlistRailLoad(std::shared_ptr<JEXKolvoInteractable> kolvo,
                                   std::function<void(std::optional<restkit::MixedCollection>)> store);

/// The progress of the viewer's `apiCollectionTruncationSize` most recent videos, as a `JEXProgressValuesModel`;
/// null when it could not be read.
JEXUtil::Request videoProgressLoad(std::shared_ptr<JEXKolvoInteractable> kolvo,
                                   std::function<void(std::shared_ptr<const ProgressValuesProvider>)> store);

}  // namespace orvio
