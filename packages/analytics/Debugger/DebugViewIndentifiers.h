#pragma once
// Accessibility identifiers of the analytics debug views (the type name is spelled so).
#include "analytics/Core/RawTable.h"

namespace analytics {

enum class DebugViewIndentifiers { TextView, CloseButton };

}  // namespace analytics

template <>
struct core::RawValues<analytics::DebugViewIndentifiers> {
    using D = analytics::DebugViewIndentifiers;
    static constexpr RawTable<D, 2> table{{
        {D::TextView, "AnalyticsDebugTextView", "textView"},
        {D::CloseButton, "AnalyticsDebugCloseButton", "closeButton"},
    }};
};
