// Live streams, and the stream-control and link-id exports that every stream kind shares.

#include <cstring>

#include "CClassicInterface.h"
#include "CClient.h"
#include "CExportFrame.h"
#include "CFileDownloadOperation.h"
#include "CFileUploadOperation.h"
#include "CGlobalObject.h"
#include "CHistoryStreamManager.h"
#include "CRealStreamOperation.h"
#include "CTransparentChannelOperation.h"
#include "CUser.h"
#include "CVoiceStreamOperation.h"
#include "KestoExport.h"
#include "SdkLog.h"
#include "tagMediaResource.h"

using ApplicationLayer::CClient;
using ApplicationLayer::CExportFrame;
using ApplicationLayer::CRealStreamOperation;
using ApplicationLayer::CVoiceStreamOperation;
using ApplicationLayer::RunExport;
using StreamPacket::CHistoryStream;

namespace {

// Opens and closes live streams, hooks callbacks onto them, and steers or tags other kinds of
// stream through the same sort of handle. In the stream exports the value range of the handle
// picks the path: classic handles go to CClassicInterface or are refused, the rest go to the
// library's own operations. The control and link-id exports read the handle's entry from the
// shared media resource table and branch on its kind. A playback takes further steps, from the
// entry to its client and on to that client's playback table, so entry, client and playback must
// all still be there.
constexpr int32_t kTransferModeTcp = 1;
constexpr int32_t kTransferModeUdp = 2;  // passes the range check and is refused with 31
constexpr int32_t kMaxMediaType = 5;
// Kept apart from kMaxMediaType: a connect accepts media types 1 to 5, the link-id query 1 to 6,
// so type 6 can be asked about but not connected here.
constexpr uint32_t kMaxLinkIdMediaType = 6;
constexpr uint32_t kCommandStart = 1;
constexpr uint32_t kCommandStop = 2;
// Served for playbacks alone among the library's own streams: the range check lets 3 through, and
// the live and voice branches then refuse it as a bad argument.
constexpr uint32_t kCommandSpeed = 3;

// The entry of a stream handle of the library's own table; false when the handle names none.
bool FindEntry(uint32_t hStream, ApplicationLayer::tagMediaResource& stEntry) {
  ApplicationLayer::CMediaResourceManager& cTable = CGlobalObject::Instance().MediaResources();
  // The tests run left to right, so the entry is read only for a handle in use, and stEntry counts
  // only when the answer is true. The kind is tested on what was read, so an entry that reads as
  // free is turned away even after the in-use test passed.
  return cTable.IsInUse(hStream) && cTable.GetMediaResource(hStream, stEntry) == 0 &&
         stEntry.m_dwKind != ApplicationLayer::eMediaResourceFree;
}

bool FindClient(uint32_t hUser, CClient*& pClient) {
  // Cleared first, so that the null test below also catches a look-up that reports success without
  // setting a client.
  pClient = nullptr;
  return CGlobalObject::Instance().ClientManager().Client(hUser, pClient) == 0 &&
         pClient != nullptr;
}

// The playback of a history stream entry in its client's table; null when the index is beyond
// the table or names a free playback (one that was destroyed, or released by the client's stop).
CHistoryStream* PlaybackOf(CClient& cClient, const ApplicationLayer::tagMediaResource& stEntry,
                           bool& bLookUpFailed) {
  StreamPacket::CHistoryStreamManager& cTable = cClient.GetHistoryStreamManager();
  CHistoryStream* pStream = nullptr;
  // The flag tells the two null answers apart: true when the table refuses the index, false when
  // the index is good but its playback is free. HistoryStreamMediaControl writes a different log
  // line for each.
  bLookUpFailed = cTable.HistoryStream(stEntry.m_dwSessionIndex, pStream) != 0;
  if (bLookUpFailed || !cTable.IsUsed(stEntry.m_dwSessionIndex)) return nullptr;
  return pStream;
}

// Start (1), pause (2) or speed 0 (3) of a playback.
int HistoryStreamMediaControl(const CExportFrame& frame,
                              const ApplicationLayer::tagMediaResource& stEntry,
                              uint32_t dwCommand) {
  // These signed copies serve the %d fields of the log lines; the look-ups use the entry itself.
  const int nUser = static_cast<int>(stEntry.m_dwUserHandle);
  const int nChannel = static_cast<int>(stEntry.m_dwChannelOrSession);
  const int nIndex = static_cast<int>(stEntry.m_dwSessionIndex);
  CClient* pClient = nullptr;
  // A client that is gone gives a bad argument here, while HistoryStreamSetLinkID gives
  // CLIENT_RESULT_FAILED for the same case, so a caller sees two results for one cause.
  if (!FindClient(stEntry.m_dwUserHandle, pClient))
    return frame.NoClient(CLIENT_RESULT_BAD_ARGUMENT,
                          "KestoClient_StreamMediaControl Client : %d channel = %d error\n", nUser,
                          nChannel);
  // A client can be found and still not be running; it is refused before its playback table is
  // used.
  if (pClient->IsNotRunning())
    return frame.Refuse(CLIENT_RESULT_FAILED,
                        "KestoClient_StreamMediaControl Client : %d channel = %d do not Login\n",
                        nUser, nChannel);
  bool bLookUpFailed = false;
  CHistoryStream* pStream = PlaybackOf(*pClient, stEntry, bLookUpFailed);
  if (bLookUpFailed)
    return frame.Refuse(CLIENT_RESULT_BAD_HANDLE,
                        "KestoClient_StreamMediaControl HistoryStream : %d channel = %d error\n",
                        nIndex, nChannel);
  if (pStream == nullptr)
    return frame.Refuse(CLIENT_RESULT_BAD_HANDLE,
                        "KestoClient_StreamMediaControl HistoryStream : %d channel = %d is NULL\n",
                        nIndex, nChannel);
  // The second argument is fixed at 0, which is why command 3 can only ask for speed 0. The
  // playback's own result goes back unchanged after the log line, not folded into
  // CLIENT_RESULT_FAILED as it is for a live stream.
  if (int nResult = pStream->HistoryStreamControl(dwCommand, 0)) {
    SdkLog(
        "KestoClient_StreamMediaControl HistoryStreamControl HistoryStream : %d channel = %d "
        "error\n",
        nIndex, nChannel);
    return nResult;
  }
  return CLIENT_RESULT_SUCCESS;
}

// The link id of a playback. The playback's own result is passed on, so that a link id the
// device refused or never received is not reported as set.
int HistoryStreamSetLinkID(const CExportFrame& frame, uint32_t hStream,
                           const ApplicationLayer::tagMediaResource& stEntry, uint32_t dwLinkID) {
  CClient* pClient = nullptr;
  if (!FindClient(stEntry.m_dwUserHandle, pClient)) return frame.NoClient(CLIENT_RESULT_FAILED);
  bool bLookUpFailed = false;
  CHistoryStream* pStream = PlaybackOf(*pClient, stEntry, bLookUpFailed);
  // Both null answers of PlaybackOf end in this one result, so the flag is not read.
  if (pStream == nullptr) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
  if (int nResult = pStream->SetLinkID(hStream, dwLinkID)) return frame.Fail(nResult);
  return CLIENT_RESULT_SUCCESS;
}

// A transfer's or voice session's result: 0, or the failure line and the result.
int Result(const CExportFrame& frame, int nResult,
           CExportFrame::CWhere where = CExportFrame::CWhere::current()) {
  // The caller's place is handed on, so that the failure is tied to the branch that called Result
  // and not to this helper.
  return nResult != 0 ? frame.Fail(nResult, where) : CLIENT_RESULT_SUCCESS;
}

}  // namespace

