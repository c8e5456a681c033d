/*
 * Turns a product into the identifier text that requests carry.
 */
#include "device-link/Product.h"

namespace devicelink {

std::string id(Product product) {
    switch (product) {
        case Product::Orvio:
            return "orvio";
    }
    return "orvio";
}

}  // namespace devicelink
