#pragma once
// The products a device can be linked for; every request names one as "productId".
#include <string>

namespace devicelink {

enum class Product { Orvio };

/// The product identifier sent as "productId": "orvio".
std::string id(Product product);

}  // namespace devicelink
