/*
 * Applies item descriptions to views the caller owns, and finds the collection-view item or cell
 * around a view. Badge, progress and button calls finish before they return, while the icon
 * operations finish in the image loader's completion. For link rows, `configureJEXLinkButton`
 * fills the parent, `configureJEXLinkButtonAccessibilityItems` collects its visible buttons, and
 * `configureCustomActions` turns those into accessibility actions, so they are called in that
 * order. Target-action pairs hold their target weakly and test it when they fire.
 */
#include "shared/Components/UIConfigurable/JEXUIConfigurable.h"

#include <algorithm>
#include <utility>

#include "core/RawTable.h"
#include "design-system/JEXFontLoader/VELText.h"
#include "design-system/common/Assets/VELImageAsset.h"
#include "shared/Components/LinkButton/JEXLinkButton.h"
#include "shared/EnumsOptionsSets/AssetImages.h"
#include "shared/EnumsOptionsSets/JEXClassificationType.h"
#include "shared/EnumsOptionsSets/JEXIconAsset.h"
#include "shared/Extensions/ImageLoading.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/Label.h"

namespace orvio {
namespace {

/// The badge and caption icons: the shared body of the closed-caption and audio-description operations.
void uiConfigurableConfigureIconView(const std::weak_ptr<const JEXThemeable>& adopter,
                                     const std::shared_ptr<ui::ImageView>& imageView,
                                     const std::optional<IconItem>& item,
                                     const std::shared_ptr<ui::StackView>& stackview,
                                     std::optional<std::int64_t> index) {
    // The completion below captures the image view and the stack view strongly, so both live until
    // the load ends; only the adopter may go away meanwhile.
    if (!imageView) return;
    std::optional<std::string> path;
    // Without an item the path stays empty and the load is still requested, so the clearing and
    // hiding happen in the same completion as a failed load.
    if (item) path = item->iconName;
    // The operation is not kept: a later call does not cancel this load.
    (void)loadImagePath(path, [adopter, imageView, stackview, index, item](const ImageResult& result) {
        if (result) {
            imageView->setImage(*result);
            imageView->setHidden(false);
        } else {
            imageView->setImage(std::nullopt);
            imageView->setHidden(true);
        }
        // Locked once, so the tint and the stack insertion below agree on whether the adopter
        // lives.
        const auto strong = adopter.lock();
        if (strong) {
            imageView->setTintColor(strong->theme().primaryTextColor());
        } else {
            imageView->setTintColor(std::nullopt);
        }
        imageView->setBackgroundColor(ui::Color::clear());
        imageView->setAccessibilityTraits(ui::AccessibilityTraits::staticText);
        // This also runs after a failed load, which leaves a hidden view in the stack. The index
        // is checked against the views arranged at completion time, not at the time of the call.
        if (stackview && strong) add(imageView, *stackview, index);
        imageView->setAccessibilityLabel(item ? item->accessibilityText : std::nullopt);
    });
}

/// The control action of an event: runs while the target lives, with the control as sender.
ui::Control::Action uiConfigurableControlAction(const UIEvent& event) {
    // The target and the action are copied out, so the `UIEvent` need not outlive the
    // registration. An empty action is skipped, because calling an empty `std::function` throws.
    return [target = event.target, action = event.action](ui::Control& sender) {
        if (target.lock() && action) action(ActionSender(&sender));
    };
}

}  // namespace

AccessibilitySource accessibilitySource(const JEXLink& link) {
    return {link.accessibilityText(), link};
}

AccessibilitySource accessibilitySource(const std::shared_ptr<ui::Button>& button) {
    // A null button still yields a source, with no text and an empty object, so a custom action
    // built from it gets the fallback name.
    if (!button) return {std::nullopt, {}};
    // The stored type is exactly `std::weak_ptr<ui::Button>`; a reader must name that type in
    // `std::any_cast`, then lock the result.
    return {accessibilityText(*button), std::weak_ptr<ui::Button>(button)};
}

void add(const std::shared_ptr<ui::View>& view, ui::StackView& stackview, std::optional<std::int64_t> index) {
    if (!view) return;
    const auto& arranged = stackview.arrangedSubviews();
    const auto count = static_cast<std::int64_t>(arranged.size());
    const bool present = std::find(arranged.begin(), arranged.end(), view) != arranged.end();
    // A view already arranged takes one of the `count` places, so positions up to count - 1 are valid for it.
    const std::int64_t last = present ? count - 1 : count;
    // With A, B, C arranged, a new view may take index 3, which is the end. For C itself the last
    // position is 2, so index 3 falls through to the append.
    if (index && *index >= 0 && *index <= last) {
        stackview.insertArrangedSubview(view, static_cast<std::size_t>(*index));
    } else {
        stackview.addArrangedSubview(view);
    }
}

void configureClassificationView(const std::shared_ptr<ui::ImageView>& imageView,
                                 const std::optional<ClassificationItem>& item,
                                 const std::shared_ptr<ui::StackView>& stackview, std::optional<std::int64_t> index) {
    if (!imageView) return;
    // Hidden is the default outcome; only a recognised code changes it, so a missing item and an
    // unknown code end the same way.
    bool hide = true;
    std::optional<std::string> label;
    if (item) {
        if (const auto type = classificationTypeFromRaw(item->code)) {
            imageView->setImage(imageFromAsset(iconImageAsset(*type)));
            label = item->accessibilityText;
            imageView->setAccessibilityTraits(ui::AccessibilityTraits::staticText);
            if (stackview) add(imageView, *stackview, index);
            hide = false;
        }
    }
    // Set on both paths, so a reused badge does not keep speaking the text of its previous item.
    imageView->setAccessibilityLabel(label);
    imageView->setHidden(hide);
}

void configureClosedCaptionView(const std::weak_ptr<const JEXThemeable>& adopter,
                                const std::shared_ptr<ui::ImageView>& imageView, const std::optional<IconItem>& item,
                                const std::shared_ptr<ui::StackView>& stackview, std::optional<std::int64_t> index) {
    uiConfigurableConfigureIconView(adopter, imageView, item, stackview, index);
}

void arrangeClassificationRow(ui::StackView& row, const std::shared_ptr<ui::ImageView>& closedCaption,
                              const std::shared_ptr<ui::ImageView>& classification,
                              const std::shared_ptr<ui::View>& rest) {
    constexpr double side = 32;
    // Both badges must be non-null, since they are dereferenced here. The order of this list is
    // their order in the row.
    for (const auto& badge : {closedCaption, classification}) {
        row.addArrangedSubview(badge);
        badge->setContentMode(ui::ContentMode::scaleAspectFit);
        // Each call creates and activates new size constraints, so this belongs in the one-time
        // setup of a row.
        ui::Constraint::activate({badge->widthAnchor().constraintEqualToConstant(side),
                                  badge->heightAnchor().constraintEqualToConstant(side)});
        badge->setIsAccessibilityElement(true);
    }
    row.addArrangedSubview(rest);
    row.setSpacing(4);
    row.setAxis(ui::LayoutAxis::horizontal);
}

void configureAudioDescriptionView(const std::weak_ptr<const JEXThemeable>& adopter,
                                   const std::shared_ptr<ui::ImageView>& imageView, const std::optional<IconItem>& item,
                                   const std::shared_ptr<ui::StackView>& stackview, std::optional<std::int64_t> index) {
    uiConfigurableConfigureIconView(adopter, imageView, item, stackview, index);
}

void configureProgressView(const JEXThemeable& adopter, ui::ProgressView& progressView,
                           std::optional<float> percentage) {
    // The bar keeps its earlier progress and tints while hidden; the next call with a value
    // overwrites them before showing it.
    if (!percentage) {
        progressView.setHidden(true);
        return;
    }
    // Despite the parameter's name the value is a fraction passed on unscaled: 0.25 fills a
    // quarter of the bar.
    progressView.setProgress(*percentage, false);
    progressView.trackTintColor = ui::Color::clear();
    progressView.progressTintColor = adopter.theme().accentColor();
    progressView.setIsAccessibilityElement(false);
    progressView.setHidden(false);
}

void configureButton(const JEXThemeable& adopter, const std::shared_ptr<ui::Button>& button,
                     const std::optional<ButtonItem>& display, const UIEvent& event, std::optional<ui::Color> textColor,
                     std::optional<ui::Color> tintColor, design::VELTextStyleName styleName) {
    if (!button) return;
    bool hide = true;
    const ui::Color titleColor = textColor.value_or(adopter.theme().primaryTextColor());

    // Stays empty without a title, and that alone chooses between the attributed and the plain
    // title below.
    std::optional<ui::AttributedString> styled;
    if (display && display->title) {
        styled =
            design::attributedString(*display->title, adopter.preferredContentSizeCategory(), styleName, titleColor);
    }
    if (styled) {
        button->setAttributedTitle(std::move(styled), ui::ControlState::normal);
        hide = false;
    } else {
        button->setTitle(std::string(), ui::ControlState::normal);
    }

    if (display && display->iconName) {
        std::optional<ui::Image> image;
        // App icons are tried first, so a name known to both sets shows the app's icon.
        if (const auto asset = core::fromRaw<JEXIconAsset>(*display->iconName)) {
            image = icon(*asset);
        } else {
            image = design::VELImageAsset::getImage(*display->iconName).imageOrNil();
        }
        button->setImage(std::move(image), ui::ControlState::normal);
        button->setTintColor(tintColor.value_or(adopter.theme().accentAlternateColor()));
        // The name decides this, not the image: a button whose icon name resolves to nothing is
        // still shown.
        hide = false;
    } else {
        button->setImage(std::nullopt, ui::ControlState::normal);
    }

    // The button handles the action itself when it is the target; otherwise the keyed registration replaces the
    // one an earlier call made.
    if (event.target.lock().get() != static_cast<void*>(button.get())) {
        // The wrapped action tests the target again at each tap, so a control that outlives its
        // target does nothing.
        button->addAction(ui::ControlEvent::touchUpInside, event.key, uiConfigurableControlAction(event));
    }

    std::string label;
    // Only an absent value falls back. Title "Play" without spoken text is read as "Play", while a
    // spoken text of "" is kept as "".
    if (display) label = display->accessibilityText.value_or(display->title.value_or(std::string()));
    button->setAccessibilityLabel(std::move(label));

    if (const auto titleLabel = button->titleLabel()) {
        titleLabel->setTextAlignment(ui::TextAlignment::center);
        titleLabel->setLineBreakMode(ui::LineBreakMode::byWordWrapping);
    }
    button->setHidden(hide);
}

void configureJEXLinkButton(const JEXThemeable& adopter, const std::vector<JEXLink>& links, ui::View& parentView,
                            const UIEvent& event) {
    const JEXBrandTheme theme = adopter.theme();
    for (std::size_t i = 0; i < links.size(); ++i) {
        // Links and subviews are paired by position, and the list is read again each round because
        // the previous round may have appended. With one link button and three links, the first is
        // reused and the other two find no subview at their index, so they are created.
        const auto subviews = parentView.subviews();
        const auto existing = i < subviews.size() ? std::dynamic_pointer_cast<JEXLinkButton>(subviews[i]) : nullptr;
        if (existing) {
            existing->setPreferredTheme(theme);
            configure(links[i], *existing);
            existing->setHidden(false);
            continue;
        }
        // Adapts the event to the link button's own event type, whose action receives a control;
        // the wrapper turns that control into an `ActionSender`. The target is handed on, not
        // tested here.
        const LinkButtonEvent linkEvent{event.target,
                                        [action = event.action](ui::Control& sender) {
                                            if (action) action(ActionSender(&sender));
                                        },
                                        event.key};
        auto button = toButton(links[i], theme, linkEvent, design::VELTextStyleName::headlineXSmall);
        if (auto* stack = dynamic_cast<ui::StackView*>(&parentView)) {
            stack->addArrangedSubview(button);
        } else {
            parentView.addSubview(button);
        }
    }
    // Read once more so that buttons appended above are counted. With four subviews and two links,
    // positions 2 and 3 are hidden; with no links, all of them are.
    const auto subviews = parentView.subviews();
    for (std::size_t j = 0; j < subviews.size(); ++j) {
        if (j >= links.size()) subviews[j]->setHidden(true);
    }
}

std::optional<std::vector<ui::AccessibilityCustomAction>> configureCustomActions(
    const std::vector<CustomActionItem>& items) {
    std::vector<ui::AccessibilityCustomAction> actions;
    for (const CustomActionItem& item : items) {
        // Done before the source test, so a view that yields no custom action also stops being an
        // accessibility element.
        if (item.view) item.view->setIsAccessibilityElement(false);
        if (!item.accessibilityItem || !item.accessibilityItem->sourceObj) continue;
        const AccessibilitySource& source = *item.accessibilityItem->sourceObj;
        ui::AccessibilityCustomAction action;
        action.name = source.accessibilityText.value_or(kCustomActionNameNotSupplied);
        action.userInfo = source.object;
        // The handler hands the receiver an action like this one, so it can read what the action stands for.
        action.handler = [target = item.accessibilityItem->event.target, run = item.accessibilityItem->event.action,
                          name = action.name, userInfo = source.object] {
            // Returning false reports that nothing was performed, either because the target is
            // gone or because the event has no action.
            if (!target.lock() || !run) return false;
            // The sender is a local of the handler and the receiver gets only a pointer to it, so
            // anything needed after the call must be copied out.
            const ui::AccessibilityCustomAction sender{name, {}, userInfo};
            run(ActionSender(&sender));
            return true;
        };
        actions.push_back(std::move(action));
    }
    // An empty list is reported as no value, so callers have one case to test for.
    if (actions.empty()) return std::nullopt;
    return actions;
}

std::optional<std::vector<CustomActionItem>> configureJEXLinkButtonAccessibilityItems(const ui::View& parentView,
                                                                                      const UIEvent& event) {
    std::vector<CustomActionItem> items;
    for (const auto& subview : parentView.subviews()) {
        // `configureJEXLinkButton` hides the surplus buttons, and this test is what keeps their
        // old links out of the actions. Call this after it, or the list reflects the previous
        // links.
        if (subview->isHidden()) continue;
        const auto button = std::dynamic_pointer_cast<JEXLinkButton>(subview);
        if (!button) continue;
        std::optional<AccessibilitySource> source;
        if (button->link()) source = accessibilitySource(*button->link());
        // A button without a link is still listed, with an empty source: `configureCustomActions`
        // then turns off its accessibility element but builds no action for it.
        items.push_back({button, AccessibilityItem{std::move(source), event}});
    }
    if (items.empty()) return std::nullopt;
    return items;
}

std::optional<ui::IndexPath> indexPathContaining(const ui::View& view, ui::CollectionView& collectionView) {
    // Only the top-left corner is looked up, by geometry: a view lying across two items resolves
    // to the one under that corner, whether or not it is inside that cell.
    const ui::Point corner = view.convert(view.bounds().origin, &collectionView);
    return collectionView.indexPathForItem(corner);
}

std::optional<ui::IndexPath> indexPathOfCellHolding(const ui::View& view, const ui::CollectionView& collectionView) {
    // Follows the view hierarchy instead of positions. The walk begins at the parent, so a cell
    // passed in as `view` is not matched against itself.
    for (const ui::View* v = view.superviewRaw(); v; v = v->superviewRaw()) {
        const auto* cell = dynamic_cast<const ui::CollectionViewCell*>(v);
        // With nested collection views, a cell of the inner one is passed over and the climb
        // continues to the cell whose direct parent is `collectionView`.
        if (!cell || cell->superviewRaw() != &collectionView) continue;
        return cell->displayedIndexPath();
    }
    return std::nullopt;
}

std::shared_ptr<ui::CollectionViewCell> cellContaining(const ui::View& view, ui::CollectionView& collectionView) {
    const auto indexPath = indexPathContaining(view, collectionView);
    // Without an item under the corner there is no index path to ask the collection view about.
    if (!indexPath) return nullptr;
    return collectionView.cellForItem(*indexPath);
}

}  // namespace orvio
