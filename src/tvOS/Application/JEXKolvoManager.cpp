/*
 * Carries user-data operations to the service and back: the context is made from the current user
 * on the calling thread, the work goes through a serial queue, and service errors become
 * `JEXKolvoInteractError`. The watchlist entries and the video listings add a second step, asking
 * the catalogue for the items behind the returned keys. Progress saves take a longer path: each is
 * recorded in `places_`, then sent or held back in `progressSaves_`, and progress reads have the
 * recorded places laid over them. `mutex_` guards the user, `progressMutex_` the save slots, and
 * `places_` has a mutex of its own.
 */
#include "tvOS/Application/JEXKolvoManager.h"

#include <charconv>
#include <limits>

#include "dispatch/RunLoop.h"
#include "foundation/Text.h"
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

// The whole key must be a decimal number that fits 64 bits: "123" gives 123, while "", "12a"
// (parsing stops before the end) and a number too large give none.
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

// The context is made by the caller before the hop, so an operation acts for the user current at
// the call even if `setUser` runs before the queue gets to it. The task holds the manager
// strongly, so `self` is valid while `operation` runs; a callback that outlives the task needs a
// reference of its own.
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

// The context is fixed when the publisher is made, not when it is subscribed, so a late
// subscription still acts for the earlier user.
template <class Build>
JEXKolvoInteractable::SavedPublisher JEXKolvoManager::builtOnQueue(std::shared_ptr<const restkit::KolvoContext> context,
                                                                   Build build) {
    // Built when subscribed, on the queue (building may wait for a token refresh); a missing user fails there too.
    using Saved = std::vector<restkit::SavedData>;
    // The `Void` value only sets the chain going: `receiveOn` moves it to the queue, and `flatMap`
    // there replaces it with the publisher that `build` returns.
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

// Takes the uid of the active profile and leaves the other two fields empty; without an active uid
// the user is cleared, and later operations fail as not logged in.
void JEXKolvoManager::resetUser() {
    auto uid = activeSubprofileUid();
    setUser(uid ? std::optional<KolvoUser>(KolvoUser{*uid, "", ""}) : std::nullopt);
}

// An empty uid counts as no user. The user is read anew on each call, so an operation calls this
// once and passes the result along, which keeps all its steps on one user.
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

// Runs the main run loop while it waits, so tasks queued for the main thread can still go on. An
// empty answer means that no counted write is left; otherwise it names those still under way when
// `realLimit` ran out.
std::vector<std::string> JEXKolvoManager::finishWrites(std::chrono::milliseconds realLimit) const {
    dispatch::assertMainThread("JEXKolvoManager::finishWrites");
    dispatch::RunLoop::main().runUntil([this] { return writes_->idle(); }, realLimit);
    return writesUnderWay();
}

// MARK: Watchlist

using ContextPtr = std::shared_ptr<const restkit::KolvoContext>;

void JEXKolvoManager::addWatchlistShow(std::int64_t showId, Completion<bool> completion) {
    // `counted` wraps the completion before the hop to the queue, so the write is under way from
    // the call itself and not from the moment the queue reaches it.
    onQueue(contextOrNone(),
            counted("the watchlist's show " + std::to_string(showId) + " added", std::move(completion)),
            [showId](JEXKolvoManager& self, const ContextPtr& context, const Completion<bool>& completion) {
                // The callback copies the completion, because the reference handed to this lambda
                // belongs to the queue's task and may be gone when the answer comes.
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
                        // The service's answer carries no value here, so success itself becomes
                        // `true`.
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
                // Keys are passed on as they were saved, without the check for a number that
                // `listWatchlistEntries` makes.
                for (const auto& saved : *result) ids.push_back(saved.key);
                completion(std::move(ids));
            });
        });
}

