#pragma once

// The library's handle tables as the exported functions use them, for the library's own code and
// its tests: a client made with a clock of its own (vexo_cclient_create gives it the steady
// clock) and the object behind a channel handle.

#include <memory>

#include "CVexoCClock.h"
#include "VexoCClient.h"

namespace VexoC {

class CChannel;

// vexo_cclient_create with the client's clock.
int32_t CreateClient(VexoCHandle* phClient, const VexoCClientListenerTable* pTable, void* pListener,
                     std::shared_ptr<IClock> pClock);
// The channel open under the handle, or null.
std::shared_ptr<CChannel> FindChannel(VexoCHandle hChannel);

}  // namespace VexoC
