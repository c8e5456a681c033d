// URL text: parsing, the parts of what parsed, and components built from it.
#include "foundation/URL.h"
#include "FuzzDecode.h"
#include "foundation/URLComponents.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = orvio_fuzz::textOf(data, size);
    // Refused text is an ordinary outcome; the parts are read only from a URL that parsed.
    if (auto url = foundation::URL::parse(text)) {
        (void)url->scheme();
        (void)url->host();
        (void)url->port();
        (void)url->pathSegments();
        (void)url->pathExtension();
        (void)url->deletingPathExtension();
        (void)url->appendingPathComponent("a b/c");
        (void)url->query();
        (void)url->fragment();
        // Built from the parsed URL, a different way in from parsing the text below.
        foundation::URLComponents components(*url);
        (void)components.queryItems();
        (void)components.host();
        (void)components.path();
    }
    // Kept outside the branch above, so text that URL::parse refuses is still tried as components.
    if (auto components = foundation::URLComponents::parse(text)) {
        (void)components->queryItems();
        (void)components->query();
        (void)components->url();
    }
    return 0;
}
