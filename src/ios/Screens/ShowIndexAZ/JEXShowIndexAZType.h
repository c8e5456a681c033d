#pragma once
// The three filters of the A-to-Z index of shows and the catalogue's shows-index filter each one asks for.
#include "rest-kit/orvio/Show/ShowURIs.h"

namespace orvio {

enum class JEXShowIndexAZType { allPrograms, closedCaptions, audioDescriptions };

/// All programmes ask for the catalogue's default index (nothing appended to "v2/shows").
restkit::ShowsFilterType showType(JEXShowIndexAZType type);

}  // namespace orvio
