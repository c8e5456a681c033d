#pragma once
// Builds the resource of one user-data request. Path values are percent-encoded by the endpoint as whole
// segments, once; the URL builder appends that encoded path as it stands. An unbuildable endpoint, a body that cannot
// be encoded or a context that produces no request give no resource, and nothing is sent.
#include <optional>
#include <string>
#include <string_view>

#include "foundation/URLRequest.h"
#include "rest-kit/Core/Resource.h"
#include "rest-kit/kolvo/Common/KolvoURI.h"
#include "rest-kit/kolvo/KolvoContext.h"

namespace restkit::kolvo_detail {

/// The request for the endpoint, or none.
std::optional<foundation::URLRequest> kolvoRequest(const KolvoURI& endpoint, const KolvoContext& context);

template <class T>
std::optional<Resource<T>> makeKolvoResource(const KolvoURI& endpoint, const KolvoContext& context) {
    auto request = kolvoRequest(endpoint, context);
    if (!request) return std::nullopt;
    return Resource<T>::make(endpoint, context, context.service(*request));
}

}  // namespace restkit::kolvo_detail