// Two requests in a row: the user-data service gives the saved keys, then the catalogue gives the
// shows for them. The completion is handed down through both callbacks, and each way out calls it
// once.
void JEXKolvoManager::listWatchlistEntries(Completion<Items> completion) {
    onQueue(
        contextOrNone(), std::move(completion),
        [](JEXKolvoManager& self, const ContextPtr& context, const Completion<Items>& completion) {
            // Held weakly, so that a pending request's callback does not keep the manager alive.
            std::weak_ptr<JEXKolvoManager> weak = self.weak_from_this();
            self.kolvo_.listWatchlistShowIds(context, [weak, completion](const auto& result) {
                if (!result) return completion(core::fail(Error::orvioError(result.error().localizedDescription())));
                auto manager = weak.lock();
                std::vector<std::string> ids;
                // Keys that are not whole numbers are left out of the catalogue request: saved
                // keys "12", "x7" and "30" ask for "12" and "30".
                for (const auto& saved : *result) {
                    if (showIdOf(saved.key)) ids.push_back(saved.key);
                }
                // A list without a usable key is answered with no items and costs no catalogue
                // request. The manager has to be checked before its `config_` is read below.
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
                        // A show with an unavailable message is skipped, so the answer can be
                        // shorter than the saved list.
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
    // With no keys there is nothing to ask the catalogue for, so an empty history is a success
    // with an empty model.
    if (history.empty()) return completion(std::move(model));
    std::vector<std::string> keys;
    // Every entry's key is asked for, but only entries with progress get a value: with A at 120
    // and B at 0, the catalogue is asked for both and the values hold A alone.
    for (const auto& entry : history) {
        keys.push_back(entry.key);
        // This test also keeps negative numbers from the cast to unsigned, which would turn -1
        // into a huge progress.
        if (entry.progress > 0) {
            model.progressValues[entry.key] = ProgressValue{static_cast<std::uint64_t>(entry.progress), entry.done};
        }
    }
    const OrvioAPIContext catalogue(std::nullopt, config_);
    auto videos = restkit::Endpoint::videos(keys, catalogue);
    if (!videos) return completion(core::fail(Error::orvioError("No catalogue request could be made for the history")));
    // The model moves into the callback and out again at the end, which is why the lambda is
    // `mutable`; it can give its answer only once.
    videos->load([model = std::move(model),
                  completion](const core::Result<restkit::VideoList, restkit::LoaderError>& loaded) mutable {
        if (!loaded) return completion(core::fail(Error::orvioError(loaded.error().localizedDescription())));
        Items items;
        for (const auto& video : loaded->videos) {
            // Live streams are left out of the items, but a progress value recorded for one above
            // stays in the model.
            if (video.subtype() == restkit::OrvioSubtype::Livestream) continue;
            items.push_back(std::make_shared<const restkit::Video>(video));
        }
        model.aggregationItems = std::move(items);
        completion(std::move(model));
    });
}

// The mark is taken on the calling thread before the request goes out, so a place asked for or
// saved while the read is under way has a higher stamp and is laid over the answer.
void JEXKolvoManager::listRecentVideoEntries(std::uint64_t limit, std::optional<bool> markedAsDone,
                                             Completion<JEXProgressValuesModel> completion) {
    auto context = contextOrNone();
    // The rail's cards are the history's own: places only correct the videos it lists.
    if (context)
        completion = withSavedPlaces(context->uid().value_or(""), progressSaveMark(), true, std::move(completion));
    onQueue(std::move(context), std::move(completion),
            [limit, markedAsDone](JEXKolvoManager& self, const ContextPtr& context,
                                  const Completion<JEXProgressValuesModel>& completion) {
                std::weak_ptr<JEXKolvoManager> weak = self.weak_from_this();
                self.kolvo_.listRecentVideos(
                    limit, markedAsDone.value_or(false), context, [weak, completion](const auto& result) {
                        auto manager = weak.lock();
                        // The completion must run even when the manager has gone; the catalogue
                        // step cannot, as it needs the manager's config.
                        if (!manager) return completion(core::fail(Error::unknown()));
                        if (!result) {
                            return completion(core::fail(Error::general(result.error().localizedDescription())));
                        }
                        manager->progressModel(*result, completion);
                    });
            });
}

void JEXKolvoManager::listShowVideoProgressTimes(std::int64_t showId, Completion<JEXProgressValuesModel> completion) {
    auto context = contextOrNone();
    if (context) {
        // The `false` also lets in places of videos that the service did not list, such as one
        // first watched moments ago whose save has not arrived yet.
        completion = withSavedPlaces(context->uid().value_or(""), progressSaveMark(), false, std::move(completion));
    }
    onQueue(
        std::move(context), std::move(completion),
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

// Saves are chained per user and video, with at most one sent and one waiting. Asked for 10, 20
// and 30 s while 10 is being sent, 20 waits first, then 30 takes its place along with its
// completion; when 10 has ended, 30 is sent and its outcome answers both.
void JEXKolvoManager::updateVideoProgress(std::string houseNumber, std::int64_t showId, std::uint64_t progress,
                                          bool isDone, Completion<bool> completion) {
    auto context = contextOrNone();
    // The service call takes a signed 64-bit progress, so a larger value is refused here, before
    // it is recorded as a place. `onQueue` itself reports a missing user, so the lambda below runs
    // only for the range failure.
    if (!context || progress > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        completion =
            counted("the progress of " + houseNumber + " at " + std::to_string(progress) + " s", std::move(completion));
        // Refused before anything is sent (no user, or out of range), but delivered as every other outcome is.
        return onQueue(std::move(context), std::move(completion),
                       [](JEXKolvoManager&, const ContextPtr&, const Completion<bool>& completion) {
                           completion(core::fail(Error::general("The progress is out of range")));
                       });
    }
    ProgressSave save;
    const auto uid = context->uid().value_or("");
    // Upper case makes spellings such as "ab1" and "AB1" share one slot, so their saves cannot
    // overtake each other.
    save.key = {uid, foundation::text::uppercased(houseNumber)};
    // Recorded before anything is sent, so reads can show the place at once. The returned stamp
    // later tells `saveEnded` whether a newer place has been asked for since.
    save.asked = places_->ask(uid, houseNumber, ProgressValue{progress, isDone});
    // Counted without a completion, because the count and the completions can part ways: a
    // replaced save stops counting while its completions move on to the newer one.
    save.counter = counted("the progress of " + houseNumber + " at " + std::to_string(progress) + " s", nullptr);
    save.houseNumber = std::move(houseNumber);
    save.showId = showId;
    save.progress = progress;
    save.isDone = isDone;
    save.context = std::move(context);
    save.completions.push_back(std::move(completion));
    // Both are filled under the lock and acted on after it is released, so neither a counter nor a
    // send runs while `progressMutex_` is held.
    std::optional<ProgressSave> toSend;
    std::optional<ProgressSave> dropped;
    {
        std::lock_guard lock(progressMutex_);
        // The slot is made on first use and erased by `progressSaveEnded` when nothing waits, so
        // the map holds only videos with a save under way.
        auto& saves = progressSaves_[save.key];
        if (!saves.underWay) {
            saves.underWay = true;
            toSend = std::move(save);
        } else {
            if (saves.waiting) {
                // The one waiting is no longer needed: the newest goes in its place and answers for it.
                dropped = std::move(saves.waiting);
                // The older completions go in front, so they are called in the order in which they
                // were asked.
                save.completions.insert(save.completions.begin(), dropped->completions.begin(),
                                        dropped->completions.end());
                dropped->completions.clear();
            }
            saves.waiting = std::move(save);
        }
    }
    if (dropped) dropped->counter(true);  // no longer under way; its completions wait for the newest
    if (toSend) sendProgress(std::move(*toSend));
}

// Expects the slot to be marked under way already. `onQueue` gets the internal `ended` in place of
// the callers' completions, and it must run on failure as on success: otherwise the slot would
// stay taken and later saves of this video would wait for good.
void JEXKolvoManager::sendProgress(ProgressSave save) {
    // Copied out first, because the next line moves `save` away.
    auto context = save.context;
    auto shared = std::make_shared<ProgressSave>(std::move(save));
    // Holds the manager until the save has ended, so the one waiting behind it is sent.
    Completion<bool> ended = [self = shared_from_this(), shared](const core::Result<bool, Error>& result) {
        self->progressSaveEnded(*shared, result);
    };
    onQueue(std::move(context), std::move(ended),
            [houseNumber = shared->houseNumber, showId = shared->showId, progress = shared->progress,
             isDone = shared->isDone](JEXKolvoManager& self, const ContextPtr& context,
                                      const Completion<bool>& completion) {
                // The cast keeps the value, since `updateVideoProgress` has refused anything above
                // the signed maximum.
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

// The order matters: the place is settled first, so a completion that reads the places finds this
// save's result there; then the slot is handed on or freed, the next save is sent, and the callers
// are told. A failure does not break the chain, as the waiting save is sent either way.
void JEXKolvoManager::progressSaveEnded(ProgressSave& save, const core::Result<bool, Error>& result) {
    places_->saveEnded(save.key.first, save.houseNumber, save.asked, result.has_value());
    std::optional<ProgressSave> next;
    {
        std::lock_guard lock(progressMutex_);
        auto it = progressSaves_.find(save.key);
        if (it != progressSaves_.end()) {
            // `underWay` stays set when a save was waiting, so one asked for from now on waits
            // behind it and is not sent beside it.
            if (it->second.waiting) {
                next = std::move(it->second.waiting);
                // A moved-from optional still holds a value; without the reset the emptied save
                // would be taken for a waiting one when the next save ends.
                it->second.waiting.reset();
            } else {
                progressSaves_.erase(it);
            }
        }
    }
    // The next one is already counted, so the count of writes under way never drops to none between the two.
    if (next) sendProgress(std::move(*next));
    // Under way until its completions have run, as every write is.
    for (const auto& completion : save.completions) {
        // A caller may pass no completion, and calling an empty `std::function` would throw.
        if (completion) completion(result);
    }
    save.counter(result);
}

// MARK: Places asked to be saved

std::uint64_t JEXKolvoManager::Places::ask(const std::string& uid, const std::string& houseNumber,
                                           ProgressValue value) {
    std::lock_guard lock(mutex);
    // The key ignores letter case, while the place keeps the spelling last used, which is the one
    // `since` hands out.
    auto& place = byKey[{uid, foundation::text::uppercased(houseNumber)}];
    place.houseNumber = houseNumber;
    place.value = value;
    // One clock stamps both asks and successful saves, so a single mark can be compared with
    // either. The new ask drops the earlier `saved` stamp, because the new value is not saved yet.
    place.asked = ++clock;
    place.saved.reset();
    return place.asked;
}

void JEXKolvoManager::Places::saveEnded(const std::string& uid, const std::string& houseNumber, std::uint64_t asked,
                                        bool succeeded) {
    // `asked` is the stamp that `ask` returned for this save: with asks stamped 1 and 2, the end
    // of save 1 changes nothing, and the place waits for save 2.
    std::lock_guard lock(mutex);
    auto it = byKey.find({uid, foundation::text::uppercased(houseNumber)});
    // Only the save of the place last asked for settles it; a failed one leaves it to this session.
    if (it == byKey.end() || it->second.asked != asked || !succeeded) return;
    // Stamped with a tick of its own: for a place asked at 5 and saved at 6, a read marked 5 still
    // has it laid over, as it may have been answered before the save, while a read marked 6 does
    // not.
    it->second.saved = ++clock;
}

std::map<std::string, ProgressValue> JEXKolvoManager::Places::since(const std::string& uid, std::uint64_t mark) const {
    std::lock_guard lock(mutex);
    std::map<std::string, ProgressValue> out;
    // Keys sort by uid and then by house number, so the search with an empty house number lands on
    // the user's first entry, and the walk stops at the next uid.
    for (auto it = byKey.lower_bound({uid, ""}); it != byKey.end() && it->first.first == uid; ++it) {
        const auto& place = it->second;
        // The ask's own stamp needs no test: a place asked for after `mark` is either unsaved or
        // was saved later still, and both pass here.
        if (!place.saved || *place.saved > mark) out[place.houseNumber] = place.value;
    }
    return out;
}

// A save still under way finds no entry when it ends and so settles nothing. `erase` returns the
// next iterator, which is why the loop has no increment.
void JEXKolvoManager::Places::forget(const std::string& uid) {
    std::lock_guard lock(mutex);
    for (auto it = byKey.lower_bound({uid, ""}); it != byKey.end() && it->first.first == uid;) it = byKey.erase(it);
}

// Reads the clock without moving it, so whatever is stamped afterwards is greater than the mark.
std::uint64_t JEXKolvoManager::progressSaveMark() const {
    std::lock_guard lock(places_->mutex);
    return places_->clock;
}

// Answers for the user current now, who may differ from the one at the time of the mark;
// `withSavedPlaces` instead keeps the uid of the read.
std::map<std::string, ProgressValue> JEXKolvoManager::progressSavedSince(std::uint64_t mark) const {
    const auto current = user();
    if (!current || current->uid.empty()) return {};
    return places_->since(current->uid, mark);
}

JEXKolvoInteractable::Completion<JEXProgressValuesModel> JEXKolvoManager::withSavedPlaces(
    std::string uid, std::uint64_t mark, bool onlyListed, Completion<JEXProgressValuesModel> completion) const {
    // The places are looked up when the answer arrives, so those asked for during the read are
    // included. The uid was fixed at the ask, so a change of user in between does not mix in
    // another's places.
    return [places = places_, uid = std::move(uid), mark, onlyListed,
            completion = std::move(completion)](const core::Result<JEXProgressValuesModel, Error>& result) {
        if (!result) return completion(result);
        auto saved = places->since(uid, mark);
        if (saved.empty()) return completion(result);
        // The result is const, so the places go over a copy; the exit above spares that copy when
        // there is nothing to lay.
        JEXProgressValuesModel model = *result;
        if (onlyListed) {
            // Drops places for which the answer has no progress: with places for A and B and an
            // answer that has only A, A is corrected and B is not added.
            std::erase_if(saved, [&](const auto& entry) { return !model.progressTime(entry.first); });
        }
        layProgressOver(model, saved);
        completion(model);
    };
}

// A given profile is used only if it has a uid; otherwise the current user's context is taken. The
// places are forgotten at the call, since `since` would otherwise lay unsaved ones back over the
// emptied history.
void JEXKolvoManager::clearAllVideoProgress(std::optional<restkit::Subprofile> subprofile,
                                            Completion<bool> completion) {
    ContextPtr context;
    if (subprofile && !subprofile->uid().empty()) {
        context = std::make_shared<const OrvioKolvoContext>(subprofile->uid(), config_);
    } else {
        context = contextOrNone();
    }
    // The places this session asked to save go with the history.
    if (context) places_->forget(context->uid().value_or(""));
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
    // A read, so it is not counted among the writes under way.
    return builtOnQueue(contextOrNone(), [](JEXKolvoManager& self, const ContextPtr& context) {
        return self.kolvo_.listLivestreams(context);
    });
}

JEXKolvoInteractable::SavedPublisher JEXKolvoManager::addLivestream(std::string houseNumber) {
    // A write like the others: each subscription is under way until its subscriber has the outcome.
    std::string what = "the favourite channel " + houseNumber + " added";
    // The description has to be built before this, because `houseNumber` is moved into the lambda
    // here.
    return writes_->counting(std::move(what),
                             builtOnQueue(contextOrNone(), [houseNumber = std::move(houseNumber)](
                                                               JEXKolvoManager& self, const ContextPtr& context) {
                                 return self.kolvo_.addLivestream(houseNumber, context);
                             }));
}

}  // namespace orvio
