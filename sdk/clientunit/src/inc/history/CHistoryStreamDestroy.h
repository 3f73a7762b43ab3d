#pragma once

// A playback whose media connection was lost (type 4, queued by CHistoryStream::SessionDisconnect
// on the connection's thread): on the destroyer's thread the user's event callback gets event 64
// with the playback's handle and user data. Nothing is released; the caller ends the playback
// with KestoClient_HistoryStreamDestroy.

#include "IDestroy.h"

namespace ApplicationLayer {

class CHistoryStreamDestroy : public IDestroy {
 public:
  static constexpr uint32_t kEventHistoryStreamLost = 64;
  // 0; 1 for another type, a missing client; 3 for a playback that cannot be reached.
  int Destroy(const tagDestroyParameter& stRequest) override;
};

}  // namespace ApplicationLayer
