#pragma once
// The client of the user-data service: one shared object that keeps the service's bearer-token record in memory,
// renews it when 5 seconds or less remain, and offers the typed operations (profiles, history and progress,
// watchlist and favourite live streams).
//
// Threads. Completion-form operations return at once and never block their caller: they check the uid and wait
// for a due token refresh on a background queue, then complete on the networking callback thread, early failures
// (no uid, no token after the refresh, no request) included: never before they return, never on the calling
// thread. Publisher forms of the profile list and of profile creation never block. The live-stream operations
// wait for a due refresh while they build their publisher: they must not be called on the main thread (the
// interface would freeze for up to a request's time-out; a debug build stops there) nor on the networking
// callback thread while a refresh may be due (the wait would hold the thread the token answer needs). Nothing is
// moved to the main queue here.
//
// Token state. `auth` and `authError` are read on calling threads and replaced on the callback thread, each under
// one mutex held only while a value is read or replaced. `clearAuth()` wins over answers in flight: an answer to
// a request begun before it stores neither a token nor an error. Token records are never logged or persisted.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "core/ScopedOverride.h"
#include "dispatch/Group.h"
#include "rest-kit/kolvo/Common/Auth.h"
#include "rest-kit/kolvo/Common/KolvoURI.h"
#include "rest-kit/kolvo/Dataset/DatasetContainer.h"
#include "rest-kit/kolvo/Dataset/Subprofile.h"
#include "rest-kit/kolvo/History/HistoryData.h"
#include "rest-kit/kolvo/History/KolvoSlug.h"
#include "rest-kit/kolvo/KolvoContext.h"
#include "rest-kit/kolvo/KolvoError.h"
#include "rest-kit/kolvo/Saved/SavedData.h"
#include "rx/Publisher.h"

namespace restkit {

class Kolvo {
public:
    using ContextPtr = std::shared_ptr<const KolvoContext>;
    template <class T>
    using Completion = std::function<void(const core::Result<T, KolvoError>&)>;
    using DoneCompletion = std::function<void(const core::Result<core::Void, KolvoError>&)>;
    using HistoryCompletion = Completion<std::vector<HistoryData>>;
    using SavedCompletion = Completion<std::vector<SavedData>>;

    /// A stored record with this many seconds left, or fewer, is renewed before use.
    static constexpr double minSafeTimeUntilAuthExpires = 5.0;

    static Kolvo& shared();
    Kolvo(const Kolvo&) = delete;
    Kolvo& operator=(const Kolvo&) = delete;

    // MARK: Token state

    std::optional<Auth> auth() const;
    void setAuth(std::optional<Auth> auth);
    std::optional<KolvoError> authError() const;
    void setAuthError(std::optional<KolvoError> error);
    /// Forgets the record and the failure; answers to requests begun before this store nothing.
    void clearAuth();

    // MARK: Profiles (datasets of the namespace "profile")

    rx::Publisher<std::vector<Subprofile>, KolvoError> getSubprofiles(ContextPtr context,
                                                                      bool includePrivateData = false,
                                                                      bool includeFamilyData = false);
    void getSubprofiles(ContextPtr context, bool includePrivateData, bool includeFamilyData,
                        Completion<std::vector<Subprofile>> completionHandler);
    rx::Publisher<Subprofile, KolvoError> createSubprofile(ContextPtr context, Dataset dataset);
    void createSubprofile(ContextPtr context, Dataset dataset, Completion<Subprofile> completionHandler);
    void updateSubprofile(ContextPtr context, Dataset dataset, Completion<Subprofile> completionHandler);
    /// Deletes the profile's history, then its watchlist (a 404 from either means nothing to delete; any other
    /// failure stops here, is reported, and keeps the profile), then its dataset, and reports that outcome.
    void deleteSubprofile(ContextPtr context, DoneCompletion completionHandler);

    // MARK: History and progress

