// A show and the show lists.
#include "FuzzDecode.h"
#include "rest-kit/orvio/Show/Show.h"
#include "rest-kit/orvio/Show/ShowLists.h"

// Runs four show decoders in turn over one document; a refusal by one does not stop the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvio_fuzz::parseAndDecode<restkit::Show, restkit::RelatedShowList, restkit::ShowsGrouped, restkit::ShowsIndex>(
        data, size);
    return 0;
}
