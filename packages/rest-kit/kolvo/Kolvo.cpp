/*
 * Sends a signed-in user's dataset, profile, history and saved-item requests, and keeps the token
 * record those requests carry. The record, the last token failure and a generation counter sit in
 * one mutex-guarded store shared by all operations. An operation needs a uid first, then renews
 * the record if it is missing or close to expiry, then builds a URI and a resource with the access
 * token and maps the answer to a result or a KolvoError. Completion forms do this through run(),
 * which hops to a background queue because the renewal may block; getSubprofiles instead adapts
 * its publisher with deliverOnce(). Requests remember the generation they began under, so an
 * answer that arrives after clearAuth() cannot bring the old record back.
 */
#include "rest-kit/kolvo/Kolvo.h"

#include <mutex>

#include "core/Misuse.h"
#include "dispatch/Queue.h"
#include "net/Session.h"
#include "rest-kit/kolvo/Dataset/DatasetURI.h"
#include "rest-kit/kolvo/History/HistoryURI.h"
#include "rest-kit/kolvo/KolvoContextAuthDecorator.h"
#include "rest-kit/kolvo/KolvoResource.h"
#include "rest-kit/kolvo/Saved/SavedURI.h"
#include "rest-kit/kolvo/Token/TokenResponse.h"
#include "rest-kit/kolvo/Token/TokenURI.h"
#include "rx/Sources.h"

namespace restkit {

using kolvo_detail::makeKolvoResource;

// Shared token state. Writers that come from a network answer pass the generation their request
// began under and are ignored if clear() has run since; setAuth() and setAuthError() write
// unconditionally.
struct Kolvo::TokenStore {
    struct Snapshot {
        std::optional<Auth> auth;
        std::optional<KolvoError> authError;
        // Must be read together with auth: a request that uses this record passes this number back
        // when it wants to store a newer one.
        std::uint64_t generation = 0;
    };

    Snapshot snapshot() const {
        std::lock_guard lock(mutex);
        // The three values are copied under one lock, so they belong to the same moment. Separate
        // reads could pair an old record with the generation of a later clear().
        return Snapshot{auth, authError, generation};
    }
    std::uint64_t currentGeneration() const {
        std::lock_guard lock(mutex);
        return generation;
    }
    /// A record carried by an operation's answer: replaces the stored one, leaves the failure.
    void storeAnswerAuth(std::uint64_t begunUnder, const Auth& record) {
        std::lock_guard lock(mutex);
        // Compared and assigned under the same lock; otherwise a clear() could slip in between and
        // the record would be stored after it.
        if (begunUnder == generation) auth = record;
    }
    /// A token answer's record: replaces the stored one and clears the failure.
    void storeTokenRecord(std::uint64_t begunUnder, const Auth& record) {
        std::lock_guard lock(mutex);
        if (begunUnder != generation) return;
        auth = record;
        authError.reset();
    }
    // Leaves the stored record alone, so a failed renewal does not discard a record that may still
    // have a few seconds left.
    void storeTokenFailure(std::uint64_t begunUnder, const KolvoError& error) {
        std::lock_guard lock(mutex);
        if (begunUnder == generation) authError = error;
    }
    void clear() {
        std::lock_guard lock(mutex);
        auth.reset();
        authError.reset();
        // Invalidates requests under way. For example, a request begun under generation 3 answers
        // after this has made it 4: 3 != 4, so its record or failure is dropped and the store
        // stays empty.
        ++generation;
    }

