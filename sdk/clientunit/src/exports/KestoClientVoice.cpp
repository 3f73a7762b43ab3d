// Talk-back voice sessions.

#include "CClient.h"
#include "CClassicInterface.h"
#include "CExportFrame.h"
#include "CTransferHandles.h"
#include "CVoiceStreamManager.h"
#include "KestoExport.h"
#include "SdkLog.h"

using ApplicationLayer::CClient;
using ApplicationLayer::CExportFrame;
using ApplicationLayer::CVoiceStream;
using ApplicationLayer::RunExport;
using NWTransfer::CTransferHandles;

namespace {

// Lower limit of the range check, and the one mode that gets past both mode tests in the connect.
constexpr int32_t kTransferModeTcp = 1;
constexpr int32_t kTransferModeUdp = 2;  // passes the range check and is refused with 31
// Inclusive upper limit: voice mode 5 is accepted, 6 is refused.
constexpr int32_t kMaxVoiceMode = 5;
// Checked on private clients only, since the classic branch returns before VersionCheck.
constexpr uint32_t kFeatureVoiceTalk = 18;
constexpr uint32_t kKind = ApplicationLayer::eMediaResourceVoiceStream;

// Turns a handle into client, slot and voice object. Both a failed look-up and an empty slot give
// a bad handle, and the outputs count only when the result is 0.
int FindVoice(uint32_t hVoice, CClient*& pClient, uint32_t& dwSlot, CVoiceStream*& pVoice) {
  if (CTransferHandles::Find(hVoice, kKind, pClient, dwSlot) != 0) return CLIENT_RESULT_BAD_HANDLE;
  pVoice = pClient->GetVoiceStreamManager().Get(dwSlot);
  return pVoice != nullptr ? 0 : CLIENT_RESULT_BAD_HANDLE;
}

}  // namespace

// Validates the request for both protocols, then either delegates to the classic interface or
// takes a slot, opens a handle and connects. The caller's handle variable is written only on
// success.
KESTO_EXPORT int32_t KestoClient_VoiceStreamConnect(int32_t* phVoice, uint32_t hUser,
                                                    const VoiceStreamConnectPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (phVoice == nullptr || CExportFrame::IsInvalidHandle(hUser) || pPara == nullptr)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // Transfer modes 0 and 3 end here as bad arguments, and so does mode 2 when the voice mode is
    // out of range.
    if (pPara->m_nTransferMode < kTransferModeTcp || pPara->m_nTransferMode > kTransferModeUdp ||
        pPara->m_nVoiceMode < 1 || pPara->m_nVoiceMode > kMaxVoiceMode)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // Placed before the classic branch, so mode 2 is refused for classic handles too.
    if (pPara->m_nTransferMode == kTransferModeUdp) return frame.Fail(CLIENT_RESULT_NOT_AVAILABLE);
    if (CExportFrame::IsClassicHandle(hUser)) {
      int32_t hClassic = 0;
      if (int nResult = ApplicationLayer::CClassicInterface::VoiceStreamConnect(hUser, hClassic, pPara))
        return frame.Fail(nResult);
      *phVoice = hClassic;
      return 0;
    }
    CClient* pClient = nullptr;
    // The look-up's own code is replaced: each failure reaches the caller as a bad handle.
    if (frame.LookUpClient(hUser, pClient) != 0) return CLIENT_RESULT_BAD_HANDLE;
    // Comes before the version check, the reverse of the transparent channel's order. A stopped
    // client is therefore reported as a bad handle whatever its version.
    if (pClient->IsNotRunning()) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    if (int nResult = pClient->GetUserSession().VersionCheck(kFeatureVoiceTalk)) return nResult;
    auto& cTable = pClient->GetVoiceStreamManager();
    uint32_t dwSlot = 0;
    if (cTable.Create(dwSlot) != 0) return frame.Fail(CLIENT_RESULT_NO_FREE_SLOT);
    CVoiceStream* pVoice = cTable.Get(dwSlot);
    // A slot that yields no object is handed back and has its own result, distinct from a full
    // table.
    if (pVoice == nullptr) {
      cTable.Destroy(dwSlot);
      return frame.Fail(CLIENT_RESULT_STREAM_UNREACHABLE);
    }
    uint32_t hVoice = 0;
    // The handle must exist before the connection, because Connect is given it.
    if (CTransferHandles::Open(*pClient, kKind, hUser, dwSlot, hVoice) != 0) {
      cTable.Destroy(dwSlot);
      return frame.Fail(CLIENT_RESULT_NO_FREE_SLOT);
    }
    // The handle is closed before the slot is freed, and the caller gets Connect's result
    // unchanged.
    if (int nResult = pVoice->Connect(*pClient, hVoice, *pPara)) {
      CTransferHandles::Close(pClient, hVoice);
      SdkLog("CVoiceStreamOperation::Connect Failed\n");
      cTable.Destroy(dwSlot);
      return nResult;
    }
    *phVoice = static_cast<int32_t>(hVoice);
    return CLIENT_RESULT_SUCCESS;
  });
}

