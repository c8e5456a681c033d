#pragma once
// Test support: a one-row rail of cells on a screen of the UI harness. Each item is a function that dequeues and
// fills its cell, so a rail may mix kinds of cells.
//
//   CardRail rail(harness, {300, 260});
//   rail.collection->registerCell([] { return ui::make<JEXRingCell>(); }, JEXRingCell::reuseIdentifier);
//   rail.items.push_back([&](ui::CollectionView& cv, ui::IndexPath ip) { return cv.dequeueCell(id, ip); });
//   rail.show();
#include <functional>
#include <memory>
#include <vector>

#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/CollectionViewLayout.h"
#include "ui/toolkit/Harness.h"
#include "ui/toolkit/ViewController.h"

namespace orvio::testing {

class CardRail : public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
public:
    using Item = std::function<std::shared_ptr<ui::CollectionViewCell>(ui::CollectionView&, ui::IndexPath)>;

    CardRail(ui::testing::Harness& harness, ui::Size itemSize) : harness_(harness) {
        auto layout = ui::make<ui::CollectionViewFlowLayout>();
        layout->setScrollDirection(ui::ScrollDirection::horizontal);
        layout->setItemSize(itemSize);
        layout->setMinimumInteritemSpacing(40);
        layout->setMinimumLineSpacing(40);
        collection = ui::make<ui::CollectionView>(ui::Rect{{0, 100}, {1920, itemSize.height + 100}}, layout);
        controller = ui::make<ui::ViewController>();
    }

    /// Puts the rail on screen and settles (focus goes to the first cell).
    void show() {
        collection->setDataSource(std::shared_ptr<ui::CollectionViewDataSource>(shared_, this));
        collection->setDelegate(std::shared_ptr<ui::CollectionViewDelegate>(shared_, this));
        controller->view()->addSubview(collection);
        harness_.setRoot(controller);
        harness_.settle();
    }

    /// The cell on screen at `item`.
    template <class Cell>
    std::shared_ptr<Cell> cell(int item) const {
        return std::dynamic_pointer_cast<Cell>(collection->cellForItem({0, item}));
    }

    int numberOfItemsInSection(ui::CollectionView&, int) override { return static_cast<int>(items.size()); }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& view, ui::IndexPath path) override {
        return items.at(static_cast<std::size_t>(path.item))(view, path);
    }

    std::vector<Item> items;
    std::shared_ptr<ui::CollectionView> collection;
    std::shared_ptr<ui::ViewController> controller;

private:
    ui::testing::Harness& harness_;
    // Owns nothing: the rail lives as long as the test; the aliasing pointers only give the collection a handle.
    std::shared_ptr<int> shared_ = std::make_shared<int>(0);
};

}  // namespace orvio::testing
