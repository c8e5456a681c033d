#pragma once
// The raw-value tables of core/RawTable.h, called unqualified from the analytics package's own code.
#include "core/RawTable.h"

namespace analytics {

using core::allCases;
using core::caseName;
using core::fromRaw;
using core::rawEntry;
using core::RawTable;
using core::RawValues;
using core::toRaw;

}  // namespace analytics
