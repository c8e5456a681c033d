/*
 * Builds the notice from two differently coloured runs, the sentence and then the address, and
 * lays one paragraph style over the joined text.
 */
#include "tvOS/Screens/Subprofiles/PrivacyTextWithAlignment.h"

#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/UIColorExtensions.h"

namespace orvio {

namespace {
// The trailing space is the only gap before the address, which is appended straight after.
constexpr const char* kPrivacyNoticeSentence =
    "The JEX Account holder must ensure each profile holder agrees to the JEX Terms of Use, JEX Privacy Collection "
    "Statement and JEX Privacy Policy at ";
constexpr double kPrivacyNoticeSize = 24;
}  // namespace

ui::AttributedString asText(PrivacyTextWithAlignment alignment) {
    auto sentence = attributedString(kPrivacyNoticeSentence, design::JEXFontName::sansRegular,
                                     colorWithHexString("#999999"), kPrivacyNoticeSize, std::nullopt);
    auto address = attributedString(kSubprofilePrivacyAddress, design::JEXFontName::sansRegular,
                                    colorWithHexString("#E6E6E6"), kPrivacyNoticeSize, std::nullopt);
    ui::AttributedString text = sentence;
    text.append(address);
    ui::ParagraphStyle style;
    style.alignment = alignment == PrivacyTextWithAlignment::left ? ui::TextAlignment::left : ui::TextAlignment::center;
    // This follows the append so that the range covers both runs; computed earlier, it would stop
    // at the end of the sentence and leave the address without the alignment.
    text.addAttribute(ui::AttributeKey::paragraphStyle, style, {0, text.length()});
    return text;
}

}  // namespace orvio
