#pragma once
// A table cell that hosts one standard card filling its content view, so a table can show the rails' cards: no
// selection look, a clear background, and the card emptied on reuse. Whoever dequeues it configures `card()`.
#include <memory>
#include <string>

#include "shared/Components/CardView/tvos/StandardCard/JEXCardViewStandard.h"
#include "ui/toolkit/TableView.h"

namespace orvio {

class JEXCardTableCell : public ui::TableViewCell {
public:
    /// "JEXCardTableCell_Id"
    static const std::string& reuseIdentifier();

    explicit JEXCardTableCell(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "JEXCardTableCell"; }

    const std::shared_ptr<JEXCardViewStandard>& card() const { return card_; }

    void prepareForReuse() override;

private:
    std::shared_ptr<JEXCardViewStandard> card_;
};

}  // namespace orvio
