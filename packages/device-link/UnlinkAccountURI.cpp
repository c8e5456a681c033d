/*
 * Turns the three identifiers into the JSON body at construction; the accessors only hand out the
 * stored result.
 */
#include "device-link/UnlinkAccountURI.h"

#include "device-link/RequestBody.h"

namespace devicelink {

UnlinkAccountURI::UnlinkAccountURI(const std::string& deviceID, const std::string& UID, const std::string& productID)
    : postData_(jsonBody({{"deviceId", deviceID}, {"UID", UID}, {"productId", productID}})) {}

}  // namespace devicelink
