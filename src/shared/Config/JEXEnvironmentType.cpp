/*
 * Converts environment types to and from raw text through the shared raw-value table, and derives
 * the login environment and the Firebase file suffix from them.
 */
#include "shared/Config/JEXEnvironmentType.h"

namespace orvio {

std::string_view toRaw(JEXEnvironmentType type) {
    return core::toRaw(type);
}

std::optional<JEXEnvironmentType> environmentTypeFromRaw(std::string_view raw) {
    return core::fromRaw<JEXEnvironmentType>(raw);
}

LinkAccountEnv linkAccountEnv(JEXEnvironmentType type) {
    return type == JEXEnvironmentType::Production ? LinkAccountEnv::Production : LinkAccountEnv::Staging;
}

std::string_view firebaseOptionsSuffix(JEXEnvironmentType type) {
    switch (type) {
        case JEXEnvironmentType::Production:
            return "Production";
        case JEXEnvironmentType::Staging:
            return "Staging";
        case JEXEnvironmentType::Uat:
            return "UAT";
        case JEXEnvironmentType::Test:
            return "Test";
    }
    // Only a value outside the four enumerators gets here; without a default label, compilers can
    // warn about an unhandled enumerator.
    return "Production";
}

}  // namespace orvio
