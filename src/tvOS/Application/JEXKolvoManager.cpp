#include "tvOS/Application/JEXKolvoManager.h"

#include <charconv>
#include <limits>

#include "dispatch/RunLoop.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "rest-kit/orvio/Show/Show.h"
#include "rest-kit/orvio/Video/VideoList.h"
#include "rx/Sources.h"
#include "shared/Config/ActiveSubprofile.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "shared/Networking/OrvioKolvoContext.h"
#include "tvOS/Application/AppManagers.h"

namespace orvio {
namespace {

using Error = JEXKolvoInteractError;

std::optional<std::int64_t> showIdOf(const std::string& key) {
    std::int64_t value = 0;
    const char* end = key.data() + key.size();
    auto [ptr, ec] = std::from_chars(key.data(), end, value);
    if (key.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::shared_ptr<JEXKolvoManager> JEXKolvoManager::shared() {
    return installedManager(&AppManagers::kolvo, "JEXKolvoManager::shared()");
}

std::shared_ptr<JEXKolvoManager> JEXKolvoManager::make(std::shared_ptr<JEXConfig> config,
                                                       std::shared_ptr<UserDataWrites> writes) {
    return std::make_shared<JEXKolvoManager>(config ? std::move(config) : JEXConfig::shared(), std::move(writes));
}

JEXKolvoManager::JEXKolvoManager(std::shared_ptr<JEXConfig> config, std::shared_ptr<UserDataWrites> writes)
    : config_(std::move(config)),
      kolvo_(restkit::Kolvo::shared()),
      queue_(dispatch::SerialQueue::make("orvio.kolvo")),
      writes_(writes ? std::move(writes) : UserDataWrites::make()) {}

template <class T, class Operation>
void JEXKolvoManager::onQueue(std::shared_ptr<const restkit::KolvoContext> context, Completion<T> completion,
                              Operation operation) {
    // The client waits for a due token refresh on the calling thread: never let that be the caller's (main) one.
    queue_.async([self = shared_from_this(), context = std::move(context), completion = std::move(completion),
                  operation = std::move(operation)] {
        if (!context) return completion(core::fail(Error::userNotLoggedIn()));
        operation(*self, context, completion);
    });
}

template <class Build>
JEXKolvoInteractable::SavedPublisher JEXKolvoManager::builtOnQueue(std::shared_ptr<const restkit::KolvoContext> context,
                                                                   Build build) {
    // Built when subscribed, on the queue (building may wait for a token refresh); a missing user fails there too.
    using Saved = std::vector<restkit::SavedData>;
    return rx::Just<Error>(core::Void{})
        .receiveOn(queue_)
        .flatMap([self = shared_from_this(), context = std::move(context),
                  build = std::move(build)](const core::Void&) -> SavedPublisher {
            if (!context) return rx::Fail<Saved>(Error::userNotLoggedIn());
            return build(*self, context).mapError([](const restkit::KolvoError& error) {
                return Error::general(error.localizedDescription());
            });
        });
}

std::optional<KolvoUser> JEXKolvoManager::user() const {
    std::lock_guard lock(mutex_);
    return user_;
}

void JEXKolvoManager::setUser(std::optional<KolvoUser> user) {
    std::lock_guard lock(mutex_);
    user_ = std::move(user);
}

void JEXKolvoManager::resetUser() {
    auto uid = activeSubprofileUid();
    setUser(uid ? std::optional<KolvoUser>(KolvoUser{*uid, "", ""}) : std::nullopt);
}

std::shared_ptr<const restkit::KolvoContext> JEXKolvoManager::contextOrNone() const {
    const auto current = user();
    if (!current || current->uid.empty()) return nullptr;
    return std::make_shared<const OrvioKolvoContext>(current->uid, config_);
}

// MARK: Writes under way

JEXKolvoInteractable::Completion<bool> JEXKolvoManager::counted(std::string what, Completion<bool> completion) {
    // Under way until the completion has run (what it prints is printed while the write still counts), and no
    // longer than that: a failed write leaves the count as soon as its failure is delivered.
    return writes_->counted(std::move(what), std::move(completion));
}

std::vector<std::string> JEXKolvoManager::writesUnderWay() const {
    return writes_->underWay();
}

std::vector<std::string> JEXKolvoManager::finishWrites(std::chrono::milliseconds realLimit) const {
    dispatch::assertMainThread("JEXKolvoManager::finishWrites");
    dispatch::RunLoop::main().runUntil([this] { return writes_->idle(); }, realLimit);
    return writesUnderWay();
}

// MARK: Watchlist

using ContextPtr = std::shared_ptr<const restkit::KolvoContext>;

void JEXKolvoManager::addWatchlistShow(std::int64_t showId, Completion<bool> completion) {
    onQueue(contextOrNone(),
            counted("the watchlist's show " + std::to_string(showId) + " added", std::move(completion)),
            [showId](JEXKolvoManager& self, const ContextPtr& context, const Completion<bool>& completion) {
                self.kolvo_.addWatchlistShow(showId, context, [completion](const auto& result) {
                    if (!result) return completion(core::fail(Error::general(result.error().localizedDescription())));
                    completion(true);
                });
            });
}

void JEXKolvoManager::removeWatchlistShow(std::int64_t showId, Completion<bool> completion) {
    onQueue(contextOrNone(),
            counted("the watchlist's show " + std::to_string(showId) + " removed", std::move(completion)),
            [showId](JEXKolvoManager& self, const ContextPtr& context, const Completion<bool>& completion) {
                self.kolvo_.deleteShow(
                    showId, context, [completion](const core::Result<core::Void, restkit::KolvoError>& result) {
                        if (!result) {
                            return completion(core::fail(Error::general(result.error().localizedDescription())));
                        }
                        completion(true);
                    });
            });
}

void JEXKolvoManager::listWatchlistShowIds(Completion<std::vector<std::string>> completion) {
    onQueue(
        contextOrNone(), std::move(completion),
        [](JEXKolvoManager& self, const ContextPtr& context, const Completion<std::vector<std::string>>& completion) {
            self.kolvo_.listWatchlistShowIds(context, [completion](const auto& result) {
                if (!result) return completion(core::fail(Error::general(result.error().localizedDescription())));
                std::vector<std::string> ids;
                for (const auto& saved : *result) ids.push_back(saved.key);
                completion(std::move(ids));
            });
        });
}

void JEXKolvoManager::listWatchlistEntries(Completion<Items> completion) {
    onQueue(
        contextOrNone(), std::move(completion),
        [](JEXKolvoManager& self, const ContextPtr& context, const Completion<Items>& completion) {
            std::weak_ptr<JEXKolvoManager> weak = self.weak_from_this();
            self.kolvo_.listWatchlistShowIds(context, [weak, completion](const auto& result) {
                if (!result) return completion(core::fail(Error::orvioError(result.error().localizedDescription())));
                auto manager = weak.lock();
                std::vector<std::string> ids;
                for (const auto& saved : *result) {
                    if (showIdOf(saved.key)) ids.push_back(saved.key);
                }
                if (!manager || ids.empty()) return completion(Items{});
                const OrvioAPIContext catalogue(std::nullopt, manager->config_);
                auto shows = restkit::Endpoint::shows(ids, catalogue);
                if (!shows) {
                    return completion(
                        core::fail(Error::orvioError("No catalogue request could be made for the watchlist")));
                }
                shows->load([completion](const core::Result<std::vector<restkit::Show>, restkit::LoaderError>& loaded) {
                    if (!loaded) {
                        return completion(core::fail(Error::orvioError(loaded.error().localizedDescription())));
                    }
                    Items items;
                    for (const auto& show : *loaded) {
                        if (show.fields().unavailableMessage) continue;
                        items.push_back(std::make_shared<const restkit::Show>(show));
                    }
                    completion(std::move(items));
                });
            });
        });
}

// MARK: History and progress

void JEXKolvoManager::progressModel(const std::vector<restkit::HistoryData>& history,
                                    Completion<JEXProgressValuesModel> completion) const {
    JEXProgressValuesModel model;
    if (history.empty()) return completion(std::move(model));
    std::vector<std::string> keys;
    for (const auto& entry : history) {
        keys.push_back(entry.key);
        if (entry.progress > 0) {
            model.progressValues[entry.key] = ProgressValue{static_cast<std::uint64_t>(entry.progress), entry.done};
        }
    }
    const OrvioAPIContext catalogue(std::nullopt, config_);
    auto videos = restkit::Endpoint::videos(keys, catalogue);
    if (!videos) return completion(core::fail(Error::orvioError("No catalogue request could be made for the history")));
    videos->load([model = std::move(model),
                  completion](const core::Result<restkit::VideoList, restkit::LoaderError>& loaded) mutable {
        if (!loaded) return completion(core::fail(Error::orvioError(loaded.error().localizedDescription())));
        Items items;
        for (const auto& video : loaded->videos) {
            if (video.subtype() == restkit::OrvioSubtype::Livestream) continue;
            items.push_back(std::make_shared<const restkit::Video>(video));
        }
        model.aggregationItems = std::move(items);
        completion(std::move(model));
    });
}

void JEXKolvoManager::listRecentVideoEntries(std::uint64_t limit, std::optional<bool> markedAsDone,
                                             Completion<JEXProgressValuesModel> completion) {
    onQueue(contextOrNone(), std::move(completion),
            [limit, markedAsDone](JEXKolvoManager& self, const ContextPtr& context,
                                  const Completion<JEXProgressValuesModel>& completion) {
                std::weak_ptr<JEXKolvoManager> weak = self.weak_from_this();
                self.kolvo_.listRecentVideos(
                    limit, markedAsDone.value_or(false), context, [weak, completion](const auto& result) {
                        auto manager = weak.lock();
                        if (!manager) return completion(core::fail(Error::unknown()));
                        if (!result) {
                            return completion(core::fail(Error::general(result.error().localizedDescription())));
                        }
                        manager->progressModel(*result, completion);
                    });
            });
}

void JEXKolvoManager::listShowVideoProgressTimes(std::int64_t showId, Completion<JEXProgressValuesModel> completion) {
    onQueue(
        contextOrNone(), std::move(completion),
        [showId](JEXKolvoManager& self, const ContextPtr& context,
                 const Completion<JEXProgressValuesModel>& completion) {
            std::weak_ptr<JEXKolvoManager> weak = self.weak_from_this();
            self.kolvo_.listVideosForShow(context, showId, std::nullopt, [weak, completion](const auto& result) {
                auto manager = weak.lock();
                if (!manager) {
                    return completion(core::fail(Error::general("Unable to parse recent videos endpoint results.")));
                }
                if (!result) return completion(core::fail(Error::general(result.error().localizedDescription())));
                manager->progressModel(*result, completion);
            });
        });
}

void JEXKolvoManager::updateVideoProgress(std::string houseNumber, std::int64_t showId, std::uint64_t progress,
                                          bool isDone, Completion<bool> completion) {
    completion =
        counted("the progress of " + houseNumber + " at " + std::to_string(progress) + " s", std::move(completion));
    auto context = contextOrNone();
    if (context && progress > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        // Refused before anything is sent, but delivered as every other outcome is.
        return onQueue(context, std::move(completion),
                       [](JEXKolvoManager&, const ContextPtr&, const Completion<bool>& completion) {
                           completion(core::fail(Error::general("The progress is out of range")));
                       });
    }
    onQueue(std::move(context), std::move(completion),
            [houseNumber = std::move(houseNumber), showId, progress, isDone](
                JEXKolvoManager& self, const ContextPtr& context, const Completion<bool>& completion) {
                self.kolvo_.updateVideoProgress(
                    context, showId, houseNumber, static_cast<std::int64_t>(progress), isDone,
                    [completion](const auto& result) {
                        if (!result) {
                            return completion(core::fail(Error::general(result.error().localizedDescription())));
                        }
                        completion(true);
                    });
            });
}

void JEXKolvoManager::clearAllVideoProgress(std::optional<restkit::Subprofile> subprofile,
                                            Completion<bool> completion) {
    ContextPtr context;
    if (subprofile && !subprofile->uid().empty()) {
        context = std::make_shared<const OrvioKolvoContext>(subprofile->uid(), config_);
    } else {
        context = contextOrNone();
    }
    onQueue(std::move(context), counted("the viewing history cleared", std::move(completion)),
            [](JEXKolvoManager& self, const ContextPtr& context, const Completion<bool>& completion) {
                self.kolvo_.deleteHistory(
                    context, [completion](const core::Result<core::Void, restkit::KolvoError>& result) {
                        if (!result)
                            return completion(core::fail(Error::general(result.error().localizedDescription())));
                        completion(true);
                    });
            });
}

// MARK: Favourite live streams

JEXKolvoInteractable::SavedPublisher JEXKolvoManager::listLivestreams() {
    return builtOnQueue(contextOrNone(), [](JEXKolvoManager& self, const ContextPtr& context) {
        return self.kolvo_.listLivestreams(context);
    });
}

JEXKolvoInteractable::SavedPublisher JEXKolvoManager::addLivestream(std::string houseNumber) {
    // A write like the others: each subscription is under way until its subscriber has the outcome.
    std::string what = "the favourite channel " + houseNumber + " added";
    return writes_->counting(std::move(what),
                             builtOnQueue(contextOrNone(), [houseNumber = std::move(houseNumber)](
                                                               JEXKolvoManager& self, const ContextPtr& context) {
                                 return self.kolvo_.addLivestream(houseNumber, context);
                             }));
}

}  // namespace orvio
