#pragma once

// The first steps of every stream's recovery: the stream handle entry that a reconnect request
// names (word 2), of the kind the handler recovers, and the client that owns it.
//
//   tagMediaResource stEntry{};
//   CClient* pClient = nullptr;
//   switch (FindStreamRecoverTarget(stRequest, eMediaResourceVoiceStream, stEntry, pClient)) {
//     case eRecoverTargetGone: return 0;      // closed meanwhile: the request is dropped
//     case eRecoverTargetWaiting: return 1;   // the client is not back yet: tried again
//     case eRecoverTargetFound: break;
//   }

#include <cstdint>

#include "tagMediaResource.h"
#include "tagReconnectRequest.h"

namespace ApplicationLayer {

class CClient;

enum eRecoverTarget {
  // The entry and its client, which is logged in.
  eRecoverTargetFound,
  // The handle is no longer a stream of that kind: its owner closed it while the request waited,
  // and a request kept for it would be retried for ever.
  eRecoverTargetGone,
  // The client cannot be reached, or is not logged in (again) yet: the request waits.
  eRecoverTargetWaiting,
};

// Logs "Failed" for a target that is gone or a client that cannot be found.
eRecoverTarget FindStreamRecoverTarget(const tagReconnectRequest& stRequest, uint32_t dwKind,
                                       tagMediaResource& stEntry, CClient*& pClient);

// The device whose connection a request restores, as the reconnect list keeps their recoveries
// apart: the user handle of a client (512 and more a classic one), the owning client's for a
// stream. A stream whose handle entry is gone gets a value of its own (above 32 bits), since its
// recovery only drops the request. Any other type is taken by its index.
uint64_t RecoverDeviceOf(const tagReconnectRequest& stRequest);

}  // namespace ApplicationLayer
