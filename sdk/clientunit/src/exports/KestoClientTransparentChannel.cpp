// Transparent channels: opaque bytes to and from a serial port of the device.

#include "CClient.h"
#include "CClassicInterface.h"
#include "CExportFrame.h"
#include "CTransferHandles.h"
#include "CTransparentChannelManager.h"
#include "KestoExport.h"

using ApplicationLayer::CClient;
using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;
using NWTransfer::CTransferHandles;
using NWTransparentChannel::CTransparentChannel;

namespace {

// Given to VersionCheck before a private channel is opened; classic handles branch off earlier and
// do not reach that check.
constexpr uint32_t kFeatureTransparentChannel = 14;
constexpr uint32_t kKind = ApplicationLayer::eMediaResourceTransparentChannel;

// The channel of a handle; 3 when the handle names none.
int FindChannel(uint32_t hChannel, CClient*& pClient, uint32_t& dwSlot,
                CTransparentChannel*& pChannel) {
  // Each nonzero result of Find becomes a bad handle here. Disconnect calls Find itself because it
  // has to tell those results apart.
  if (CTransferHandles::Find(hChannel, kKind, pClient, dwSlot) != 0)
    return CLIENT_RESULT_BAD_HANDLE;
  pChannel = pClient->GetTransparentChannelManager().Get(dwSlot);
  // A handle can resolve while its slot yields no object, so the pointer is tested as well.
  return pChannel != nullptr ? 0 : CLIENT_RESULT_BAD_HANDLE;
}

}  // namespace

// Unlike the stream and voice connects, the device is connected first and the handle opened
// afterwards, which decides what each failure has to undo. The caller's variable is written only
// on success.
KESTO_EXPORT int32_t KestoClient_TransparentChannelConnect(int32_t* phChannel, uint32_t hUser,
                                                           const TransparentChannelPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    // Stands before the classic branch because both paths read pPara and write through phChannel.
    if (pPara == nullptr || phChannel == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hUser)) {
      // The classic call fills a local, so a failed connect leaves the caller's variable
      // untouched.
      int32_t hClassic = 0;
      if (int nResult = ApplicationLayer::CClassicInterface::TransparentChannelConnect(pPara, hUser, hClassic))
        return frame.Fail(nResult);
      *phChannel = hClassic;
      return 0;
    }
    CClient* pClient = nullptr;
    if (int nResult = frame.LookUpClient(hUser, pClient)) return nResult;
    // Runs before a slot is taken, so a refusal has nothing to release, and its result goes back
    // to the caller as it is.
    if (int nResult = pClient->GetUserSession().VersionCheck(kFeatureTransparentChannel))
      return nResult;
    if (pClient->IsNotRunning()) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    auto& cTable = pClient->GetTransparentChannelManager();
    uint32_t dwSlot = 0;
    if (cTable.Create(dwSlot) != 0) return frame.Fail(CLIENT_RESULT_NO_FREE_SLOT);
    CTransparentChannel* pChannel = cTable.Get(dwSlot);
    // The connect needs the user's handle but not the channel's, so none exists yet and a failure
    // only has to free the slot.
    if (int nResult = pChannel->TransparentChannelConnect(*pClient, hUser, pPara->m_dwMajorType,
                                                          pPara->m_dwMinorType)) {
      cTable.Destroy(dwSlot);
      return frame.Fail(nResult);
    }
    uint32_t hChannel = 0;
    // The channel is already connected at this point, so running out of handles means
    // disconnecting it before its slot is freed.
    if (CTransferHandles::Open(*pClient, kKind, hUser, dwSlot, hChannel) != 0) {
      pChannel->TransparentChannelDisconnect();
      cTable.Destroy(dwSlot);
      return frame.Fail(CLIENT_RESULT_NO_FREE_SLOT);
    }
    // The channel learns its handle here, since it was unknown during the connect. There is no
    // callback until TransparentChannelCB supplies one.
    pChannel->SetCallBack(hChannel, nullptr, nullptr);
    *phChannel = static_cast<int32_t>(hChannel);
    return CLIENT_RESULT_SUCCESS;
  });
}

// Classic handles are passed on whole to the classic interface; others are resolved to a channel
// on each call.
KESTO_EXPORT int32_t KestoClient_TransparentChannelWrite(uint32_t hChannel,
                                                         const MediaDataBlock* pData) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pData == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hChannel)) {
      const int nResult = ApplicationLayer::CClassicInterface::TransparentChannelWrite(hChannel, pData);
      // Only a nonzero result goes through Fail; 0 is returned directly as success.
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    CClient* pClient = nullptr;
    uint32_t dwSlot = 0;
    CTransparentChannel* pChannel = nullptr;
    if (int nResult = FindChannel(hChannel, pClient, dwSlot, pChannel))
      return frame.NoStreamEntry(nResult);
    // The send's own result: 1 when the bytes could not be sent, 9 when the device did not
    // acknowledge them in time.
    if (int nResult = pChannel->TransparentChannelSend(*pData)) return frame.Fail(nResult);
    return CLIENT_RESULT_SUCCESS;
  });
}

KESTO_EXPORT int32_t KestoClient_TransparentChannelCB(uint32_t hChannel,
                                                      TransparentChannelCallBack pfnCallBack,
                                                      void* pUser) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    // A null callback is refused on both paths, so this call cannot be used to remove one. pUser
    // is passed on unchecked and may be null.
    if (pfnCallBack == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hChannel)) {
      const int nResult = ApplicationLayer::CClassicInterface::TransparentChannelCB(hChannel, pfnCallBack, pUser);
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    CClient* pClient = nullptr;
    uint32_t dwSlot = 0;
    CTransparentChannel* pChannel = nullptr;
    if (int nResult = FindChannel(hChannel, pClient, dwSlot, pChannel))
      return frame.NoStreamEntry(nResult);
    // The handle is given again because SetCallBack takes all three values together; leaving it
    // out would undo what the connect stored.
    pChannel->SetCallBack(hChannel, pfnCallBack, pUser);
    return CLIENT_RESULT_SUCCESS;
  });
}

// Takes a private channel down in three steps: disconnect, close the handle, free the slot.
KESTO_EXPORT int32_t KestoClient_TransparentChannelDisconnect(uint32_t hChannel) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsClassicHandle(hChannel)) {
      const int nResult = ApplicationLayer::CClassicInterface::TransparentChannelDisconnect(hChannel);
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    CClient* pClient = nullptr;
    uint32_t dwSlot = 0;
    const int nFound = CTransferHandles::Find(hChannel, kKind, pClient, dwSlot);
    // A result of 1 is reported as a missing entry with the bad-handle code, while any other
    // nonzero result, such as 2, is a general failure.
    if (nFound == 1) return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
    if (nFound != 0) return frame.Fail(CLIENT_RESULT_FAILED);
    auto& cTable = pClient->GetTransparentChannelManager();
    CTransparentChannel* pChannel = cTable.Get(dwSlot);
    if (pChannel == nullptr) return frame.Fail(CLIENT_RESULT_FAILED);
    // The release goes out before the slot is free, so a new channel never takes an object whose
    // release request is still pending.
    pChannel->TransparentChannelDisconnect();
    // The handle is closed before the slot is freed, so it no longer names the slot once a new
    // channel can take it.
    CTransferHandles::Close(pClient, hChannel);
    cTable.Destroy(dwSlot);
    return CLIENT_RESULT_SUCCESS;
  });
}
