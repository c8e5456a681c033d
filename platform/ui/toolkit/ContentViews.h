#pragma once
// Small content views whose state is recorded and shown by `describe`: the activity indicator, the page control,
// the progress view and the blur (visual effect) view.
#include <optional>
#include <string>

#include "ui/graphics/Color.h"
#include "ui/toolkit/Control.h"

namespace ui {

class ActivityIndicatorView : public View {
public:
    enum class Style { medium, large };
    explicit ActivityIndicatorView(Style style = Style::large) : style_(style) {}
    std::string typeName() const override { return "ActivityIndicatorView"; }
    Style style() const { return style_; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool h);
    std::optional<Color> color() const { return color_; }
    void setColor(std::optional<Color> c) {
        detail::requireMainThread("ui::ContentViews::setColor");
        color_ = c;
    }
    Size intrinsicContentSize() const override { return style_ == Style::large ? Size{64, 64} : Size{32, 32}; }
    void describeContent(DescribeInfo& info) const override { info.animating = animating_; }

private:
    Style style_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    std::optional<Color> color_;
};

class PageControl : public Control {
public:
    /// The indicator's dots: this wide, this far apart, with this much room around the row of them.
    static constexpr double kDotDiameter = 12, kDotSpacing = 16, kPadding = 16;

    std::string typeName() const override { return "PageControl"; }
    /// The room the dots of `pages` pages take (as the platform's `size(forNumberOfPages:)`).
    static Size sizeForNumberOfPages(int pages);
    /// Wide enough for its dots: a control pinned by one edge takes the room its dots need.
    Size intrinsicContentSize() const override { return sizeForNumberOfPages(pages_); }
    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int n);
    int currentPage() const { return current_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool h) {
        detail::requireMainThread("ui::ContentViews::setHidesForSinglePage");
        hidesForSinglePage_ = h;
    }
    std::optional<Color> pageIndicatorTintColor;
    std::optional<Color> currentPageIndicatorTintColor;
    bool canBecomeFocused() const override { return false; }
    void describeContent(DescribeInfo& info) const override;

private:
    int pages_ = 0;
    int current_ = 0;
    bool hidesForSinglePage_ = false;
};

class ProgressView : public View {
public:
    std::string typeName() const override { return "ProgressView"; }
    /// 0 to 1 (clamped), single precision as the platform keeps it.
    float progress() const { return progress_; }
    void setProgress(float progress, bool animated = false);
    std::optional<Color> progressTintColor;
    std::optional<Color> trackTintColor;
    void describeContent(DescribeInfo& info) const override;

private:
    float progress_ = 0;
};

enum class BlurEffectStyle { light, dark, extraLight, regular, prominent };

/// A blur over what lies behind; `contentView` holds what sits on the blur.
class VisualEffectView : public View {
public:
    explicit VisualEffectView(std::optional<BlurEffectStyle> effect = std::nullopt) : effect_(effect) {}
    void setUp() override;
    std::string typeName() const override { return "VisualEffectView"; }
    std::optional<BlurEffectStyle> effect() const { return effect_; }
    void setEffect(std::optional<BlurEffectStyle> e) {
        detail::requireMainThread("ui::ContentViews::setEffect");
        effect_ = e;
    }
    std::shared_ptr<View> contentView() const { return content_; }
    void describeContent(DescribeInfo& info) const override;

private:
    std::optional<BlurEffectStyle> effect_;
    std::shared_ptr<View> content_;
};

}  // namespace ui
