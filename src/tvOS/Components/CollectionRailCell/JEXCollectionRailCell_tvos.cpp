/*
 * Builds the view tree of a rail: a vertical stack with the texts, two optional gaps, the row of
 * cards and the footer. Constraints that the rail cell changes later are kept as outlets, while
 * fixed heights are set once and not stored. Focus is directed to the row of cards.
 */
#include "tvOS/Components/CollectionRailCell/JEXCollectionRailCell_tvos.h"

#include "ui/toolkit/CollectionViewLayout.h"
#include "ui/toolkit/Object.h"

namespace orvio {
namespace {

// Returns the active constraint so that a caller can keep it and change its constant; callers with
// a fixed height ignore the result.
std::shared_ptr<ui::Constraint> railContentHeight(ui::View& view, double height) {
    auto constraint = view.heightAnchor().constraintEqualToConstant(height);
    constraint->setActive(true);
    return constraint;
}

}  // namespace

std::shared_ptr<JEXCollectionRailCell_tvos> JEXCollectionRailCell_tvos::create() {
    auto view = ui::make<JEXCollectionRailCell_tvos>();

    view->mainStackView = ui::make<ui::StackView>();
    view->mainStackView->setAxis(ui::LayoutAxis::vertical);
    view->addSubview(view->mainStackView);
    // The stack is tied at the top, leading and trailing sides only, so its height follows from
    // its arranged views.
    view->mainStackViewHeight = view->mainStackView->topAnchor().constraintEqualTo(view->topAnchor(), 0);
    view->mainStackViewHeight->setActive(true);
    view->mainStackView->leadingAnchor().constraintEqualTo(view->leadingAnchor())->setActive(true);
    view->mainStackView->trailingAnchor().constraintEqualTo(view->trailingAnchor())->setActive(true);

    view->headingTitleStackView = ui::make<ui::StackView>();
    view->headingTitleStackView->setAxis(ui::LayoutAxis::vertical);
    view->headingTitleStackView->setLayoutMarginsRelativeArrangement(true);
    // These insets take effect only because margin-relative arrangement is switched on above. The
    // left 90 lines the texts up with the first card, which the rail cell insets by the same
    // amount.
    view->headingTitleStackView->setLayoutMargins({0, 90, 0, 90});
    view->headingLabel = ui::make<design::VELTextStyledLabel>();
    view->titleLabel = ui::make<design::VELTextStyledLabel>();
    // A real view of fixed height separates the two labels, so the distance can be changed through
    // one constraint constant; it starts at 8.
    auto headingTitleSpacer = ui::make<ui::View>();
    view->headingTitleSpacerHeight = railContentHeight(*headingTitleSpacer, 8);
    view->headingTitleStackView->addArrangedSubview(view->headingLabel);
    view->headingTitleStackView->addArrangedSubview(headingTitleSpacer);
    view->headingTitleStackView->addArrangedSubview(view->titleLabel);

    // Room between the texts and the row for what a focused card shows above its resting frame: its badge
    // overhanging the image and the image's growth. Taken only while a heading or a title shows.
    view->titleGap = ui::make<ui::View>();
    railContentHeight(*view->titleGap, kTitleGap);

    view->spacerUnderTitle = ui::make<ui::View>();
    railContentHeight(*view->spacerUnderTitle, 20);
    // Hidden until refreshCollectionView asks for extra padding.
    view->spacerUnderTitle->setHidden(true);

    auto layout = ui::make<ui::CollectionViewFlowLayout>();
    layout->setScrollDirection(ui::ScrollDirection::horizontal);
    view->collectionView = ui::make<ui::CollectionView>(ui::Rect{}, layout);
    // Zero is a placeholder height: the row takes no room until the rail cell sets the constant.
    view->collectionViewHeightLayout = railContentHeight(*view->collectionView, 0);

    view->footerContainer = ui::make<ui::View>();

    // The order of these calls is the order from top to bottom. With both gaps showing, the row
    // starts 28 + 20 = 48 points below the text stack; with both hidden it follows the stack
    // directly.
    view->mainStackView->addArrangedSubview(view->headingTitleStackView);
    view->mainStackView->addArrangedSubview(view->titleGap);
    view->mainStackView->addArrangedSubview(view->spacerUnderTitle);
    view->mainStackView->addArrangedSubview(view->collectionView);
    view->mainStackView->addArrangedSubview(view->footerContainer);
    return view;
}

std::vector<std::shared_ptr<ui::FocusEnvironment>> JEXCollectionRailCell_tvos::preferredFocusEnvironments() const {
    if (!collectionView) return {};
    return {collectionView};
}

}  // namespace orvio
