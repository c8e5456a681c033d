/*
 * Supplies the token request's query, UID first and then source.
 */
#include "rest-kit/kolvo/Token/TokenURI.h"

namespace restkit {

QueryItems TokenURI::queryItems() const {
    return {{"UID", uid_}, {"source", std::string(toRaw(source_))}};
}

}  // namespace restkit
