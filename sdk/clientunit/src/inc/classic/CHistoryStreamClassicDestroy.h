#pragma once

// The destroyer's handler of lost classic playbacks (request type 12: word 1 the media client,
// word 3 the playback's slot, word 4 the client's slot): it reports event 64 (0, the playback's
// stream handle entry, its user data) to the client's event callback. The playback itself is
// torn down only when its caller disconnects it.

#include "IDestroy.h"

namespace ApplicationLayer {

class CHistoryStreamClassicDestroy : public IDestroy {
 public:
  static constexpr uint32_t kEventPlaybackLost = 64;
  int Destroy(const tagDestroyParameter& stRequest) override;
};

}  // namespace ApplicationLayer
