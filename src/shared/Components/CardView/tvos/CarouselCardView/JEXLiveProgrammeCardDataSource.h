#pragma once
// A card view model that follows its live channel's now/next (the aggregation screens' card model): besides
// telling whether the programme line is shown, it publishes its now/next and gives the line's time text and
// elapsed share. The carousel card subscribes to the publisher and redraws the line with every value.
#include <optional>

#include "rest-kit/orvio/NowNext/NowNext.h"
#include "rx/Publisher.h"
#include "shared/Components/CardView/JEXNowNextCardDataSource.h"
#include "shared/DesignSystem/TextStyleItem.h"

namespace orvio {

class JEXLiveProgrammeCardDataSource : public JEXNowNextCardDataSource {
public:
    /// `$nowNext`: the current value at once, then every new one (from any thread); it never fails.
    virtual rx::Publisher<std::optional<restkit::NowNext>, rx::Never> nowNextPublisher() const = 0;
    /// The programme on air's time range, while the line is shown.
    virtual std::optional<TextStyleItem> nowTimeText() const = 0;
    /// The programme on air's elapsed share, while the line is shown.
    virtual std::optional<float> nowProgressPercentage() const = 0;
};

}  // namespace orvio
