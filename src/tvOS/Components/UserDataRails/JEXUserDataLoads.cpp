/*
 * Wraps callback-style user-data reads as group steps that a combined request can wait on. Each
 * step turns the answer into the page's value in the reader's callback, then moves to the main
 * queue to store it and leave the group. A failed read takes the same path with an empty value, so
 * it can't stall the page.
 */
#include "tvOS/Components/UserDataRails/JEXUserDataLoads.h"

#include "dispatch/Group.h"
#include "dispatch/Queue.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Models/JEXProgressValuesModel.h"
#include "tvOS/Components/UserDataRails/JEXWatchlistRail.h"

namespace orvio {

JEXUtil::Request watchlistRailLoad(std::shared_ptr<JEXKolvoInteractable> kolvo,
                                   std::function<void(std::optional<restkit::MixedCollection>)> store) {
    return [kolvo = std::move(kolvo), store = std::move(store)](const dispatch::Group& group) {
        // Entered before the call goes out, so the group can't run empty while the answer is
        // pending.
        group.enter();
        kolvo->listWatchlistEntries(
            [store, group](const core::Result<JEXKolvoInteractable::Items, JEXKolvoInteractError>& result) {
                std::optional<restkit::MixedCollection> rail;
                // Stays empty only on failure; a successful read of an empty list still gives a
                // rail, with no items.
                if (result) rail = watchlistRail(*result);
                dispatch::Queue::main().async([store, group, rail = std::move(rail)] {
                    store(rail);
                    group.leave();
                });
            });
    };
}

JEXUtil::Request videoProgressLoad(std::shared_ptr<JEXKolvoInteractable> kolvo,
                                   std::function<void(std::shared_ptr<const ProgressValuesProvider>)> store) {
    return [kolvo = std::move(kolvo), store = std::move(store)](const dispatch::Group& group) {
        group.enter();
        kolvo->listRecentVideoEntries(
            static_cast<std::uint64_t>(JEXConfig::apiCollectionTruncationSize), false,
            [store, group](const core::Result<JEXProgressValuesModel, JEXKolvoInteractError>& result) {
                std::shared_ptr<const ProgressValuesProvider> progress;
                if (result) progress = std::make_shared<const JEXProgressValuesModel>(*result);
                dispatch::Queue::main().async([store, group, progress] {
                    store(progress);
                    // Left after `store` has returned; the other order could let the page build
                    // without this value.
                    group.leave();
                });
            });
    };
}

}  // namespace orvio
