#pragma once
// A one-line text field and its editing session with the on-screen keyboard (ui/toolkit/Keyboard.h).
//
// Becoming the first responder opens the keyboard (also for a zero-size field): editing-did-begin. The keyboard
// edits the text: typing asks the delegate per grapheme with the caret's UTF-16 range, a paste asks once, delete
// backward asks with the last grapheme's UTF-16 range and "", a replacement asks with its range. Each accepted
// change updates the text, then the delegate hears `didChangeSelection`, then editing-changed is sent. Code that
// sets `text` while editing also makes the delegate hear `didChangeSelection` (no editing-changed). Those
// selection callbacks are queued and delivered one at a time, never inside one another, so a delegate that trims
// the text from the callback converges. The return key sends the primary action and the keyboard stays;
// `resignFirstResponder()` (or menu on the keyboard) ends editing and sends editing-did-end before it returns.
// Main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/graphics/Font.h"
#include "ui/graphics/Text.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/Keyboard.h"

namespace ui {

class TextField;

enum class KeyboardAppearance { automatic, light, dark };

/// The text field's delegate (held weakly). Every method has a default.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& field) {
        (void)field;
        return true;
    }
    virtual void textFieldDidBeginEditing(TextField& field) { (void)field; }
    virtual bool textFieldShouldEndEditing(TextField& field) {
        (void)field;
        return true;
    }
    virtual void textFieldDidEndEditing(TextField& field) { (void)field; }
    /// Asked before the keyboard replaces `range` (UTF-16) by `replacement`; false keeps the text.
    virtual bool shouldChangeCharacters(TextField& field, TextRange range, const std::string& replacement) {
        (void)field;
        (void)range;
        (void)replacement;
        return true;
    }
    virtual void textFieldDidChangeSelection(TextField& field) { (void)field; }
    /// The return key; the primary action is sent whatever the answer.
    virtual bool textFieldShouldReturn(TextField& field) {
        (void)field;
        return true;
    }
};

class TextField : public Control {
public:
    explicit TextField(Rect frame = {});
    ~TextField() override;
    std::string typeName() const override { return "TextField"; }

    const std::string& text() const { return text_; }
    /// Sets the text from code: the delegate is not asked and no editing-changed is sent; while editing the
    /// delegate hears `didChangeSelection` (when the text changed). The caret moves to the end.
    virtual void setText(std::string text);
    const std::optional<std::string>& placeholder() const { return placeholder_; }
    void setPlaceholder(std::optional<std::string> placeholder) { placeholder_ = std::move(placeholder); }

    Font font() const { return font_; }
    void setFont(Font font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    KeyboardAppearance keyboardAppearance() const { return keyboardAppearance_; }
    void setKeyboardAppearance(KeyboardAppearance appearance) { keyboardAppearance_ = appearance; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure) { secure_ = secure; }

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    /// The selection in UTF-16 units (a caret when empty); at the end of the text unless the keyboard moved it.
    TextRange selectedRange() const { return selection_; }
    bool isEditing() const { return editing_; }

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    /// Opens the keyboard (the field must be in a window; its size does not matter): editing-did-begin.
    bool becomeFirstResponder() override;
    /// Ends editing: editing-did-end is sent before this returns. True when the field is no longer editing.
    bool resignFirstResponder() override;

    /// Select while focused opens the keyboard.
    void pressesEnded(const Press& press) override;
    /// Leaving the window ends editing.
    void didMoveToWindow() override;
    Size intrinsicContentSize() const override;
    std::optional<std::string> accessibilityLabel() const override;
    std::uint64_t accessibilityTraits() const override;
    void describeContent(DescribeInfo& info) const override;

    /// Runs after every change of the text, whoever made it (the search bar tells its results updater).
    void setTextDidChangeHook(std::function<void(TextField&)> hook) { textDidChangeHook_ = std::move(hook); }

    // Keyboard input (the keyboard and its test seam call these while the field is editing) ---------------------
    /// Types each grapheme, asking the delegate for each; returns how many were accepted.
    std::size_t typeText(const std::string& text);
    /// Inserts at the caret without asking (dictation).
    void insertWithoutAsking(const std::string& text);
    /// Inserts at the caret, asking once for the whole text; whether it was accepted.
    bool paste(const std::string& text);
    /// Replaces a UTF-16 range, asking first; false when refused or the range is outside the text (or splits a
    /// character).
    bool replace(TextRange range, const std::string& replacement);
    /// Deletes the last grapheme, asking with its UTF-16 range and ""; false when refused or nothing to delete.
    bool deleteBackward();
    /// The return key: asks the delegate, then sends the primary action; editing goes on.
    void pressReturn();

private:
    bool applyChange(TextRange range, const std::string& replacement, bool ask);
    void textChanged(bool fromKeyboard);
    void deliverSelectionChanges();

    std::string text_;
    std::optional<std::string> placeholder_;
    Font font_;
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::natural;
    KeyboardType keyboardType_ = KeyboardType::standard;
    ReturnKeyType returnKeyType_ = ReturnKeyType::standard;
    KeyboardAppearance keyboardAppearance_ = KeyboardAppearance::automatic;
    bool secure_ = false;
    std::weak_ptr<TextFieldDelegate> delegate_;
    TextRange selection_;
    bool editing_ = false;
    int pendingSelectionChanges_ = 0;
    bool deliveringSelectionChanges_ = false;
    std::function<void(TextField&)> textDidChangeHook_;
};

}  // namespace ui
