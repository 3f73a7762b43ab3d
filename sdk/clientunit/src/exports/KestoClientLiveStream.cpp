// Live streams, and the stream-control and link-id exports that every stream kind shares.

#include <cstring>

#include "CClient.h"
#include "CExportFrame.h"
#include "CGlobalObject.h"
#include "CRealStreamOperation.h"
#include "CUser.h"
#include "KestoExport.h"
#include "tagMediaResource.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::CRealStreamOperation;
using ApplicationLayer::RunExport;

namespace {

constexpr int32_t kTransferModeTcp = 1;
constexpr int32_t kTransferModeUdp = 2;  // passes the range check and is refused with 31
constexpr int32_t kMaxMediaType = 5;
constexpr uint32_t kMaxLinkIdMediaType = 6;
constexpr uint32_t kCommandStart = 1;
constexpr uint32_t kCommandStop = 2;
constexpr uint32_t kCommandSpeed = 3;

// The entry of a stream handle of the library's own table; false when the handle names none.
bool FindEntry(uint32_t hStream, ApplicationLayer::tagMediaResource& stEntry) {
  ApplicationLayer::CMediaResourceManager& cTable = CGlobalObject::Instance().MediaResources();
  return cTable.IsInUse(hStream) && cTable.GetMediaResource(hStream, stEntry) == 0 &&
         stEntry.m_dwKind != ApplicationLayer::eMediaResourceFree;
}

}  // namespace

KESTO_EXPORT int32_t KestoClient_RealStreamConnect(int32_t* phStream, uint32_t hUser,
                                                   const StreamConnectPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hUser)) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    if (phStream == nullptr || pPara == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (pPara->m_nTransferMode < kTransferModeTcp || pPara->m_nTransferMode > kTransferModeUdp ||
        pPara->m_nMediaType < 1 || pPara->m_nMediaType > kMaxMediaType)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (pPara->m_nTransferMode == kTransferModeUdp) return frame.Fail(CLIENT_RESULT_NOT_AVAILABLE);
    if (CExportFrame::IsClassicHandle(hUser))
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
    int32_t hStream = -1;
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
    if (CExportFrame::IsClassicHandle(hStream))
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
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
    if (CExportFrame::IsClassicHandle(hStream)) return frame.NoClassicClient(CLIENT_RESULT_FAILED);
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
    if (dwCommand < kCommandStart || dwCommand > kCommandSpeed)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hStream)) return frame.NoClassicClient(CLIENT_RESULT_FAILED);
    ApplicationLayer::tagMediaResource stEntry{};
    if (!FindEntry(hStream, stEntry)) return frame.NoStreamEntry(CLIENT_RESULT_BAD_ARGUMENT);
    switch (stEntry.m_dwKind) {
      case ApplicationLayer::eMediaResourceRealStream:
        if (dwCommand == kCommandStart)
          return CRealStreamOperation::Start(hStream) != 0 ? frame.Fail(CLIENT_RESULT_FAILED) : 0;
        if (dwCommand == kCommandStop)
          return CRealStreamOperation::Stop(hStream) != 0 ? frame.Fail(CLIENT_RESULT_FAILED) : 0;
        return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
      default:
        // The voice and history stream kinds answer here once their services are in this build.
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
    switch (stEntry.m_dwKind) {
      case ApplicationLayer::eMediaResourceRealStream:
        return CRealStreamOperation::SetLinkID(hStream, nLinkID) != 0
                   ? frame.Fail(CLIENT_RESULT_FAILED)
                   : 0;
      default:
        // Voice, history, upload, download and transparent channel kinds answer here once their
        // services are in this build.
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
    if (CGlobalObject::Instance().ClientManager().Client(static_cast<uint32_t>(hUser), pClient) !=
            0 ||
        pClient == nullptr)
      return frame.NoClient(CLIENT_RESULT_BAD_HANDLE);
    uint32_t adwValues[ApplicationLayer::CUser::kMaxLinkIDs] = {};
    if (int nResult = pClient->GetUserSession().QueryStreamMediaLinkID(dwMediaType, adwValues))
      return frame.Fail(nResult);
    // The count, then the ids when they fit the record of 256 words.
    const uint32_t dwCount = adwValues[0];
    const uint32_t dwWords = dwCount < ApplicationLayer::CUser::kMaxLinkIDs ? 1 + dwCount : 1;
    std::memcpy(pnResult, adwValues, dwWords * sizeof(uint32_t));
    return 0;
  });
}
