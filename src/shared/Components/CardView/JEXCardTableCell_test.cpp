// The card table cell: a standard card filling the row, no selection look, clear background, emptied on reuse,
// through a real table's dequeue.
#include "shared/Components/CardView/JEXCardTableCell.h"

#include <gtest/gtest.h>

#include "shared/Components/CardView/tvos/TVCardTestSupport.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {
namespace {

// Serves one row per entry of `cards` and ignores the section. The list has to be filled before
// the table asks for rows.
class CardTable final : public ui::TableViewDataSource {
public:
    std::vector<std::shared_ptr<const JEXCardViewDataSource>> cards;
    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(cards.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAt(ui::TableView& table, ui::IndexPath ip) override {
        auto cell = std::dynamic_pointer_cast<JEXCardTableCell>(
            table.dequeueReusableCell(JEXCardTableCell::reuseIdentifier(), ip));
        // The cast gives null if another cell class was registered under this identifier, and this
        // line would then dereference it. `at` throws for a row past the end of `cards`.
        cell->card()->configureCard(cards.at(static_cast<std::size_t>(ip.item)));
        return cell;
    }
};

using JEXCardTableCellTest = cards_test::CardTest;

TEST_F(JEXCardTableCellTest, HostsAStandardCardAndClearsItOnReuse) {
    EXPECT_EQ(JEXCardTableCell::reuseIdentifier(), "JEXCardTableCell_Id");
    auto source = std::make_shared<CardTable>();
    auto first = std::make_shared<cards_test::TestCardDataSource>();
    first->primary = TextStyleItem{"Bluey", design::VELTextStyleName::bodyBold, ui::Color::white()};
    first->accessibility = "Bluey";
    source->cards = {first};

    auto controller = ui::make<ui::ViewController>();
    // Rows as wide as a card whose 16:9 picture and title fit their height.
    auto table = ui::make<ui::TableView>(ui::Rect{{0, 0}, {560, 1080}});
    // At 560 wide a 16:9 picture is 315 high, which leaves 85 of the 400 points for the title.
    table->setRowHeight(400);
    // The factory must be registered under the identifier that `cellForRowAt` dequeues with, and
    // before the table first asks for a cell.
    table->registerCell([] { return ui::make<JEXCardTableCell>(); }, JEXCardTableCell::reuseIdentifier());
    table->setDataSource(source);
    controller->view()->addSubview(table);
    h().setRoot(controller);

    auto cell = std::dynamic_pointer_cast<JEXCardTableCell>(table->cellForRow({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->selectionStyle, ui::TableViewCell::SelectionStyle::none);
    EXPECT_EQ(cell->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(cell->card()->superview(), cell->contentView());
    EXPECT_EQ(cell->card()->frame(), cell->contentView()->bounds()) << "edge to edge";
    EXPECT_NE(h().describe().find("\"Bluey\""), std::string::npos) << h().describe();

    // A copy of the pointer, not a reference to the cell's member, so the comparison below would
    // notice if reuse swapped in a new card.
    const auto card = cell->card();
    cell->prepareForReuse();
    EXPECT_EQ(cell->card(), card) << "the same card for the cell's whole life";
    // The text is optional, so this checks that it is absent. An empty string would fail here.
    EXPECT_FALSE(card->titleLabel()->text());
    EXPECT_FALSE(card->accessibilityLabel());
    EXPECT_FALSE(card->isAccessibilityElement());
}

}  // namespace
}  // namespace orvio
