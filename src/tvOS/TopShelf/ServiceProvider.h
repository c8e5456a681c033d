#pragma once
// The Top Shelf extension's principal object. Each request of the system starts a fresh load of the catalogue's
// home page (v2/home from the stored host, 5-second time-out) on the global queue, and answers exactly once: a
// details carousel of the featured collection's cards that have a deep link and a thumbnail (in feed order; an
// empty carousel when none has), or none when the page cannot be had (no usable host, a request that cannot be
// built, a transport, HTTP or decoding failure, or a provider released before its load began). Every load keeps
// its own resource alive until its answer, so overlapping requests each get theirs. The answer arrives on the
// URL session's callback queue, never on the main queue.
#include <memory>
#include <optional>
#include <string>

#include "dispatch/Queue.h"
#include "foundation/URL.h"
#include "rest-kit/orvio/MixedCollection/CollectionItem.h"
#include "topshelf/TopShelf.h"
#include "tvOS/TopShelf/JEXExtensionStorage.h"

namespace orvio {

class ServiceProvider final : public topshelf::TopShelfContentProvider,
                              public std::enable_shared_from_this<ServiceProvider> {
public:
    static std::shared_ptr<ServiceProvider> make(
        std::shared_ptr<const JEXExtensionStorage> storage = JEXExtensionStorage::shared(),
        dispatch::Queue queue = dispatch::Queue::global());

    /// Returns at once; the load runs on the queue, holding the provider weakly.
    void loadTopShelfContent(Completion completion) override;

    ServiceProvider(std::shared_ptr<const JEXExtensionStorage> storage, dispatch::Queue queue)
        : storage_(std::move(storage)), queue_(std::move(queue)) {}

private:
    void fetchNetworkContent(Completion completion) const;

    std::shared_ptr<const JEXExtensionStorage> storage_;
    dispatch::Queue queue_;
};

/// "//" + the text without its leading slashes ("/show/x", "show/x" and "///show/x" all give "//show/x").
std::string addLeadingSlashes(const std::string& href);
/// The "orvio" URL of a catalogue href ("/show/xyz" gives orvio://show/xyz); none when it does not parse.
std::optional<foundation::URL> topShelfDeepLinkURL(const std::string& href);
/// Closed captioning when the card has captions; nothing else.
std::uint64_t carouselMediaOptions(const restkit::CollectionItem& item);
/// The carousel item of a card; none without a deep link or a thumbnail.
std::optional<topshelf::CarouselItem> toTVTopShelfCarouselItem(const restkit::CollectionItem& item);

}  // namespace orvio
