#pragma once
// The collection cell of the carousel rails: one carousel card filling its content view for the cell's whole life,
// the cell's only accessibility element (button trait), emptied on reuse; VoiceOver reaching the cell unfocused
// hears the card's label (or its title) a second later.
#include <memory>
#include <string>

#include "shared/Components/CardView/tvos/CarouselCardView/JEXCarouselCardView.h"
#include "ui/toolkit/CollectionViewCell.h"

namespace orvio {

/// Which of the viewer's own lists a rail shows.
enum class JEXWatchListType { watchlist, viewingHistory };

class JEXCarouselCardCell : public ui::CollectionViewCell {
public:
    /// "JEXCarouselCardCell_Id"
    static const std::string& reuseIdentifier();

    explicit JEXCarouselCardCell(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "JEXCarouselCardCell"; }

    const std::shared_ptr<JEXCarouselCardView>& card() const { return card_; }

    void prepareForReuse() override;
    void accessibilityElementDidBecomeFocused() override;

private:
    std::shared_ptr<JEXCarouselCardView> card_;
};

}  // namespace orvio
