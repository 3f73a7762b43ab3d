// Uploads of local files to a device.

#include "CClient.h"
#include "CClassicInterface.h"
#include "CExportFrame.h"
#include "CFileUploadManager.h"
#include "CTransferHandles.h"
#include "KestoExport.h"

using ApplicationLayer::CClient;
using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;
using NWFileUpload::CFileUpload;
using NWTransfer::CTransferHandles;

namespace {

// Opens, starts and ends uploads of local files and sets their callback, all through handles given
// to the caller. Connecting takes a slot in the client's upload table, connects the upload object
// in it and then ties the slot to a stream handle. The other calls go from that handle back to
// client, slot and object through one shared lookup. Starting is a call of its own after
// connecting, so a callback can be set in between. Classic handles branch off to the classic
// interface before that lookup.
constexpr int32_t kControlStart = 1;
constexpr uint32_t kFeatureFileUpload = 12;
// Passed both when a handle is opened and when it is looked up, so the two sides have to use the
// same kind.
constexpr uint32_t kKind = ApplicationLayer::eMediaResourceFileUpload;

int FindUpload(int32_t hStream, CClient*& pClient, uint32_t& dwSlot, CFileUpload*& pUpload) {
  // The sign test comes before the cast: -1 would otherwise become 4294967295 and be looked up as
  // a handle.
  if (hStream < 0 ||
      CTransferHandles::Find(static_cast<uint32_t>(hStream), kKind, pClient, dwSlot) != 0)
    return CLIENT_RESULT_BAD_HANDLE;
  // An empty slot gets the same code as an unknown handle, so a caller may use pUpload without a
  // null test once this returns 0.
  pUpload = pClient->GetFileUploadManager().Get(dwSlot);
  return pUpload != nullptr ? 0 : CLIENT_RESULT_BAD_HANDLE;
}

}  // namespace

// A step that fails after the slot is taken gives back what the earlier steps took. *phStream is
// written only on success, so after an error the caller's variable keeps its old value.
KESTO_EXPORT int32_t KestoClient_FileUploadConnect(int32_t* phStream, int32_t hUser,
                                                   const FileUploadPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (phStream == nullptr || pPara == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(static_cast<uint32_t>(hUser))) {
      int32_t hClassic = 0;
      if (int nResult = ApplicationLayer::CClassicInterface::FileUploadConnect(pPara, static_cast<uint32_t>(hUser), hClassic))
        return frame.Fail(nResult);
      *phStream = hClassic;
      return 0;
    }
    CClient* pClient = nullptr;
    if (int nResult = frame.LookUpClient(static_cast<uint32_t>(hUser), pClient)) return nResult;
    if (int nResult = pClient->GetUserSession().VersionCheck(kFeatureFileUpload)) return nResult;
    if (pClient->IsNotRunning()) return frame.Fail(CLIENT_RESULT_NO_CLIENT);
    auto& cTable = pClient->GetFileUploadManager();
    uint32_t dwSlot = 0;
    if (cTable.Create(dwSlot) != 0) return frame.Fail(CLIENT_RESULT_NO_FREE_SLOT);
    CFileUpload* pUpload = cTable.Get(dwSlot);
    if (int nResult = pUpload->FileUploadConnect(*pClient, *pPara)) {
      // Only the slot goes back here; no disconnect is called, because the connect itself failed.
      cTable.Destroy(dwSlot);
      return frame.Fail(nResult);
    }
    uint32_t hStream = 0;
    if (CTransferHandles::Open(*pClient, kKind, static_cast<uint32_t>(hUser), dwSlot, hStream) !=
        0) {
      // The upload is connected by now, so it is disconnected first, while the slot still holds
      // the object that pUpload points to.
      pUpload->FileUploadDisconnect();
      cTable.Destroy(dwSlot);
      return frame.Fail(CLIENT_RESULT_NO_FREE_SLOT);
    }
    // The handle exists only once Open has succeeded, so the upload learns it after connecting.
    pUpload->SetStreamHandle(hStream);
    *phStream = static_cast<int32_t>(hStream);
    return CLIENT_RESULT_SUCCESS;
  });
}

KESTO_EXPORT int32_t KestoClient_FileUploadControl(int32_t hStream, int32_t nControl) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    // A classic handle takes any control value to the classic stack.
    if (CExportFrame::IsClassicHandle(static_cast<uint32_t>(hStream))) {
      // A classic handle takes any control value to the classic stack.
      const int nResult = ApplicationLayer::CClassicInterface::FileUploadControl(static_cast<uint32_t>(nControl), static_cast<uint32_t>(hStream));
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    // For the handles of this table 1 is the one accepted value; 0 or 2 is refused before the
    // handle is even looked up.
    if (nControl != kControlStart) return frame.Fail(CLIENT_RESULT_NOT_AVAILABLE);
    CClient* pClient = nullptr;
    uint32_t dwSlot = 0;
    CFileUpload* pUpload = nullptr;
    if (int nResult = FindUpload(hStream, pClient, dwSlot, pUpload))
      return frame.NoStreamEntry(nResult);
    return pUpload->Start();
  });
}

KESTO_EXPORT int32_t KestoClient_FileUploadDisconnect(int32_t hStream) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsClassicHandle(static_cast<uint32_t>(hStream))) {
      const int nResult = ApplicationLayer::CClassicInterface::FileUploadDisconnect(static_cast<uint32_t>(hStream));
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    CClient* pClient = nullptr;
    uint32_t dwSlot = 0;
    CFileUpload* pUpload = nullptr;
    if (int nResult = FindUpload(hStream, pClient, dwSlot, pUpload))
      return frame.NoStreamEntry(nResult);
    int nResult = pUpload->FileUploadDisconnect();
    // A slot that cannot be given back replaces the disconnect's own result with
    // CLIENT_RESULT_FAILED. Neither failure stops the sequence, so the handle is closed in both
    // cases.
    if (pClient->GetFileUploadManager().Destroy(dwSlot) != 0) nResult = CLIENT_RESULT_FAILED;
    CTransferHandles::Close(pClient, static_cast<uint32_t>(hStream));
    return nResult;
  });
}

KESTO_EXPORT int32_t KestoClient_FileUploadCB(int32_t hStream, FileUploadCallBack pfnCallBack,
                                              void* pUser) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsClassicHandle(static_cast<uint32_t>(hStream))) {
      const int nResult = ApplicationLayer::CClassicInterface::FileUploadCB(static_cast<uint32_t>(hStream), pUser, pfnCallBack);
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    // This test stands below the classic branch, so a null callback is refused here but still
    // handed on for a classic handle.
    if (pfnCallBack == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    CClient* pClient = nullptr;
    uint32_t dwSlot = 0;
    CFileUpload* pUpload = nullptr;
    if (int nResult = FindUpload(hStream, pClient, dwSlot, pUpload))
      return frame.NoStreamEntry(nResult);
    pUpload->SetCallBack(pfnCallBack, pUser);
    return CLIENT_RESULT_SUCCESS;
  });
}
