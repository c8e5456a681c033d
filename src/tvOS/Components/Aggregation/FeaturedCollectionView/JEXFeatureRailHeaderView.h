#pragma once
// The section header through which an aggregation page's main collection view shows the hero carousel. It hosts
// one view: every assignment of `featuredRailView` (the view already hosted included) removes all of the header's
// subviews, then adds the new view pinned to the header's top, left and right edges, as tall as the main screen.
#include <memory>
#include <string>

#include "ui/toolkit/CollectionViewCell.h"

namespace orvio {

class JEXFeaturedRailView;

class JEXFeatureRailHeaderView : public ui::CollectionReusableView {
public:
    static constexpr const char* reuseIdentifier = "JEXFeatureRailHeaderView_Id";

    explicit JEXFeatureRailHeaderView(ui::Rect frame = {}) : ui::CollectionReusableView(frame) {}
    std::string typeName() const override { return "JEXFeatureRailHeaderView"; }

    const std::shared_ptr<JEXFeaturedRailView>& featuredRailView() const { return featuredRailView_; }
    void setFeaturedRailView(std::shared_ptr<JEXFeaturedRailView> view);

private:
    std::shared_ptr<JEXFeaturedRailView> featuredRailView_;
};

}  // namespace orvio
