/*
 * Builds a request, checks that its method and headers can be sent, and describes it for logs.
 * validate() reports the first problem it meets, method before headers, as a bad URL error that
 * names the kind of problem but not the offending text.
 */
#include "foundation/URLRequest.h"

#include <utility>

#include "foundation/URLError.h"

namespace foundation {

namespace {

bool hasLineBreakOrNul(std::string_view text) {
    // The length 3 is required: without it the view would end at the NUL and never search for it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

URLRequest::URLRequest(URL url, URLRequestCachePolicy cachePolicy, double timeoutInterval)
    : url_(std::move(url)), timeoutInterval_(timeoutInterval), cachePolicy_(cachePolicy) {}

core::Result<core::Void, ErrorPtr> URLRequest::validate() const {
    std::string problem;
    // An absent method passes both tests because it stands for GET; only one set to "" is refused.
    if (method_ && method_->empty()) {
        problem = "the HTTP method is empty";
    } else if (method_ && hasLineBreakOrNul(*method_)) {
        problem = "the HTTP method contains CR, LF or NUL";
    } else {
        for (const auto& field : headers_.fields()) {
            if (field.name.empty()) {
                problem = "a header field name is empty";
            } else if (hasLineBreakOrNul(field.name)) {
                problem = "a header field name contains CR, LF or NUL";
            } else if (hasLineBreakOrNul(field.value)) {
                problem = "the value of a header field contains CR, LF or NUL";
            }
            // Stops at the first bad field, so a later one cannot overwrite the problem found.
            if (!problem.empty()) break;
        }
    }
    if (problem.empty()) return core::Void{};
    return core::fail(makeURLError(URLErrorCode::BadURL, url_, {{std::string(kDebugDescriptionKey), problem}}));
}

std::string URLRequest::description() const {
    return httpMethod() + " " + url_.description();
}

}  // namespace foundation
