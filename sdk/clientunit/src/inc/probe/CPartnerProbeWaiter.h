#pragma once

// One configuration request waiting for its reply. The request that made it owns it and takes it
// out of its probe's waiter table itself, so a waiter that the probe's stop wakes stays valid
// until the woken request has finished with it. Every field but the key is read and written
// under the probe's waiter table lock.

#include "CSignal.h"
#include "tagPartnerProbeKey.h"
#include "tagPartnerProbeReply.h"

namespace ApplicationLayer {

class CPartnerProbeWaiter {
 public:
  explicit CPartnerProbeWaiter(const tagPartnerProbeKey& stKey) : m_stKey(stKey) {}
  ~CPartnerProbeWaiter() { m_cEvent.destroy(); }
  CPartnerProbeWaiter(const CPartnerProbeWaiter&) = delete;
  CPartnerProbeWaiter& operator=(const CPartnerProbeWaiter&) = delete;

  const tagPartnerProbeKey m_stKey;
  bool m_bReplied = false;
  // Set when the probe stopped while the request waited.
  bool m_bCancelled = false;
  tagPartnerProbeReply m_stReply;
  // Auto-reset, unsignalled when made.
  System::CSignal m_cEvent;
};

}  // namespace ApplicationLayer
