#include "shared/Subprofiles/SubprofileValidator.h"

#include <string_view>

#include "dispatch/Clock.h"
#include "foundation/Calendar.h"
#include "foundation/Text.h"
#include "shared/Config/ChannelIDs.h"
#include "shared/Config/JEXConfig.h"

namespace orvio {
namespace {

namespace text = foundation::text;

/// The length of a year of birth, in characters.
constexpr std::size_t kYearLength = 4;
/// Ages from 0 to this many years are accepted.
constexpr std::int64_t kOldestAge = 119;
/// U+FFFC OBJECT REPLACEMENT CHARACTER, which text input leaves behind for attachments.
constexpr std::string_view kObjectReplacement = "\xEF\xBF\xBC";

/// The characters a field would hold after the keystroke: the current text's characters plus the replacement's,
/// less the replaced range (UTF-16 units, as the field reports it). A range longer than the rest counts as 0.
std::size_t lengthAfterKeystroke(const std::optional<std::string>& current, TextRange range,
                                 std::string_view replacement) {
    const std::size_t before = (current ? text::graphemeCount(*current) : 0) + text::graphemeCount(replacement);
    return range.length >= before ? 0 : before - range.length;
}

}  // namespace

core::Result<std::string, SubprofileValidateError> SubprofileNameValidatorProtocol::validate(
    const std::optional<std::string>& name) const {
    // Trim first, then drop the replacement characters: a U+FFFC in front of a space keeps that space.
    const std::string trimmed = text::trim(name.value_or(""), text::CharacterSet::whitespacesAndNewlines());
    std::string cleaned = text::replacingOccurrences(trimmed, kObjectReplacement, "");
    const std::size_t graphemes = text::graphemeCount(cleaned);
    if (graphemes < 1 || graphemes > static_cast<std::size_t>(JEXConfig::subprofileNameMaxLength)) {
        return core::fail(SubprofileValidateError::generic);
    }
    return cleaned;
}

bool SubprofileNameValidatorProtocol::validateCharacterLimit(const std::optional<std::string>& text, TextRange range,
                                                             std::string_view replacementString) const {
    return lengthAfterKeystroke(text, range, replacementString) <=
           static_cast<std::size_t>(JEXConfig::subprofileNameMaxLength);
}

core::Result<std::int64_t, SubprofileValidateError> SubprofileYOBValidatorProtocol::validate(
    const std::optional<std::string>& yob) const {
    if (!yob || text::graphemeCount(*yob) != kYearLength) return core::fail(SubprofileValidateError::invalidYOBString);
    const auto year = text::parseInt64(*yob);
    if (!year) return core::fail(SubprofileValidateError::invalidYOBString);
    const std::int64_t age = foundation::Calendar::current().year(dispatch::now()) - *year;
    if (age < 0 || age > kOldestAge) return core::fail(SubprofileValidateError::invalidYOBRange);
    return *year;
}

bool SubprofileYOBValidatorProtocol::validateInput(const std::optional<std::string>& currentText, TextRange range,
                                                   std::string_view replacementString) const {
    if (replacementString.empty()) return true;
    for (const char c : replacementString) {
        if (c < '0' || c > '9') return false;
    }
    return lengthAfterKeystroke(currentText, range, replacementString) <= kYearLength;
}

bool SubprofileChannelValidatorProtocol::validate(const std::optional<std::string>& channelFilterString) const {
    // A choice is valid when it names the children's or the youth channel anywhere in the text.
    const std::string_view filter = channelFilterString ? std::string_view(*channelFilterString) : std::string_view();
    return text::contains(filter, toRaw(ChannelIDs::JexWumbly)) || text::contains(filter, toRaw(ChannelIDs::JexBexil));
}

}  // namespace orvio
