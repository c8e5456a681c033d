#pragma once
// Bounded retry of an asynchronous operation with a pause between attempts.
//
//   retry<LinkCode, Error>(3, 1.0, [this] { return [this](auto ok, auto fail) { fetchCode(ok, fail); }; },
//                          onCode, onError);
//
// `task` makes a fresh attempt each time; the attempt calls exactly one of its two callbacks. The task runs at
// most `maxRetryCount` times in all (3: a first attempt and two retries; 1, 0 or less: a single attempt). A success
// ends the retrying; only the last failure reaches `failure`, earlier ones are dropped. Every later attempt starts
// on the main queue `delay` seconds after the failure before it. A pending attempt cannot be cancelled: it keeps
// what the callbacks capture alive until it runs.
#include <functional>
#include <memory>
#include <utility>

#include "shared/Core/JEXUtil.h"

namespace orvio {

template <class Success, class Failure>
struct JEXRetryable {
    using SuccessCallback = std::function<void(Success)>;
    using FailureCallback = std::function<void(Failure)>;
    using Attempt = std::function<void(SuccessCallback, FailureCallback)>;
    using Task = std::function<Attempt()>;

    static void retry(int maxRetryCount, double delaySeconds, Task task, SuccessCallback success,
                      FailureCallback failure) {
        Attempt attempt = task();
        attempt(success, [=](Failure error) {
            if (maxRetryCount < 2) {
                failure(std::move(error));
                return;
            }
            delay(delaySeconds, [=] { retry(maxRetryCount - 1, delaySeconds, task, success, failure); });
        });
    }
};

}  // namespace orvio
