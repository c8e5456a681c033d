#pragma once
// The content view of a rail cell: a vertical main stack holding the heading and title (in their own stack, with a
// spacer between them), a gap under them, a spacer under the title, the row of cards and a footer area. The rail cell
// fills its parts and adjusts the constraints below; focus entering the view goes to the row of cards.
//
// Made by `create()`, the view's layout builder, which builds the tree and connects every outlet. Outlets can be
// replaced; replacing one has no side effect.
#include <memory>
#include <vector>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/View.h"

namespace orvio {

class JEXCollectionRailCell_tvos : public ui::View {
public:
    /// The layout's name: the class's.
    static constexpr const char* layoutName = "JEXCollectionRailCell_tvos";

    /// A content view with every outlet connected.
    static std::shared_ptr<JEXCollectionRailCell_tvos> create();

    explicit JEXCollectionRailCell_tvos(ui::Rect frame = {}) : ui::View(frame) {}
    std::string typeName() const override { return "JEXCollectionRailCell_tvos"; }

    /// The row of cards alone (nothing when there is no row).
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;

    // Outlets.
    std::shared_ptr<ui::StackView> mainStackView;
    /// The main stack's top spacing.
    std::shared_ptr<ui::Constraint> mainStackViewHeight;
    std::shared_ptr<design::VELTextStyledLabel> headingLabel;
    std::shared_ptr<design::VELTextStyledLabel> titleLabel;
    std::shared_ptr<ui::CollectionView> collectionView;
    std::shared_ptr<ui::View> footerContainer;
    /// The row's height.
    std::shared_ptr<ui::Constraint> collectionViewHeightLayout;
    std::shared_ptr<ui::StackView> headingTitleStackView;
    /// The space between heading and title.
    std::shared_ptr<ui::Constraint> headingTitleSpacerHeight;
    std::shared_ptr<ui::View> spacerUnderTitle;

    /// The gap under the heading and title, shown while either of them shows.
    std::shared_ptr<ui::View> titleGap;
    static constexpr double kTitleGap = 28;
};

}  // namespace orvio