// Arguments are checked once for both protocols; after that a classic handle goes to the classic
// interface, and any other is resolved to its voice object for this one block.
KESTO_EXPORT int32_t KestoClient_VoiceStreamSend(uint32_t hVoice, const MediaDataBlock* pData) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hVoice) || pData == nullptr)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hVoice)) {
      const int nResult = ApplicationLayer::CClassicInterface::VoiceStreamWrite(hVoice, pData);
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    CClient* pClient = nullptr;
    uint32_t dwSlot = 0;
    CVoiceStream* pVoice = nullptr;
    if (int nResult = FindVoice(hVoice, pClient, dwSlot, pVoice))
      return frame.NoStreamEntry(nResult);
    // The caller learns when its block was not queued (no media connection, or no room left),
    // instead of a success for audio that never leaves.
    if (pVoice->Send(*pData) != 0) return frame.Fail(CLIENT_RESULT_FAILED);
    return CLIENT_RESULT_SUCCESS;
  });
}

// Stores the callback on an already connected voice session. A null function is refused, so a
// callback cannot be cleared this way, while pUser may be null.
KESTO_EXPORT int32_t KestoClient_VoiceStreamCB(uint32_t hVoice, VoiceStreamCallBack pfnCallBack,
                                               void* pUser) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hVoice) || pfnCallBack == nullptr)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hVoice)) {
      // The classic call takes pUser ahead of the function, the opposite of SetCallBack below.
      const int nResult = ApplicationLayer::CClassicInterface::VoiceStreamCB(hVoice, pUser, pfnCallBack);
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    CClient* pClient = nullptr;
    uint32_t dwSlot = 0;
    CVoiceStream* pVoice = nullptr;
    // An unknown handle is reported here with the general failure code, where Send and Disconnect
    // pass on the bad handle.
    if (FindVoice(hVoice, pClient, dwSlot, pVoice) != 0)
      return frame.NoStreamEntry(CLIENT_RESULT_FAILED);
    // No handle is needed, unlike for a transparent channel, because Connect already received it.
    pVoice->SetCallBack(pfnCallBack, pUser);
    return CLIENT_RESULT_SUCCESS;
  });
}

KESTO_EXPORT int32_t KestoClient_VoiceStreamDisconnect(uint32_t hVoice) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    // The general failure code, whereas Send and VoiceStreamCB answer the same invalid handle with
    // a bad argument.
    if (CExportFrame::IsInvalidHandle(hVoice)) return frame.Fail(CLIENT_RESULT_FAILED);
    if (CExportFrame::IsClassicHandle(hVoice)) {
      const int nResult = ApplicationLayer::CClassicInterface::VoiceStreamDisconnect(hVoice);
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    SdkLog("KestoClient_VoiceStreamDisconnect \n");
    CClient* pClient = nullptr;
    uint32_t dwSlot = 0;
    CVoiceStream* pVoice = nullptr;
    if (int nResult = FindVoice(hVoice, pClient, dwSlot, pVoice))
      return frame.NoStreamEntry(nResult);
    // Disconnecting comes first because the voice object is reached through the slot; after
    // Destroy the pointer must not be used. Once the look-up has succeeded, the slot and handle
    // are both released and the call reports success.
    pVoice->Disconnect(true);
    SdkLog("CVoiceStreamOperation::Disconnect dwIndex : %d\n", static_cast<int>(dwSlot));
    pClient->GetVoiceStreamManager().Destroy(dwSlot);
    CTransferHandles::Close(pClient, hVoice);
    return CLIENT_RESULT_SUCCESS;
  });
}
