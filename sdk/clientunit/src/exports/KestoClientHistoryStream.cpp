// Playback of recorded video, and synchronised groups of playbacks.

#include "CExportFrame.h"
#include "KestoExport.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

constexpr uint32_t kMaxSingleStreamType = 5;
constexpr uint32_t kMaxMultiStreamTypeBits = 15;

// The calendar limits of a selection time; an hour of 24 and a minute or second of 60 pass, as
// devices write them for the end of a day. The year is not checked.
bool IsValidSelectionTime(const HistoryStreamTime& stTime) {
  return stTime.m_wMonth >= 1 && stTime.m_wMonth <= 12 && stTime.m_wDay >= 1 &&
         stTime.m_wDay <= 31 && stTime.m_wHour <= 24 && stTime.m_wMinute <= 60 &&
         stTime.m_wSecond <= 60;
}

// The checks both creates share, with the messages of the single-type create; dwMaxStreamType is
// 5 for one type, 15 for a bit set.
int CreateFrame(const CExportFrame& frame, const int32_t* phStream, uint32_t hUser,
                const HistoryStreamCreatePara* pPara, uint32_t dwMaxStreamType) {
  if (int nResult = frame.CheckStarted()) return nResult;
  if (pPara == nullptr || phStream == nullptr || CExportFrame::IsInvalidHandle(hUser) ||
      pPara->m_dwTransportType < 1 || pPara->m_dwTransportType > 2 ||
      !IsValidSelectionTime(pPara->m_stBeginTime) ||
      (pPara->m_dwEnableEndTime != 0 && !IsValidSelectionTime(pPara->m_stEndTime)) ||
      pPara->m_dwStreamType < 1 || pPara->m_dwStreamType > dwMaxStreamType)
    return frame.Refuse(CLIENT_RESULT_BAD_ARGUMENT,
                        "KestoClient_HistoryStreamCreate Parameter Error\n");
  // The classic stack has no playback object for a user it does not know.
  if (CExportFrame::IsClassicHandle(hUser)) return frame.NoClassicClient(CLIENT_RESULT_FAILED);
  return frame.NoClient(CLIENT_RESULT_NO_CLIENT,
                        "KestoClient_HistoryStreamCreate Get Client:[%d] Failed\n",
                        static_cast<int>(hUser));
}

}  // namespace

KESTO_EXPORT int32_t KestoClient_HistoryStreamCreate(int32_t* phStream, uint32_t hUser,
                                                     const HistoryStreamCreatePara* pPara,
                                                     [[maybe_unused]] int32_t nTaskType) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return CreateFrame(frame, phStream, hUser, pPara, kMaxSingleStreamType);
  });
}

KESTO_EXPORT int32_t KestoClient_HistoryStreamMultiTypeCreate(int32_t* phStream, uint32_t hUser,
                                                              const HistoryStreamCreatePara* pPara,
                                                              [[maybe_unused]] int32_t nTaskType) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return CreateFrame(frame, phStream, hUser, pPara, kMaxMultiStreamTypeBits);
  });
}

KESTO_EXPORT int32_t KestoClient_HistoryStreamDestroy(uint32_t hStream) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hStream)) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hStream))
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
  });
}

KESTO_EXPORT int32_t KestoClient_HistoryStreamPosition(uint32_t hStream, int32_t nMode,
                                                       HistoryStreamTime* pTime) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if ((nMode != 1 && nMode != 2) || pTime == nullptr)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hStream)) return frame.NoClassicClient(CLIENT_RESULT_FAILED);
    return frame.NoStreamEntry(
        CLIENT_RESULT_BAD_ARGUMENT,
        "KestoClient_HistoryStreamPosition GetMediaResource Failed Index:[%d]\n",
        static_cast<int>(hStream));
  });
}

KESTO_EXPORT int32_t KestoClient_HistoryStreamSetSpeed(uint32_t hStream,
                                                       [[maybe_unused]] int32_t nSpeed) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hStream)) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    if (CExportFrame::IsClassicHandle(hStream)) return frame.NoClassicClient(CLIENT_RESULT_FAILED);
    return frame.NoStreamEntry(CLIENT_RESULT_FAILED);
  });
}

KESTO_EXPORT int32_t KestoClient_HistoryStreamCB(uint32_t hStream,
                                                 [[maybe_unused]] StreamMediaCallBack pfnCallBack,
                                                 [[maybe_unused]] void* pUser) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    // A null callback is accepted: it stops delivery.
    if (CExportFrame::IsInvalidHandle(hStream)) return frame.Fail(CLIENT_RESULT_FAILED);
    if (CExportFrame::IsClassicHandle(hStream)) return frame.NoClassicClient(CLIENT_RESULT_FAILED);
    return frame.NoStreamEntry(CLIENT_RESULT_FAILED);
  });
}

KESTO_EXPORT int32_t KestoClient_HistoryStreamSync(uint32_t hStream,
                                                   [[maybe_unused]] uint32_t hDest) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    // No classic form: a classic handle has no entry in this table either.
    return frame.NoStreamEntry(CLIENT_RESULT_BAD_ARGUMENT,
                               "KestoClient_HistoryStreamSync GetMediaResource:[%d] \n",
                               static_cast<int>(hStream));
  });
}

KESTO_EXPORT int32_t KestoClient_HistoryStreamUnSync(uint32_t hStream,
                                                     [[maybe_unused]] uint32_t hDest) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    return frame.NoStreamEntry(
        CLIENT_RESULT_BAD_HANDLE,
        "KestoClient_HistoryStreamUnSync MediaResourceManager::GetMediaResource:[%d] Failed\n",
        static_cast<int>(hStream));
  });
}
