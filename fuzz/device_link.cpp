// The device-link answers (code, account detail, consent, unlink, last login) and the stored link state.
#include "FuzzDecode.h"
#include "device-link/LastLoginLocation.h"
#include "device-link/LinkAccountCode.h"
#include "device-link/LinkState.h"
#include "device-link/LinkedAccountConsent.h"
#include "device-link/LinkedAccountDetail.h"
#include "device-link/UnlinkAccountSuccess.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvio_fuzz::parseAndDecode<devicelink::LinkAccountCode, devicelink::LinkedAccountDetail,
                               devicelink::LinkedAccountConsent, devicelink::UnlinkAccountSuccess,
                               devicelink::LastLoginLocation, devicelink::LinkState>(data, size);
    return 0;
}
