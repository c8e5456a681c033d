// Property lists, XML and binary: reading, and what reads writes back in both forms and reads again.
#include <cstdlib>

#include "foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const foundation::Data bytes(data, data + size);
    (void)foundation::PropertyList::readXml(bytes);
    (void)foundation::PropertyList::readBinary(bytes);
    auto value = foundation::PropertyList::read(bytes);
    if (!value) return 0;
    for (auto write : {&foundation::PropertyList::writeBinary, &foundation::PropertyList::writeXml}) {
        auto written = write(*value);
        if (!written) continue;  // what a format cannot hold is refused
        if (!foundation::PropertyList::read(*written)) std::abort();
    }
    return 0;
}
