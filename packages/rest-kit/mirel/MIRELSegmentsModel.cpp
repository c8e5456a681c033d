/*
 * Decodes a segments answer: both code lists pass through one filter that drops bad elements,
 * while the user id is required.
 */
#include "rest-kit/mirel/MIRELSegmentsModel.h"

#include "rest-kit/Core/FailableCodable.h"

namespace restkit {

namespace {

template <class T>
std::vector<T> presentValues(json::Reader& r, std::string_view key) {
    std::vector<T> out;
    for (auto& wrapper : r.soft<std::vector<FailableCodable<T>>>(key, {})) {
        // An empty wrapper marks an element that did not decode; the others keep their order and
        // duplicates.
        if (wrapper.wrappedValue) out.push_back(*wrapper.wrappedValue);
    }
    return out;
}

}  // namespace

MIRELSegmentsModel MIRELSegmentsModel::decode(json::Reader& r) {
    MIRELSegmentsModel out;
    out.activeAudiences = presentValues<MIRELActiveAudiences>(r, "active_audiences");
    out.activeBadges = presentValues<MIRELActiveBadges>(r, "active_badges");
    out.userId = r.req<std::string>("user_id");
    return out;
}

}  // namespace restkit
