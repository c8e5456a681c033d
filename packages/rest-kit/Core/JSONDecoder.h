#pragma once
// The JSON decoder a resource decodes its answers with, and the error it fails with. Types decode through
// platform/json: records with a static `decode(json::Reader&)`, raw-value enums, lists, optionals and the
// tolerant FailableCodable wrapper.
#include <memory>
#include <optional>
#include <string>

#include "core/Result.h"
#include "foundation/Data.h"
#include "foundation/Error.h"
#include "json/Decoder.h"
#include "json/Parse.h"

namespace restkit {

/// A JSON decoding failure as a platform error ("NSCocoaErrorDomain", 4864, with the decoder's debug text);
/// the decoder's own error stays readable.
class DecodingFailure final : public foundation::Error {
public:
    explicit DecodingFailure(json::DecodingError error);
    static std::shared_ptr<const DecodingFailure> make(json::DecodingError error) {
        return std::make_shared<const DecodingFailure>(std::move(error));
    }
    const json::DecodingError& decodingError() const { return error_; }
    /// The decoder's user-facing text ("The data couldn’t be read because ...").
    std::string localizedDescription() const override { return error_.localizedDescription(); }

private:
    json::DecodingError error_;
};

class JSONDecoder {
public:
    /// The answer's bytes as T: an empty body, invalid JSON or a value that is not a T fails.
    template <class T>
    core::Result<T, foundation::ErrorPtr> decode(const foundation::Data& data) const {
        auto value = json::parse(data);
        if (!value) return core::fail(foundation::ErrorPtr(DecodingFailure::make(std::move(value.error()))));
        auto decoded = json::decode<T>(*value);
        if (!decoded) return core::fail(foundation::ErrorPtr(DecodingFailure::make(std::move(decoded.error()))));
        return T(std::move(*decoded));
    }
};

}  // namespace restkit
