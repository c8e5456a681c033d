/*
 * Fills one horizontal rail by passing each request on to the outlets of an embedded content view.
 * setUp creates and pins that view and has to run first, since the accessors and refresh
 * operations go through containerView_. The label refreshes also decide whether the gap above the
 * row shows, while refreshCollectionView wires, sizes, rewinds and reloads the row. Hosts can call
 * the refreshes separately, as each touches its own part.
 */
#include "tvOS/Components/CollectionRailCell/JEXCollectionRailCell.h"

#include "core/Misuse.h"
#include "shared/Extensions/AppFonts.h"
#include "ui/toolkit/CollectionViewLayout.h"

namespace orvio {
namespace {

// Guards the outlets, which are public and replaceable on the content view. A missing one is
// reported by name at the point of use instead of surfacing later as a bare null dereference.
template <class T>
const std::shared_ptr<T>& railCellOutlet(const std::shared_ptr<T>& outlet, const char* name) {
    if (!outlet) core::misuse(std::string("JEXCollectionRailCell: missing outlet ") + name);
    return outlet;
}

// An absent item only hides the label and leaves its old text in place. With an item the text and
// style are set before the label is revealed, so a reused cell does not uncover the previous
// rail's words.
void railCellRefreshLabel(design::VELTextStyledLabel& label, const std::optional<TextStyleItem>& item) {
    if (!item) {
        label.setHidden(true);
        return;
    }
    orvioText(label, *item);
    label.setHidden(false);
}

}  // namespace

void JEXCollectionRailCell::setUp() {
    ui::CollectionViewCell::setUp();
    containerView_ = JEXCollectionRailCell_tvos::create();
    jexConfig_ = JEXConfig::shared();
    const auto content = contentView();
    content->addSubview(containerView_);
    containerView_->topAnchor().constraintEqualTo(content->topAnchor())->setActive(true);
    containerView_->bottomAnchor().constraintEqualTo(content->bottomAnchor())->setActive(true);
    containerView_->leadingAnchor().constraintEqualTo(content->leadingAnchor())->setActive(true);
    containerView_->trailingAnchor().constraintEqualTo(content->trailingAnchor())->setActive(true);
    // Keeps the safe area from being added to this view's layout margins; the rail brings its own
    // fixed side margins.
    containerView_->setInsetsLayoutMarginsFromSafeArea(false);
    // Needs the content view's outlets, hence its place after create(). The row names the two
    // labels as its header elements, and the list set on the container fixes the reading order:
    // heading, title, then cards.
    collectionView()->setAccessibilityHeaderElements({headingLabel(), titleLabel()});
    containerView_->setAccessibilityElements(
        std::vector<std::shared_ptr<ui::View>>{headingLabel(), titleLabel(), collectionView()});
}

std::shared_ptr<design::VELTextStyledLabel> JEXCollectionRailCell::headingLabel() const {
    return railCellOutlet(containerView_->headingLabel, "headingLabel");
}

std::shared_ptr<design::VELTextStyledLabel> JEXCollectionRailCell::titleLabel() const {
    return railCellOutlet(containerView_->titleLabel, "titleLabel");
}

std::shared_ptr<ui::CollectionView> JEXCollectionRailCell::collectionView() const {
    return railCellOutlet(containerView_->collectionView, "collectionView");
}

std::shared_ptr<ui::View> JEXCollectionRailCell::footerContainer() const {
    return railCellOutlet(containerView_->footerContainer, "footerContainer");
}

std::shared_ptr<ui::StackView> JEXCollectionRailCell::headingTitleStackView() const {
    return railCellOutlet(containerView_->headingTitleStackView, "headingTitleStackView");
}

float JEXCollectionRailCell::collectionViewHeight() const {
    return static_cast<float>(
        railCellOutlet(containerView_->collectionViewHeightLayout, "collectionViewHeightLayout")->constant());
}

// The content view builds this constraint with a constant of 0, so the row has no height until a
// value is set here or through refreshCollectionView.
void JEXCollectionRailCell::setCollectionViewHeight(float height) {
    railCellOutlet(containerView_->collectionViewHeightLayout, "collectionViewHeightLayout")->setConstant(height);
}

void JEXCollectionRailCell::refreshHeadingLabel(const std::optional<TextStyleItem>& item) {
    railCellRefreshLabel(*headingLabel(), item);
    refreshTitleGap();
}

void JEXCollectionRailCell::refreshTileLabel(const std::optional<TextStyleItem>& item) {
    railCellRefreshLabel(*titleLabel(), item);
    refreshTitleGap();
}

// Both label refreshes end here because the gap depends on the pair: a hidden heading with a
// visible title gives true && false, so the gap stays; it goes only when both are hidden. Unlike
// the other outlets, titleGap may be missing, and then nothing happens.
void JEXCollectionRailCell::refreshTitleGap() {
    if (!containerView_->titleGap) return;
    containerView_->titleGap->setHidden(headingLabel()->isHidden() && titleLabel()->isHidden());
}

void JEXCollectionRailCell::refreshBackgroundColour(std::optional<ui::Color> color) {
    contentView()->setBackgroundColor(color.value_or(ui::Color::clear()));
}

// The constant is the distance from the content view's top to the main stack, so a larger value
// moves the whole rail down; it does not set the stack's own height.
void JEXCollectionRailCell::refreshMainStackViewTopHeight(float height) {
    railCellOutlet(containerView_->mainStackViewHeight, "mainStackViewHeight")->setConstant(height);
}

void JEXCollectionRailCell::refreshHeadingTitleSpacing(float spacing, ui::FocusAnimationCoordinator* coordinator) {
    railCellOutlet(containerView_->headingTitleSpacerHeight, "headingTitleSpacerHeight")->setConstant(spacing);
    if (!coordinator) return;
    // The animation block holds the cell weakly, so a pending focus animation neither keeps a
    // discarded cell alive nor touches it once it is gone.
    std::weak_ptr<ui::View> weak = std::static_pointer_cast<ui::View>(shared_from_this());
    coordinator->addCoordinatedAnimations([weak] {
        if (auto cell = weak.lock()) cell->layoutIfNeeded();
    });
}

void JEXCollectionRailCell::refreshCollectionView(std::weak_ptr<ui::CollectionViewDataSource> dataSource,
                                                  std::weak_ptr<ui::CollectionViewDelegate> delegate,
                                                  float collectionHeight, double itemSpacing,
                                                  const std::vector<JEXCellRegistration>& classCells,
                                                  bool needExtraPadding) {
    railCellOutlet(containerView_->spacerUnderTitle, "spacerUnderTitle")->setHidden(!needExtraPadding);
    const auto row = collectionView();
    // Both arrive as weak pointers, so the cell does not keep them alive; their owner must do that
    // for as long as the row is in use.
    row->setDelegate(delegate);
    row->setDataSource(dataSource);
    row->setClipsToBounds(false);
    setCollectionViewHeight(collectionHeight);
    // Registration comes before reloadData because the reload can ask the data source for cells
    // under these identifiers.
    for (const auto& registration : classCells) row->registerCell(registration.make, registration.id);
    if (auto flow = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(row->collectionViewLayout())) {
        flow->setScrollDirection(ui::ScrollDirection::horizontal);
        flow->setMinimumLineSpacing(itemSpacing);
        // The side margins come from the content inset below; a section inset would be added on
        // top of them.
        flow->setSectionInset({});
    }
    const double margin = JEXConfig::horizontalSafeMargin;
    // Stops the scroll view from adding safe-area insets of its own, which would push the first
    // card past the intended margin.
    row->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::never);
    row->setContentInset({0, margin, 0, 2 * margin});
    // Offset 0 would put the first card against the left edge, underneath the inset. With a margin
    // of 90 the start position is -90, which shows the 90 points of inset and then the first card.
    row->setContentOffset({-margin, 0});
    row->reloadData();
}

// Finds the card by position, not by identity: the cell's top-left corner is converted to the
// row's coordinates and the row is asked which item lies there. The result is empty when no item
// does.
std::optional<ui::IndexPath> JEXCollectionRailCell::indexPathForCardCell(const ui::CollectionViewCell& cell) const {
    const auto row = collectionView();
    const auto point = cell.convert(ui::Point{0, 0}, row.get());
    return row->indexPathForItem(point);
}

// The cell itself refuses focus, so it names the container, whose own preference leads on to the
// row.
std::vector<std::shared_ptr<ui::FocusEnvironment>> JEXCollectionRailCell::preferredFocusEnvironments() const {
    return {containerView_};
}

}  // namespace orvio
