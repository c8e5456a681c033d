/*
 * Fetches a stream token by signing a request path with HMAC-SHA-256 and reading the service's
 * answer as text. The path is built and signed first, then joined to the base address and sent;
 * input that cannot be signed or parsed fails synchronously on the caller's thread, before any
 * request. Once a request is under way, its completion and a separate deadline compete for one
 * atomic flag, so a single outcome is reported.
 */
#include "shared/Crypto/OrvioAuth.h"

#include <atomic>
#include <cstdio>
#include <iostream>
#include <mutex>

#include "crypto/Digest.h"
#include "dispatch/Date.h"
#include "dispatch/Queue.h"
#include "foundation/Data.h"
#include "foundation/HTTPURLResponse.h"
#include "foundation/PercentEncoding.h"
#include "foundation/URL.h"
#include "foundation/URLError.h"
#include "foundation/URLRequest.h"
#include "net/Session.h"
#include "shared/Config/JEXConfig.h"
#include "ui/toolkit/Device.h"

namespace orvio {

namespace {

// Accepts space to tilde, and also empty text. The unsigned cast matters where char is signed:
// bytes above 0x7f would otherwise compare as negative.
bool orvioAuthIsPrintableAscii(std::string_view text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7e) return false;
    }
    return true;
}

// The status is stored only when given, so its presence in the user info means that the service
// answered with an HTTP code.
foundation::ErrorPtr orvioAuthError(OrvioAuth::ErrorCode code, std::string description,
                                    std::optional<std::int64_t> status = std::nullopt) {
    foundation::UserInfo info;
    info[std::string(foundation::kLocalizedDescriptionKey)] = std::move(description);
    if (status) info["status"] = *status;
    return foundation::Error::make(OrvioAuth::errorDomain, code, std::move(info));
}

}  // namespace

std::shared_ptr<OrvioAuth> OrvioAuth::singleton() {
    static const std::shared_ptr<OrvioAuth> instance = std::make_shared<OrvioAuth>();
    return instance;
}

std::string OrvioAuth::configuredSecret() {
    return JEXConfig::shared()->environmentValue("streamTokenSecret").value_or("");
}

// Idioms other than TV and pad are all reported as mobile.
std::string OrvioAuth::getDeviceString() {
    switch (ui::Device::current().userInterfaceIdiom()) {
        case ui::UserInterfaceIdiom::tv:
            return "ios-tv";
        case ui::UserInterfaceIdiom::pad:
            return "ios-tablet";
        default:
            return "ios-mobile";
    }
}

// Prints six decimals, so 1700000000.5 becomes "1700000000.500000"; this exact text is both signed
// and sent.
std::string OrvioAuth::timestampText(double secondsSince1970) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%lf", secondsSince1970);
    return buffer;
}

// The result is signed and sent unchanged, so parameter order and encoding are part of the
// signature. Only the house number is encoded: "A&B" becomes "A%26B" and cannot start a new
// parameter.
std::string OrvioAuth::signedPath(std::string_view timestamp, std::string_view houseNumber, std::string_view device) {
    std::string path = "/auth/hls/sign?ts=";
    path += timestamp;
    path += "&hn=";
    path += foundation::percentEncode(houseNumber, foundation::PercentEncodeSet::Unreserved);
    path += "&d=";
    path += device;
    return path;
}

std::optional<std::string> OrvioAuth::signature(std::string_view key, std::string_view path) {
    if (key.empty() || !orvioAuthIsPrintableAscii(key) || !orvioAuthIsPrintableAscii(path)) return std::nullopt;
    // The 32-byte digest becomes 64 lower-case hex digits.
    return crypto::hexLower(crypto::hmacSha256(key, path));
}

std::optional<std::string> OrvioAuth::signedAddress(std::string_view baseUrl, std::string_view houseNumber,
                                                    std::string_view key, double secondsSince1970,
                                                    std::string_view device) {
    // Checked before encoding, because percent-encoding turns other bytes into ASCII and the check
    // in signature() would then let them through.
    if (!orvioAuthIsPrintableAscii(houseNumber)) return std::nullopt;
    const std::string path = signedPath(timestampText(secondsSince1970), houseNumber, device);
    auto sig = signature(key, path);
    if (!sig) return std::nullopt;
    // The signature covers the path and its parameters, but neither the base address nor itself.
    return std::string(baseUrl) + path + "&sig=" + *sig;
}