KESTO_EXPORT int32_t KestoClient_RealStreamConnect(int32_t* phStream, uint32_t hUser,
                                                   const StreamConnectPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // The first check that fails decides the result: while the library is stopped, even null
    // pointers and an invalid handle give what CheckStarted returns.
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hUser)) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    if (phStream == nullptr || pPara == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // The ranges come before the refusal of UDP. Mode 2 with media type 6 is therefore a bad
    // argument, mode 2 with media type 5 is not available, and mode 3 fails on its range.
    if (pPara->m_nTransferMode < kTransferModeTcp || pPara->m_nTransferMode > kTransferModeUdp ||
        pPara->m_nMediaType < 1 || pPara->m_nMediaType > kMaxMediaType)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (pPara->m_nTransferMode == kTransferModeUdp) return frame.Fail(CLIENT_RESULT_NOT_AVAILABLE);
    // The handle is collected in a local and copied out only after success on either path, so a
    // failed connect leaves the caller's variable as it was.
    int32_t hStream = -1;
    if (CExportFrame::IsClassicHandle(hUser)) {
      if (int nResult = ApplicationLayer::CClassicInterface::RealStreamConnect(hUser, hStream,
                                                                               pPara))
        return frame.Fail(nResult);
      *phStream = hStream;
      return 0;
    }
    if (int nResult = CRealStreamOperation::Connect(&hStream, hUser, pPara))
      return frame.Fail(nResult);
    *phStream = hStream;
    return 0;
  });
}

