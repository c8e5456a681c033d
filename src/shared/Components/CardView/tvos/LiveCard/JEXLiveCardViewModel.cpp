/*
 * Derives the texts, badges, elapsed share and spoken line of a live card from one channel's
 * now/next record. `make` builds the model and then hooks it to the stream, whose matching updates
 * `receive` stores in `nowNext_`. The programme getters read that record through `nowData` and
 * `nextData`, which give nothing while the configuration switch is off, and most of them also fall
 * silent when `isOffAir` holds. `isOffAir` reads the record directly, so the off-air status does
 * not depend on the switch. `preferredAccessibilityText` is assembled from the same getters, so
 * speech and screen follow the same rules.
 */
#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardViewModel.h"

#include <cmath>
#include <vector>

#include "design-system/JEXFontLoader/JEXFontName.h"
#include "design-system/common/Assets/VELImageAsset.h"
#include "dispatch/Clock.h"
#include "dispatch/Queue.h"
#include "foundation/Text.h"
#include "shared/Config/JEXConfig.h"
#include "shared/EnumsOptionsSets/JEXClassificationType.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/UIColorExtensions.h"

namespace orvio {
namespace {

using restkit::NowNextContainer;
using LiveModelEventType = restkit::NowNextContainer::EventType;

ui::Color liveCardWhite70() {
    return ui::Color::white().withAlpha(0.7);
}

// Both titles share the bold font and the 38.0; the stream title passes size 26 with spacing 1.2,
// the programme title 32 with 0.
std::optional<ui::AttributedString> liveCardTitleText(const std::optional<std::string>& text, const ui::Color& colour,
                                                      double size, double letterSpacing) {
    if (!text) return std::nullopt;
    return attributedString(*text, design::JEXFontName::sansBold, colour, size, 38.0, letterSpacing);
}

}  // namespace

std::shared_ptr<JEXLiveCardViewModel> JEXLiveCardViewModel::make(
    const JEXCardViewDataSource& dataSource, std::optional<restkit::NowNext> nowNext,
    std::optional<NowNextPublisher> nowNextPublisher,
    std::shared_ptr<const JEXLiveCardDateFormatterProtocol> dateFormatter,
    std::shared_ptr<const JEXConfigProvider> jexConfig) {
    // The model's constructor is protected, so `std::make_shared` cannot call it; this local
    // subclass opens it up for `make` alone.
    struct Made final : JEXLiveCardViewModel {
        Made(const JEXCardViewDataSource& d, std::optional<restkit::NowNext> n,
             std::shared_ptr<const JEXLiveCardDateFormatterProtocol> f, std::shared_ptr<const JEXConfigProvider> c)
            : JEXLiveCardViewModel(d, std::move(n), std::move(f), std::move(c)) {}
    };
    auto model = std::make_shared<Made>(dataSource, std::move(nowNext), std::move(dateFormatter), std::move(jexConfig));
    // Must follow `make_shared`: inside the constructor `weak_from_this()` is still empty, and a
    // subscription made there would drop every value.
    if (nowNextPublisher) model->subscribe(*nowNextPublisher);
    return model;
}

// The first `nowNext` is taken as it comes; only stream values are tested against the house
// number.
JEXLiveCardViewModel::JEXLiveCardViewModel(const JEXCardViewDataSource& dataSource,
                                           std::optional<restkit::NowNext> nowNext,
                                           std::shared_ptr<const JEXLiveCardDateFormatterProtocol> dateFormatter,
                                           std::shared_ptr<const JEXConfigProvider> jexConfig)
    : backgroundColor(dataSource.backgroundColor()),
      houseNumber(dataSource.houseNumber()),
      imageBackgroundColor(dataSource.imageBackgroundColor()),
      imageContentMode(dataSource.imageContentMode()),
      primaryTextAlignment(dataSource.primaryTextAlignment().value_or(ui::TextAlignment::left)),
      primaryTextStyleItem(dataSource.primaryTextStyleItem()),
      squareOneThumbnailImagePath(dataSource.squareOneThumbnailImagePath()),
      squareTwoThumbnailImagePath(dataSource.squareTwoThumbnailImagePath()),
      dateFormatter_(dateFormatter ? std::move(dateFormatter) : std::make_shared<JEXLiveCardDateFormatter>()),
      offAirStatus_{"OFF AIR", design::VELTextStyleName::utility, alpha(colorWithHexString("FFFFFF", 1.0), 0.7)},
      jexConfig_(jexConfig ? std::move(jexConfig) : JEXConfig::shared()),
      nowNext_(std::move(nowNext)) {}

void JEXLiveCardViewModel::subscribe(const NowNextPublisher& publisher) {
    // Values may be sent from a network thread: they are tested and stored on the main queue, where the card reads
    // the model.
    std::weak_ptr<JEXLiveCardViewModel> weak = weak_from_this();
    // A strong capture would close a cycle (model, `cancellable_`, closure, model) and the model
    // would never be freed. `lock` also covers a value still queued when the model goes.
    cancellable_ = publisher.receiveOn(dispatch::Queue::main()).sink([weak](const NowNextUpdate& update) {
        if (auto model = weak.lock()) model->receive(update);
    });
}

void JEXLiveCardViewModel::receive(const NowNextUpdate& update) {
    // A model without a house number keeps nothing; the comparison is exact.
    if (!houseNumber || update.houseNumber != *houseNumber) return;
    // An update with an empty now/next is stored too, which clears the programme and brings back
    // the channel's name.
    setNowNext(update.nowNext);
}

// Needs a `now` entry of exactly the type `OffAir`: no record, no `now` and `NoStream` all count
// as not off air.
bool JEXLiveCardViewModel::isOffAir() const {
    const auto current = nowNext();
    return current && current->now && current->now->eventType == LiveModelEventType::OffAir;
}

// The test here is "not `OnAir`", which would let `NoStream` through as well; the caller narrows
// it by asking `isOffAir` first.
std::optional<std::string> JEXLiveCardViewModel::preferredOFFAIRAccessibilityText() const {
    const auto current = nowNext();
    if (!current || !current->now || current->now->eventType == LiveModelEventType::OnAir) return std::nullopt;
    return current->now->displayTitle + ". " + current->now->displaySubtitle;
}

std::optional<TextStyleItem> JEXLiveCardViewModel::statusTextStyleItem() const {
    if (isOffAir()) return offAirStatus_;
    return std::nullopt;
}

// Switch off, no record and a record without `now` all give the same empty result, so callers fall
// back in one way for all three.
std::optional<NowNextContainer> JEXLiveCardViewModel::nowData() const {
    if (!jexConfig_->nowNextEnabled()) return std::nullopt;
    const auto current = nowNext();
    return current ? current->now : std::nullopt;
}

std::optional<NowNextContainer> JEXLiveCardViewModel::nextData() const {
    if (!jexConfig_->nowNextEnabled()) return std::nullopt;
    const auto current = nowNext();
    return current ? current->next : std::nullopt;
}

std::optional<ui::AttributedString> JEXLiveCardViewModel::streamTitle() const {
    // Asks for a record, not for its `now`: with a record that has no `now`, this line and the
    // programme title both show the channel's name.
    if (!primaryTextStyleItem || isOffAir() || !nowNext() || !jexConfig_->nowNextEnabled()) return std::nullopt;
    return liveCardTitleText(primaryTextStyleItem->text, liveCardWhite70(), 26, 1.2);
}

std::optional<ui::AttributedString> JEXLiveCardViewModel::nowProgramTitle() const {
    const auto now = nowData();
    // Off air, the programme's own title is passed over and the channel's name is used, even
    // though `now` is present.
    if (now && !isOffAir()) return liveCardTitleText(now->displayTitle, ui::Color::white(), 32, 0);
    if (!primaryTextStyleItem) return std::nullopt;
    return liveCardTitleText(primaryTextStyleItem->text, ui::Color::white(), 32, 0);
}

std::optional<ClassificationItem> JEXLiveCardViewModel::nowClassification() const {
    const auto now = nowData();
    if (!now || !now->classification || isOffAir()) return std::nullopt;
    // The raw code must be one the classification type knows, otherwise there is no badge; the
    // item keeps the raw code and takes only its spoken text from the type.
    const auto rating = classificationTypeFromRaw(*now->classification);
    if (!rating) return std::nullopt;
    return ClassificationItem{*now->classification, std::string(accessibilityText(*rating))};
}

std::optional<IconItem> JEXLiveCardViewModel::nowClosedCaption() const {
    const auto now = nowData();
    if (!now || !now->captions || isOffAir()) return std::nullopt;
    return IconItem{design::VELImageAsset::ClosedCaptions::_24().name, kClosedCaptionsAccessibilityText};
}

std::optional<TextStyleItem> JEXLiveCardViewModel::nowTimeText() const {
    const auto now = nowData();
    if (!now || isOffAir()) return std::nullopt;
    // Start and end are passed on unchecked, so a range that runs backwards still yields a text,
    // while `progressPercentage` gives nothing for it.
    return TextStyleItem{dateFormatter_->getNowTimeText(now->start, now->end), design::VELTextStyleName::bodySmall,
                         liveCardWhite70()};
}

std::optional<TextStyleItem> JEXLiveCardViewModel::upNextText() const {
    const auto next = nextData();
    if (!next || isOffAir()) return std::nullopt;
    return TextStyleItem{"Up next: " + next->displayTitle, design::VELTextStyleName::bodySmall, liveCardWhite70()};
}

std::optional<float> JEXLiveCardViewModel::progressPercentage() const {
    const auto now = nowData();
    // No duration (also an end before the start, which unsigned subtraction would turn into a huge one).
    if (!now || now->end <= now->start) return std::nullopt;
    const double clock = dispatch::now().timeIntervalSince1970();
    // Converting a negative double to an unsigned type is undefined, so a clock before 1970 counts
    // as zero; fractions of a second are cut off.
    const auto seconds = clock > 0 ? static_cast<std::uint64_t>(clock) : std::uint64_t{0};
    const auto progress = dateFormatter_->getProgressPercentage(seconds, now->start, now->end);
    if (!progress || isOffAir()) return std::nullopt;
    return progress;
}

// The order of the blocks is the order of speech. Each absent part is left out, so it leaves no
// stray comma behind.
std::optional<std::string> JEXLiveCardViewModel::preferredAccessibilityText() const {
    if (isOffAir()) return preferredOFFAIRAccessibilityText();
    std::vector<std::string> parts;
    if (const auto stream = streamTitle()) parts.push_back(stream->string());
    if (const auto title = nowProgramTitle()) parts.push_back(title->string());
    // Replaces each hyphen in the range, so "09:53pm - 10:53pm" is spoken as "09:53pm to 10:53pm";
    // a formatter that used hyphens elsewhere would have those changed too.
    if (const auto time = nowTimeText()) parts.push_back(foundation::text::replacingOccurrences(time->text, "-", "to"));
    if (const auto captions = nowClosedCaption(); captions && captions->accessibilityText)
        parts.push_back(*captions->accessibilityText);
    if (const auto rating = nowClassification(); rating && rating->accessibilityText)
        parts.push_back(*rating->accessibilityText);
    if (const auto progress = progressPercentage()) {
        // `lround` takes halves away from zero: 0.125 gives 12.5 and is spoken as 13, while 0.996
        // is already spoken as 100.
        parts.push_back(std::to_string(std::lround(*progress * 100.0f)) + " % elapsed");
    }
    if (const auto next = upNextText()) parts.push_back(next->text);
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The comma goes before each part but the first, so a single part stands bare and no parts
        // give an empty text, not an absent one.
        if (i > 0) joined += ",";
        joined += parts[i];
    }
    return joined;
}

}  // namespace orvio
