// JSON text: parsing, and what parsed writes back to text that parses to the same document.
#include <cstdlib>

#include "FuzzDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto document = json::parse(std::span<const std::uint8_t>(data, size));
    if (!document) return 0;
    auto text = json::serialize(*document);
    if (!text) return 0;  // numbers that cannot be written (not finite) are refused, not mangled
    auto again = json::parse(*text);
    if (!again || !(*again == *document)) std::abort();
    return 0;
}
