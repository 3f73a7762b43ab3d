#pragma once

// The device system page's own device command: restore the factory defaults.

#include "ICiu.h"

namespace NvrConfig {

// After the user confirmed: device control 4, and the key of the message to show (done, or the
// failure, which is told rather than dropped). The page's copies keep what was read before.
const char* RestoreFactoryDefaults(NCL::ICiu& ciu, int32_t hUser);

}  // namespace NvrConfig
