/*
 * Answers a shelf request by turning the catalogue's home page into a carousel. The request moves
 * to the provider's queue, where the stored host is checked, the home endpoint built from it and
 * the page loaded; the result handler then maps the featured cards through
 * toTVTopShelfCarouselItem and drops those that give no item. Failures on the way end in the same
 * completion, with no content. The card mapping is made of free functions without shared state, so
 * it can be used without a provider or a request.
 */
#include "tvOS/TopShelf/ServiceProvider.h"

#include "foundation/URLComponents.h"
#include "rest-kit/orvio/Categories/Category.h"
#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "rest-kit/orvio/Video/Video.h"
#include "tvOS/TopShelf/TopShelfOrvioAPIContext.h"

namespace orvio {

std::shared_ptr<ServiceProvider> ServiceProvider::make(std::shared_ptr<const JEXExtensionStorage> storage,
                                                       dispatch::Queue queue) {
    return std::make_shared<ServiceProvider>(std::move(storage), std::move(queue));
}

void ServiceProvider::loadTopShelfContent(Completion completion) {
    queue_.asyncAlways(weak_from_this(), [completion = std::move(completion)](ServiceProvider* self) {
        if (!self) {
            // Released before the load began: the system still gets its one answer.
            if (completion) completion(std::nullopt);
            return;
        }
        self->fetchNetworkContent(completion);
    });
}

// Needs the provider only until it returns: the load's handler captures the completion alone, so
// the provider may go while the request is out.
void ServiceProvider::fetchNetworkContent(Completion completion) const {
    if (!completion) return;
    const std::string host = storage_->apiBaseUrl();
    // A context must not be used for a host that gives no URL, because its baseURL would end in a
    // fatal error.
    if (!TopShelfOrvioAPIContext::catalogueURL(host)) {
        completion(std::nullopt);
        return;
    }
    const TopShelfOrvioAPIContext context(host);
    const auto home = restkit::Endpoint::home(restkit::APIVersion::V2, /*includeAllLiveStreams=*/false, context);
    if (!home) {
        completion(std::nullopt);
        return;
    }
    // The load keeps this call's resource (and its loader) alive until it has answered.
    home->load([completion](const core::Result<restkit::Category, restkit::LoaderError>& result) {
        if (!result) {
            completion(std::nullopt);
            return;
        }
        topshelf::CarouselContent content;
        content.style = topshelf::CarouselStyle::details;
        for (const auto& card : result->featuredCollection.items()) {
            if (!card) continue;
            if (auto item = toTVTopShelfCarouselItem(*card)) content.items.push_back(std::move(*item));
        }
        completion(std::move(content));
    });
}

std::string addLeadingSlashes(const std::string& href) {
    const auto first = href.find_first_not_of('/');
    return "//" + (first == std::string::npos ? std::string() : href.substr(first));
}

std::optional<foundation::URL> topShelfDeepLinkURL(const std::string& href) {
    auto components = foundation::URLComponents::parse(addLeadingSlashes(href));
    if (!components) return std::nullopt;
    components->setScheme("orvio");
    return components->url();
}

std::uint64_t carouselMediaOptions(const restkit::CollectionItem& item) {
    return item.captionsAvailable() ? topshelf::MediaOptions::hasClosedCaptioning : topshelf::MediaOptions::none;
}

std::optional<topshelf::CarouselItem> toTVTopShelfCarouselItem(const restkit::CollectionItem& item) {
    const auto deeplinkHref = item.deeplinkHref();
    if (!deeplinkHref) return std::nullopt;
    const auto thumbnail = item.thumbnail();
    if (!thumbnail) return std::nullopt;

    topshelf::CarouselItem carousel(*deeplinkHref);
    const auto deepLink = topShelfDeepLinkURL(*deeplinkHref);
    carousel.title = item.displayTitle();

    std::optional<std::string> description;
    // A video's own text wins; the general description fills in only when that is absent, so an
    // empty video text is kept.
    if (const auto* video = dynamic_cast<const restkit::Video*>(&item)) description = video->fields().videoDescription;
    if (!description) description = item.description();
    carousel.summary = item.displayTitle().value_or("") + "\n" + description.value_or("");

    if (const auto duration = item.duration()) carousel.duration = static_cast<double>(*duration);
    carousel.mediaOptions = carouselMediaOptions(item);
    const auto image = foundation::URL::parse(*thumbnail);
    carousel.setImageURL(image, topshelf::ImageTraits::screenScale1x);
    carousel.genre = item.kickerTitle();
    carousel.setImageURL(image, topshelf::ImageTraits::screenScale2x);

    // A show link that is present but does not parse leaves the display action unset; the deep
    // link steps in only when the card has no show link.
    if (const auto showHref = item.showHref()) {
        if (auto show = topShelfDeepLinkURL(*showHref)) carousel.displayAction = topshelf::Action{std::move(*show)};
    } else if (deepLink) {
        carousel.displayAction = topshelf::Action{*deepLink};
    }

    if (deepLink) {
        std::optional<foundation::URL> play;
        if (item.subtype() == restkit::OrvioSubtype::Episode) {
            // A link that already has a query takes the flag as one more parameter.
            const std::string& text = deepLink->absoluteString();
            play = foundation::URL::parse(text + (text.find('?') == std::string::npos ? "?play=1" : "&play=1"));
        }
        carousel.playAction = topshelf::Action{play.value_or(*deepLink)};
    }
    return carousel;
}

}  // namespace orvio
