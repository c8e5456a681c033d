#pragma once
// URLResponse: the metadata of a response that is not HTTP (HTTPURLResponse derives from it).
// Held as std::shared_ptr<const URLResponse>; std::dynamic_pointer_cast tells an HTTP response apart.
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/URL.h"

namespace foundation {

class URLResponse {
public:
    URLResponse(URL url, std::optional<std::string> mimeType, std::int64_t expectedContentLength = -1,
                std::optional<std::string> textEncodingName = std::nullopt);
    virtual ~URLResponse() = default;

    /// The final URL (after redirects).
    const URL& url() const { return url_; }
    /// Lower-case "type/subtype", without parameters.
    const std::optional<std::string>& mimeType() const { return mimeType_; }
    /// -1 when unknown.
    std::int64_t expectedContentLength() const { return expectedContentLength_; }
    /// The charset, lower-case, when one was given.
    const std::optional<std::string>& textEncodingName() const { return textEncodingName_; }

private:
    URL url_;
    std::optional<std::string> mimeType_;
    std::int64_t expectedContentLength_;
    std::optional<std::string> textEncodingName_;
};

}  // namespace foundation
