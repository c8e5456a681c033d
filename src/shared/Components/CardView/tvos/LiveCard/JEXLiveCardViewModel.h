#pragma once
// The model behind one live channel card: built from the channel's card data source, the last now/next known for
// its house number and the now/next stream, it derives every text, badge, image choice and spoken description the
// live card shows and keeps its now/next current from the stream. Every derived value is computed afresh at each
// read from the current now/next, the configuration's `nowNextEnabled` and the clock.
//
// Main queue only. Stream values are filtered and stored on the main queue (whatever thread sends them), so every
// read and write of the model happens there; the subscription holds the model weakly and ends with it.
//
//   auto model = JEXLiveCardViewModel::make(dataSource, updater.nowNextData(hn), updater.publisher());
//   card->configureCard(model);
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "rest-kit/orvio/NowNext/NowNext.h"
#include "rx/Cancellable.h"
#include "rx/Published.h"
#include "shared/Components/CardView/JEXCardViewDataSource.h"
#include "shared/Components/CardView/NowNextPublisher.h"
#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardDateFormatter.h"
#include "shared/Components/UIConfigurable/JEXUIConfigurable.h"
#include "shared/Config/JEXConfigProvider.h"
#include "shared/DesignSystem/TextStyleItem.h"
#include "ui/graphics/AttributedString.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/ContentMode.h"
#include "ui/graphics/Text.h"

namespace orvio {

class JEXLiveCardViewModel : public std::enable_shared_from_this<JEXLiveCardViewModel> {
public:
    /// "closed captions available"
    static constexpr const char* kClosedCaptionsAccessibilityText = "closed captions available";

    /// Copies what it needs from `dataSource`; `nowNext` is the last value known for the channel. With a stream the
    /// model follows the pairs of its own house number. No formatter: a `JEXLiveCardDateFormatter`; no
    /// configuration: `JEXConfig::shared()`.
    static std::shared_ptr<JEXLiveCardViewModel> make(
        const JEXCardViewDataSource& dataSource, std::optional<restkit::NowNext> nowNext = std::nullopt,
        std::optional<NowNextPublisher> nowNextPublisher = std::nullopt,
        std::shared_ptr<const JEXLiveCardDateFormatterProtocol> dateFormatter = nullptr,
        std::shared_ptr<const JEXConfigProvider> jexConfig = nullptr);

    virtual ~JEXLiveCardViewModel() = default;
    JEXLiveCardViewModel(const JEXLiveCardViewModel&) = delete;
    JEXLiveCardViewModel& operator=(const JEXLiveCardViewModel&) = delete;

    // Copied from the data source (nothing writes them after construction, but they may be written).
    ui::Color backgroundColor;
    std::optional<std::string> houseNumber;
    std::optional<ui::Color> imageBackgroundColor;
    std::optional<ui::ContentMode> imageContentMode;
    /// The source's, else left: always present.
    std::optional<ui::TextAlignment> primaryTextAlignment;
    /// The channel's name; only its text is used.
    std::optional<TextStyleItem> primaryTextStyleItem;
    std::optional<std::string> squareOneThumbnailImagePath;
    std::optional<std::string> squareTwoThumbnailImagePath;

    /// The latest now/next of the channel.
    std::optional<restkit::NowNext> nowNext() const { return nowNext_.get(); }
    /// Every assignment is announced, equal values included.
    void setNowNext(const std::optional<restkit::NowNext>& nowNext) { nowNext_.set(nowNext); }
    /// `$nowNext`: the current value at subscription, then every assignment (on the main queue).
    rx::Publisher<std::optional<restkit::NowNext>, rx::Never> nowNextPublisher() const { return nowNext_.publisher(); }
    /// Whether the model follows a stream.
    bool isSubscribed() const { return cancellable_.isActive(); }

    /// "OFF AIR" in `utility`, white at 0.7, while the channel is off air.
    virtual std::optional<TextStyleItem> statusTextStyleItem() const;
    /// The channel's name above the programme: only with a now/next, on air, while now/next is enabled.
    virtual std::optional<ui::AttributedString> streamTitle() const;
    /// The programme on air, else the channel's name; none when there is neither.
    virtual std::optional<ui::AttributedString> nowProgramTitle() const;
    /// `now` and `next` while now/next is enabled.
    virtual std::optional<restkit::NowNextContainer> nowData() const;
    virtual std::optional<restkit::NowNextContainer> nextData() const;
    /// A recognised rating of the programme on air, with its spoken text.
    virtual std::optional<ClassificationItem> nowClassification() const;
    /// "closed_captions/24" with "closed captions available" when the programme on air has captions.
    virtual std::optional<IconItem> nowClosedCaption() const;
    /// The time range of the programme on air in `bodySmall`, white at 0.7.
    virtual std::optional<TextStyleItem> nowTimeText() const;
    /// "Up next: <title>" in `bodySmall`, white at 0.7.
    virtual std::optional<TextStyleItem> upNextText() const;
    /// The elapsed share of the programme on air at the clock's current whole second.
    virtual std::optional<float> progressPercentage() const;
    /// The card's spoken description (the empty text when there is nothing to say).
    virtual std::optional<std::string> preferredAccessibilityText() const;

protected:
    JEXLiveCardViewModel(const JEXCardViewDataSource& dataSource, std::optional<restkit::NowNext> nowNext,
                         std::shared_ptr<const JEXLiveCardDateFormatterProtocol> dateFormatter,
                         std::shared_ptr<const JEXConfigProvider> jexConfig);

private:
    bool isOffAir() const;
    std::optional<std::string> preferredOFFAIRAccessibilityText() const;
    void subscribe(const NowNextPublisher& publisher);
    void receive(const NowNextUpdate& update);

    std::shared_ptr<const JEXLiveCardDateFormatterProtocol> dateFormatter_;
    TextStyleItem offAirStatus_;
    std::shared_ptr<const JEXConfigProvider> jexConfig_;
    rx::Published<std::optional<restkit::NowNext>> nowNext_;
    rx::Cancellable cancellable_;  // last: released first
};

}  // namespace orvio
