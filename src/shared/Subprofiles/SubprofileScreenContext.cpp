/*
 * Two contexts are equal when their kinds match and their edited profiles are both absent or
 * compare equal.
 */
#include "shared/Routing/SubprofileScreenContext.h"

#include "shared/Subprofiles/EditedSubprofile.h"

namespace orvio {

bool operator==(const SubprofileScreenContext& a, const SubprofileScreenContext& b) {
    if (a.kind() != b.kind()) return false;
    if (a.editedSubprofile() == b.editedSubprofile()) return true;
    return a.editedSubprofile() && b.editedSubprofile() && *a.editedSubprofile() == *b.editedSubprofile();
}

}  // namespace orvio
