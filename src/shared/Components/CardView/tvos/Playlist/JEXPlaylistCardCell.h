#pragma once
// The collection cell of the playlist rails: every configuration makes a fresh playlist card filling the content
// view; reuse empties the card and lets it go. The card is the cell's only accessibility element (button trait);
// VoiceOver reaching the cell unfocused hears the card's label ("" without a card) a second later.
#include <memory>
#include <string>

#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistCardView.h"
#include "ui/toolkit/CollectionViewCell.h"

namespace orvio {

class JEXPlaylistCardCell : public ui::CollectionViewCell {
public:
    /// "JEXPlaylistCardCell_Id"
    static const std::string& reuseIdentifier();

    explicit JEXPlaylistCardCell(ui::Rect frame = {}) : ui::CollectionViewCell(frame) {}
    std::string typeName() const override { return "JEXPlaylistCardCell"; }

    /// A new card for the data source.
    void configure(const JEXPlaylistDataSource& dataSource);
    /// The card of the current configuration (null when made or reused).
    const std::shared_ptr<JEXPlaylistCardView>& card() const { return card_; }

    void prepareForReuse() override;
    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;
    void accessibilityElementDidBecomeFocused() override;

private:
    void configureCommonInit();
    std::shared_ptr<JEXPlaylistCardView> card_;
};

}  // namespace orvio
