/*
 * Polls the now/next record of each configured channel and passes the results on. A timer tick
 * starts one load per house number; each answer hops to the main queue, where the record is stored
 * or erased and then announced. Callbacks hold the updater weakly, so a running timer or load does
 * not keep it alive.
 */
#include "tvOS/Components/NowNext/NowNextUpdater.h"

#include "dispatch/Date.h"
#include "dispatch/Queue.h"
#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "rx/TimerPublisher.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "tvOS/Application/AppManagers.h"

namespace orvio {

std::shared_ptr<NowNextUpdater> NowNextUpdater::shared() {
    return installedManager(&AppManagers::nowNext, "NowNextUpdater::shared()");
}

std::shared_ptr<NowNextUpdater> NowNextUpdater::make() {
    // The constructor is private, which rules out std::make_shared. Shared ownership is required
    // because the callbacks use weak_from_this().
    return std::shared_ptr<NowNextUpdater>(new NowNextUpdater());
}

std::optional<restkit::NowNext> NowNextUpdater::nowNextData(const std::string& houseNumber) const {
    auto it = nowNextData_.find(houseNumber);
    if (it == nowNextData_.end()) return std::nullopt;
    return it->second;
}

void NowNextUpdater::configureNowNextUpdater(std::vector<std::string> houseNumbers, double updateInterval) {
    // The list must be in place before subscribing, since the first fetch already reads it.
    houseNumbers_ = std::move(houseNumbers);
    interval_ = updateInterval;
    // The date put in front of the ticks is delivered while subscribing: the first fetch runs before this returns.
    // Assigning the new subscription releases the previous one, which stops its timer.
    std::weak_ptr<NowNextUpdater> weak = weak_from_this();
    cancellable_ =
        rx::TimerPublisher::every(updateInterval).prepend(dispatch::Date::now()).sink([weak](const dispatch::Date&) {
            if (auto self = weak.lock()) self->fetchNowNext();
        });
}

void NowNextUpdater::fetchNowNext() {
    for (const auto& houseNumber : houseNumbers_) {
        auto resource = restkit::Endpoint::nowNext(houseNumber, std::nullopt, OrvioAPIContext());
        // A number without a resource is skipped: nothing is sent and its old record stays.
        if (!resource) continue;
        std::weak_ptr<NowNextUpdater> weak = weak_from_this();
        resource->load([weak, houseNumber](const core::Result<restkit::NowNext, restkit::LoaderError>& result) {
            std::optional<restkit::NowNext> value;
            // A failed load leaves the value empty, which apply() takes as the order to erase.
            if (result) value = *result;
            dispatch::Queue::main().async(weak, [houseNumber, value = std::move(value)](NowNextUpdater& self) {
                self.apply(houseNumber, value);
            });
        });
    }
}

void NowNextUpdater::apply(const std::string& houseNumber, std::optional<restkit::NowNext> nowNext) {
    if (nowNext) {
        // Copied here because the value is moved into the announcement below.
        nowNextData_[houseNumber] = *nowNext;
    } else {
        nowNextData_.erase(houseNumber);
    }
    subject_.send(NowNextUpdate{houseNumber, std::move(nowNext)});
}

}  // namespace orvio
