#pragma once
// The collection header above the category screen and the full-collection grid: an optional image, a title and a
// subtitle in one vertical stack, which sits at the header's bottom (just above the first row), `kBottomInset` up
// from it, and from the header's leading edge by the host's leading inset (the category screen's rails start 90 in;
// the grid's content inset already places its header). The hosts refill the three parts every time the header is
// shown; a part with nothing to show is hidden and the stack closes up around the rest (its old content stays in
// it).
//
//   collection->registerSupplementary(kind, [] { return JEXReusableHeadingView::create(); },
//                                     JEXReusableHeadingView::reuseIdentifier);
//   header->refreshTitle(TextStyleItem{title, VELTextStyleName::headlineSmall, orvioWhite()});
#include <memory>
#include <optional>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "shared/DesignSystem/TextStyleItem.h"
#include "ui/graphics/Text.h"
#include "ui/toolkit/CollectionViewCell.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/StackView.h"

namespace orvio {

class JEXReusableHeadingView : public ui::CollectionReusableView {
public:
    static constexpr const char* reuseIdentifier = "JEXReusableHeadingView_Id";
    static constexpr double kBottomInset = 24;

    /// A header with its stack, image and labels connected.
    static std::shared_ptr<JEXReusableHeadingView> create();

    /// A bare header: its parts are absent until connected.
    explicit JEXReusableHeadingView(ui::Rect frame = {}) : ui::CollectionReusableView(frame) {}
    std::string typeName() const override { return "JEXReusableHeadingView"; }

    /// A path (URL or image name) loads and shows the image (shown before the load's result is known); none only
    /// hides it (its picture stays and a running load goes on).
    void refreshImage(const std::optional<std::string>& path);
    /// An item shows the title in its style and colour; none hides it (its text stays). The alignment applies
    /// in both cases.
    void refreshTitle(const std::optional<TextStyleItem>& item, ui::TextAlignment alignment = ui::TextAlignment::left);
    /// As the title, without the alignment.
    void refreshSubtitle(const std::optional<TextStyleItem>& item);
    /// How far in from the header's leading edge the stack starts (0 at creation).
    void setLeadingInset(double inset);

    // The connected parts; an operation on a part that is not connected stops the program.
    std::shared_ptr<ui::StackView> mainStackView;
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<design::VELTextStyledLabel> titleLabel;
    std::shared_ptr<design::VELTextStyledLabel> subtitleLabel;

private:
    std::shared_ptr<ui::Constraint> leading_;
};

}  // namespace orvio
