#pragma once

// The media connection a classic service holds: a media client of its client's table, opened
// with the service as its receive action, and closed again. Closing marks the service's own close,
// so that the connection's disconnect report during it is not taken for a loss.
//
//   uint32_t dwLinkID = 0;
//   if (int iResult = m_cMedia.Open(*pClient, kMediaTypeID, this, false, dwLinkID)) return iResult;
//   ... m_cMedia.Media()->Send(...) ...
//   m_cMedia.Close();

#include <atomic>
#include <cstdint>

#include "IMediaSessionReceiveActionClassic.h"

namespace NWCommunicationEngine {
class CMediaClientClassic;
}

namespace ApplicationLayer {

class CClientClassic;

class CClassicMediaSlot {
 public:
  // CClientClassic::OpenMediaConnection's results.
  int Open(CClientClassic& cClient, uint32_t dwTypeID,
           NWCommunicationEngine::IMediaSessionReceiveActionClassic* pAction, bool bFramed,
           uint32_t& dwLinkID, bool bEmptyFrames = false);
  // Stops the connection and frees the slot; nothing when none is open.
  void Close();
  bool IsOpen() const { return m_bOpen.load(); }
  bool IsClosing() const { return m_bClosing.load(); }
  // The media client while open; null otherwise.
  NWCommunicationEngine::CMediaClientClassic* Media() const;
  CClientClassic* Client() const { return m_pClient.load(); }

 private:
  std::atomic<CClientClassic*> m_pClient{nullptr};
  std::atomic<uint32_t> m_dwIndex{0};
  std::atomic<bool> m_bOpen{false};
  std::atomic<bool> m_bClosing{false};
};

}  // namespace ApplicationLayer
