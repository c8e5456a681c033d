#pragma once
// The related-shows rail of the show page: a rail cell with a title and a rail of cards, no heading and no panel.
// It never takes focus; focus goes into its cards. Main thread only.
#include <optional>
#include <string>

#include "tvOS/Components/CollectionRailCell/JEXCollectionRailCell.h"

namespace orvio {

class JEXShowMoreLikeThisContainer : public JEXCollectionRailCell {
public:
    static constexpr const char* reuseIdentifier = "JEXShowMoreLikeThisContainer_Id";

    explicit JEXShowMoreLikeThisContainer(ui::Rect frame = {}) : JEXCollectionRailCell(frame) {}
    void setUp() override;
    std::string typeName() const override { return "JEXShowMoreLikeThisContainer"; }

    /// Shows the title in `headlineSmall` white, or hides it (keeping its text).
    void refreshTitle(const std::optional<std::string>& title);

    bool canBecomeFocused() const override { return false; }
};

}  // namespace orvio
