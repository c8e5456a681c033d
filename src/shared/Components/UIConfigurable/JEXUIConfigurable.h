#pragma once
// The configuration operations that screens, cells and card views share for the views they own: the
// classification badge, the closed-caption and audio-description icons, a progress bar, buttons described by a
// `ButtonItem`, rows of link buttons, custom accessibility actions, adding a view to a stack view at a position,
// and finding the collection-view item or cell that holds a view.
//
// `JEXUIConfigurable` is a marker without requirements (so an object can be asked whether it adopts it); the
// operations are free functions. Those that colour what they configure take the adopter as a `JEXThemeable` and
// read their default colours from its `theme()`. Everything runs on the main thread; the two icon operations
// finish in the image loader's completion (at once for names, on the main queue for downloads).
//
//   configureClassificationView(badge, ClassificationItem{"MA15", "m a 15 plus, ..."}, infoStack, 2);
//   configureClosedCaptionView(weakSelf, ccIcon, IconItem{"closed_captions/24", "closed captions"});
//   configureButton(*this, playButton, ButtonItem{"Play", "play_filled/24", "Play"}, event);
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "design-system/JEXFontLoader/VELTextStyleName.h"
#include "shared/Protocols/JEXThemeable.h"
#include "shared/Routing/JEXLink.h"
#include "shared/ViewModels/IconItem.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/View.h"

