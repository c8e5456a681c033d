#pragma once
// The collection header with the product logo ("orvio_transparent") above a grid: at the right, compensating the
// host's right content inset, or centred. The logo is loaded once, at creation; the host lays it out through
// `refreshUI` each time it hands the header out (until then the logo has no constraints).
//
//   header->refreshUI(JEXLogoHeadingView::AlignRight{collection->contentInset()});
#include <memory>
#include <string>
#include <variant>

#include "ui/graphics/Geometry.h"
#include "ui/toolkit/CollectionViewCell.h"
#include "ui/toolkit/ImageView.h"

namespace orvio {

class JEXLogoHeadingView : public ui::CollectionReusableView {
public:
    static constexpr const char* reuseIdentifier = "JEXLogoHeadingView_Id";

    /// At the right: 225 points wide (height 0.3175 of that), 6 points below the centre, its right edge
    /// `contentInset.right` − 30 points right of the header's.
    struct AlignRight {
        ui::EdgeInsets contentInset;
    };
    /// Centred, 379 × 92 points.
    struct Center {};
    using DisplayType = std::variant<AlignRight, Center>;

    explicit JEXLogoHeadingView(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "JEXLogoHeadingView"; }

    /// Replaces the logo's constraints with those of `displayType`.
    void refreshUI(const DisplayType& displayType);

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

private:
    void configureCommonUI();

    std::shared_ptr<ui::ImageView> imageView_;
};

}  // namespace orvio
