#pragma once
// The error of a request that cannot be built. The client reports such a request as absent instead, so nothing
// produces this value today; it stays part of the vocabulary for callers that want to name the case.
namespace restkit {

enum class URLError { BuildUrlRequestError };

}  // namespace restkit
