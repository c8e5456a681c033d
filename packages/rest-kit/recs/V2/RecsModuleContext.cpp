/*
 * Builds the source, type and identifier triple for each kind of item through named factories, and
 * joins such a triple into the one text that goes on the wire.
 */
#include "rest-kit/recs/V2/RecsModuleContext.h"

namespace restkit {

// Each factory fixes the source and type and moves only the identifier in, so an empty identifier
// is accepted too.
RecsModuleContext RecsModuleContext::withCorvanaProgramId(std::string id) {
    return {RecsContentSource::Corvana, RecsContentType::Program, std::move(id)};
}
RecsModuleContext RecsModuleContext::withArticleId(std::string id) {
    return {RecsContentSource::Corvana, RecsContentType::Audio, std::move(id)};
}
RecsModuleContext RecsModuleContext::withShowId(std::string id) {
    return {RecsContentSource::Orvio, RecsContentType::Program, std::move(id)};
}
RecsModuleContext RecsModuleContext::withAudioEpisodeId(std::string id) {
    return {RecsContentSource::Corvana, RecsContentType::Audioepisode, std::move(id)};
}
RecsModuleContext RecsModuleContext::withAudioSegmentId(std::string id) {
    return {RecsContentSource::Corvana, RecsContentType::Audiosegment, std::move(id)};
}

std::string RecsModuleContext::recContextURI() const {
    return std::string(toRaw(source)) + "://" + std::string(toRaw(contentType)) + "/" + contentId;
}

}  // namespace restkit
