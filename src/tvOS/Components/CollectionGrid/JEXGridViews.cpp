/*
 * Puts a full-size collection view and a centred spinner into a controller's root view. Each
 * function adds its view first and constrains it afterwards, because a constraint between two
 * views needs them in one hierarchy when it is activated.
 */
#include "tvOS/Components/CollectionGrid/JEXGridViews.h"

#include "ui/toolkit/CollectionViewLayout.h"
#include "ui/toolkit/Constraint.h"

namespace orvio::grid {

void installFullScreenCollectionView(ui::View& root, const std::shared_ptr<ui::CollectionView>& collectionView,
                                     const std::shared_ptr<ui::CollectionViewDataSource>& dataSource,
                                     const std::shared_ptr<ui::CollectionViewDelegate>& delegate) {
    // Without this the view's frame would be turned into constraints of its own, which would
    // conflict with the four edges below.
    collectionView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root.addSubview(collectionView);
    ui::Constraint::activate({
        collectionView->leadingAnchor().constraintEqualTo(root.leadingAnchor()),
        collectionView->trailingAnchor().constraintEqualTo(root.trailingAnchor()),
        collectionView->topAnchor().constraintEqualTo(root.topAnchor()),
        collectionView->bottomAnchor().constraintEqualTo(root.bottomAnchor()),
    });
    // The scroll direction belongs to flow layouts; a collection view with another kind of layout
    // keeps that layout's own scrolling.
    if (auto flow = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(collectionView->collectionViewLayout())) {
        flow->setScrollDirection(ui::ScrollDirection::vertical);
    }
    collectionView->setDataSource(dataSource);
    collectionView->setDelegate(delegate);
}

void installCentredSpinner(ui::View& root, const std::shared_ptr<ui::ActivityIndicatorView>& spinner) {
    spinner->setTranslatesAutoresizingMaskIntoConstraints(false);
    root.addSubview(spinner);
    ui::Constraint::activate({
        spinner->centerXAnchor().constraintEqualTo(root.centerXAnchor()),
        spinner->centerYAnchor().constraintEqualTo(root.centerYAnchor()),
    });
    spinner->setColor(ui::Color::white());
}

}  // namespace orvio::grid
