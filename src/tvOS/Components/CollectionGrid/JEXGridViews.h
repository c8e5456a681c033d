#pragma once
// The set-up the full-screen grids share (a collection, Watch Live, channels & categories, a playlist, the series
// selector): a collection view over the whole of its controller's view, and the loading spinner in its centre.
#include <memory>

#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/View.h"

namespace orvio::grid {

/// Adds `collectionView` to `root`, pinned to its four edges, scrolling vertically when its layout is a flow
/// layout, with `controller` as its data source and delegate.
void installFullScreenCollectionView(ui::View& root, const std::shared_ptr<ui::CollectionView>& collectionView,
                                     const std::shared_ptr<ui::CollectionViewDataSource>& dataSource,
                                     const std::shared_ptr<ui::CollectionViewDelegate>& delegate);

/// The same for a controller that is both (the usual case).
template <class Controller>
void installFullScreenCollectionView(ui::View& root, const std::shared_ptr<ui::CollectionView>& collectionView,
                                     const std::shared_ptr<Controller>& controller) {
    installFullScreenCollectionView(root, collectionView,
                                    std::static_pointer_cast<ui::CollectionViewDataSource>(controller),
                                    std::static_pointer_cast<ui::CollectionViewDelegate>(controller));
}

/// Adds `spinner` to `root`, centred in it, drawn in white.
void installCentredSpinner(ui::View& root, const std::shared_ptr<ui::ActivityIndicatorView>& spinner);

}  // namespace orvio::grid
