/*
 * Hashes only text that passes the UTF-8 check; an empty text passes and has a digest.
 */
#include "analytics/Core/Helpers/SHA256Hash.h"

#include "crypto/Digest.h"
#include "foundation/Data.h"

namespace analytics {

std::optional<std::string> SHA256hash(std::string_view text) {
    if (!foundation::isValidUtf8(text)) return std::nullopt;
    return crypto::hexLower(crypto::sha256(text));
}

}  // namespace analytics
