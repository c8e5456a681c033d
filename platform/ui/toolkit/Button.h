#pragma once
// A button: per-state title, attributed title (kept apart from the title), title colour, image and background
// image, looked up by the exact state with a fallback to normal; `titleLabel()` and `imageView()` show the current
// state's values. Content, title and image insets are recorded and used for the intrinsic size, as is the padding
// between an image and a title. The title starts in
// the platform's caption font at television size (kTitleSize, medium), whatever the button's type.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ui/graphics/AttributedString.h"
#include "ui/graphics/Image.h"
#include "ui/toolkit/Control.h"

namespace ui {

class Label;
class ImageView;

enum class ButtonType { custom, system, plain };

class Button : public Control {
public:
    /// The title's size (medium weight) until the app sets a font, as the television draws button captions.
    static constexpr double kTitleSize = 38;

    explicit Button(ButtonType type = ButtonType::system);
    void setUp() override;
    std::string typeName() const override { return "Button"; }
    ButtonType buttonType() const { return type_; }

    void setTitle(std::optional<std::string> title, unsigned state = ControlState::normal);
    std::optional<std::string> title(unsigned state) const;
    void setAttributedTitle(std::optional<AttributedString> title, unsigned state = ControlState::normal);
    std::optional<AttributedString> attributedTitle(unsigned state) const;
    void setTitleColor(std::optional<Color> color, unsigned state = ControlState::normal);
    std::optional<Color> titleColor(unsigned state) const;
    void setImage(std::optional<Image> image, unsigned state = ControlState::normal);
    std::optional<Image> image(unsigned state) const;
    void setBackgroundImage(std::optional<Image> image, unsigned state = ControlState::normal);
    std::optional<Image> backgroundImage(unsigned state) const;

    /// The current state's values.
    std::optional<std::string> currentTitle() const;
    std::optional<AttributedString> currentAttributedTitle() const { return attributedTitle(state()); }
    std::optional<Image> currentImage() const { return image(state()); }

    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<ImageView> imageView() const { return imageView_; }

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(EdgeInsets i) {
        detail::requireMainThread("ui::Button::setContentEdgeInsets");
        contentInsets_ = i;
        invalidateIntrinsicContentSize();
    }
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(EdgeInsets i) {
        detail::requireMainThread("ui::Button::setTitleEdgeInsets");
        titleInsets_ = i;
        setNeedsLayout();
    }
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(EdgeInsets i) {
        detail::requireMainThread("ui::Button::setImageEdgeInsets");
        imageInsets_ = i;
        setNeedsLayout();
    }

    /// The room between the image and the title when the button shows both (0 at first: they touch); part of the
    /// intrinsic size.
    double imagePadding() const { return imagePadding_; }
    void setImagePadding(double padding) {
        detail::requireMainThread("ui::Button::setImagePadding");
        imagePadding_ = padding;
        invalidateIntrinsicContentSize();
        setNeedsLayout();
    }

    void stateDidChange() override;
    Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    std::optional<std::string> accessibilityLabel() const override;
    std::uint64_t accessibilityTraits() const override;
    void describeContent(DescribeInfo& info) const override;

private:
    template <class T>
    static std::optional<T> lookup(const std::map<unsigned, T>& table, unsigned state) {
        if (auto it = table.find(state); it != table.end()) return it->second;
        if (auto it = table.find(ControlState::normal); it != table.end()) return it->second;
        return std::nullopt;
    }
    void refresh();
    /// The padding when both an image and a title take room, else 0.
    double gapBetween(Size image, Size title) const { return image.width > 0 && title.width > 0 ? imagePadding_ : 0; }

    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, AttributedString> attributedTitles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, Image> images_;
    std::map<unsigned, Image> backgroundImages_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
    double imagePadding_ = 0;
};

}  // namespace ui