KESTO_EXPORT int32_t KestoClient_RealStreamDisconnect(uint32_t hStream) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hStream)) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    if (CExportFrame::IsClassicHandle(hStream)) {
      const int nResult = ApplicationLayer::CClassicInterface::RealStreamDisconnect(hStream);
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    // The kind of the handle is not looked up here, unlike in the control export; the answer of
    // the operation is reported as it comes.
    if (int nResult = CRealStreamOperation::Disconnect(hStream)) return frame.Fail(nResult);
    return 0;
  });
}

KESTO_EXPORT int32_t KestoClient_StreamMediaCB(uint32_t hStream, StreamMediaCallBack pfnCallBack,
                                               void* pUser) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hStream)) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    if (pfnCallBack == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hStream)) {
      // The classic call takes the user pointer first and the callback last, the reverse of
      // CaptureStream below.
      const int nResult =
          ApplicationLayer::CClassicInterface::StreamMediaCB(pUser, hStream, pfnCallBack);
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    // The reason for a refused capture is folded into one result, whereas the classic path above
    // passes its own result on.
    if (CRealStreamOperation::CaptureStream(hStream, pfnCallBack, pUser) != 0)
      return frame.Fail(CLIENT_RESULT_FAILED);
    return 0;
  });
}

KESTO_EXPORT int32_t KestoClient_StreamMediaRawCB(uint32_t hStream,
                                                  StreamMediaRawCallBack pfnCallBack,
                                                  void* pUser) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hStream)) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    if (pfnCallBack == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // Raw capture has no classic form. A null callback is caught earlier, so with a classic handle
    // it still reads as a bad argument.
    if (CExportFrame::IsClassicHandle(hStream)) return frame.Fail(CLIENT_RESULT_NOT_AVAILABLE);
    if (CRealStreamOperation::CaptureStreamRaw(hStream, pfnCallBack, pUser) != 0)
      return frame.Fail(CLIENT_RESULT_FAILED);
    return 0;
  });
}

KESTO_EXPORT int32_t KestoClient_StreamMediaControl(uint32_t hStream, uint32_t dwCommand) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hStream)) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    // Checked ahead of the split by handle, so both the classic stack and the branches below see
    // only commands 1 to 3.
    if (dwCommand < kCommandStart || dwCommand > kCommandSpeed)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hStream)) {
      const int nResult = ApplicationLayer::CClassicInterface::StreamMediaControl(hStream, dwCommand);
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    ApplicationLayer::tagMediaResource stEntry{};
    // The entry is read once into a local, and the branch on its kind works from that reading.
    if (!FindEntry(hStream, stEntry)) return frame.NoStreamEntry(CLIENT_RESULT_BAD_ARGUMENT);
    switch (stEntry.m_dwKind) {
      case ApplicationLayer::eMediaResourceRealStream:
        // The live branches answer any failure with CLIENT_RESULT_FAILED, while the voice branches
        // go through Result and keep the operation's own code.
        if (dwCommand == kCommandStart)
          return CRealStreamOperation::Start(hStream) != 0 ? frame.Fail(CLIENT_RESULT_FAILED) : 0;
        if (dwCommand == kCommandStop)
          return CRealStreamOperation::Stop(hStream) != 0 ? frame.Fail(CLIENT_RESULT_FAILED) : 0;
        return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
      case ApplicationLayer::eMediaResourceVoiceStream:
        if (dwCommand == kCommandStart) return Result(frame, CVoiceStreamOperation::Start(hStream));
        if (dwCommand == kCommandStop) return Result(frame, CVoiceStreamOperation::Stop(hStream));
        return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
      case ApplicationLayer::eMediaResourceHistoryStream:
        return HistoryStreamMediaControl(frame, stEntry, dwCommand);
      // Uploads, downloads and transparent channels have entries too, but take no command here.
      // Their handles are refused as a bad argument, although the link-id export below accepts
      // them.
      default:
        return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    }
  });
}

