/*
 * Stores attributes as runs kept in one normal form: in order, without gaps, covering the whole
 * text, with neighbours that differ. Range edits go through changeRange, which checks the range,
 * splits the runs at both ends, changes the runs in between and merges equal neighbours again.
 * Appending shifts the other text's runs and merges in the same way. Because the form is unique
 * for a given result, equality can compare the runs directly, whatever edits led to them.
 */
#include "ui/graphics/AttributedString.h"

#include <string>

#include "core/Misuse.h"
#include "foundation/Text.h"

namespace ui {

// The variant must hold exactly the key's type; nothing is converted, so a bool given for kern is
// reported as a misuse. If the misuse call returns, the field keeps its earlier value.
void Attributes::set(AttributeKey key, const AttributeValue& value) {
    auto wrong = [&](const char* name) {
        core::misuse(std::string("ui::AttributedString: wrong value type for the ") + name + " attribute");
    };
    switch (key) {
        case AttributeKey::font:
            if (auto v = std::get_if<Font>(&value))
                font = *v;
            else
                wrong("font");
            break;
        case AttributeKey::foregroundColor:
            if (auto v = std::get_if<Color>(&value))
                foregroundColor = *v;
            else
                wrong("foreground colour");
            break;
        case AttributeKey::kern:
            if (auto v = std::get_if<double>(&value))
                kern = *v;
            else
                wrong("kern");
            break;
        case AttributeKey::paragraphStyle:
            if (auto v = std::get_if<ParagraphStyle>(&value))
                paragraphStyle = *v;
            else
                wrong("paragraph style");
            break;
        case AttributeKey::speechQueueAnnouncement:
            if (auto v = std::get_if<bool>(&value))
                speechQueueAnnouncement = *v;
            else
                wrong("speech queue");
            break;
    }
}

void Attributes::remove(AttributeKey key) {
    switch (key) {
        case AttributeKey::font:
            font.reset();
            break;
        case AttributeKey::foregroundColor:
            foregroundColor.reset();
            break;
        case AttributeKey::kern:
            kern.reset();
            break;
        case AttributeKey::paragraphStyle:
            paragraphStyle.reset();
            break;
        case AttributeKey::speechQueueAnnouncement:
            speechQueueAnnouncement.reset();
            break;
    }
}

// The length is counted from the member text_, not from the moved-from parameter. This relies on
// text_ being declared before length_, since members are initialised in declaration order.
AttributedString::AttributedString(std::string text, Attributes attributes)
    : text_(std::move(text)), length_(foundation::text::utf16Length(text_)) {
    // An empty text gets no run, so attributes passed with it are dropped.
    if (length_ > 0) runs_.push_back(Run{TextRange{0, length_}, std::move(attributes)});
}

namespace {

// Splits the run containing `offset` so that a run starts there; returns the index of that run.
std::size_t splitAt(std::vector<AttributedString::Run>& runs, std::size_t offset) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
        auto& run = runs[i];
        // A run already starts here, so nothing is split and no empty run appears.
        if (run.range.location == offset) return i;
        if (offset > run.range.location && offset < run.range.end()) {
            // The tail is built before the run is shortened, because its length comes from the
            // run's old end.
            AttributedString::Run tail{TextRange{offset, run.range.end() - offset}, run.attributes};
            run.range.length = offset - run.range.location;
            // The insertion can move the vector's storage, so the reference `run` must not be used
            // after it.
            runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return i + 1;
        }
    }
    // Reached when the offset is the end of the text, where no run starts; the result then serves
    // as a one-past-the-end index.
    return runs.size();
}

void mergeNeighbours(std::vector<AttributedString::Run>& runs) {
    std::vector<AttributedString::Run> merged;
    merged.reserve(runs.size());
    for (auto& run : runs) {
        if (!merged.empty() && merged.back().attributes == run.attributes) {
            // Runs touch one another, so extending the length is enough to take in the next one.
            merged.back().range.length += run.range.length;
        } else {
            merged.push_back(std::move(run));
        }
    }
    runs = std::move(merged);
}

template <class Change>
bool changeRange(std::vector<AttributedString::Run>& runs, std::size_t length, TextRange range, Change&& change) {
    // Comparing with the remaining length avoids adding location and length, which could overflow.
    // For 3 units, 2+2 fails because 2 > 1, while the empty range 3+0 passes.
    if (range.location > length || range.length > length - range.location) {
        core::misuse("ui::AttributedString: the range " + std::to_string(range.location) + "+" +
                     std::to_string(range.length) + " is beyond the text's " + std::to_string(length) + " units");
        return false;
    }
    if (range.length == 0) return true;
    // The start is split first: the later split at the end inserts only behind it, so `first`
    // stays valid. Range 4+2 in a single run of 14 units gives runs of 4, 2 and 8, with first = 1
    // and last = 2.
    const std::size_t first = splitAt(runs, range.location);
    const std::size_t last = splitAt(runs, range.end());  // one past the changed runs
    for (std::size_t i = first; i < last; ++i) change(runs[i].attributes);
    mergeNeighbours(runs);
    return true;
}

}  // namespace

void AttributedString::addAttribute(AttributeKey key, const AttributeValue& value, TextRange range) {
    changeRange(runs_, length_, range, [&](Attributes& a) { a.set(key, value); });
}

void AttributedString::addAttributes(const Attributes& attributes, TextRange range) {
    changeRange(runs_, length_, range, [&](Attributes& a) {
        // Only the fields that are present overwrite; an absent one leaves the run's value alone,
        // so this call cannot remove an attribute.
        if (attributes.font) a.font = attributes.font;
        if (attributes.foregroundColor) a.foregroundColor = attributes.foregroundColor;
        if (attributes.kern) a.kern = attributes.kern;
        if (attributes.paragraphStyle) a.paragraphStyle = attributes.paragraphStyle;
        if (attributes.speechQueueAnnouncement) a.speechQueueAnnouncement = attributes.speechQueueAnnouncement;
    });
}

void AttributedString::removeAttribute(AttributeKey key, TextRange range) {
    changeRange(runs_, length_, range, [&](Attributes& a) { a.remove(key); });
}

void AttributedString::append(const AttributedString& other) {
    const std::size_t offset = length_;
    text_ += other.text_;
    length_ += other.length_;
    for (const auto& run : other.runs_) {
        runs_.push_back(Run{TextRange{run.range.location + offset, run.range.length}, run.attributes});
    }
    // The last old run and the first appended one may carry equal attributes, which would break
    // the rule that neighbours differ.
    mergeNeighbours(runs_);
}

std::vector<AttributedString::Run> AttributedString::runs() const {
    return runs_;
}

Attributes AttributedString::attributes(std::size_t utf16Offset) const {
    for (const auto& run : runs_) {
        // Ranges are half-open: an offset equal to a run's end belongs to the next run, and the
        // text's length itself matches none.
        if (utf16Offset >= run.range.location && utf16Offset < run.range.end()) return run.attributes;
    }
    return {};
}

bool operator==(const AttributedString& a, const AttributedString& b) {
    return a.text_ == b.text_ && a.runs_ == b.runs_;
}

}  // namespace ui
