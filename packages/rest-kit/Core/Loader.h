#pragma once
// Runs the request of one typed resource, one load at a time, on a serial queue of its own, and turns the answer
// into a decoded value or a LoaderError. A load while another is in flight is ignored and never completes.
// The state is guarded, so load, isBusy and cancel may be called from any thread while an answer arrives on the
// session's callback queue. Completions and publisher values run on that callback queue, never on the main queue.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "core/Result.h"
#include "dispatch/Queue.h"
#include "dispatch/WorkItem.h"
#include "foundation/Data.h"
#include "foundation/Error.h"
#include "net/Session.h"
#include "rest-kit/Core/JSONDecoder.h"
#include "rest-kit/Core/LoaderError.h"
#include "rest-kit/Core/Serviceable.h"
#include "rx/Publisher.h"

namespace restkit {

/// A decoded value with the response it came in.
template <class T>
struct DecodedResponse {
    T value;
    net::ResponsePtr response;
};

/// The state and queue of a loader, shared by every Loader<T>.
class LoaderCore {
public:
    /// `queue` none: a serial queue of the loader's own (tests pass a manual queue to see a pending load).
    explicit LoaderCore(std::shared_ptr<Serviceable> service, std::optional<dispatch::Queue> queue = std::nullopt);
    LoaderCore(const LoaderCore&) = delete;
    LoaderCore& operator=(const LoaderCore&) = delete;

    /// True from an accepted load until just before its completion runs.
    bool isBusy() const;
    /// Drops a load that has not started: its request is never sent, its completion never runs, and the loader
    /// is idle again. A started load runs on (its request cannot be stopped) and completes as usual.
    void cancel();

    const std::shared_ptr<Serviceable>& service() const { return service_; }

protected:
    using Generation = std::uint64_t;

    /// Unless a load is in flight: makes the load's work item, records it as the current load and submits it to
    /// the loader's queue. False when the load is ignored.
    bool begin(const std::function<dispatch::WorkItem(Generation)>& makeItem);
    /// On the loader's queue: whether the load of `generation` is still wanted (then it counts as started).
    bool start(Generation generation);
    /// Back to idle when `generation` is still the current load.
    void finish(Generation generation);

    const dispatch::Queue& queue() const { return dispatchque_; }

private:
    struct Loading {
        Generation generation;
        dispatch::WorkItem item;
        bool started = false;
    };

    dispatch::Queue dispatchque_;
    mutable std::mutex mutex_;
    std::optional<Loading> state_;  // none: idle
    Generation nextGeneration_ = 1;
    const std::shared_ptr<Serviceable> service_;
};

template <class T>
class Loader final : public LoaderCore, public std::enable_shared_from_this<Loader<T>> {
public:
    using DecodeStep = std::function<core::Result<T, foundation::ErrorPtr>(const foundation::Data&)>;
    using Completion = std::function<void(const core::Result<T, LoaderError>&)>;

    explicit Loader(std::shared_ptr<Serviceable> service, std::optional<dispatch::Queue> queue = std::nullopt)
        : LoaderCore(std::move(service), std::move(queue)) {}
    static std::shared_ptr<Loader> make(std::shared_ptr<Serviceable> service,
                                        std::optional<dispatch::Queue> queue = std::nullopt) {
        return std::make_shared<Loader>(std::move(service), std::move(queue));
    }

    /// Ignored while busy. Otherwise the request is started from the loader's queue; the decoding step and the
    /// completion run on the session's callback queue, the loader being idle again before the completion runs
    /// (so a completion may start the next load).
    void load(DecodeStep decode, Completion completion) {
        std::weak_ptr<Loader> weak = this->weak_from_this();
        begin([&](Generation generation) {
            return dispatch::WorkItem([weak, generation, decode, completion] {
                auto self = weak.lock();
                if (!self || !self->start(generation)) return;
                auto service = self->service();
                self.reset();
                service->fetch([weak, generation, decode, completion](const FetchResult& result) {
                    if (!result) {
                        if (auto loader = weak.lock()) loader->finish(generation);
                        completion(core::fail(LoaderError::serverError(result.error())));
                        return;
                    }
                    auto decoded = decode(*result);
                    auto loader = weak.lock();
                    if (!loader) return;
                    loader->finish(generation);
                    loader.reset();
                    if (decoded) {
                        completion(std::move(*decoded));
                    } else {
                        completion(core::fail(LoaderError::failedToDecode(decoded.error())));
                    }
                });
            });
        });
    }

    /// Pairs of value and response; each subscription makes its own request, outside the one-at-a-time rule.
    rx::Publisher<DecodedResponse<T>, foundation::ErrorPtr> loadWithURLResponse(JSONDecoder decoder) const {
        return service()->fetchWithURLResponse().tryMap(
            [decoder](const net::DataTaskOutput& output) -> core::Result<DecodedResponse<T>, foundation::ErrorPtr> {
                auto value = decoder.template decode<T>(output.data);
                if (!value) return core::fail(value.error());
                return DecodedResponse<T>{std::move(*value), output.response};
            });
    }

    /// Values; each subscription makes its own request, outside the one-at-a-time rule.
    rx::Publisher<T, foundation::ErrorPtr> load(JSONDecoder decoder) const {
        return service()->fetch().tryMap(
            [decoder](const foundation::Data& data) { return decoder.template decode<T>(data); });
    }

    /// Optional values that never fail: a JSON null is none, and any failure becomes one none, then the end.
    rx::Publisher<std::optional<T>, rx::Never> loadOptional(JSONDecoder decoder) const {
        return service()
            ->fetch()
            .tryMap([decoder](const foundation::Data& data) { return decoder.template decode<std::optional<T>>(data); })
            .replaceError(std::nullopt);
    }
};

}  // namespace restkit