void OrvioAuth::authTokenForHouseNumber(const std::string& houseNumber, const std::string& key,
                                        const std::string& baseUrl, double serverTimeOffset, Success success,
                                        Failure failure) const {
    // The offset is server time minus device time, in seconds: a device clock at 1000 with an
    // offset of -5 signs 995.
    const double now = dispatch::Date::now().timeIntervalSince1970() + serverTimeOffset;
    auto address = signedAddress(baseUrl, houseNumber, key, now, getDeviceString());
    if (!address) {
        if (failure)
            failure(orvioAuthError(notSignable, "The stream token request cannot be signed for this house number."));
        return;
    }
    getStringFromUrl(*address, std::move(success), [failure = std::move(failure)](const foundation::ErrorPtr& error) {
        std::cerr << "failure getting token\n";
        if (failure) failure(error);
    });
}

void OrvioAuth::getStringFromUrl(const std::string& address, Success success, Failure failure) const {
    auto url = foundation::URL::parse(address);
    // Parsing alone is not enough, since a relative reference may parse too; a request needs a
    // scheme and a host.
    if (!url || !url->scheme() || !url->host() || url->host()->empty()) {
        if (failure) failure(orvioAuthError(badAddress, "The stream token address is not a valid URL."));
        return;
    }
    foundation::URLRequest request(*url, foundation::URLRequestCachePolicy::UseProtocolCachePolicy,
                                   OVRequestTimeoutSeconds);
    // The request's own time-out only bounds silence; a service trickling bytes would otherwise hold the start of
    // playback open. Whichever ends first, the answer or the deadline, reports; the other is dropped.
    struct Exchange {
        std::atomic<bool> reported{false};
        std::mutex mutex;
        dispatch::ScheduledWork deadline;
    };
    auto exchange = std::make_shared<Exchange>();
    auto session = net::Session::shared();
    auto task = session->dataTask(std::move(request), [exchange, success, failure](
                                                          const std::optional<foundation::Data>& data,
                                                          const net::ResponsePtr& response,
                                                          const foundation::ErrorPtr& error) {
        // The exchange returns the previous value, so whoever arrives first reads false and
        // reports. The completion of a task cancelled by the deadline finds true and ends here.
        if (exchange->reported.exchange(true)) return;
        {
            std::lock_guard lock(exchange->mutex);
            exchange->deadline.cancel();
        }
        if (error || !response) {
            if (failure) failure(error ? error : orvioAuthError(refused, "The stream token service did not answer."));
            return;
        }
        auto http = std::dynamic_pointer_cast<const foundation::HTTPURLResponse>(response);
        // A response that is not HTTP has no status and counts as a success.
        const int status = http ? http->statusCode() : 200;
        if (status < 200 || status > 299) {
            if (failure)
                failure(orvioAuthError(
                    refused, "The stream token service refused the request (status " + std::to_string(status) + ").",
                    std::int64_t{status}));
            return;
        }
        // A successful answer without a body is handed on as empty text, not as absent.
        if (success) success(data ? foundation::textFromData(*data) : std::optional<std::string>(std::string()));
    });
    std::weak_ptr<net::Task> weakTask = task;
    // The exchange stores this work, so a strong capture of the exchange would make the two keep
    // each other alive.
    auto deadline = dispatch::Queue::global().asyncAfterCancellable(
        OVRequestTimeoutSeconds, [weakExchange = std::weak_ptr<Exchange>(exchange), weakTask,
                                  queue = session->callbackQueue(), failure, url = *url] {
            // The exchange lives as long as the task's completion, which the task holds until it is delivered.
            auto exchange = weakExchange.lock();
            if (!exchange || exchange->reported.exchange(true)) return;
            if (auto running = weakTask.lock()) running->cancel();
            // The timer fires on a global queue; the hop delivers the time-out on the session's
            // callback queue.
            queue.async([failure, url] {
                if (failure) failure(foundation::makeURLError(foundation::URLErrorCode::TimedOut, url));
            });
        });
    {
        std::lock_guard lock(exchange->mutex);
        exchange->deadline = std::move(deadline);
    }
    // Started last, so the completion finds the deadline already stored and can cancel it.
    task->resume();
}

}  // namespace orvio
