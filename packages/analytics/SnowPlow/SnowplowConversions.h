#pragma once
// Conversions of analytics values into the event tracker's codes and context records. Every conversion is a pure
// function of its argument and returns a new record.
//
//   analytics::jexContentSource(ContentSource::Nevra);     // 17
//   analytics::snowPlowLinkReferrer(referrer).listPosition; // the referrer's list position as a number
#include <optional>

#include "analytics/Core/ABTesting/Experiment.h"
#include "analytics/Core/CollectionEvents/CollectionEventContext.h"
#include "analytics/Core/Content/ContentSource.h"
#include "analytics/Core/Content/LinkReferrer.h"
#include "analytics/Core/Content/MediaType.h"
#include "tracker/Contexts.h"

namespace analytics {

/// The tracker's content-source code (nevra, fennic and unknown share 17; 6 is never produced).
tracker::ContentSource jexContentSource(ContentSource source);
/// The tracker's content-type code of a media type.
tracker::ContentType jexContentType(MediaType type);
/// The tracker's content-type code of a module type (screen 8, button 17, search index 18).
tracker::ContentType jexContentType(ModuleType type);
/// The code of whichever type the link referrer carries.
tracker::ContentType jexContentType(const LinkReferrerContentType& type);

tracker::RenderContext snowPlowRenderContext(const RenderContext& context);
tracker::LinkReferrer snowPlowLinkReferrer(const LinkReferrer& referrer);
/// The collection as shown, its items in order; content type "collection" when the collection has none.
tracker::CollectionContext snowPlowCollectionContext(const CollectionEventContext& collection);
/// The referrer of a collection opened from elsewhere; absent without a launch context.
std::optional<tracker::LinkReferrer> snowPlowLinkReferrer(const CollectionEventContext& collection);
tracker::ProductExperiment infoForSnowplow(const Experiment& experiment);

}  // namespace analytics
