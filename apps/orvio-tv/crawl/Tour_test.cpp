// The crawl's tour on a window of its own: a layout fault after a step fails the run there, or, when faults are
// listed, is printed and fails the run at its end.
#include <gtest/gtest.h>

#include <sstream>

#include "Crawler.h"
#include "Tour.h"
#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/CollectionViewCell.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/UiTestSupport.h"

namespace orvio::crawl {
namespace {

class TourTest : public ui::test::UiTest {
protected:
    /// A step that only lets the window settle, as the terminal host runs "wait 0".
    RunLine settles() {
        return [this](const std::string&) {
            h().settle();
            return true;
        };
    }
    /// A step as the terminal host runs it: "press <key>" presses the key, then the window settles.
    RunLine presses() {
        return [this](const std::string& line) {
            const std::string key = line.substr(line.find(' ') + 1);
            for (const ui::PressType type : {ui::PressType::upArrow, ui::PressType::downArrow, ui::PressType::leftArrow,
                                             ui::PressType::rightArrow, ui::PressType::select, ui::PressType::menu})
                if (line.rfind("press ", 0) == 0 && ui::toString(type) == key) h().press(type);
            h().settle();
            return true;
        };
    }
};

TEST_F(TourTest, ALayoutFaultFailsTheRunAtItsStepOrWhenListedAtItsEnd) {
    auto title = ui::make<ui::Label>(ui::Rect{{10, 10}, {300, 40}});
    title->setText(std::string("Play All"));
    h().window()->addSubview(title);
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "faults listed" : "stops at the first");
        title->setFrame({{10, 10}, {300, 40}});
        std::ostringstream err;
        Tour tour(settles(), err);
        tour.setFocusRequired(false);
        tour.setLayoutFaultsListed(listed);
        ASSERT_TRUE(tour.step("wait 0")) << err.str();
        EXPECT_TRUE(tour.held());

        title->setFrame({{10, 10}, {0, 40}});  // the text left no width
        EXPECT_EQ(tour.step("wait 0"), listed) << "a listed fault lets the run go on";
        EXPECT_NE(err.str().find("text \"Play All\" laid out 0x40"), std::string::npos) << err.str();
        EXPECT_EQ(tour.failed(), !listed);
        EXPECT_EQ(tour.listedLayoutFaults(), listed ? 1 : 0);
        EXPECT_FALSE(tour.held()) << "a fault fails the run, listed or not";
    }
}

/// A list of `items` one a row, 30 points apart, whose cells are made only for the rows on the screen: the rest
/// counted below them.
class List : public ui::CollectionViewDataSource {
public:
    explicit List(int items) : items_(items) {}
    int numberOfItemsInSection(ui::CollectionView&, int) override { return items_; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& view, ui::IndexPath at) override {
        auto cell = view.dequeueCell("item", at);
        if (cell->contentView()->subviews().empty()) {
            auto title = ui::make<ui::Label>(ui::Rect{{0, 0}, {600, 28}});
            cell->contentView()->addSubview(title);
        }
        std::static_pointer_cast<ui::Label>(cell->contentView()->subviews()[0])
            ->setText("Item " + std::to_string(at.item));
        return cell;
    }

private:
    int items_;
};

TEST_F(TourTest, ATerminalFaultOnlyTheLargerTerminalShowsFailsTheRun) {
    // 36 rows on the screen and 24 more counted below: the smaller terminal shows a window of them, the larger one
    // shows all with rows left blank under the count of items that have no cells (the screen's to mend).
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setItemSize({1800, 28});
    layout->setMinimumLineSpacing(2);
    auto list = ui::make<ui::CollectionView>(ui::Rect{{0, 0}, {1920, 1080}}, layout);
    list->registerCell([] { return ui::make<ui::CollectionViewCell>(); }, "item");
    auto items = std::make_shared<List>(60);
    list->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(items));
    h().window()->addSubview(list);
    std::ostringstream err;
    Tour tour(settles(), err);
    tour.setFocusRequired(false);
    EXPECT_FALSE(tour.step("wait 0"));
    EXPECT_TRUE(tour.failed());
    EXPECT_NE(err.str().find("row(s) blank at 120\u00d740 while \"\u2026 24 more below\""), std::string::npos)
        << err.str();
    EXPECT_EQ(err.str().find("at 80\u00d724"), std::string::npos) << "the smaller terminal shows no fault:\n"
                                                                  << err.str();
}

TEST_F(TourTest, AnAlertAViewOpensHasEachOfItsButtonsPressed) {
    // The settings' confirmation: "Unlink account" opens an alert whose Unlink takes the view away (the device
    // unlinked) and whose Cancel leaves it; focus starts on Unlink, the one preferred. The crawl presses each once.
    auto root = ui::make<ui::ViewController>();
    std::vector<std::string> pressed;
    auto open = ui::make<ui::Button>();
    open->setTitle(std::string("Unlink account"));
    open->setFrame({{80, 200}, {400, 80}});
    std::weak_ptr<ui::ViewController> weakRoot = root;
    std::weak_ptr<ui::Button> weakOpen = open;
    open->addAction(ui::ControlEvent::primaryActionTriggered, "open", [&pressed, weakRoot, weakOpen](ui::Control&) {
        auto alert = ui::make<ui::AlertController>(std::string("Unlink account"), std::string("Unlink this TV?"));
        auto unlink = ui::AlertAction::make("Unlink", ui::AlertAction::Style::destructive,
                                            [&pressed, weakOpen](ui::AlertAction&) {
                                                pressed.push_back("Unlink");
                                                if (auto button = weakOpen.lock()) button->setHidden(true);
                                            });
        alert->addAction(unlink);
        alert->addAction(ui::AlertAction::make("Cancel", ui::AlertAction::Style::cancel,
                                               [&pressed](ui::AlertAction&) { pressed.push_back("Cancel"); }));
        alert->setPreferredAction(unlink);
        if (auto presenter = weakRoot.lock()) presenter->present(alert, true);
    });
    root->view()->addSubview(open);
    auto other = ui::make<ui::Button>();  // what the screen keeps once the view is away
    other->setTitle(std::string("Video settings"));
    other->setFrame({{80, 400}, {400, 80}});
    root->view()->addSubview(other);
    h().setRoot(root);
    h().settle();

    std::ostringstream err, out;
    Tour tour(presses(), err);
    Crawler crawler(tour, CrawlOptions{}, out);
    EXPECT_TRUE(crawler.exploreScreen("settings")) << err.str() << out.str();
    EXPECT_EQ(pressed, (std::vector<std::string>{"Cancel", "Unlink"})) << out.str();
    EXPECT_FALSE(readScreen().alert) << "the crawl leaves the screen as it found it";
}

}  // namespace
}  // namespace orvio::crawl
