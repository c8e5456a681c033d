#pragma once
// One hit of the hosted search service as the engine hands it on: text keys to decoded JSON values (objects are
// again such maps, arrays lists).
#include "json/Value.h"

namespace coresearch {

using Hit = json::Object;

}  // namespace coresearch
