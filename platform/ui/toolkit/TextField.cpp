/*
 * Holds editable text with a selection in UTF-16 units and tells the delegate, the control's
 * actions and a hook about changes. Becoming first responder starts editing and registers the
 * field with the shared keyboard; resigning or leaving the window undoes both. Typing, pasting,
 * replacing and deleting all go through applyChange, which validates, may ask the delegate, and
 * then updates the text and caret. Callbacks can re-enter the field or release it, so the code
 * holds a reference to itself and checks editing_ again after asking.
 */
#include "ui/toolkit/TextField.h"

#include "core/Misuse.h"
#include "foundation/Text.h"
#include "ui/graphics/TextModel.h"
#include "ui/toolkit/Window.h"

namespace ui {

namespace {
// A delegate that keeps changing the text from its selection callback never settles; stop it here.
constexpr int kMaxSelectionDeliveries = 1000;
}  // namespace

TextField::TextField(Rect frame) : Control(frame), font_(Font::system(38)) {}

TextField::~TextField() = default;

// Setting the current text again does nothing, not even moving the caret. A real change puts the
// caret at the end and skips both the delegate's permission and the editingChanged action, which
// belong to keyboard edits.
void TextField::setText(std::string text) {
    detail::requireMainThread("ui::TextField::setText");
    if (text == text_) return;
    text_ = std::move(text);
    selection_ = TextRange{foundation::text::utf16Length(text_), 0};
    invalidateIntrinsicContentSize();
    textChanged(false);
}

void TextField::setFont(Font font) {
    font_ = std::move(font);
    invalidateIntrinsicContentSize();
}

// The checks run from cheapest to final: state, delegate, then the base class. Editing state
// changes after all have agreed, so a refusal leaves the field as it was. The delegate hears of
// the start once the keyboard already points here.
bool TextField::becomeFirstResponder() {
    detail::requireMainThread("ui::TextField::becomeFirstResponder");
    if (editing_) return true;
    if (!isEnabled() || !window()) return false;
    auto keep = self<TextField>();
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!Responder::becomeFirstResponder()) return false;
    editing_ = true;
    selection_ = TextRange{foundation::text::utf16Length(text_), 0};
    Keyboard::shared().field_ = keep;
    sendActions(ControlEvent::editingDidBegin);
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    return true;
}

bool TextField::resignFirstResponder() {
    detail::requireMainThread("ui::TextField::resignFirstResponder");
    // When not editing there is no one to ask or notify, so the base class handles it alone.
    if (!editing_) return Responder::resignFirstResponder();
    auto keep = self<TextField>();
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    Responder::resignFirstResponder();
    editing_ = false;
    // Cleared only if the keyboard still points here, as another field may have taken its place.
    if (Keyboard::shared().field_.lock().get() == this) Keyboard::shared().field_.reset();
    sendActions(ControlEvent::editingDidEnd);
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    return true;
}

void TextField::didMoveToWindow() {
    // A field that leaves the window while editing stops editing (the keyboard goes down with it).
    if (editing_ && !window()) {
        auto keep = self<TextField>();
        // The field has already left its window, so the delegate is told that editing ended
        // without being asked whether it should.
        editing_ = false;
        if (Keyboard::shared().field_.lock().get() == this) Keyboard::shared().field_.reset();
        sendActions(ControlEvent::editingDidEnd);
        if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    }
}

void TextField::pressesEnded(const Press& press) {
    if (press.type == PressType::select && isFocused() && isEnabled()) {
        // The select press returns before the base class sees its end, so the highlight has to be
        // removed here.
        setHighlighted(false);
        becomeFirstResponder();
        return;
    }
    Control::pressesEnded(press);
}

// The width follows the text, or the placeholder while the text is empty. The height is one line
// of the font either way, so an empty field does not collapse.
Size TextField::intrinsicContentSize() const {
    const std::string& shown = text_.empty() ? placeholder_.value_or("") : text_;
    const Size size = TextModel::size(shown, font_);
    return {size.width, TextModel::lineHeight(font_)};
}

std::optional<std::string> TextField::accessibilityLabel() const {
    if (auto set = View::accessibilityLabel()) return set;
    return placeholder_;
}

std::uint64_t TextField::accessibilityTraits() const {
    return Control::accessibilityTraits();
}

