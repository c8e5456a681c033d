/*
 * Converts categories to and from raw ids through their table, and gives the recommendations
 * module, which only Home has.
 */
#include "shared/Config/CategoryIDs.h"

namespace orvio {

std::string_view toRaw(CategoryIDs category) {
    return core::toRaw(category);
}

std::optional<CategoryIDs> categoryIDsFromRaw(std::string_view raw) {
    return core::fromRaw<CategoryIDs>(raw);
}

std::optional<std::string> recommendationsModuleId(CategoryIDs category) {
    switch (category) {
        case CategoryIDs::Home:
            return "5f2c8e1a9b7d4c3e6a10";
        case CategoryIDs::Factual:
        case CategoryIDs::Lifestyle:
        case CategoryIDs::Film:
        case CategoryIDs::Family:
        case CategoryIDs::Unknown:
            return std::nullopt;
    }
    // Reached only by a value outside the enumerators, as each case returns.
    return std::nullopt;
}

}  // namespace orvio
