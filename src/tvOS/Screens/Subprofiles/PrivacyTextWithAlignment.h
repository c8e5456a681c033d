#pragma once
// The privacy notice under the profile screens: one sentence about the account holder's duty towards the terms
// and privacy documents, followed by the address of the privacy page, left-aligned or centred.
#include "ui/graphics/AttributedString.h"

namespace orvio {

enum class PrivacyTextWithAlignment { left, center };

/// A new attributed text of the notice on every call: the sentence in the regular sans face at 24 points in
/// #999999, then the address in #E6E6E6; one paragraph style over the whole text whose only setting is the
/// alignment.
ui::AttributedString asText(PrivacyTextWithAlignment alignment);

/// The address of the privacy page, without a scheme.
inline constexpr const char* kSubprofilePrivacyAddress = "www.orvio.example/privacy";

}  // namespace orvio
