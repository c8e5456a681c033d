#pragma once
// The content classification of a programme: its badge image and the text VoiceOver speaks for it. Made only
// from an exact code ("G", "PG", "M", "MA", "MA15", "R"): no trimming, no case change, no trailing "+".
#include <optional>
#include <string_view>

#include "shared/EnumsOptionsSets/JEXImageAsset.h"

namespace orvio {

enum class JEXClassificationType { G, PG, M, MA, MA15, R };

std::string_view toRaw(JEXClassificationType type);
std::optional<JEXClassificationType> classificationTypeFromRaw(std::string_view raw);

JEXImageAsset iconImageAsset(JEXClassificationType type);
/// The spoken text; `MA` and `MA15` share one, and the text of `G` ends with a blank.
std::string_view accessibilityText(JEXClassificationType type);

}  // namespace orvio
