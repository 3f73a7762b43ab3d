// Stream transfer: the caller's own media pushed to a device. Private protocol only.

#include <cstring>

#include "CClient.h"
#include "CExportFrame.h"
#include "CStreamTransferManager.h"
#include "CTransferHandles.h"
#include "KestoExport.h"
#include "SdkLog.h"

using ApplicationLayer::CClient;
using ApplicationLayer::CExportFrame;
using ApplicationLayer::CStreamTransfer;
using ApplicationLayer::RunExport;
using NWTransfer::CTransferHandles;

namespace {

constexpr int32_t kTransferModeUdp = 2;  // passes the range check and is refused with 31
// Open and Find are both given this kind, so a transfer's handle is registered and looked up under
// the same one.
constexpr uint32_t kKind = ApplicationLayer::eMediaResourceStreamTransfer;

// Both ends count as inside: with limits 1 and 2 the values 1 and 2 pass, while 0 and 3 do not.
bool InRange(int32_t nValue, int32_t nFirst, int32_t nLast) {
  return nValue >= nFirst && nValue <= nLast;
}

// Resolves in two steps: the handle gives the client and slot, then the slot gives the transfer
// object. The output arguments may be used only when the result is 0. The failure is only returned
// here; Send and Disconnect pass it to the frame.
int FindTransfer(int32_t hTransfer, CClient*& pClient, uint32_t& dwSlot,
                 CStreamTransfer*& pTransfer) {
  // The sign is tested before the cast, because -1 would otherwise reach Find as 4294967295.
  if (hTransfer < 0 ||
      CTransferHandles::Find(static_cast<uint32_t>(hTransfer), kKind, pClient, dwSlot) != 0)
    return CLIENT_RESULT_BAD_HANDLE;
  pTransfer = pClient->GetStreamTransferManager().Get(dwSlot);
  return pTransfer != nullptr ? 0 : CLIENT_RESULT_BAD_HANDLE;
}

}  // namespace

// Takes a slot, opens a handle on it, then connects, and each later failure gives back what was
// taken before it. The caller's handle variable is written only on success.
KESTO_EXPORT int32_t KestoClient_StreamTransferConnect(int32_t* phTransfer, int32_t hUser,
                                                       int32_t nChannel,
                                                       const StreamTransferConnectPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(static_cast<uint32_t>(hUser)))
      return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    // Must stay ahead of the checks below, which read through pPara.
    if (phTransfer == nullptr || pPara == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // The limits are inclusive and differ per field: a value of 5 is accepted as voice codec but
    // refused as video codec.
    if (!InRange(pPara->m_nTransferMode, 1, 2) || !InRange(pPara->m_nStreamSource, 1, 2) ||
        !InRange(pPara->m_nVideoCodec, 1, 4) || !InRange(pPara->m_nVoiceCodec, 1, 5) ||
        !InRange(pPara->m_nResolution, 1, 12))
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // The on-screen text must end within its field; a longer one is refused, never read past.
    if (memchr(pPara->m_szOsdText, '\0', sizeof pPara->m_szOsdText) == nullptr)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // Tested after the other fields, so mode 2 with a bad codec is a bad argument, and only an
    // otherwise valid request gets this result.
    if (pPara->m_nTransferMode == kTransferModeUdp) return frame.Fail(CLIENT_RESULT_NOT_AVAILABLE);
    // No classic form: the client look-up refuses handles of 512 and more as well.
    if (CExportFrame::IsClassicHandle(static_cast<uint32_t>(hUser)))
      return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    CClient* pClient = nullptr;
    // Whatever code the look-up gave, the caller sees a bad handle.
    if (frame.LookUpClient(static_cast<uint32_t>(hUser), pClient) != 0)
      return CLIENT_RESULT_BAD_HANDLE;
    if (pClient->IsNotRunning()) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    auto& cTable = pClient->GetStreamTransferManager();
    uint32_t dwSlot = 0;
    // Up to here nothing has been taken, so the checks above simply return. From here on, each
    // failure has to free the slot.
    if (cTable.Create(dwSlot) != 0) return frame.Fail(CLIENT_RESULT_NO_FREE_SLOT);
    CStreamTransfer* pTransfer = cTable.Get(dwSlot);
    uint32_t hTransfer = 0;
    // The handle is opened before the connection because Connect takes it as an argument.
    if (CTransferHandles::Open(*pClient, kKind, static_cast<uint32_t>(hUser), dwSlot, hTransfer) !=
        0) {
      cTable.Destroy(dwSlot);
      return frame.Fail(CLIENT_RESULT_NO_FREE_SLOT);
    }
    // Undone in reverse order, handle first and slot second; Connect's own result is returned
    // unchanged.
    if (int nResult = pTransfer->Connect(*pClient, hTransfer, nChannel, *pPara)) {
      CTransferHandles::Close(pClient, hTransfer);
      SdkLog("CStreamTransferOperation::Connect Failed\n");
      cTable.Destroy(dwSlot);
      return nResult;
    }
    *phTransfer = static_cast<int32_t>(hTransfer);
    return CLIENT_RESULT_SUCCESS;
  });
}

// The handle is resolved anew on each call, so nothing is held between two blocks.
KESTO_EXPORT int32_t KestoClient_StreamTransferSend(int32_t hTransfer,
                                                    const StreamTransferSendPara* pData) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(static_cast<uint32_t>(hTransfer)) || pData == nullptr)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    CClient* pClient = nullptr;
    uint32_t dwSlot = 0;
    CStreamTransfer* pTransfer = nullptr;
    if (int nResult = FindTransfer(hTransfer, pClient, dwSlot, pTransfer))
      return frame.NoStreamEntry(nResult);
    // A block that could not be queued is reported, instead of being lost behind a success.
    if (pTransfer->Send(*pData) != 0) return frame.Fail(CLIENT_RESULT_FAILED);
    return CLIENT_RESULT_SUCCESS;
  });
}

KESTO_EXPORT int32_t KestoClient_StreamTransferDisconnect(int32_t hTransfer) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    // An invalid handle gives the general failure here, but a bad argument in Send and a bad
    // handle in Connect. Callers that compare codes depend on the difference.
    if (CExportFrame::IsInvalidHandle(static_cast<uint32_t>(hTransfer)))
      return frame.Fail(CLIENT_RESULT_FAILED);
    CClient* pClient = nullptr;
    uint32_t dwSlot = 0;
    CStreamTransfer* pTransfer = nullptr;
    if (int nResult = FindTransfer(hTransfer, pClient, dwSlot, pTransfer))
      return frame.NoStreamEntry(nResult);
    // The transfer object belongs to the slot, so it is disconnected while the slot is still held
    // and must not be touched after Destroy.
    pTransfer->Disconnect(true);
    SdkLog("CStreamTransferOperation::Disconnect dwIndex : %d\n", static_cast<int>(dwSlot));
    pClient->GetStreamTransferManager().Destroy(dwSlot);
    CTransferHandles::Close(pClient, static_cast<uint32_t>(hTransfer));
    return CLIENT_RESULT_SUCCESS;
  });
}
