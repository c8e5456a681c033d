/*
 * Keeps a button's values in maps keyed by control state and shows the current state's title,
 * colour and image through one label and one image view. Changing any of these, or the state
 * itself, leads to refresh(), which copies the values into the two views and asks for layout.
 * Measuring and layout use the same sizes and gap, so a button at its intrinsic size fits its
 * image and title side by side.
 */
#include "ui/toolkit/Button.h"

#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"

namespace ui {

Button::Button(ButtonType type) : type_(type) {}

void Button::setUp() {
    Control::setUp();
    titleLabel_ = make<Label>();
    titleLabel_->setDescribeInternal(true);
    // The platform's caption at television size, whatever the type: an app styles its title over it.
    titleLabel_->setFont(Font::system(kTitleSize, FontWeight::medium));
    imageView_ = make<ImageView>();
    imageView_->setDescribeInternal(true);
    addSubview(imageView_);
    addSubview(titleLabel_);
    // Shows values set before the child views existed: until then refresh() returns early and the
    // setters only fill the maps.
    refresh();
}

// Nullopt removes the state's own entry, so the state shows normal's title again.
void Button::setTitle(std::optional<std::string> title, unsigned state) {
    detail::requireMainThread("ui::Button::setTitle");
    if (title)
        titles_[state] = *title;
    else
        titles_.erase(state);
    refresh();
}

// States are matched whole, not bit by bit: with entries for 1, 4 and normal, state 5 gets
// normal's.
std::optional<std::string> Button::title(unsigned state) const {
    return lookup(titles_, state);
}

void Button::setAttributedTitle(std::optional<AttributedString> title, unsigned state) {
    detail::requireMainThread("ui::Button::setAttributedTitle");
    if (title)
        attributedTitles_[state] = *title;
    else
        attributedTitles_.erase(state);
    refresh();
}

std::optional<AttributedString> Button::attributedTitle(unsigned state) const {
    return lookup(attributedTitles_, state);
}

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
    detail::requireMainThread("ui::Button::setTitleColor");
    if (color)
        titleColors_.insert_or_assign(state, *color);
    else
        titleColors_.erase(state);
    refresh();
}

std::optional<Color> Button::titleColor(unsigned state) const {
    return lookup(titleColors_, state);
}

void Button::setImage(std::optional<Image> image, unsigned state) {
    detail::requireMainThread("ui::Button::setImage");
    if (image)
        images_.insert_or_assign(state, *image);
    else
        images_.erase(state);
    refresh();
}

std::optional<Image> Button::image(unsigned state) const {
    return lookup(images_, state);
}

void Button::setBackgroundImage(std::optional<Image> image, unsigned state) {
    detail::requireMainThread("ui::Button::setBackgroundImage");
    if (image)
        backgroundImages_.insert_or_assign(state, *image);
    else
        backgroundImages_.erase(state);
}

std::optional<Image> Button::backgroundImage(unsigned state) const {
    return lookup(backgroundImages_, state);
}

// An attributed title wins even when it is only normal's fallback and the plain title was set for
// this exact state. refresh() follows the same order.
std::optional<std::string> Button::currentTitle() const {
    if (auto attributed = currentAttributedTitle()) return attributed->string();
    return title(state());
}

void Button::stateDidChange() {
    refresh();
}

void Button::refresh() {
    if (!titleLabel_) return;
    const unsigned s = state();
    if (auto attributed = attributedTitle(s))
        titleLabel_->setAttributedText(attributed);
    else
        titleLabel_->setText(title(s));
    // With no colour for this state or normal, the label's present colour is left alone.
    if (auto color = titleColor(s)) titleLabel_->setTextColor(*color);
    imageView_->setImage(image(s));
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

// For a 40 by 40 image, a 100 by 46 title, padding 10 and content insets of 10 at the sides and 5
// above and below, this gives 170 by 56. Title and image insets do not count.
Size Button::intrinsicContentSize() const {
    Size title = titleLabel_ ? titleLabel_->intrinsicContentSize() : Size{};
    Size img = imageView_ && imageView_->image() ? imageView_->image()->size() : Size{};
    return {title.width + img.width + gapBetween(img, title) + contentInsets_.left + contentInsets_.right,
            std::max(title.height, img.height) + contentInsets_.top + contentInsets_.bottom};
}

void Button::layoutSubviews() {
    const Rect content = inset(bounds(), contentInsets_);
    Size img = imageView_->image() ? imageView_->image()->size() : Size{};
    const Size title = titleLabel_->intrinsicContentSize();
    const double gap = gapBetween(img, title);
    const double total = img.width + gap + title.width;
    // Centres the pair: 150 points of image, gap and title in 300 start 75 in. A pair wider than
    // the content starts at its left edge and runs over on the right.
    double x = content.minX() + std::max(0.0, (content.width() - total) / 2);
    // The image's insets apply to its own frame only; x advances by the full image width, so the
    // title does not shift with them.
    imageView_->setFrame(inset({{x, content.midY() - img.height / 2}, img}, imageInsets_));
    x += img.width + gap;
    titleLabel_->setFrame(inset({{x, content.midY() - title.height / 2}, title}, titleInsets_));
}

std::optional<std::string> Button::accessibilityLabel() const {
    if (auto set = View::accessibilityLabel()) return set;
    return currentTitle();
}

// Traits set explicitly replace the whole value, including the button trait.
std::uint64_t Button::accessibilityTraits() const {
    if (auto set = explicitAccessibilityTraits()) return *set;
    return Control::accessibilityTraits() | AccessibilityTraits::button;
}

void Button::describeContent(DescribeInfo& info) const {
    Control::describeContent(info);
    info.text = currentTitle();
    if (auto img = currentImage(); img && img->name()) info.imageName = *img->name();
}

}  // namespace ui
