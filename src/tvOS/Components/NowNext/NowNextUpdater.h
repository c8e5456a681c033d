#pragma once
// Keeps the current and next programme of a set of live channels fresh: on every tick of its timer it asks the
// catalogue for the now/next of each configured house number, keeps the latest record per house number and
// announces every result on its publisher (none when that load failed, and then the record is dropped).
//
// Main queue only. Answers arrive on networking threads and hop to the main queue (holding the updater weakly)
// before anything is stored; each result is stored first, then sent, so a subscriber that reads `nowNextData`
// while handling a value sees that value. Subscribers therefore receive values on the main queue.
//
//     updater->configureNowNextUpdater({"LIVE1", "LIVE2"}, 60);   // fetches at once, then every 60 s
//     auto sub = updater->nowNextPublisher().sink([](const NowNextUpdate& u) { ... });
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rest-kit/orvio/NowNext/NowNext.h"
#include "rx/Cancellable.h"
#include "rx/PassthroughSubject.h"
#include "shared/Components/CardView/NowNextPublisher.h"
#include "tvOS/Components/NowNext/JEXNowNextSource.h"

namespace orvio {

class NowNextUpdater final : public JEXNowNextSource, public std::enable_shared_from_this<NowNextUpdater> {
public:
    /// The app's updater (tvOS/Application/AppManagers.h).
    static std::shared_ptr<NowNextUpdater> shared();
    static std::shared_ptr<NowNextUpdater> make();

    NowNextUpdater(const NowNextUpdater&) = delete;
    NowNextUpdater& operator=(const NowNextUpdater&) = delete;

    /// Replaces the house numbers and the timer, then fetches at once (before returning); the next fetch follows
    /// one interval later. Requests already in flight are not cancelled: their results are still stored and sent.
    void configureNowNextUpdater(std::vector<std::string> houseNumbers, double updateInterval);

    /// The latest record loaded for each house number; a failed load removes its entry. House numbers that leave
    /// the configuration keep their last record.
    const std::map<std::string, restkit::NowNext>& nowNextData() const { return nowNextData_; }
    std::optional<restkit::NowNext> nowNextData(const std::string& houseNumber) const override;

    /// Every load result, on the main queue, after `nowNextData` has been updated.
    NowNextPublisher nowNextPublisher() const override { return subject_.publisher(); }

    /// The configured house numbers and interval (none before the first configuration).
    const std::vector<std::string>& houseNumbers() const { return houseNumbers_; }
    std::optional<double> updateInterval() const { return interval_; }

private:
    NowNextUpdater() = default;

    void fetchNowNext();
    void apply(const std::string& houseNumber, std::optional<restkit::NowNext> nowNext);

    std::map<std::string, restkit::NowNext> nowNextData_;
    rx::PassthroughSubject<NowNextUpdate> subject_;
    std::vector<std::string> houseNumbers_;
    std::optional<double> interval_;
    rx::Cancellable cancellable_;
};

}  // namespace orvio
