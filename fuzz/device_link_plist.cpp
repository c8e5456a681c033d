// The link state as the device stores it: a property list (binary, or XML as an older store may hold it), and
// what decodes writes back to a binary list that reads as the same state.
#include <cstdlib>

#include "device-link/LinkState.h"
#include "foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const foundation::Data bytes(data, data + size);
    auto value = foundation::PropertyList::read(bytes);
    if (!value) return 0;
    auto state = fromPlist(*value, foundation::PlistTag<devicelink::LinkState>{});
    if (!state) return 0;
    auto written = foundation::PropertyList::writeBinary(toPlist(*state));
    if (!written) std::abort();
    auto reread = foundation::PropertyList::readBinary(*written);
    if (!reread) std::abort();
    auto again = fromPlist(*reread, foundation::PlistTag<devicelink::LinkState>{});
    if (!again || !(*again == *state)) std::abort();
    return 0;
}
