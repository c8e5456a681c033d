#pragma once
// The variants an A/B experiment's remote string may name. "default" means the installation is in no
// experiment; every other case is a valid variant.
#include <string_view>

#include "analytics/Core/RawTable.h"

namespace analytics {

enum class Variant { Baseline, VariantA, VariantB, VariantC, VariantD, VariantE, NotInExperiment };

}  // namespace analytics

template <>
struct core::RawValues<analytics::Variant> {
    using V = analytics::Variant;
    static constexpr RawTable<V, 7> table{{
        {V::Baseline, "baseline", "baseline"},
        {V::VariantA, "variant_a", "variantA"},
        {V::VariantB, "variant_b", "variantB"},
        {V::VariantC, "variant_c", "variantC"},
        {V::VariantD, "variant_d", "variantD"},
        {V::VariantE, "variant_e", "variantE"},
        {V::NotInExperiment, "default", "notInExperiment"},
    }};
};

namespace analytics {

inline bool isBaseline(Variant v) {
    return v == Variant::Baseline;
}
/// The variant's text.
inline std::string_view id(Variant v) {
    return toRaw(v);
}

}  // namespace analytics
