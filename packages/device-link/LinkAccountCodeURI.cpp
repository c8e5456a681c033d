/*
 * Builds the link-code request's JSON body once, at construction, so each postData() call hands
 * out the same stored bytes.
 */
#include "device-link/LinkAccountCodeURI.h"

#include "device-link/RequestBody.h"

namespace devicelink {

LinkAccountCodeURI::LinkAccountCodeURI(const std::string& deviceID, const std::string& deviceName,
                                       const std::string& productID)
    : postData_(jsonBody({{"deviceId", deviceID}, {"deviceName", deviceName}, {"productId", productID}})) {}

}  // namespace devicelink
