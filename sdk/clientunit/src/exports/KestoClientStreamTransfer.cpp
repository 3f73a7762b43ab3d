// Stream transfer: the caller's own media pushed to a device. Private protocol only.

#include <cstring>

#include "CExportFrame.h"
#include "KestoExport.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

constexpr int32_t kTransferModeUdp = 2;  // passes the range check and is refused with 31

bool InRange(int32_t nValue, int32_t nFirst, int32_t nLast) {
  return nValue >= nFirst && nValue <= nLast;
}

}  // namespace

KESTO_EXPORT int32_t KestoClient_StreamTransferConnect(int32_t* phTransfer, int32_t hUser,
                                                       [[maybe_unused]] int32_t nChannel,
                                                       const StreamTransferConnectPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hUser)) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    if (phTransfer == nullptr || pPara == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (!InRange(pPara->m_nTransferMode, 1, 2) || !InRange(pPara->m_nStreamSource, 1, 2) ||
        !InRange(pPara->m_nVideoCodec, 1, 4) || !InRange(pPara->m_nVoiceCodec, 1, 5) ||
        !InRange(pPara->m_nResolution, 1, 12))
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // The on-screen text must end within its field; a longer one is refused, never read past.
    if (memchr(pPara->m_szOsdText, '\0', sizeof pPara->m_szOsdText) == nullptr)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (pPara->m_nTransferMode == kTransferModeUdp) return frame.Fail(CLIENT_RESULT_NOT_AVAILABLE);
    // No classic form: the client look-up refuses handles of 512 and more as well.
    return frame.NoClient(CLIENT_RESULT_BAD_HANDLE);
  });
}

KESTO_EXPORT int32_t KestoClient_StreamTransferSend(int32_t hTransfer,
                                                    const StreamTransferSendPara* pData) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hTransfer) || pData == nullptr)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // A block that cannot be queued on an open transfer is dropped and still answered with 0; a
    // handle that names no transfer is refused with 3 instead of being reported as sent.
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
  });
}

KESTO_EXPORT int32_t KestoClient_StreamTransferDisconnect(int32_t hTransfer) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hTransfer)) return frame.Fail(CLIENT_RESULT_FAILED);
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
  });
}
