/*
 * Turns one catalogue item into what a card shows and speaks, with no cached results: each getter
 * reads its inputs again, so a changed switch or a new now/next pair shows at the next read.
 * Construction goes through `make`, which builds the card first and then subscribes it to the
 * stream. From there the sink writes `nowNext_`, and the getters for titles, times, progress share
 * and spoken text read it back. `preferredAccessibilityText` sits on top and combines the answers
 * of the other getters with the item's own texts.
 */
#include "tvOS/Components/Aggregation/JEXAggregationDataSource.h"

#include <cmath>
#include <vector>

#include "core/Misuse.h"
#include "dispatch/Clock.h"
#include "dispatch/Queue.h"
#include "foundation/Text.h"
#include "shared/Components/RichMediaOverlay/JEXRichMediaIcon.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Extensions/CollectionItemV3Image.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "shared/Utilities/StringExtensions.h"

namespace orvio {
namespace {

using AggCardEventType = restkit::NowNextContainer::EventType;

// Skips absent entries but keeps empty ones, which still take a separator: {"Channel", none, ""}
// joined by ". " gives "Channel. ". The `first` flag, rather than a test for an empty `joined`,
// keeps the separator after an empty first entry as well.
std::string aggCardJoined(const std::vector<std::optional<std::string>>& entries, const std::string& separator) {
    std::string joined;
    bool first = true;
    for (const auto& entry : entries) {
        if (!entry) continue;
        if (!first) joined += separator;
        joined += *entry;
        first = false;
    }
    return joined;
}

// An absent path stays absent, so callers can pass the end of their fallback chain without testing
// it.
std::optional<std::string> aggCardResized(const std::optional<std::string>& path, int width) {
    if (!path) return std::nullopt;
    return resizedImagePath(*path, width, true);
}

}  // namespace

std::shared_ptr<JEXAggregationDataSource> JEXAggregationDataSource::make(Arguments arguments) {
    // The constructor is protected, which `std::make_shared` cannot reach; this local subclass
    // gives it a public one.
    struct Made final : JEXAggregationDataSource {
        explicit Made(Arguments a) : JEXAggregationDataSource(std::move(a)) {}
    };
    // Copied out before `arguments` is moved from on the next line.
    auto publisher = arguments.nownextPublisher;
    auto card = std::make_shared<Made>(std::move(arguments));
    // Must follow `make_shared`: `weak_from_this()` is empty until a shared owner exists, so
    // subscribing inside the constructor would give a sink that drops every pair.
    if (publisher) card->subscribe(*publisher);
    return card;
}

// A null configuration or date formatter is replaced by its default here, so the getters use both
// without a test. The progress provider may stay null and is tested at each use.
JEXAggregationDataSource::JEXAggregationDataSource(Arguments arguments)
    : model_(std::move(arguments.model)),
      isFeatured_(arguments.isFeatured),
      displayProgress_(arguments.displayProgress),
      jexConfig_(arguments.jexConfig ? std::move(arguments.jexConfig) : JEXConfig::shared()),
      progressValuesProvider_(std::move(arguments.progressValuesProvider)),
      dateFormatter_(arguments.dateFormatter ? std::move(arguments.dateFormatter)
                                             : std::make_shared<JEXLiveCardDateFormatter>()),
      nowNext_(std::move(arguments.nownext)) {
    // The getters dereference `model_` without a test, so an item is a precondition of every card.
    if (!model_) core::misuse("JEXAggregationDataSource needs an item");
}

void JEXAggregationDataSource::subscribe(const NowNextPublisher& publisher) {
    // Pairs come from the poller's network threads. Each hops to the main queue (keeping their order), where it is
    // tested and stored, and only then announced: no write of `nowNext` races the card views' reads.
    std::weak_ptr<JEXAggregationDataSource> weak = weak_from_this();
    // `receiveOn` comes before `sink`, so the whole closure, house number test included, runs on
    // the main queue. A pair still queued when the card goes away finds `lock()` empty and is
    // dropped.
    cancellable_ = publisher.receiveOn(dispatch::Queue::main()).sink([weak](const NowNextUpdate& update) {
        auto card = weak.lock();
        if (!card) return;
        const auto own = card->houseNumber();
        // The absent case is tested on its own, so an update keyed "" does not match a card
        // without a house number.
        if (!own || update.houseNumber != *own) return;
        // An update may carry no now/next; storing it clears the previous programme.
        card->setNowNext(update.nowNext);
    });
}

// Looks at the switch and the event type, not at the clock: a programme that has ended, or has not
// begun, still counts as shown until another pair replaces it.
bool JEXAggregationDataSource::shouldHideNowNext() const {
    if (!jexConfig_->nowNextEnabled()) return true;
    const auto current = nowNext();
    if (!current || !current->now) return true;
    return current->now->eventType == AggCardEventType::OffAir;
}

// Gives the share as a fraction: 1620 s into a 3600 s programme is 0.45. The value comes from the
// date formatter, which may itself answer none.
std::optional<float> JEXAggregationDataSource::nowProgressPercentage() const {
    const auto current = nowNext();
    if (!current || !current->now) return std::nullopt;
    const auto& now = *current->now;
    // An end at or before the start has no elapsed share (unsigned subtraction would make it a huge duration).
    if (now.end <= now.start) return std::nullopt;
    const double clock = dispatch::now().timeIntervalSince1970();
    // Converting a negative double to an unsigned integer is undefined, so a clock before 1970
    // counts as 0. Fractions of a second are cut off.
    const auto seconds = clock > 0 ? static_cast<std::uint64_t>(clock) : std::uint64_t{0};
    const auto share = dateFormatter_->getProgressPercentage(seconds, now.start, now.end);
    if (shouldHideNowNext()) return std::nullopt;
    return share;
}

std::optional<TextStyleItem> JEXAggregationDataSource::nowTimeText() const {
    const auto current = nowNext();
    if (!current || !current->now || shouldHideNowNext()) return std::nullopt;
    return TextStyleItem{dateFormatter_->getNowTimeText(current->now->start, current->now->end),
                         design::VELTextStyleName::bodySmall, ui::Color::white().withAlpha(0.7)};
}

// Replaces each hyphen of the visible time range with the word "to", so that it is spoken as a
// range. Spacing stays as the formatter wrote it.
std::optional<std::string> JEXAggregationDataSource::sanitisedNowTimeTextForA11y() const {
    const auto text = nowTimeText();
    if (!text) return std::nullopt;
    return foundation::text::replacingOccurrences(text->text, "-", "to");
}

std::string JEXAggregationDataSource::kickerTitle() const {
    return model_->kickerTitle().value_or("");
}

// On a featured card the programme's title replaces the item's. The event type is not tested, so
// an off-air programme still gives the title while `nowTimeText` gives none.
std::optional<TextStyleItem> JEXAggregationDataSource::primaryTextStyleItem() const {
    const auto current = nowNext();
    if (jexConfig_->nowNextEnabled() && current && current->now && isFeatured_) {
        return TextStyleItem{current->now->displayTitle, design::VELTextStyleName::bodyBold, ui::Color::white()};
    }
    if (const auto title = model_->displayTitle()) {
        return TextStyleItem{*title, design::VELTextStyleName::bodyBold, ui::Color::white()};
    }
    return std::nullopt;
}

// Present exactly when the primary text is. A missing subtitle becomes a single space, so the line
// keeps its height.
std::optional<TextStyleItem> JEXAggregationDataSource::secondaryTextStyleItem() const {
    if (!primaryTextStyleItem()) return std::nullopt;
    return TextStyleItem{model_->displaySubtitle().value_or(" "),
                         isFeatured_ ? design::VELTextStyleName::bodySmall : design::VELTextStyleName::body,
                         orvioTVGrey()};
}

std::optional<JEXStatusTheme> JEXAggregationDataSource::statusItem() const {
    const auto status = model_->status();
    if (!status) return std::nullopt;
    return JEXStatusTheme::from(core::toRaw(status->theme), status->title);
}

// Livestreams have no badge, even with an episode count. Episodes and features show their
// duration; other subtypes, and items without one, show the episode count if it is above 0.
JEXRichMediaType JEXAggregationDataSource::richMediaOverlayType() const {
    using Subtype = restkit::OrvioSubtype;
    const auto subtype = model_->subtype();
    if (subtype == Subtype::Livestream) return JEXRichMediaType::none();
    if (subtype == Subtype::Episode || subtype == Subtype::Feature) {
        const auto spokenParts =
            aggCardJoined({model_->displayDurationAccessible(), formatVideoProgressAccessible()}, ". ");
        // Tests presence so that the "duration. " prefix is not spoken with nothing after it.
        const bool anySpoken = model_->displayDurationAccessible() || formatVideoProgressAccessible();
        return JEXRichMediaType::large(std::nullopt, model_->displayDuration(),
                                       anySpoken ? "duration. " + spokenParts : std::string());
    }
    const auto count = model_->episodeCount();
    if (!count || *count == 0) return JEXRichMediaType::none();
    const std::string number = std::to_string(*count);
    return JEXRichMediaType::large(JEXRichMediaIcon::collections.large(), number,
                                   number + " " + (*count == 1 ? "episode" : "episodes") + ".");
}

// The item's own thumbnail wins over the `v3Image` ones; the two square getters below ask
// `v3Image` first and the item second.
std::optional<std::string> JEXAggregationDataSource::imagePath() const {
    const auto images = v3Image(*model_);
    auto source = model_->thumbnail();
    if (!source) source = images.thumbnail;
    if (!source) source = images.titledThumbnail;
    return aggCardResized(source, isFeatured_ ? JEXConfig::cardImageSizeCarousel : JEXConfig::cardImageSizeStandard);
}

std::optional<std::string> JEXAggregationDataSource::squareOneThumbnailImagePath() const {
    auto source = v3Image(*model_).squareOneThumbnail;
    if (!source) source = model_->squareOneThumbnail();
    return aggCardResized(source, JEXConfig::cardImageSizeStandard);
}

std::optional<std::string> JEXAggregationDataSource::squareTwoThumbnailImagePath() const {
    auto source = v3Image(*model_).squareTwoThumbnail;
    if (!source) source = model_->squareTwoThumbnail();
    return aggCardResized(source, JEXConfig::cardImageSizeStandard);
}

std::optional<float> JEXAggregationDataSource::progressPercentage() const {
    if (!displayProgress_ || !progressValuesProvider_) return std::nullopt;
    const auto houseNumber = model_->houseNumber();
    if (!houseNumber) return std::nullopt;
    const auto progress = progressValuesProvider_->progressTime(houseNumber);
    const auto duration = model_->duration();
    // A duration of 0 has no share (it would divide by zero).
    if (!progress || !duration || *duration == 0) return std::nullopt;
    // Both sides become float before dividing; as integers, 600 / 1800 would be 0.
    return static_cast<float>(*progress) / static_cast<float>(*duration);
}

std::optional<std::string> JEXAggregationDataSource::formatVideoProgressAccessible() const {
    if (!displayProgress_ || !progressValuesProvider_) return std::nullopt;
    const auto houseNumber = model_->houseNumber();
    if (!houseNumber) return std::nullopt;
    const auto progress = progressValuesProvider_->progressTime(houseNumber);
    if (!progress) return std::nullopt;
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // arguments, and hides the free function.
    return orvio::formatVideoProgressAccessible(*progress);
}

// With now/next on and a programme present, the programme's title, time range and elapsed share
// take the place of the item's title and subtitle, on featured and standard cards alike. Off air,
// the range and share are absent and are skipped. The overlay text comes last and may be empty,
// which leaves a trailing ". ".
std::optional<std::string> JEXAggregationDataSource::preferredAccessibilityText() const {
    const auto status = model_->status();
    const std::optional<std::string> statusTitle = status ? std::optional<std::string>(status->title) : std::nullopt;
    const std::optional<std::string> overlay = richMediaOverlayType().accessibilityText();
    const auto current = nowNext();
    if (current && current->now && jexConfig_->nowNextEnabled()) {
        std::optional<std::string> elapsed;
        if (const auto share = nowProgressPercentage()) {
            // Rounded, not cut: 0.45 as a float is slightly below 0.45, so truncation would say 44
            // instead of 45.
            elapsed = std::to_string(std::lround(*share * 100.0)) + " % elapsed";
        }
        return aggCardJoined({statusTitle, model_->kickerTitle(), current->now->displayTitle,
                              sanitisedNowTimeTextForA11y(), elapsed, overlay},
                             ". ");
    }
    return aggCardJoined(
        {statusTitle, model_->kickerTitle(), model_->displayTitle(), model_->displaySubtitle(), overlay}, ". ");
}

std::optional<std::string> JEXAggregationDataSource::houseNumber() const {
    return model_->houseNumber();
}

}  // namespace orvio