    // Not recursive. Kolvo::setAuth() and setAuthError() lock it from outside and then assign the
    // fields directly; calling one of the locking methods above while holding it would deadlock.
    mutable std::mutex mutex;
    std::optional<Auth> auth;
    std::optional<KolvoError> authError;
    std::uint64_t generation = 0;
};

// What prepare() hands to run() once a token is available. The generation comes from the same
// snapshot as the access token inside the decorator, so an answer is matched to the state its
// token was taken from.
struct Kolvo::Prepared {
    std::string uid;
    std::shared_ptr<const KolvoContextAuthDecorator> decorator;
    std::uint64_t generation = 0;
};

namespace {

constexpr const char* kNoDataLoader = "Unable to allocate dataLoader";
// Used both as the namespace of the profile requests and as the expected namespace in the mismatch
// error, so the two cannot drift apart.
constexpr const char* kProfileNamespace = "profile";

using StoreRef = std::weak_ptr<Kolvo::TokenStore>;

// For "deleteShow" this gives "In Kolvo.deleteShow(), no saved auth data and no authError found".
std::string noTokenMessage(std::string_view operation) {
    return "In Kolvo." + std::string(operation) + "(), no saved auth data and no authError found";
}

/// The stored token failure, or the operation's "no saved auth data" error.
KolvoError noTokenError(const std::optional<KolvoError>& stored, std::string_view operation) {
    // A stored failure wins because it tells why there is no token; the generic message is left
    // for the case where nothing was recorded, such as right after clearAuth().
    return stored ? *stored : KolvoError::unknown(noTokenMessage(operation));
}

// Only a 401 on the token request means the user has to consent again. Other failures, such as a
// 500, become noAuthToken with the loader error kept inside.
KolvoError tokenFailure(const LoaderError& error) {
    return error.is401Error() ? KolvoError::accountReconsentRequired() : KolvoError::noAuthToken(error);
}

// Looks through the KolvoError at the loader error it wraps. Errors that wrap none, such as a
// missing uid, are not "not found".
bool isNotFound(const KolvoError& error) {
    const LoaderError* loaderError = error.wrappedLoaderError();
    return loaderError != nullptr && loaderError->is404Error();
}

// Stores a record that came along with an ordinary answer. Does nothing if the answer had no
// record, if the store no longer exists, or if the store's generation has moved on.
void keepAnswerAuth(const StoreRef& weak, std::uint64_t generation, const std::optional<Auth>& record) {
    if (!record) return;
    if (auto store = weak.lock()) store->storeAnswerAuth(generation, *record);
}

/// Continues off the networking callback thread, where a step may have to wait for a token refresh.
void continueInBackground(std::function<void()> step) {
    dispatch::Queue::global().async(std::move(step));
}

/// Runs a completion where the answers complete: later, on the networking callback queue. Early failures go this
/// way, so that every completion form completes in one way only (never before the call returns, never on the
/// calling thread).
void completeLater(std::function<void()> completion) {
    net::Session::shared()->callbackQueue().async(std::move(completion));
}

/// Subscribes once and hands the single value (or the failure) to the completion; the subscription is held until
/// then and released afterwards, outside the delivery.
template <class T>
void deliverOnce(const rx::Publisher<T, KolvoError>& publisher, Kolvo::Completion<T> completion) {
    // State shared by the two sink callbacks and the code after sink(). They may run on different
    // threads or, for an early failure, nested inside the sink() call, hence the mutex and the two
    // flags.
    struct Holder {
        std::mutex mutex;
        std::optional<rx::Cancellable> subscription;
        std::optional<T> value;
        bool done = false;
        bool subscribed = false;  ///< the subscription call has returned
    };
    auto holder = std::make_shared<Holder>();
    // Called without holding the mutex: a publisher that completes at once runs both callbacks
    // inside this call, and they lock it themselves.
    auto subscription = publisher.sink(
        [holder](const T& value) {
            std::lock_guard lock(holder->mutex);
            // Keeps the first value and ignores later ones: a publisher that sends A, then B, then
            // finishes delivers A.
            if (!holder->value) holder->value = value;
        },
        [holder, completion](const rx::Completion<KolvoError>& end) {
            std::optional<T> value;
            std::shared_ptr<rx::Cancellable> release;
            bool duringSubscription = false;
            {
                std::lock_guard lock(holder->mutex);
                holder->done = true;
                // Still false if the end arrives before the code after sink() has run, which is
                // how a completion on the caller's own stack is recognised.
                duringSubscription = !holder->subscribed;
                value = std::move(holder->value);
                // Takes the subscription out of the holder, which also breaks the cycle between
                // the holder and the callbacks that capture it. The shared_ptr makes the lambda
                // below copyable whether or not Cancellable is.
                if (holder->subscription) release = std::make_shared<rx::Cancellable>(std::move(*holder->subscription));
                holder->subscription.reset();
            }
            // Stands when the publisher finishes without having sent a value. A failure replaces
            // it even if a value arrived earlier.
            core::Result<T, KolvoError> result = core::fail(KolvoError::unknown(std::nullopt));
            if (!end.isFinished()) {
                result = core::fail(end.error());
            } else if (value) {
                result = std::move(*value);
            }
            if (duringSubscription) {
                // An early failure (no uid, no token): complete as an answer would.
                completeLater([completion, result = std::move(result)] { completion(result); });
            } else {
                completion(result);
            }
            // The subscription is dropped on another queue because this code is still running
            // inside one of its callbacks.
            if (release) dispatch::Queue::global().async([release] {});
        });
    std::lock_guard lock(holder->mutex);
    holder->subscribed = true;
    // If the end has already come, nothing would take the subscription out of the holder again, so
    // it is left to the local variable and released on return.
    if (!holder->done) holder->subscription = std::move(subscription);
}

// Mappings of a finished load.
template <class Response>
using LoadResult = core::Result<Response, LoaderError>;

// An answer without a data field is a failure, while one with an empty list is a success with no
// items. The unnamed bool is run()'s "store is gone" argument, present only to fit the mapping
// signature.
core::Result<std::vector<HistoryData>, KolvoError> historyList(const LoadResult<HistoryResponse>& result, bool) {
    if (!result) return core::fail(KolvoError::general(result.error()));
    if (!result->data) return core::fail(KolvoError::unableToRetrieveHistoryData());
    return *result->data;
}

core::Result<std::vector<SavedData>, KolvoError> savedList(const LoadResult<SavedResponse>& result, bool) {
    if (!result) return core::fail(KolvoError::general(result.error()));
    if (!result->data) return core::fail(KolvoError::unableToRetrieveSavedData());
    return *result->data;
}

// For operations whose answer content does not matter: any decoded answer counts as done. A 404 is
// a failure here, so callers that accept "already gone" must check for it themselves.
template <class Response>
core::Result<core::Void, KolvoError> doneOrGeneral(const LoadResult<Response>& result, bool) {
    if (!result) return core::fail(KolvoError::general(result.error()));
    return {};
}

}  // namespace

// MARK: - Token state

Kolvo::Kolvo() = default;

namespace {
// A function-local static is built on first use and its initialisation is thread-safe, so the slot
// is ready even if static initialisation elsewhere asks for the store first.
core::SingletonSlot<Kolvo::TokenStore>& storeSlot() {
    static core::SingletonSlot<Kolvo::TokenStore> slot(&Kolvo::makeTokenStore);
    return slot;
}
}  // namespace

std::shared_ptr<Kolvo::TokenStore> Kolvo::makeTokenStore() {
    return std::make_shared<TokenStore>();
}

// Puts another store behind tokenStore(). Null is replaced by a fresh empty store. Requests
// already sent keep their weak reference to the former store, so their answers do not land in the
// new one.
core::ScopedOverride<Kolvo::TokenStore> Kolvo::installTokenStore(std::shared_ptr<TokenStore> store) {
    return core::ScopedOverride<TokenStore>(storeSlot(), store ? std::move(store) : makeTokenStore());
}

std::shared_ptr<Kolvo::TokenStore> Kolvo::tokenStore() {
    return storeSlot().get();
}

// Never destroyed, which matters because run() and deleteSubprofile() capture a raw this in steps
// that run later on other queues.
Kolvo& Kolvo::shared() {
    static Kolvo* const instance = new Kolvo();  // lives until the process ends
    return *instance;
}

std::optional<Auth> Kolvo::auth() const {
    return tokenStore()->snapshot().auth;
}

// Does not advance the generation, so a request already under way may still replace this record
// with the one in its answer. The stored failure also stays; clearAuth() is what resets
// everything.
void Kolvo::setAuth(std::optional<Auth> auth) {
    // Held in a local declared before the lock: the store must stay alive until the mutex inside
    // it has been released.
    const auto tokens = tokenStore();
    std::lock_guard lock(tokens->mutex);
    tokens->auth = std::move(auth);
}

std::optional<KolvoError> Kolvo::authError() const {
    return tokenStore()->snapshot().authError;
}

// The failure is only consulted when no record is stored, so setting it while a record exists does
// not stop operations.
void Kolvo::setAuthError(std::optional<KolvoError> error) {
    const auto tokens = tokenStore();
    std::lock_guard lock(tokens->mutex);
    tokens->authError = std::move(error);
}

// Forgets record and failure and cuts off requests under way: their answers still reach the
// callers, but records they carry are no longer stored.
void Kolvo::clearAuth() {
    tokenStore()->clear();
}

namespace {

/// Whether the stored record must be renewed before use (none stored, or 5 s or less left).
bool refreshDue(const std::optional<Auth>& auth) {
    // With the 5 s margin, a record that expires in 4 s is renewed and one with 6 s left is used
    // as it is. The margin keeps a token from running out while the request is on its way.
    return !auth || auth->expiry.timeIntervalSinceNow() <= Kolvo::minSafeTimeUntilAuthExpires;
}

// Builds the token request. The decorator's token argument, which holds the access token on other
// requests, holds the refresh token here, or nothing if no record is stored. Returns nullopt if no
// resource can be made.
std::optional<Resource<TokenResponse>> tokenResource(const Kolvo::ContextPtr& context, const std::string& uid,
                                                     const std::optional<Auth>& stored) {
    // Only the refresh token and the user travel on a token request.
    KolvoContextAuthDecorator decorator(context,
                                        stored ? std::optional<std::string>(stored->refreshToken) : std::nullopt);
    return makeKolvoResource<TokenResponse>(TokenURI(uid, decorator.source()), decorator);
}

}  // namespace

// Starts a token renewal if one is due and returns a group to wait on; nullopt means there is
// nothing to wait for. The group does not tell the outcome, so the caller must read the store
// again after the wait.
std::optional<dispatch::Group> Kolvo::refreshAuth(const ContextPtr& context) {
    const auto uid = context->uid();
    if (!uid) return std::nullopt;
    const auto snapshot = tokenStore()->snapshot();
    if (!refreshDue(snapshot.auth)) return std::nullopt;
    auto resource = tokenResource(context, *uid, snapshot.auth);
    if (!resource) return std::nullopt;
    // Checked only once a request is really needed, so a call with a fresh record passes on any
    // thread. The load's callback, which leaves the group, is delivered on this queue; waiting on
    // it would block the very callback being waited for.
    if (net::Session::shared()->callbackQueue().isCurrent()) {
        core::misuse("Kolvo: a token refresh cannot be waited for on the networking callback thread");
    }
    if (dispatch::isMainThread()) {
        // The wait would freeze the interface for up to a request's time-out: callers hop to a queue first.
        core::misuse("Kolvo: a token refresh cannot be waited for on the main thread");
    }
    dispatch::Group group;
    // Entered before the load starts, so that the callback's leave() has a matching enter()
    // however quickly it comes.
    group.enter();
    // Weak, so a pending request does not keep a replaced store alive; its answer is then
    // discarded.
    StoreRef weak = tokenStore();
    const std::uint64_t generation = snapshot.generation;
    resource->load([weak, group, generation](const LoadResult<TokenResponse>& result) {
        if (auto store = weak.lock()) {
            if (!result) {
                store->storeTokenFailure(generation, tokenFailure(result.error()));
            } else if (result->auth) {
                // An answer that succeeds but carries no record changes nothing: the caller finds
                // the previous record, or none, after the wait.
                store->storeTokenRecord(generation, *result->auth);
            }
        }
        // Reached on every path, including failure and a store that is gone; a path without it
        // would leave the waiting thread blocked.
        group.leave();
    });
    return group;
}

// The non-blocking counterpart of refreshAuth(), usable on the main thread. It emits the record to
// use, which may be empty, and unlike refreshAuth() it passes a renewal failure on to the
// subscriber, so the chain built on it ends there even if an old record is still stored.
rx::Publisher<std::optional<Auth>, KolvoError> Kolvo::refreshAuthPublisher(const ContextPtr& context) {
    const auto uid = context->uid();
    const auto snapshot = tokenStore()->snapshot();
    // Without a uid or a due renewal the stored record is passed on unchanged. An empty value is
    // not an error at this point; the operations turn it into one with noTokenError().
    if (!uid || !refreshDue(snapshot.auth)) return rx::Just<KolvoError>(snapshot.auth);
    auto resource = tokenResource(context, *uid, snapshot.auth);
    if (!resource) return rx::Just<KolvoError>(snapshot.auth);
    StoreRef weak = tokenStore();
    // Deferred so that the generation is read when someone subscribes, which is when the request
    // begins. Whether a renewal is due and which refresh token is sent were already settled by the
    // snapshot above.
    return rx::Deferred([weak, resource = *resource] {
        const auto store = weak.lock();
        // The 0 is never compared with anything: once the weak reference has expired, the lock()
        // calls below fail as well.
        const std::uint64_t generation = store ? store->currentGeneration() : 0;
        return resource.resourceLoader()
            .map([weak, generation](const TokenResponse& answer) {
                if (answer.auth) {
                    if (auto s = weak.lock()) s->storeTokenRecord(generation, *answer.auth);
                }
                return answer.auth;
            })
            .mapError([weak, generation](const foundation::ErrorPtr& error) {
                const KolvoError failure = tokenFailure(LoaderError::serverError(error));
                // The same failure is stored and emitted, so later operations that find no record
                // can report this cause too.
                if (auto s = weak.lock()) s->storeTokenFailure(generation, failure);
                return failure;
            });
    });
}

// MARK: - Completion-form skeleton

std::optional<Kolvo::Prepared> Kolvo::prepare(const ContextPtr& context, std::string_view name,
                                              const std::function<void(const KolvoError&)>& fail) {
    if (!context) core::fatal("Kolvo: an operation needs a context");
    const auto uid = context->uid();
    if (!uid) {
        fail(KolvoError::noUid());
        return std::nullopt;
    }
    if (auto group = refreshAuth(context)) group->wait();
    // Read again after the wait, since the renewal reports only through the store. If the renewal
    // failed but an old record is still there, that record is used. If clearAuth() ran during the
    // wait, the renewed record was dropped and this finds none, so the operation fails.
    const auto snapshot = tokenStore()->snapshot();
    if (!snapshot.auth) {
        fail(noTokenError(snapshot.authError, name));
        return std::nullopt;
    }
    return Prepared{*uid, std::make_shared<const KolvoContextAuthDecorator>(context, snapshot.auth->accessToken),
                    snapshot.generation};
}

// Common path of the completion forms: prepare, build the URI, load, decode, map, complete.
// keepsAuth says whether a record in the answer is stored, emptyBodyIsOk whether an empty body
// counts as a default Response, and map turns the load result into the caller's type. The
// completion is called once, on success or failure.
template <class Response, class T, class MakeURI, class Map>
void Kolvo::run(const ContextPtr& context, std::string_view name, MakeURI makeURI, bool keepsAuth, bool emptyBodyIsOk,
                Map map, Completion<T> completion) {
    // Tested before the hop as well as in prepare(), so a null context stops on the thread that
    // passed it in.
    if (!context) core::fatal("Kolvo: an operation needs a context");
    // The preparation may wait for a token refresh: it never runs on the caller's thread, so no caller (the main
    // thread least of all) blocks, and the wait is never on the networking callback thread.
    continueInBackground([this, context, name = std::string(name), makeURI = std::move(makeURI), keepsAuth,
                          emptyBodyIsOk, map = std::move(map), completion = std::move(completion)] {
        // Capturing the completion by reference is enough here because prepare() calls this before
        // it returns; the inner lambda outlives the call and therefore copies it.
        auto prepared = prepare(context, name, [&completion](const KolvoError& e) {
            completeLater([completion, e] { completion(core::fail(e)); });
        });
        if (!prepared) return;
        // The source comes from the decorator, so the URI and the decorated request are built from
        // the same object.
        const auto uri = makeURI(prepared->uid, prepared->decorator->source());
        auto resource = makeKolvoResource<Response>(uri, *prepared->decorator);
        if (!resource) {
            completeLater([completion] { completion(core::fail(KolvoError::unknown(kNoDataLoader))); });
            return;
        }
        StoreRef weak = tokenStore();
        const std::uint64_t generation = prepared->generation;
        const auto loader = resource->loader();
        loader->load(
            // The step holds the resource (and so its loader) until the load has ended.
            [resource = *resource,
             emptyBodyIsOk](const foundation::Data& data) -> core::Result<Response, foundation::ErrorPtr> {
                // Deletes may answer with no body, which would otherwise go to the decoder. With
                // the flag off, an empty body is decoded like any other.
                if (emptyBodyIsOk && data.empty()) return Response{};
                return resource.decoder().template decode<Response>(data);
            },
            [weak, generation, keepsAuth, map, completion](const LoadResult<Response>& result) {
                // Done before the completion, so a caller that starts its next operation from
                // there already finds the newer record.
                if (result && keepsAuth) keepAnswerAuth(weak, generation, result->auth);
                // The second argument is true when the token store has been destroyed since the
                // request was sent. deleteHistory() is the one mapping that looks at it.
                completion(map(result, weak.expired()));
            });
    });
}

// MARK: - Datasets

rx::Publisher<std::vector<DatasetContainer>, KolvoError> Kolvo::getDataset(ContextPtr context, std::string ns,
                                                                           bool includePrivateData,
                                                                           bool includeFamilyData) {
    using Out = std::vector<DatasetContainer>;
    const auto uid = context->uid();
    if (!uid) return rx::Fail<Out>(KolvoError::noUid());
    StoreRef weak = tokenStore();
    // Taken before the renewal, so a clearAuth() at any later point keeps the record in the
    // dataset answer from being stored.
    const std::uint64_t generation = tokenStore()->currentGeneration();
    return refreshAuthPublisher(context).flatMap(
        [weak, generation, context, uid = *uid, ns, includePrivateData,
         includeFamilyData](const std::optional<Auth>& auth) -> rx::Publisher<Out, KolvoError> {
            const auto store = weak.lock();
            // The renewal finished without a record. The store is asked for a recorded failure; if
            // the store is gone, the generic message is used.
            if (!auth)
                return rx::Fail<Out>(noTokenError(store ? store->snapshot().authError : std::nullopt, "getDataset"));
            const KolvoContextAuthDecorator decorator(context, auth->accessToken);
            auto resource = makeKolvoResource<DatasetResponse>(
                GetDatasetURI(uid, decorator.source(), ns, includePrivateData, includeFamilyData), decorator);
            if (!resource) return rx::Fail<Out>(KolvoError::unknown(kNoDataLoader));
            return resource->resourceLoader()
                .map([weak, generation](const DatasetResponse& answer) {
                    keepAnswerAuth(weak, generation, answer.auth);
                    return answer.data;
                })
                .mapError([](const foundation::ErrorPtr& error) {
                    const LoaderError loaderError = LoaderError::serverError(error);
                    return loaderError.is404Error() ? KolvoError::datasetDoesNotExist()
                                                    : KolvoError::general(loaderError);
                });
        });
}

// Works like getDataset() but yields the single created container. Its errors differ from the
// completion form below: a 404 becomes datasetDoesNotExist here, whereas there it is a general
// error.
rx::Publisher<DatasetContainer, KolvoError> Kolvo::createDataset(ContextPtr context, std::string ns, Dataset dataset) {
    const auto uid = context->uid();
    if (!uid) return rx::Fail<DatasetContainer>(KolvoError::noUid());
    StoreRef weak = tokenStore();
    const std::uint64_t generation = tokenStore()->currentGeneration();
    return refreshAuthPublisher(context)
        .mapError([](const KolvoError& error) { return KolvoError::general(error); })
        .flatMap([weak, generation, context, uid = *uid, ns,
                  dataset](const std::optional<Auth>& auth) -> rx::Publisher<DatasetContainer, KolvoError> {
            const auto store = weak.lock();
            if (!auth) {
                return rx::Fail<DatasetContainer>(
                    noTokenError(store ? store->snapshot().authError : std::nullopt, "createDataset"));
            }
            const KolvoContextAuthDecorator decorator(context, auth->accessToken);
            auto resource =
                makeKolvoResource<DatasetResponse>(CreateDatasetURI(uid, decorator.source(), ns, dataset), decorator);
            if (!resource) return rx::Fail<DatasetContainer>(KolvoError::unknown(kNoDataLoader));
            return resource->resourceLoader()
                .mapError([](const foundation::ErrorPtr& error) {
                    const LoaderError loaderError = LoaderError::serverError(error);
                    return loaderError.is404Error() ? KolvoError::datasetDoesNotExist() : KolvoError::general(error);
                })
                .tryMap(
                    [weak, generation](const DatasetResponse& answer) -> core::Result<DatasetContainer, KolvoError> {
                        // Stored before the empty check, so a fresh record is kept even when the
                        // operation itself is reported as failed.
                        keepAnswerAuth(weak, generation, answer.auth);
                        if (answer.data.empty()) {
                            return core::fail(KolvoError::general(KolvoError::unknown(
                                "In Kolvo.createDataset(), POST call to dataset endpoint was successful but response "
                                "contained no datasets, where we would expect to receive the dataset just created.")));
                        }
                        return answer.data.front();
                    });
        });
}

void Kolvo::createDataset(ContextPtr context, std::string ns, Dataset dataset,
                          Completion<DatasetContainer> completionHandler) {
    run<DatasetResponse, DatasetContainer>(
        context, "createDataset",
        [=](const std::string& uid, SourceSystem source) { return CreateDatasetURI(uid, source, ns, dataset); }, true,
        false,
        [](const LoadResult<DatasetResponse>& result, bool) -> core::Result<DatasetContainer, KolvoError> {
            if (!result) return core::fail(KolvoError::general(result.error()));
            if (result->data.empty()) {
                return core::fail(KolvoError::unknown(
                    "In Kolvo.createDataset(), POST call to dataset endpoint was successful but response contained "
                    "no datasets, where we would expect to receive the dataset just created."));
            }
            return result->data.front();
        },
        std::move(completionHandler));
}

void Kolvo::updateDataset(ContextPtr context, std::string ns, Dataset dataset,
                          Completion<DatasetContainer> completionHandler) {
    run<DatasetResponse, DatasetContainer>(
        context, "updateDataset",
        [=](const std::string& uid, SourceSystem source) { return UpdateDatasetURI(uid, source, ns, dataset); }, true,
        false,
        [](const LoadResult<DatasetResponse>& result, bool) -> core::Result<DatasetContainer, KolvoError> {
            if (!result) return core::fail(KolvoError::general(result.error()));
            // The answer is a list even for a single dataset. The first entry is taken, so an
            // empty list has to be caught before front(), which is undefined on an empty vector.
            if (result->data.empty()) {
                return core::fail(KolvoError::unknown(
                    "In Kolvo.updateDataset(), PATCH call to dataset endpoint was successful but response contained "
                    "no datasets, where we would expect to receive the dataset just updated."));
            }
            return result->data.front();
        },
        std::move(completionHandler));
}

// Accepts an empty body as success, but a 404 is reported as a general error.
void Kolvo::deleteDataset(ContextPtr context, std::string ns, DoneCompletion completionHandler) {
    run<DatasetResponse, core::Void>(
        context, "deleteDataset",
        [=](const std::string& uid, SourceSystem source) { return DeleteDatasetURI(uid, source, ns); }, true, true,
        doneOrGeneral<DatasetResponse>, std::move(completionHandler));
}

// MARK: - Profiles

namespace {

// Turns one container into a profile, or into a mismatch error naming the expected namespace and
// the one received.
core::Result<Subprofile, KolvoError> asProfile(const DatasetContainer& container) {
    auto profile = Subprofile::make(container);
    if (!profile)
        return core::fail(KolvoError::datasetNamespaceMismatch(kProfileNamespace, container.datasetNamespace));
    return std::move(*profile);
}

// Adapts a profile completion to the dataset operations: failures pass through unchanged, and a
// successful container may still end as a mismatch error.
Kolvo::Completion<DatasetContainer> profileCompletion(Kolvo::Completion<Subprofile> completion) {
    return [completion = std::move(completion)](const core::Result<DatasetContainer, KolvoError>& result) {
        if (!result) {
            completion(core::fail(result.error()));
            return;
        }
        completion(asProfile(*result));
    };
}

}  // namespace

rx::Publisher<std::vector<Subprofile>, KolvoError> Kolvo::getSubprofiles(ContextPtr context, bool includePrivateData,
                                                                         bool includeFamilyData) {
    return getDataset(std::move(context), kProfileNamespace, includePrivateData, includeFamilyData)
        .map([](const std::vector<DatasetContainer>& containers) {
            std::vector<Subprofile> profiles;
            for (const auto& container : containers) {
                // Containers that do not convert are skipped, not reported: three containers of
                // which one does not fit give two profiles. Creating or updating a profile fails
                // in that case.
                if (auto profile = Subprofile::make(container)) profiles.push_back(std::move(*profile));
            }
            return profiles;
        });
}

void Kolvo::getSubprofiles(ContextPtr context, bool includePrivateData, bool includeFamilyData,
                           Completion<std::vector<Subprofile>> completionHandler) {
    // The publisher form never waits, so no background hop is needed. Its early failures, such as
    // a missing uid, arrive during the subscription and are moved to the callback queue by
    // deliverOnce().
    deliverOnce(getSubprofiles(std::move(context), includePrivateData, includeFamilyData),
                std::move(completionHandler));
}

rx::Publisher<Subprofile, KolvoError> Kolvo::createSubprofile(ContextPtr context, Dataset dataset) {
    return createDataset(std::move(context), kProfileNamespace, std::move(dataset)).tryMap(asProfile);
}

void Kolvo::createSubprofile(ContextPtr context, Dataset dataset, Completion<Subprofile> completionHandler) {
    createDataset(std::move(context), kProfileNamespace, std::move(dataset),
                  profileCompletion(std::move(completionHandler)));
}

void Kolvo::updateSubprofile(ContextPtr context, Dataset dataset, Completion<Subprofile> completionHandler) {
    updateDataset(std::move(context), kProfileNamespace, std::move(dataset),
                  profileCompletion(std::move(completionHandler)));
}

// Deletes in sequence: history, then watchlist, then the profile dataset. Each step starts only
// after the one before has succeeded or had nothing to delete. With the dataset last, a failure on
// the way leaves the profile in place, and the call can be repeated because already deleted
// history or watchlist data does not stop it.
void Kolvo::deleteSubprofile(ContextPtr context, DoneCompletion completionHandler) {
    deleteHistory(context, [this, context, completionHandler](const core::Result<core::Void, KolvoError>& history) {
        if (!history) {
            completionHandler(history);
            return;
        }
        continueInBackground([this, context, completionHandler] {
            deleteWatchlist(context,
                            [this, context, completionHandler](const core::Result<core::Void, KolvoError>& saved) {
                                // A 404 means the user has no watchlist, which is as good as
                                // deleted. deleteHistory() needs no such test because it already
                                // maps its own 404 to success.
                                if (!saved && !isNotFound(saved.error())) {
                                    completionHandler(saved);
                                    return;
                                }
                                continueInBackground([this, context, completionHandler] {
                                    deleteDataset(context, kProfileNamespace, completionHandler);
                                });
                            });
        });
    });
}

// MARK: - History

void Kolvo::deleteHistory(ContextPtr context, DoneCompletion completionHandler) {
    run<HistoryResponse, core::Void>(
        context, "deleteHistory",
        [](const std::string& uid, SourceSystem source) { return DeleteHistoryURI(uid, source); }, true, true,
        [](const LoadResult<HistoryResponse>& result, bool clientGone) -> core::Result<core::Void, KolvoError> {
            // Comes first, so the operation reports failure even if the server has deleted the
            // history, once the store it was sent with is gone. In deleteSubprofile() this stops
            // the chain.
            if (clientGone) return core::fail(KolvoError::unknown("Kolvo deallocated when request returned"));
            if (!result && result.error().is404Error()) return {};  // nothing to delete
            if (!result) return core::fail(KolvoError::general(result.error()));
            return {};
        },
        std::move(completionHandler));
}

// Like the other history lists and updates below, it ignores any token record in the answer and
// fails if the answer has no data.
void Kolvo::listArticleHistory(ContextPtr context, std::optional<std::string> articleContentSource,
                               std::optional<HistoryType> historyType, KolvoSlug slug, std::uint64_t limit,
                               HistoryCompletion completionHandler) {
    run<HistoryResponse, std::vector<HistoryData>>(
        context, "listArticleHistory",
        [=](const std::string& uid, SourceSystem source) {
            return ListArticleHistoryURI(uid, articleContentSource, source, slug, historyType, limit);
        },
        false, false, historyList, std::move(completionHandler));
}

void Kolvo::viewingHistory(std::uint64_t limit, ContextPtr context, HistoryCompletion completionHandler) {
    run<HistoryResponse, std::vector<HistoryData>>(
        context, "viewingHistory",
        [=](const std::string& uid, SourceSystem source) {
            return VideoHistoryURI(uid, source, KolvoSlug::watchlist, limit);
        },
        false, false, historyList, std::move(completionHandler));
}

void Kolvo::listRecentVideos(std::uint64_t limit, bool markedAsDone, ContextPtr context,
                             HistoryCompletion completionHandler) {
    run<HistoryResponse, std::vector<HistoryData>>(
        context, "listRecentVideos",
        [=](const std::string& uid, SourceSystem source) {
            return RecentVideoHistoryURI(uid, source, KolvoSlug::watchlist, markedAsDone, limit);
        },
        false, false, historyList, std::move(completionHandler));
}

// An empty markedAsDone is handed to the URI as it is, so "not specified" stays distinct from
// false.
void Kolvo::listVideosForShow(ContextPtr context, std::int64_t showId, std::optional<bool> markedAsDone,
                              HistoryCompletion completionHandler) {
    run<HistoryResponse, std::vector<HistoryData>>(
        context, "listVideosForShow",
        [=](const std::string& uid, SourceSystem source) {
            return VideoHistoryForShowURI(uid, showId, source, KolvoSlug::watchlist, markedAsDone);
        },
        false, false, historyList, std::move(completionHandler));
}

void Kolvo::getVideoProgress(ContextPtr context, std::int64_t showId, std::string houseNumber,
                             HistoryCompletion completionHandler) {
    run<HistoryResponse, std::vector<HistoryData>>(
        context, "getVideoProgress",
        [=](const std::string& uid, SourceSystem source) { return VideoProgressURI(uid, source, showId, houseNumber); },
        false, false, historyList, std::move(completionHandler));
}

// Answers with the history entries the server returns, through the same mapping as the lists; an
// update whose answer has no data is therefore reported as a failure.
void Kolvo::updateVideoProgress(ContextPtr context, std::int64_t showId, std::string houseNumber, std::int64_t progress,
                                bool isDone, HistoryCompletion completionHandler) {
    run<HistoryResponse, std::vector<HistoryData>>(
        context, "updateVideoProgress",
        [=](const std::string& uid, SourceSystem source) {
            return UpdateVideoProgressURI(uid, source, showId, houseNumber, progress, isDone);
        },
        false, false, historyList, std::move(completionHandler));
}

void Kolvo::addArticleRead(ContextPtr context, std::string articleContentSource, std::int64_t articleId,
                           SourceSystem source, KolvoSlug slug, HistoryCompletion completionHandler) {
    run<HistoryResponse, std::vector<HistoryData>>(
        context, "addArticleRead",
        [=](const std::string& uid, SourceSystem) {
            return AddArticleHistoryURI(uid, articleContentSource, articleId, true, source, slug);
        },
        false, false, historyList, std::move(completionHandler));
}

// MARK: - Saved items

void Kolvo::listWatchlistShowIds(ContextPtr context, SavedCompletion completionHandler) {
    run<SavedResponse, std::vector<SavedData>>(
        context, "listWatchlistShowIds",
        [](const std::string& uid, SourceSystem source) { return ListAllShowsURI(uid, source, KolvoSlug::watchlist); },
        true, false, savedList, std::move(completionHandler));
}

void Kolvo::addWatchlistShow(std::int64_t showId, ContextPtr context, SavedCompletion completionHandler) {
    run<SavedResponse, std::vector<SavedData>>(
        context, "addWatchlistShow",
        [=](const std::string& uid, SourceSystem source) {
            return AddShowURI(uid, showId, source, KolvoSlug::watchlist);
        },
        true, false, savedList, std::move(completionHandler));
}

void Kolvo::deleteShow(std::int64_t showId, ContextPtr context, DoneCompletion completionHandler) {
    run<SavedResponse, core::Void>(
        context, "deleteShow",
        [=](const std::string& uid, SourceSystem source) {
            return DeleteShowURI(uid, showId, source, KolvoSlug::watchlist);
        },
        true, true, doneOrGeneral<SavedResponse>, std::move(completionHandler));
}

// Reports a 404 as a general error that wraps the loader error; deleteSubprofile() relies on this
// to recognise a missing watchlist.
void Kolvo::deleteWatchlist(ContextPtr context, DoneCompletion completionHandler) {
    run<SavedResponse, core::Void>(
        context, "deleteWatchlist",
        [](const std::string& uid, SourceSystem source) { return DeleteSavedURI(uid, source, KolvoSlug::watchlist); },
        true, true, doneOrGeneral<SavedResponse>, std::move(completionHandler));
}

// May block the calling thread for a token renewal before it returns the publisher, so it must be
// called off the main thread and off the networking callback queue. The same holds for
// listLivestreams().
rx::Publisher<std::vector<SavedData>, KolvoError> Kolvo::addLivestream(std::string houseNumber, ContextPtr context) {
    const auto uid = context->uid();
    if (!uid) return rx::Fail<std::vector<SavedData>>(KolvoError::noUid());
    return getLiveStreamResource(AddLivestreamURI(*uid, std::move(houseNumber), context->source()), context);
}

rx::Publisher<std::vector<SavedData>, KolvoError> Kolvo::listLivestreams(ContextPtr context) {
    const auto uid = context->uid();
    if (!uid) return rx::Fail<std::vector<SavedData>>(KolvoError::noUid());
    return getLiveStreamResource(ListAllLivestreamsURI(*uid, context->source()), context);
}

// Shared by the two livestream calls. The renewal and the token lookup happen during this call,
// not on subscription, so the publisher uses the token that was valid when it was made.
rx::Publisher<std::vector<SavedData>, KolvoError> Kolvo::getLiveStreamResource(const KolvoURI& uri,
                                                                               const ContextPtr& context) {
    using Out = std::vector<SavedData>;
    if (auto group = refreshAuth(context)) group->wait();
    const auto snapshot = tokenStore()->snapshot();
    // The message names this method and not the public call that led here.
    if (!snapshot.auth) return rx::Fail<Out>(noTokenError(snapshot.authError, "getLiveStreamResource"));
    const KolvoContextAuthDecorator decorator(context, snapshot.auth->accessToken);
    auto resource = makeKolvoResource<SavedResponse>(uri, decorator);
    if (!resource) return rx::Fail<Out>(KolvoError::unknown("Unable to initialize resource "));
    StoreRef weak = tokenStore();
    const std::uint64_t generation = snapshot.generation;
    return resource->resourceLoader()
        .mapError([](const foundation::ErrorPtr& error) { return KolvoError::general(error); })
        .tryMap([weak, generation](const SavedResponse& answer) -> core::Result<Out, KolvoError> {
            // Runs before the data check, so a newer record is kept even if the answer has no
            // saved items and the subscriber gets an error.
            keepAnswerAuth(weak, generation, answer.auth);
            if (!answer.data) return core::fail(KolvoError::general(KolvoError::unableToRetrieveSavedData()));
            return *answer.data;
        });
}

}  // namespace restkit
