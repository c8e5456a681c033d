#pragma once
// The model and logic of the analytics debug screen: the text it shows (the recorder's latest sent analytics
// data), refreshed on the main queue whenever a reporter records what it sent, its close handling and its
// layout values. The screen itself (a child view controller with a text view and a "Close" button) binds to
// this model.
//
// Making a model installs the recorder's change hook, replacing any earlier one: the model made last is the one
// that refreshes. The hook holds the model strongly, so it keeps refreshing for as long as it stays installed.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace analytics {

class AnalyticsDebugViewModel : public std::enable_shared_from_this<AnalyticsDebugViewModel> {
public:
    struct EdgeInsets {
        double top = 0, left = 0, bottom = 0, right = 0;
    };
    static constexpr EdgeInsets padding{16, 16, -16, -16};
    static constexpr double closeButtonHeight = 44;
    static constexpr std::string_view closeButtonTitle = "Close";
    static constexpr double defaultViewAlpha = 0.5;

    static std::shared_ptr<AnalyticsDebugViewModel> make(bool withCloseButtonShown,
                                                         double viewAlpha = defaultViewAlpha);

    /// The record shown (main thread).
    const std::string& text() const { return text_; }
    /// Called on the main queue after each refresh of `text()` (the screen sets its text view's text there).
    void setTextChanged(std::function<void(const std::string&)> onChange) { textChanged_ = std::move(onChange); }

    bool showCloseButton() const { return showCloseButton_; }
    bool isCloseButtonHidden() const { return !showCloseButton_; }
    /// A screen without a close button takes no input.
    bool isUserInteractionEnabled() const { return showCloseButton_; }
    double viewAlpha() const { return viewAlpha_; }
    /// The text area ends this far above the bottom of the screen, also when the button is hidden.
    static constexpr double textAreaBottomInset() { return -padding.bottom + closeButtonHeight - padding.bottom; }

    const std::function<void()>& closeButtonHandler() const { return closeButtonHandler_; }
    void setCloseButtonHandler(std::function<void()> handler) { closeButtonHandler_ = std::move(handler); }
    /// Runs the close handler when one is set; the screen does not remove itself.
    void closeTapped() const;

private:
    AnalyticsDebugViewModel(bool showCloseButton, double viewAlpha);
    void refresh();

    bool showCloseButton_;
    double viewAlpha_;
    std::string text_;
    std::function<void()> closeButtonHandler_;
    std::function<void(const std::string&)> textChanged_;
};

}  // namespace analytics
