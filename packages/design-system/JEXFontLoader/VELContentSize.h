#pragma once
// The design system's twelve text sizes, onto which the platform's content-size category is mapped. Raw values
// are the case names ("xSmall" … "AX5").
#include <optional>
#include <string_view>

#include "ui/graphics/Traits.h"

namespace design {

enum class VELContentSize { xSmall, small, medium, large, xLarge, xxLarge, xxxLarge, AX1, AX2, AX3, AX4, AX5 };

std::string_view toRaw(VELContentSize size);
/// Exact match of a raw value.
std::optional<VELContentSize> velContentSizeFromRaw(std::string_view raw);

/// The size of a platform category; `large` for the unspecified category and any category not listed.
VELContentSize velContentSize(ui::ContentSizeCategory category);

}  // namespace design