KESTO_EXPORT int32_t KestoClient_SetStreamMediaLinkID(uint32_t hStream, int32_t nLinkID) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hStream)) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    if (CExportFrame::IsClassicHandle(hStream)) return frame.Fail(CLIENT_RESULT_NOT_AVAILABLE);
    ApplicationLayer::tagMediaResource stEntry{};
    if (!FindEntry(hStream, stEntry)) return frame.NoStreamEntry(CLIENT_RESULT_BAD_ARGUMENT);
    // The device carries the link id as an unsigned word.
    const uint32_t dwLinkID = static_cast<uint32_t>(nLinkID);
    switch (stEntry.m_dwKind) {
      case ApplicationLayer::eMediaResourceRealStream:
        // The live operation takes the signed id and the other kinds take the unsigned one, where
        // an id of -1 becomes 0xFFFFFFFF.
        return CRealStreamOperation::SetLinkID(hStream, nLinkID) != 0
                   ? frame.Fail(CLIENT_RESULT_FAILED)
                   : 0;
      case ApplicationLayer::eMediaResourceVoiceStream:
        return Result(frame, CVoiceStreamOperation::SetLinkID(hStream, dwLinkID));
      case ApplicationLayer::eMediaResourceHistoryStream:
        return HistoryStreamSetLinkID(frame, hStream, stEntry, dwLinkID);
      case ApplicationLayer::eMediaResourceFileUpload:
        return Result(frame, NWFileUpload::CFileUploadOperation::SetLinkID(hStream, dwLinkID));
      case ApplicationLayer::eMediaResourceFileDownload:
        return Result(frame, NWFileDownload::CFileDownloadOperation::SetLinkID(hStream, dwLinkID));
      case ApplicationLayer::eMediaResourceTransparentChannel:
        return Result(frame, NWTransparentChannel::CTransparentChannelOperation::SetLinkID(
                                 hStream, dwLinkID));
      default:
        return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    }
  });
}

KESTO_EXPORT int32_t KestoClient_QueryStreamMediaLinkID(int32_t hUser, uint32_t dwMediaType,
                                                        int32_t* pnResult) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hUser)) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    if (pnResult == nullptr || dwMediaType < 1 || dwMediaType > kMaxLinkIdMediaType)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // No classic form: the client look-up refuses handles of 512 and more as well.
    ApplicationLayer::CClient* pClient = nullptr;
    // A missing client is reported as a bad handle, since the user handle is what the caller
    // passed in.
    if (CGlobalObject::Instance().ClientManager().Client(static_cast<uint32_t>(hUser), pClient) !=
            0 ||
        pClient == nullptr)
      return frame.NoClient(CLIENT_RESULT_BAD_HANDLE);
    // Zeroed, so that a count the session leaves unset reads as 0 and no stray ids are copied out.
    uint32_t adwValues[ApplicationLayer::CUser::kMaxLinkIDs] = {};
    if (int nResult = pClient->GetUserSession().QueryStreamMediaLinkID(dwMediaType, adwValues))
      return frame.Fail(nResult);
    // The count, then the ids when they fit the record of 256 words.
    const uint32_t dwCount = adwValues[0];
    // A count of 3 copies 4 words, the count and three ids; a count of 0 copies the count alone. A
    // count of kMaxLinkIDs or more also copies one word, as reading that many ids would run past
    // adwValues. The caller's buffer must hold up to kMaxLinkIDs words, since its size is not
    // passed in.
    const uint32_t dwWords = dwCount < ApplicationLayer::CUser::kMaxLinkIDs ? 1 + dwCount : 1;
    std::memcpy(pnResult, adwValues, dwWords * sizeof(uint32_t));
    return 0;
  });
}