    /// A 404 (no history) and an empty 2xx answer count as success.
    void deleteHistory(ContextPtr context, DoneCompletion completionHandler);
    void listArticleHistory(ContextPtr context, std::optional<std::string> articleContentSource,
                            std::optional<HistoryType> historyType, KolvoSlug slug, std::uint64_t limit,
                            HistoryCompletion completionHandler);
    void viewingHistory(std::uint64_t limit, ContextPtr context, HistoryCompletion completionHandler);
    void listRecentVideos(std::uint64_t limit, bool markedAsDone, ContextPtr context,
                          HistoryCompletion completionHandler);
    void listVideosForShow(ContextPtr context, std::int64_t showId, std::optional<bool> markedAsDone,
                           HistoryCompletion completionHandler);
    void getVideoProgress(ContextPtr context, std::int64_t showId, std::string houseNumber,
                          HistoryCompletion completionHandler);
    void updateVideoProgress(ContextPtr context, std::int64_t showId, std::string houseNumber, std::int64_t progress,
                             bool isDone, HistoryCompletion completionHandler);
    /// Always recorded as done, under the given source (not the context's).
    void addArticleRead(ContextPtr context, std::string articleContentSource, std::int64_t articleId,
                        SourceSystem source, KolvoSlug slug, HistoryCompletion completionHandler);

    // MARK: Watchlist and favourite live streams

    void listWatchlistShowIds(ContextPtr context, SavedCompletion completionHandler);
    void addWatchlistShow(std::int64_t showId, ContextPtr context, SavedCompletion completionHandler);
    /// An empty 2xx answer counts as success; a 404 is a failure.
    void deleteShow(std::int64_t showId, ContextPtr context, DoneCompletion completionHandler);
    rx::Publisher<std::vector<SavedData>, KolvoError> addLivestream(std::string houseNumber, ContextPtr context);
    rx::Publisher<std::vector<SavedData>, KolvoError> listLivestreams(ContextPtr context);

    /// The token state (record, failure, the generation `clearAuth` advances). It belongs to the app environment:
    /// the client works on the installed store, a fresh store holds nothing.
    struct TokenStore;
    static std::shared_ptr<TokenStore> makeTokenStore();
    /// The store in use.
    static std::shared_ptr<TokenStore> tokenStore();
    /// Makes `store` the one in use while the handle lives (the app environment installs its own).
    [[nodiscard]] static core::ScopedOverride<TokenStore> installTokenStore(std::shared_ptr<TokenStore> store);

private:
    Kolvo();

    // Datasets: only the profile operations use them.
    rx::Publisher<std::vector<DatasetContainer>, KolvoError> getDataset(ContextPtr context, std::string ns,
                                                                        bool includePrivateData,
                                                                        bool includeFamilyData);
    rx::Publisher<DatasetContainer, KolvoError> createDataset(ContextPtr context, std::string ns, Dataset dataset);
    void createDataset(ContextPtr context, std::string ns, Dataset dataset,
                       Completion<DatasetContainer> completionHandler);
    void updateDataset(ContextPtr context, std::string ns, Dataset dataset,
                       Completion<DatasetContainer> completionHandler);
    void deleteDataset(ContextPtr context, std::string ns, DoneCompletion completionHandler);
    void deleteWatchlist(ContextPtr context, DoneCompletion completionHandler);

    /// A group while a token request runs (left when it has ended); none when no refresh was started.
    std::optional<dispatch::Group> refreshAuth(const ContextPtr& context);
    /// The stored record while it stays valid, else one token request's record (or none); failures stored.
    rx::Publisher<std::optional<Auth>, KolvoError> refreshAuthPublisher(const ContextPtr& context);
    rx::Publisher<std::vector<SavedData>, KolvoError> getLiveStreamResource(const KolvoURI& uri,
                                                                            const ContextPtr& context);

    struct Prepared;
    /// Steps shared by every operation that waits for its token: uid, refresh and wait, stored record. None
    /// after `fail` has been called.
    std::optional<Prepared> prepare(const ContextPtr& context, std::string_view name,
                                    const std::function<void(const KolvoError&)>& fail);
    template <class Response, class T, class MakeURI, class Map>
    void run(const ContextPtr& context, std::string_view name, MakeURI makeURI, bool keepsAuth, bool emptyBodyIsOk,
             Map map, Completion<T> completion);
};

}  // namespace restkit
