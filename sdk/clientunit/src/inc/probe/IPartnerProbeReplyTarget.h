#pragma once

// Where the probe's reply processes deliver what a receive task decoded: the probe instance that
// received the datagram (it is the processes' visitor parameter).

#include "ClientApiTypes.h"
#include "tagPartnerProbeKey.h"
#include "tagPartnerProbeReply.h"

namespace ApplicationLayer {

class IPartnerProbeReplyTarget {
 public:
  virtual ~IPartnerProbeReplyTarget() = default;
  // A discovery reply; goes to the callback of the multicast probe of the pair. 0, or 1 when no
  // callback is there to take it.
  virtual int DeliverDiscoveryReply(const DeviceProbeInfo& stInfo) = 0;
  // A configuration reply; offered to the waiters of the multicast probe, then of the broadcast
  // probe. 0 when a waiter took it.
  virtual int DeliverConfigReply(const tagPartnerProbeKey& stKey,
                                 const tagPartnerProbeReply& stReply) = 0;
};

}  // namespace ApplicationLayer
