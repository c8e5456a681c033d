#pragma once
// The card view model of one catalogue item on the aggregation screens (rails, the hero carousel, collection
// grids): texts with their styles, status tag, overlay badge, image paths, watch progress and spoken text, all
// computed afresh at each read from the item, the current now/next, the configuration and the progress provider.
//
// A live channel's card also follows its channel's now/next: given the poller's stream, it keeps the pairs of its
// own house number (exact comparison; a card without a house number keeps none) in its published `nowNext`.
// Pairs arrive on the poller's network threads; each is moved to the main queue, tested and stored there, and only
// then announced to the subscribers of `nowNextPublisher()`, in the order sent. So every read and write of
// `nowNext` happens on the main queue, where card views read the model. The subscription holds the card weakly and
// ends with it.
//
// Made only by `make` (the subscription needs the shared owner).
#include <memory>
#include <optional>
#include <string>

#include "rest-kit/orvio/MixedCollection/CollectionItem.h"
#include "rest-kit/orvio/NowNext/NowNext.h"
#include "rx/Cancellable.h"
#include "rx/Published.h"
#include "shared/Components/CardView/NowNextPublisher.h"
#include "shared/Components/CardView/tvos/CarouselCardView/JEXLiveProgrammeCardDataSource.h"
#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardDateFormatter.h"
#include "shared/Config/JEXConfigProvider.h"
#include "shared/Models/ProgressValuesProvider.h"

namespace orvio {

class JEXAggregationDataSource : public JEXLiveProgrammeCardDataSource,
                                 public std::enable_shared_from_this<JEXAggregationDataSource> {
public:
    struct Arguments {
        std::shared_ptr<const restkit::CollectionItem> model;
        bool isFeatured = false;
        bool displayProgress = false;
        /// Default: `JEXConfig::shared()`.
        std::shared_ptr<const JEXConfigProvider> jexConfig = nullptr;
        std::shared_ptr<const ProgressValuesProvider> progressValuesProvider = nullptr;
        /// The initial now/next.
        std::optional<restkit::NowNext> nownext = std::nullopt;
        std::optional<NowNextPublisher> nownextPublisher = std::nullopt;
        /// Default: a `JEXLiveCardDateFormatter`.
        std::shared_ptr<const JEXLiveCardDateFormatterProtocol> dateFormatter = nullptr;
    };

    static std::shared_ptr<JEXAggregationDataSource> make(Arguments arguments);

    ~JEXAggregationDataSource() override = default;
    JEXAggregationDataSource(const JEXAggregationDataSource&) = delete;
    JEXAggregationDataSource& operator=(const JEXAggregationDataSource&) = delete;

    const std::shared_ptr<const restkit::CollectionItem>& model() const { return model_; }
    bool isFeatured() const { return isFeatured_; }
    bool displayProgress() const { return displayProgress_; }
    /// Whether the card follows a now/next stream.
    bool isSubscribed() const { return cancellable_.isActive(); }

    // MARK: now/next (main queue)

    std::optional<restkit::NowNext> nowNext() const { return nowNext_.get(); }
    /// Every assignment is announced, equal values included.
    void setNowNext(const std::optional<restkit::NowNext>& value) { nowNext_.set(value); }
    /// `$nowNext`: the current value at subscription, then every assignment. (Announced after the store.)
    rx::Publisher<std::optional<restkit::NowNext>, rx::Never> nowNextPublisher() const override {
        return nowNext_.publisher();
    }

    /// True unless now/next is switched on and the channel has a programme on air that is not off air.
    bool shouldHideNowNext() const override;
    /// The elapsed share of the programme on air, strictly between 0 and 1 (none for an end at or before the start).
    std::optional<float> nowProgressPercentage() const override;
    /// The programme on air's time range in `bodySmall`, white at 0.7.
    std::optional<TextStyleItem> nowTimeText() const override;

    // MARK: card answers

    JEXBrandTheme theme() const override { return JEXBrandTheme::defaultTheme; }
    std::string kickerTitle() const override;
    std::optional<TextStyleItem> primaryTextStyleItem() const override;
    std::optional<TextStyleItem> secondaryTextStyleItem() const override;
    std::optional<JEXStatusTheme> statusItem() const override;
    JEXRichMediaType richMediaOverlayType() const override;
    std::optional<std::string> imagePath() const override;
    std::optional<std::string> squareOneThumbnailImagePath() const override;
    std::optional<std::string> squareTwoThumbnailImagePath() const override;
    /// Progress time ÷ duration, unclamped; none without progress or with a duration of 0.
    std::optional<float> progressPercentage() const override;
    std::optional<std::string> preferredAccessibilityText() const override;
    std::optional<std::string> houseNumber() const override;

protected:
    explicit JEXAggregationDataSource(Arguments arguments);

private:
    std::optional<std::string> sanitisedNowTimeTextForA11y() const;
    std::optional<std::string> formatVideoProgressAccessible() const;
    void subscribe(const NowNextPublisher& publisher);

    std::shared_ptr<const restkit::CollectionItem> model_;
    bool isFeatured_;
    bool displayProgress_;
    std::shared_ptr<const JEXConfigProvider> jexConfig_;
    std::shared_ptr<const ProgressValuesProvider> progressValuesProvider_;
    std::shared_ptr<const JEXLiveCardDateFormatterProtocol> dateFormatter_;
    rx::Published<std::optional<restkit::NowNext>> nowNext_;
    rx::Cancellable cancellable_;  // last: released first
};

}  // namespace orvio
