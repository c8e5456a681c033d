#include "tvOS/Screens/Player/JEXPlayerViewModel.h"

#include "shared/Config/JEXConfig.h"

namespace orvio {

JEXPlayerViewModel::~JEXPlayerViewModel() = default;

}  // namespace orvio
