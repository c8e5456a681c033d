#pragma once
// Whether the active profile may open a link. Adults may open everything (answered at once, without looking at
// the link). For a child profile, or while no profile is active, only searches, channels, episodes and shows
// can pass: a channel when its id is one of the profile's channel filter ids, an episode or a show when one of
// its catalogue tags is (whole ids, compared case-sensitively: "jex4" is not "jex4wumbly"). Every doubt refuses:
// an unresolvable link, a missing house number, a missing or empty filter, any catalogue failure, and a link from
// which no catalogue request can be built.
//
// The completion is called exactly once: on the calling thread for every answer that needs no catalogue request,
// else on the URL session's callback thread (callers hop to the main queue). Resolving the link may block the
// calling thread for up to the resolver's lookup time-out. The active profile is read when the check starts and
// again when the filter is taken.
#include <functional>
#include <optional>

#include "rest-kit/kolvo/Dataset/Subprofile.h"
#include "shared/Routing/JEXLink.h"
#include "shared/Routing/JEXScreenTypeResolver.h"

namespace orvio {

using ActiveSubprofileReader = std::function<std::optional<restkit::Subprofile>()>;

/// The play check of the profiles model. `resolver` resolves the link (remapping allowed) and gives the
/// configuration whose catalogue the lookups ask.
void checkEligibleToPlay(const JEXLink& link, const ActiveSubprofileReader& activeProfile,
                         const JEXScreenTypeResolver& resolver, std::function<void(bool)> completion);

}  // namespace orvio
