#pragma once
// The raw-value tables of core/RawTable.h, called unqualified from rest-kit's own code.
#include "core/RawTable.h"

namespace restkit {

using core::allCases;
using core::fromRaw;
using core::RawTable;
using core::RawValues;
using core::toRaw;

}  // namespace restkit
