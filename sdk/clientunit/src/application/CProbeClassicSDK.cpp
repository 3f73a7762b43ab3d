#include "CProbeClassicSDK.h"

#include <sys/socket.h>

#include <algorithm>
#include <iterator>

#include "CSocketFacade.h"
#include "SdkLog.h"

namespace ApplicationLayer {

namespace {

// A classic query of the video inputs: command 0 with a header that announces one body byte.
constexpr unsigned char kClassicQuery[5] = {0x00, 0x00, 0x01, 0x00, 0x00};
// The classic answer's header: reply bit, flag 0, command 0, body length 2.
constexpr unsigned char kClassicAnswer[4] = {0x01, 0x00, 0x02, 0x00};
constexpr uint32_t kReceiveSize = 100;

}  // namespace

CProbeClassicSDK::~CProbeClassicSDK() {
  Cancel();
  Join();
}

int CProbeClassicSDK::ImplProbe() {
  if (IsCancelled()) return 0;
  System::CSocketFacade cFacade;
  int hSocket = System::CSocketFacade::kInvalidSocket;
  if (int iResult = cFacade.NoBlockClient(m_strAddress.c_str(), static_cast<uint16_t>(m_dwPort),
                                          m_dwTimeoutMs, hSocket)) {
    SDK_LOG_WORD_AS("ApplicationLayer::CProbeClassicSDK::Impl_Probe", "Failed");
    return iResult;
  }
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_bCancelled) {
      cFacade.Close(&hSocket);
      return 0;
    }
    m_hSocket = hSocket;
  }
  unsigned char abyAnswer[kReceiveSize] = {};
  uint32_t dwReceived = kReceiveSize;
  bool bClassic = false;
  if (cFacade.Send(sizeof kClassicQuery, hSocket, kClassicQuery, false) == 0 &&
      cFacade.Receive(m_dwTimeoutMs, hSocket, dwReceived, abyAnswer) == 0 &&
      dwReceived >= sizeof kClassicAnswer) {
    bClassic = std::equal(std::begin(kClassicAnswer), std::end(kClassicAnswer), abyAnswer);
  }
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_hSocket = -1;
  }
  cFacade.Close(&hSocket);
  if (!bClassic) {
    SDK_LOG_WORD_AS("ApplicationLayer::CProbeClassicSDK::Impl_Probe", "Track");
    return 0;
  }
  Found(IProbeSDKVersionEvent::eProtocolClassic);
  return 0;
}

void CProbeClassicSDK::Cancel() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_bCancelled = true;
  // Wakes the receive; the probe's thread closes the socket.
  if (m_hSocket >= 0) shutdown(m_hSocket, SHUT_RDWR);
}

}  // namespace ApplicationLayer
