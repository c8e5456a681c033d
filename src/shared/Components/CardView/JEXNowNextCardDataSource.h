#pragma once
// A card view model that can show its live channel's programme on air (the aggregation screens' card model). The
// card views ask it whether that line is shown: while it is, the card's subtitle gives way to it.
#include "shared/Components/CardView/JEXCardViewDataSource.h"

namespace orvio {

class JEXNowNextCardDataSource : public JEXCardViewDataSource {
public:
    /// False exactly while the card shows the programme on air (now/next is switched on, the channel has a current
    /// programme and it is not off air).
    virtual bool shouldHideNowNext() const = 0;
};

}  // namespace orvio
