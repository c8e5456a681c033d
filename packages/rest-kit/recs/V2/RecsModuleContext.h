#pragma once
// One item as the recommendations service knows it; it reaches the wire as its context text
// "<source>://<type>/<id>".
#include <string>

#include "rest-kit/recs/RecsContentSource.h"
#include "rest-kit/recs/RecsContentType.h"

namespace restkit {

struct RecsModuleContext {
    RecsContentSource source;
    RecsContentType contentType;
    std::string contentId;

    static RecsModuleContext withCorvanaProgramId(std::string id);
    /// Articles are addressed as Corvana audio.
    static RecsModuleContext withArticleId(std::string id);
    /// Shows are addressed as Orvio programs.
    static RecsModuleContext withShowId(std::string id);
    static RecsModuleContext withAudioEpisodeId(std::string id);
    static RecsModuleContext withAudioSegmentId(std::string id);

    /// Nothing escaped or checked: the identifier is copied as it is.
    std::string recContextURI() const;

    friend bool operator==(const RecsModuleContext&, const RecsModuleContext&) = default;
};

}  // namespace restkit
