/*
 * Maps the user type to and from its wire text with exact, case-sensitive comparison; unknown text
 * gives none.
 */
#include "rest-kit/recs/V3/RecsUserType.h"

namespace restkit {

std::optional<RecsUserType> recsUserTypeFromRaw(std::string_view raw) {
    if (raw == "account_id") return RecsUserType::AccountID;
    if (raw == "sub_profile_id") return RecsUserType::SubprofileID;
    if (raw == "user_id") return RecsUserType::UserID;
    return std::nullopt;
}

std::string_view toRaw(RecsUserType type) {
    switch (type) {
        case RecsUserType::AccountID:
            return "account_id";
        case RecsUserType::SubprofileID:
            return "sub_profile_id";
        case RecsUserType::UserID:
            // Leaves the switch for the return below, which also gives every path through the
            // function a result.
            break;
    }
    return "user_id";
}

}  // namespace restkit
