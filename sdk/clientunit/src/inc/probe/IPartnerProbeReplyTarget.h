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
  // A discovery reply (its extended record; a plain reply's extension is zero); goes to the
  // basic callback of the multicast probe of the pair as its first 96 bytes, or, without one, to
  // its extended callback. 0, or 1 when no callback is there to take it.
  virtual int DeliverDiscoveryReply(const DeviceProbeExInfo& stRecord) = 0;
  // A second-IP reply; goes to the second-IP callback of the multicast probe. 0, or 1.
  virtual int Deliver2ndIPReply(const DeviceProbe2ndIPInfo& stInfo) = 0;
  // A configuration reply; offered to the waiters of the multicast probe, then of the broadcast
  // probe. 0 when a waiter took it.
  virtual int DeliverConfigReply(const tagPartnerProbeKey& stKey,
                                 const tagPartnerProbeReply& stReply) = 0;
};

}  // namespace ApplicationLayer
