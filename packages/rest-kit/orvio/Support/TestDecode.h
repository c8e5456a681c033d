#pragma once
// Test helper: decode a record from JSON text.
#include <string_view>

#include "json/Decoder.h"

namespace restkit::testing {

template <class T>
auto decodeText(std::string_view text) {
    return json::decode<T>(text);
}

}  // namespace restkit::testing