void TextField::describeContent(DescribeInfo& info) const {
    Control::describeContent(info);
    if (text_.empty()) return;
    if (secure_) {
        std::string dots;
        // One bullet per grapheme, not per byte or UTF-16 unit, so an emoji made of several code
        // points shows as one.
        for (std::size_t i = 0, n = foundation::text::graphemeCount(text_); i < n; ++i) dots += "\u2022";
        info.text = dots;
    } else {
        info.text = text_;
    }
}

bool TextField::applyChange(TextRange range, const std::string& replacement, bool ask) {
    if (!editing_) return false;
    auto keep = self<TextField>();
    // Tried before asking, so the delegate never hears about a range that does not fit the text.
    auto changed = foundation::text::replaceUtf16Range(text_, static_cast<std::int64_t>(range.location),
                                                       static_cast<std::int64_t>(range.length), replacement);
    if (!changed) return false;
    if (ask) {
        if (auto d = delegate(); d && !d->shouldChangeCharacters(*this, range, replacement)) return false;
        if (!editing_) return false;  // the delegate ended editing
        // The delegate may have changed the text while it was asked: apply the change to the text as it is now.
        changed = foundation::text::replaceUtf16Range(text_, static_cast<std::int64_t>(range.location),
                                                      static_cast<std::int64_t>(range.length), replacement);
        if (!changed) return false;
    }
    text_ = std::move(*changed);
    // Places the caret after the inserted text: replacing location 2, length 1 with "ab" puts it
    // at 4.
    selection_ = TextRange{range.location + foundation::text::utf16Length(replacement), 0};
    invalidateIntrinsicContentSize();
    textChanged(true);
    return true;
}

void TextField::textChanged(bool fromKeyboard) {
    auto keep = self<TextField>();
    if (editing_) {
        // Counted rather than delivered directly, so a change made inside the delegate's callback
        // waits for the running loop.
        ++pendingSelectionChanges_;
        deliverSelectionChanges();
    }
    if (fromKeyboard) sendActions(ControlEvent::editingChanged);
    if (textDidChangeHook_) textDidChangeHook_(*this);
}

// Delivers pending selection changes in a loop. If the delegate sets the text from its callback,
// the nested call returns at once and this loop makes the extra delivery, which keeps the stack
// flat. After 1000 deliveries the next one is dropped with the rest and reported as misuse.
void TextField::deliverSelectionChanges() {
    if (deliveringSelectionChanges_) return;  // the running delivery picks it up
    deliveringSelectionChanges_ = true;
    int delivered = 0;
    while (pendingSelectionChanges_ > 0) {
        --pendingSelectionChanges_;
        if (++delivered > kMaxSelectionDeliveries) {
            pendingSelectionChanges_ = 0;
            core::misuse("ui::TextField: the delegate changes the text on every selection change and never settles");
            break;
        }
        if (auto d = delegate()) d->textFieldDidChangeSelection(*this);
    }
    deliveringSelectionChanges_ = false;
}

// Applies each grapheme at the current selection, which moves on after every accepted one. A
// refusal skips that grapheme only: typing "abc" with "b" refused inserts "ac" and returns 2.
// Typing stops if a callback ends editing.
std::size_t TextField::typeText(const std::string& text) {
    std::size_t accepted = 0;
    for (const auto& grapheme : foundation::text::graphemes(text)) {
        if (!editing_) break;
        if (applyChange(selection_, grapheme, true)) ++accepted;
    }
    return accepted;
}

void TextField::insertWithoutAsking(const std::string& text) {
    if (!text.empty()) applyChange(selection_, text, false);
}

bool TextField::paste(const std::string& text) {
    return !text.empty() && applyChange(selection_, text, true);
}

bool TextField::replace(TextRange range, const std::string& replacement) {
    return applyChange(range, replacement, true);
}

bool TextField::deleteBackward() {
    if (!editing_ || text_.empty()) return false;
    const std::string kept = foundation::text::dropLastGrapheme(text_);
    const std::size_t location = foundation::text::utf16Length(kept);
    // The length is what the last grapheme occupied in UTF-16 units: for "a" followed by a
    // two-unit emoji, the kept part is 1 long and the range is location 1, length 2.
    return applyChange(TextRange{location, foundation::text::utf16Length(text_) - location}, "", true);
}

// Does not end editing itself. The delegate is called before the action is sent, and the held
// reference keeps the field alive through both.
void TextField::pressReturn() {
    if (!editing_) return;
    auto keep = self<TextField>();
    if (auto d = delegate()) d->textFieldShouldReturn(*this);
    sendActions(ControlEvent::primaryActionTriggered);
}

}  // namespace ui
