/*
 * Builds link buttons and applies links to them. A link passes through configure, which starts the
 * image load, sets the spoken label, redraws the title and stores the link. The image arrives
 * through a callback that may outlive the button, so it holds the button weakly. The image loader
 * is one slot shared by all buttons.
 */
#include "shared/Components/LinkButton/JEXLinkButton.h"

#include "design-system/JEXFontLoader/VELText.h"
#include "foundation/Console.h"
#include "shared/Extensions/ImageLoading.h"
#include "ui/graphics/AttributedString.h"
#include "ui/graphics/Traits.h"

namespace orvio {
namespace {

// A function-local static is created on first use, so the slot is ready whenever it is asked for.
// It starts empty, which configure takes as a request for the app's own loading.
JEXLinkButton::ImageLoader& loaderSlot() {
    static JEXLinkButton::ImageLoader loader;
    return loader;
}

}  // namespace

// Draws no title; that waits for the first accent text.
JEXLinkButton::JEXLinkButton(std::optional<JEXLink> link, std::optional<JEXBrandTheme> theme,
                             std::optional<design::VELTextStyleName> textStyle)
    : ui::Button(ui::ButtonType::system),
      link_(std::move(link)),
      velTextStyleName_(textStyle),
      preferredTheme_(theme) {}

ui::ContentSizeCategory JEXLinkButton::preferredContentSizeCategory() const {
    return ui::TraitCollection::current().preferredContentSizeCategory;
}

void JEXLinkButton::setAccentLinkText(std::string text) {
    accentLinkText_ = std::move(text);
    refreshAccentColorText();
}

// Tint and title change together or not at all, since the early return comes before both.
void JEXLinkButton::refreshAccentColorText() {
    const design::VELTextStyleName style = velTextStyleName_.value_or(design::VELTextStyleName::headlineXSmall);
    const ui::Color color = theme().accentAlternateColor();
    auto title = design::attributedString(accentLinkText_, preferredContentSizeCategory(), style, color);
    if (!title) return;  // a style without a font keeps the title drawn before
    setTintColor(color);
    setAttributedTitle(std::move(*title), ui::ControlState::normal);
}

// An empty function restores the default loading. Loads already started are not affected.
void JEXLinkButton::setImageLoader(ImageLoader loader) {
    loaderSlot() = std::move(loader);
}

const JEXLinkButton::ImageLoader& JEXLinkButton::imageLoader() {
    return loaderSlot();
}

std::shared_ptr<JEXLinkButton> toButton(const JEXLink& link, std::optional<JEXBrandTheme> theme,
                                        const LinkButtonEvent& event,
                                        std::optional<design::VELTextStyleName> textStyle) {
    auto button = ui::make<JEXLinkButton>(link, theme, textStyle);
    // Calling an empty std::function throws, so a missing action is not registered.
    if (event.action) {
        button->addAction(ui::ControlEvent::touchUpInside, event.key,
                          [target = event.target, action = event.action](ui::Control& sender) {
                              if (target.lock()) action(sender);
                          });
    }
    configure(link, *button);
    return button;
}

void configure(const JEXLink& link, JEXLinkButton& button) {
    if (link.imageResource()) {
        // The app's image loading (web URLs through the image cache, else design-system icons and app images)
        // unless another loader is installed.
        JEXLinkButton::ImageLoader loader = JEXLinkButton::imageLoader();
        if (!loader) {
            loader = [](const std::string& path, std::function<void(std::optional<ui::Image>, std::string)> done) {
                // Adapts the single result to the loader's two arguments: an image with "", or no
                // image with the error message.
                loadImagePath(path, [done = std::move(done)](const ImageResult& result) {
                    if (result) {
                        done(*result, "");
                    } else {
                        done(std::nullopt, result.error().message);
                    }
                });
            };
        }
        {
            std::weak_ptr<ui::Object> weak = button.weak_from_this();
            loader(*link.imageResource(), [weak](std::optional<ui::Image> image, std::string error) {
                // The weak reference is to the base object, so a cast is needed to reach the
                // button.
                auto strong = std::dynamic_pointer_cast<JEXLinkButton>(weak.lock());
                if (!strong) return;
                if (image) {
                    strong->setImage(std::move(image), ui::ControlState::normal);
                } else {
                    strong->setImage(std::nullopt, ui::ControlState::normal);
                    foundation::console::print(error);
                }
            });
        }
    }
    if (link.accessibilityText()) {
        button.setAccessibilityLabel(link.accessibilityText());
    } else {
        button.setAccessibilityLabel(link.title());
    }
    // Draws with the theme and style the button has now, so set those before calling configure.
    button.setAccentLinkText(link.title().value_or(""));
    button.setLink(link);
}

}  // namespace orvio
