#pragma once
// URLRequest: what to load and how. The transport sends it as built and never changes it.
#include <optional>
#include <string>
#include <string_view>

#include "core/Result.h"
#include "foundation/Data.h"
#include "foundation/Error.h"
#include "foundation/HTTPHeaders.h"
#include "foundation/URL.h"

namespace foundation {

/// Recorded only: the transport keeps no HTTP cache.
enum class URLRequestCachePolicy {
    UseProtocolCachePolicy,
    ReloadIgnoringLocalCacheData,
    ReloadIgnoringLocalAndRemoteCacheData,
    ReturnCacheDataElseLoad,
    ReturnCacheDataDontLoad,
    ReloadRevalidatingCacheData,
};

class URLRequest {
public:
    static constexpr double kDefaultTimeoutInterval = 60;

    explicit URLRequest(URL url, URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy,
                        double timeoutInterval = kDefaultTimeoutInterval);

    const URL& url() const { return url_; }
    void setURL(URL url) { url_ = std::move(url); }

    /// The method to send: the one set, "GET" when none was.
    std::string httpMethod() const { return method_.value_or("GET"); }
    /// The method as set (absent: GET).
    const std::optional<std::string>& method() const { return method_; }
    void setHTTPMethod(std::optional<std::string> method) { method_ = std::move(method); }

    const HTTPHeaders& allHTTPHeaderFields() const { return headers_; }
    std::optional<std::string> value(std::string_view field) const { return headers_.value(field); }
    /// Replaces the field's value (names compare without case); nullopt removes the field.
    void setValue(std::optional<std::string> value, std::string_view field) { headers_.set(field, std::move(value)); }
    /// Appends ", value" to the field, or adds it.
    void addValue(std::string_view value, std::string_view field) { headers_.add(field, value); }

    /// Absent: no body.
    const std::optional<Data>& httpBody() const { return body_; }
    void setHTTPBody(std::optional<Data> body) { body_ = std::move(body); }

    /// Seconds without a byte before the request times out; 60 unless set.
    double timeoutInterval() const { return timeoutInterval_; }
    void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }

    URLRequestCachePolicy cachePolicy() const { return cachePolicy_; }
    void setCachePolicy(URLRequestCachePolicy policy) { cachePolicy_ = policy; }

    /// Whether the request can go on the wire: an empty method or header name, or CR, LF or NUL in the method, a
    /// header name or a value, gives a "bad URL" error (-1000) with the failing URL. The error never quotes header
    /// values.
    core::Result<core::Void, ErrorPtr> validate() const;

    /// "<METHOD> <URL with secrets masked>": never headers or body.
    std::string description() const;

    friend bool operator==(const URLRequest&, const URLRequest&) = default;

private:
    URL url_;
    std::optional<std::string> method_;
    HTTPHeaders headers_;
    std::optional<Data> body_;
    double timeoutInterval_;
    URLRequestCachePolicy cachePolicy_;
};

}  // namespace foundation
