#pragma once
// foundation's Date is the clock's Date: seconds since 1970 as a double.
#include "dispatch/Date.h"

namespace foundation {
using Date = dispatch::Date;
}  // namespace foundation
