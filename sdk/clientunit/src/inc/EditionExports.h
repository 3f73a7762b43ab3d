#pragma once

// The bodies of the exports whose caller records differ between the library's builds. Each
// build's edition file defines the exported function: KestoClientUnit's hands the caller's record
// on as it stands, Mirrow's first converts its shorter login block into this form.

#include <cstdint>

#include "ClientApiTypes.h"

namespace ApplicationLayer {

// KestoClient_UserLogin on the 340-byte login block.
int32_t UserLogin(int32_t* phUser, const UserLoginPara* pPara);

}  // namespace ApplicationLayer
