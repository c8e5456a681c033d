#pragma once
// The catalogue categories the app knows by id, with their recommendations modules.
#include <optional>
#include <string>
#include <string_view>

#include "core/RawTable.h"

namespace orvio {

/// `Unknown` is last and stands for any category id the app does not know.
enum class CategoryIDs { Home, Factual, Lifestyle, Film, Family, Unknown };

std::string_view toRaw(CategoryIDs category);
/// The case whose raw value equals the text exactly; none for any other text.
std::optional<CategoryIDs> categoryIDsFromRaw(std::string_view raw);
/// The category's recommendations module (20 characters); none for a category without one.
std::optional<std::string> recommendationsModuleId(CategoryIDs category);

}  // namespace orvio

template <>
struct core::RawValues<orvio::CategoryIDs> {
    static constexpr RawTable<orvio::CategoryIDs, 6> table{{
        {orvio::CategoryIDs::Home, "home", "home"},
        {orvio::CategoryIDs::Factual, "factual", "factual"},
        {orvio::CategoryIDs::Lifestyle, "lifestyle", "lifestyle"},
        {orvio::CategoryIDs::Film, "film", "film"},
        {orvio::CategoryIDs::Family, "family", "family"},
        {orvio::CategoryIDs::Unknown, "unknown", "unknown"},
    }};
};
