// The navigation lists and the main menu.
#include "FuzzDecode.h"
#include "rest-kit/orvio/Navigation/Browse.h"
#include "rest-kit/orvio/Navigation/NavigationList.h"
#include "rest-kit/orvio/Navigation/NavigationMainMenu.h"

// Decodes the same document as each of the three list records, and as lists of them, whatever its
// real shape, so mismatched input is exercised too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvio_fuzz::parseAndDecode<restkit::NavigationList, restkit::NavigationMainMenuList, restkit::BrowseList>(data,
                                                                                                              size);
    return 0;
}
