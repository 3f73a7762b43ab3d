// Downloads of device files into local files.

#include "CClient.h"
#include "CClassicInterface.h"
#include "CExportFrame.h"
#include "CFileDownloadManager.h"
#include "CTransferHandles.h"
#include "KestoExport.h"

using ApplicationLayer::CClient;
using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;
using NWFileDownload::CFileDownload;
using NWTransfer::CTransferHandles;

namespace {

constexpr int32_t kControlStart = 1;
constexpr uint32_t kFeatureFileDownload = 13;
constexpr uint32_t kKind = ApplicationLayer::eMediaResourceFileDownload;

// The download of a handle; 3 when the handle names none.
int FindDownload(int32_t hStream, CClient*& pClient, uint32_t& dwSlot, CFileDownload*& pDownload) {
  // The sign is tested before the cast, since -1 would otherwise become 4294967295 and be searched
  // for as a handle. Find also gets kKind, the resource kind that Connect used when it opened the
  // handle, and fills in the client and slot.
  if (hStream < 0 ||
      CTransferHandles::Find(static_cast<uint32_t>(hStream), kKind, pClient, dwSlot) != 0)
    return CLIENT_RESULT_BAD_HANDLE;
  pDownload = pClient->GetFileDownloadManager().Get(dwSlot);
  // A handle can be found while its slot yields no object; callers get the same bad-handle result
  // for both cases, and may use pDownload only after a 0.
  return pDownload != nullptr ? 0 : CLIENT_RESULT_BAD_HANDLE;
}

}  // namespace

// Connecting takes a slot in the client's download table, connects the download object in it, then
// opens a stream handle that maps back to client and slot. Each failing step undoes the ones
// before it, and *phStream is written only on success. Data transfer is started separately through
// KestoClient_FileDownloadControl.
KESTO_EXPORT int32_t KestoClient_FileDownloadConnect(int32_t* phStream, int32_t hUser,
                                                     const FileDownloadPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pPara == nullptr || phStream == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(static_cast<uint32_t>(hUser))) {
      // The classic stack fills a local variable, so a failed connect leaves the caller's
      // *phStream as it was.
      int32_t hClassic = 0;
      if (int nResult = ApplicationLayer::CClassicInterface::FileDownloadConnect(hClassic, static_cast<uint32_t>(hUser), pPara))
        return frame.Fail(nResult);
      *phStream = hClassic;
      return 0;
    }
    CClient* pClient = nullptr;
    if (int nResult = frame.LookUpClient(static_cast<uint32_t>(hUser), pClient)) return nResult;
    if (pClient->IsNotRunning()) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    if (int nResult = pClient->GetUserSession().VersionCheck(kFeatureFileDownload)) return nResult;
    auto& cTable = pClient->GetFileDownloadManager();
    uint32_t dwSlot = 0;
    if (cTable.Create(dwSlot) != 0) return frame.Fail(CLIENT_RESULT_NO_FREE_SLOT);
    CFileDownload* pDownload = cTable.Get(dwSlot);
    if (int nResult = pDownload->FileDownloadConnect(*pClient, *pPara)) {
      // The connect failed, so only the table slot has to be given back; Release is kept for the
      // later path, where the connect had succeeded.
      cTable.Destroy(dwSlot);
      return frame.Fail(nResult);
    }
    uint32_t hStream = 0;
    if (CTransferHandles::Open(*pClient, kKind, static_cast<uint32_t>(hUser), dwSlot, hStream) !=
        0) {
      // Without a handle the caller could never disconnect this download. It is released first,
      // while the object is still in its slot, and the slot is destroyed after that.
      pDownload->Release();
      cTable.Destroy(dwSlot);
      return frame.Fail(CLIENT_RESULT_NO_FREE_SLOT);
    }
    // The handle value exists only once Open has succeeded, so the download object learns it here,
    // before the caller receives it and can pass it to the other exports.
    pDownload->SetStreamHandle(hStream);
    *phStream = static_cast<int32_t>(hStream);
    return CLIENT_RESULT_SUCCESS;
  });
}

KESTO_EXPORT int32_t KestoClient_FileDownloadControl(int32_t hStream, int32_t nControl) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // Only the start exists; any other value is refused before the library state is looked at.
    if (nControl != kControlStart) return frame.Fail(CLIENT_RESULT_NOT_AVAILABLE);
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsClassicHandle(static_cast<uint32_t>(hStream))) {
      const int nResult = ApplicationLayer::CClassicInterface::FileDownloadControl(static_cast<uint32_t>(hStream));
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    CClient* pClient = nullptr;
    uint32_t dwSlot = 0;
    CFileDownload* pDownload = nullptr;
    if (int nResult = FindDownload(hStream, pClient, dwSlot, pDownload))
      return frame.NoStreamEntry(nResult);
    // The result of Start goes back to the caller as it is, without frame.Fail.
    return pDownload->Start();
  });
}

KESTO_EXPORT int32_t KestoClient_FileDownloadDisconnect(int32_t hStream) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsClassicHandle(static_cast<uint32_t>(hStream))) {
      const int nResult = ApplicationLayer::CClassicInterface::FileDownloadDisconnect(static_cast<uint32_t>(hStream));
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    CClient* pClient = nullptr;
    uint32_t dwSlot = 0;
    CFileDownload* pDownload = nullptr;
    if (int nResult = FindDownload(hStream, pClient, dwSlot, pDownload))
      return frame.NoStreamEntry(nResult);
    int nResult = pDownload->Release();
    // A failed Destroy replaces whatever Release returned; otherwise the result of Release is what
    // the caller sees. Neither failure stops the teardown, so the handle is closed in every case
    // and the caller has nothing to retry with it.
    if (pClient->GetFileDownloadManager().Destroy(dwSlot) != 0) nResult = CLIENT_RESULT_FAILED;
    CTransferHandles::Close(pClient, static_cast<uint32_t>(hStream));
    return nResult;
  });
}

// The callback is attached to one download and needs the handle from
// KestoClient_FileDownloadConnect. Connecting does not start the transfer, so a caller can set the
// callback between connect and start to have it in place from the beginning.
KESTO_EXPORT int32_t KestoClient_FileDownloadCB(int32_t hStream, FileDownloadCallBack pfnCallBack,
                                                void* pUser) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    // A classic handle goes over before the callback is looked at.
    if (CExportFrame::IsClassicHandle(static_cast<uint32_t>(hStream))) {
      const int nResult = ApplicationLayer::CClassicInterface::FileDownloadCB(static_cast<uint32_t>(hStream), pfnCallBack, pUser);
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    if (pfnCallBack == nullptr) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    CClient* pClient = nullptr;
    uint32_t dwSlot = 0;
    CFileDownload* pDownload = nullptr;
    if (int nResult = FindDownload(hStream, pClient, dwSlot, pDownload))
      return frame.NoStreamEntry(nResult);
    pDownload->SetCallBack(pfnCallBack, pUser);
    return CLIENT_RESULT_SUCCESS;
  });
}