namespace orvio {

/// Marker of the objects that use the operations below; no requirements.
class JEXUIConfigurable {
public:
    virtual ~JEXUIConfigurable() = default;
    /// App-wide appearance hook: does nothing.
    void configureAppWideUIAppearance() {}
};

/// What a button shows. `isActive` (whether the function is on) is read by no operation here.
struct ButtonItem {
    std::optional<std::string> title;
    std::optional<std::string> iconName;  ///< an app icon (`JEXIconAsset` raw value) or a design-system icon name
    std::optional<std::string> accessibilityText;
    bool isActive = true;
};

/// A classification badge as view models build it: the code and its spoken text.
struct ClassificationItem {
    std::string code;
    std::optional<std::string> accessibilityText;
};

/// Who sent an action: the control that fired it, or the accessibility custom action (whose `userInfo` tells what
/// it stands for; see `resolveSender`).
using ActionSender = std::variant<ui::Control*, const ui::AccessibilityCustomAction*>;

/// A target-action pair. The action runs only while the target lives (a null target sends nothing); on controls it
/// is registered for touch-up-inside under `key`, so configuring a control again replaces it instead of doubling.
struct UIEvent {
    std::weak_ptr<void> target;
    std::function<void(ActionSender sender)> action;
    std::string key = "uiConfigurableAction";
};

/// Something a custom accessibility action stands for: its spoken text (the action's name) and the value the
/// action's `userInfo` carries, one C++ type per use (a link: `JEXLink`; a button: `std::weak_ptr<ui::Button>`).
struct AccessibilitySource {
    std::optional<std::string> accessibilityText;
    std::any object;
};
/// The link's spoken text, carrying the link.
AccessibilitySource accessibilitySource(const JEXLink& link);
/// The button's accessibility label, carrying the button (weakly).
AccessibilitySource accessibilitySource(const std::shared_ptr<ui::Button>& button);

struct AccessibilityItem {
    std::optional<AccessibilitySource> sourceObj;
    UIEvent event;
};
/// A view and, when it has one, the custom action it gives up its accessibility to.
struct CustomActionItem {
    std::shared_ptr<ui::View> view;
    std::optional<AccessibilityItem> accessibilityItem;
};

/// The name of a custom action whose source has no spoken text.
inline constexpr const char* kCustomActionNameNotSupplied = "custom action name not supplied!";

/// Inserts `view` into the stack view's arranged subviews at `index` when 0 <= index <= count; without an index,
/// with a negative one or one beyond the count it appends. A view already arranged moves (to the end when the
/// index is not a position before the last).
void add(const std::shared_ptr<ui::View>& view, ui::StackView& stackview, std::optional<std::int64_t> index);

/// Shows the badge of a recognised classification code (exact match) with the item's own spoken text, marks it
/// static text and adds it to `stackview` (when given) at `index`; otherwise hides it and clears its label,
/// keeping the image it had and leaving the stack view alone.
void configureClassificationView(const std::shared_ptr<ui::ImageView>& imageView,
                                 const std::optional<ClassificationItem>& item,
                                 const std::shared_ptr<ui::StackView>& stackview = nullptr,
                                 std::optional<std::int64_t> index = std::nullopt);

/// Loads the item's icon into the image view (a failure, or no item, clears and hides it; success shows it). Then
/// the tint becomes the adopter's primary text colour (cleared once the adopter is gone), the background clear,
/// the traits static text, the label the item's spoken text; the view is added to `stackview` (when given and the
/// adopter still lives). The adopter is held weakly; a later call does not cancel an earlier load.
void configureClosedCaptionView(const std::weak_ptr<const JEXThemeable>& adopter,
                                const std::shared_ptr<ui::ImageView>& imageView, const std::optional<IconItem>& item,
                                const std::shared_ptr<ui::StackView>& stackview = nullptr,
                                std::optional<std::int64_t> index = std::nullopt);
/// The same for the audio-description icon.
void configureAudioDescriptionView(const std::weak_ptr<const JEXThemeable>& adopter,
                                   const std::shared_ptr<ui::ImageView>& imageView, const std::optional<IconItem>& item,
                                   const std::shared_ptr<ui::StackView>& stackview = nullptr,
                                   std::optional<std::int64_t> index = std::nullopt);

/// Lays out a video-info panel's classification row, left to right: the captions icon, the classification badge
/// (each aspect-fit in a 32-point square, an accessibility element) and `rest`, which takes the row's remaining
/// width (the consumer advice, or a spacer), 4 points apart. The row's own alignment stays fill.
void arrangeClassificationRow(ui::StackView& row, const std::shared_ptr<ui::ImageView>& closedCaption,
                              const std::shared_ptr<ui::ImageView>& classification,
                              const std::shared_ptr<ui::View>& rest);

/// No value: hides the bar, nothing else. A value: the progress (0 to 1, not animated), a clear track, the
/// adopter's accent colour, not an accessibility element, shown.
void configureProgressView(const JEXThemeable& adopter, ui::ProgressView& progressView,
                           std::optional<float> percentage);

/// Applies `display`: a styled title (in `textColor`, else the theme's primary text colour) or the plain title ""
/// when there is none; the icon (an app icon by raw value, else a design-system icon, possibly none) tinted with
/// `tintColor`, else the theme's alternate accent colour, or no image without an icon name; the event for
/// touch-up-inside (unless the event's target is the button itself); the accessibility label (spoken text, else
/// title, else ""); a centred, word-wrapped title label. The button shows when a styled title or an icon name was
/// applied, and hides otherwise. An attributed title set by an earlier call stays when this one has no title.
void configureButton(const JEXThemeable& adopter, const std::shared_ptr<ui::Button>& button,
                     const std::optional<ButtonItem>& display, const UIEvent& event,
                     std::optional<ui::Color> textColor = std::nullopt,
                     std::optional<ui::Color> tintColor = std::nullopt,
                     design::VELTextStyleName styleName = design::VELTextStyleName::button);

/// One link button per link in `parentView`: the i-th subview, when it is a link button, is reused (the adopter's
/// theme set, then the link applied, shown; it keeps the actions it has); otherwise a new button is made with the
/// theme, the event and the style `headlineXSmall` and appended (as an arranged subview of a stack view). Then every
/// subview without a link at its position is hidden.
void configureJEXLinkButton(const JEXThemeable& adopter, const std::vector<JEXLink>& links, ui::View& parentView,
                            const UIEvent& event);

/// Marks every item's view as not an accessibility element and builds, in order, one custom action per item whose
/// source is present: named by its spoken text (`kCustomActionNameNotSupplied` without one), running the event's
/// action with the custom action as sender, its `userInfo` the source's object. None when no action was built.
std::optional<std::vector<ui::AccessibilityCustomAction>> configureCustomActions(
    const std::vector<CustomActionItem>& items);

/// The visible link buttons among `parentView`'s subviews, in order, each with its link as the source (none when it
/// has no link) and the event. None when there are none.
std::optional<std::vector<CustomActionItem>> configureJEXLinkButtonAccessibilityItems(const ui::View& parentView,
                                                                                      const UIEvent& event);

/// The index path of the collection view's item under the view's top-left corner; none when no item lies there.
std::optional<ui::IndexPath> indexPathContaining(const ui::View& view, ui::CollectionView& collectionView);
/// That item's cell; null without an index path or when the cell is not on screen.
std::shared_ptr<ui::CollectionViewCell> cellContaining(const ui::View& view, ui::CollectionView& collectionView);
/// The index path of `collectionView`'s cell that holds `view`, displayed or made ahead of its display; none while
/// that cell is being configured for an item (it may still lie where its previous item was).
std::optional<ui::IndexPath> indexPathOfCellHolding(const ui::View& view, const ui::CollectionView& collectionView);

}  // namespace orvio
