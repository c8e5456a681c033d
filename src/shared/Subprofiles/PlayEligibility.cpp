/*
 * Decides whether a link may be opened by narrowing down: an adult profile passes first, then the
 * link is resolved to a screen type and each type is judged in its own way. Channels are compared
 * with the profile's filter directly, while episodes and shows need a catalogue record whose tags
 * are compared instead. Each branch answers and returns, which keeps the completion to a single
 * call.
 */
#include "shared/Subprofiles/PlayEligibility.h"

#include <algorithm>
#include <memory>

#include "foundation/Text.h"
#include "foundation/URL.h"
#include "rest-kit/kolvo/Dataset/ChannelFilter.h"
#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "rest-kit/orvio/Show/Show.h"
#include "rest-kit/orvio/Video/Video.h"
#include "shared/Networking/OrvioAPIContext.h"

namespace orvio {

namespace {

using Completion = std::function<void(bool)>;

// None covers both no active profile and a profile without a filter; the callers refuse in either
// case.
std::optional<std::string> channelFilterOf(const ActiveSubprofileReader& activeProfile) {
    const auto profile = activeProfile();
    if (!profile) return std::nullopt;
    return profile->channelFilter();
}

bool anyTagAllowed(const std::vector<std::string>& tags, const std::string& filter) {
    return std::any_of(tags.begin(), tags.end(),
                       [&](const std::string& tag) { return restkit::ChannelFilter::allows(filter, tag); });
}

/// Loads the catalogue record and answers whether one of its tags is allowed; refuses when no request can be
/// built or the load fails.
template <class Record>
void answerByTags(const std::optional<restkit::Resource<Record>>& resource, const std::string& channelFilterIds,
                  Completion completion) {
    if (!resource) {
        completion(false);
        return;
    }
    // The filter is copied and the completion moved into the callback, because the load may finish
    // after this function and its callers have returned.
    resource->load([channelFilterIds,
                    completion = std::move(completion)](const core::Result<Record, restkit::LoaderError>& result) {
        // A failed load answers false before the tags are touched.
        completion(result && anyTagAllowed(result->tags(), channelFilterIds));
    });
}

void isEpisodeEligibleToPlay(const std::string& houseNumber, const std::string& channelFilterIds,
                             const std::shared_ptr<JEXConfig>& config, Completion completion) {
    const OrvioAPIContext context(std::nullopt, config);
    answerByTags(restkit::Endpoint::video(houseNumber, context), channelFilterIds, std::move(completion));
}

void isShowEligibleToOpen(const std::string& showId, const std::string& channelFilterIds,
                          std::optional<std::uint64_t> seriesNumber, const std::optional<std::string>& videoID,
                          const std::shared_ptr<JEXConfig>& config, Completion completion) {
    const OrvioAPIContext context(std::nullopt, config);
    answerByTags(restkit::Endpoint::show(showId, seriesNumber, videoID, true, std::nullopt, context), channelFilterIds,
                 std::move(completion));
}

}  // namespace

void checkEligibleToPlay(const JEXLink& link, const ActiveSubprofileReader& activeProfile,
                         const JEXScreenTypeResolver& resolver, std::function<void(bool)> completion) {
    // A missing profile does not leave here. It goes on like a child's, and since it has no filter
    // it can pass only as a search.
    if (const auto profile = activeProfile(); profile && !profile->isChild()) {
        completion(true);
        return;
    }
    const auto screenType = resolver.resolveLinkToScreenType(link);
    if (!screenType) {
        completion(false);
        return;
    }
    const auto config = resolver.jexConfig();

    if (screenType->is<JEXScreenType::Player>()) {
        // The house number is read from the link's own path (lower-cased), not from the resolved payload.
        const auto url = foundation::URL::parse(foundation::text::lowercased(link.path()));
        const auto found = url ? resolver.actionWithComponentsFrom(*url) : std::nullopt;
        if (!found || found->components.empty()) {
            completion(false);
            return;
        }
        const auto filter = channelFilterOf(activeProfile);
        if (!filter) {
            completion(false);
            return;
        }
        isEpisodeEligibleToPlay(found->components.back(), *filter, config, std::move(completion));
        return;
    }
    // The channel id is already in the resolved link, so this is answered without a request.
    if (const auto* channel = screenType->as<JEXScreenType::Channel>()) {
        const auto filter = channelFilterOf(activeProfile);
        completion(filter && restkit::ChannelFilter::allows(*filter, channel->channelId));
        return;
    }
    if (screenType->is<JEXScreenType::Search>()) {
        completion(true);
        return;
    }
    // Screens that carry no show, such as the home page, are refused here.
    const auto ids = screenType->toShowSeriesVideoIds();
    if (!ids) {
        completion(false);
        return;
    }
    const auto filter = channelFilterOf(activeProfile);
    if (!filter) {
        completion(false);
        return;
    }
    // The series is optional: "/show/abc/series/2" asks for series 2, and without a number the
    // show is requested without one.
    const auto seriesNumber = ids->series ? foundation::text::parseUInt64(*ids->series) : std::nullopt;
    isShowEligibleToOpen(ids->show, *filter, seriesNumber, ids->videoId, config, std::move(completion));
}

}  // namespace orvio
