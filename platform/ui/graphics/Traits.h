#pragma once
// The process-wide traits views and screens read: the viewer's text size (content-size category), the size
// classes, the interface style and the contrast. They are settings of the device, so one set holds for the whole
// process; tests change them with `TraitCollection::setCurrent` (on the main thread).
namespace ui {

enum class ContentSizeCategory {
    unspecified,
    extraSmall,
    small,
    medium,
    large,
    extraLarge,
    extraExtraLarge,
    extraExtraExtraLarge,
    accessibilityMedium,
    accessibilityLarge,
    accessibilityExtraLarge,
    accessibilityExtraExtraLarge,
    accessibilityExtraExtraExtraLarge,
};

/// Whether the category is one of the larger accessibility sizes.
bool isAccessibilityCategory(ContentSizeCategory category);

enum class SizeClass { unspecified, compact, regular };
enum class UserInterfaceStyle { unspecified, light, dark };
enum class Contrast { unspecified, normal, high };

struct TraitCollection {
    ContentSizeCategory preferredContentSizeCategory = ContentSizeCategory::large;
    SizeClass horizontalSizeClass = SizeClass::regular;
    SizeClass verticalSizeClass = SizeClass::regular;
    UserInterfaceStyle userInterfaceStyle = UserInterfaceStyle::dark;
    Contrast accessibilityContrast = Contrast::normal;

    friend bool operator==(const TraitCollection&, const TraitCollection&) = default;

    /// The traits in force now (a television's: large text, regular size classes, dark, normal contrast, until
    /// set otherwise).
    static TraitCollection current();
    /// Main thread.
    static void setCurrent(const TraitCollection& traits);
};

}  // namespace ui
