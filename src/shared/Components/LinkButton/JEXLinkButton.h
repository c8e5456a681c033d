#pragma once
// A plain text (and optionally image) button that carries a link and shows the link's title in the theme's accent
// colour and a design-system text style. Only assigning `accentLinkText` redraws the title: a change of theme or
// style takes effect at the next assignment (screens that reuse their buttons set the theme, then `configure`).
//
//   auto button = toButton(link, theme, {target, [](ui::Control& sender) { ... }});
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "design-system/JEXFontLoader/VELTextStyleName.h"
#include "shared/Routing/JEXLink.h"
#include "shared/Theme/JEXBrandTheme.h"
#include "ui/graphics/Image.h"
#include "ui/toolkit/Button.h"

namespace orvio {

class JEXLinkButton : public ui::Button {
public:
    JEXLinkButton(std::optional<JEXLink> link, std::optional<JEXBrandTheme> theme,
                  std::optional<design::VELTextStyleName> textStyle);
    JEXLinkButton() : JEXLinkButton(std::nullopt, std::nullopt, std::nullopt) {}
    std::string typeName() const override { return "JEXLinkButton"; }

    const std::optional<JEXLink>& link() const { return link_; }
    void setLink(std::optional<JEXLink> link) { link_ = std::move(link); }
    /// None means `headlineXSmall`.
    const std::optional<design::VELTextStyleName>& velTextStyleName() const { return velTextStyleName_; }
    void setVelTextStyleName(std::optional<design::VELTextStyleName> style) { velTextStyleName_ = style; }

    // JEXThemeable
    const std::optional<JEXBrandTheme>& preferredTheme() const { return preferredTheme_; }
    void setPreferredTheme(std::optional<JEXBrandTheme> theme) { preferredTheme_ = theme; }
    /// The preferred theme, else the default theme.
    JEXBrandTheme theme() const { return preferredTheme_.value_or(JEXBrandTheme::defaultTheme); }
    ui::ContentSizeCategory preferredContentSizeCategory() const;

    const std::string& accentLinkText() const { return accentLinkText_; }
    /// Stores the text and redraws the title, also when the text is the same.
    void setAccentLinkText(std::string text);
    /// Redraws the title from `accentLinkText` in the style and the theme's alternate accent colour.
    void refreshAccentColorText();

    /// How a button's image is loaded by path (a web URL, a design-system icon name or an app image name). The
    /// completion gets the image or the error's description. Without a loader of its own (tests install one) the
    /// button uses the app's `loadImagePath` with the shared configuration.
    using ImageLoader =
        std::function<void(const std::string& path, std::function<void(std::optional<ui::Image>, std::string)>)>;
    static void setImageLoader(ImageLoader loader);
    static const ImageLoader& imageLoader();

private:
    std::optional<JEXLink> link_;
    std::optional<design::VELTextStyleName> velTextStyleName_;
    std::optional<JEXBrandTheme> preferredTheme_;
    std::string accentLinkText_;
};

/// The target and action of a built button: the action runs on touch-up-inside, registered under `key` (the same
/// key again replaces it). A null target sends nothing.
struct LinkButtonEvent {
    std::weak_ptr<void> target;
    std::function<void(ui::Control& sender)> action;
    std::string key = "linkButtonAction";
};

/// A new button for `link`: made with the theme and style, the event's action registered for touch-up-inside,
/// then the link applied (`configure`).
std::shared_ptr<JEXLinkButton> toButton(const JEXLink& link, std::optional<JEXBrandTheme> theme,
                                        const LinkButtonEvent& event,
                                        std::optional<design::VELTextStyleName> textStyle = std::nullopt);

/// Applies `link` to an existing button: starts loading its image (when it has one; a failure removes the image
/// and prints the loader's error), sets the accessibility label (spoken text, else title, else none), the title
/// (the link's, else ""; this redraws) and stores the link.
void configure(const JEXLink& link, JEXLinkButton& button);

}  // namespace orvio
