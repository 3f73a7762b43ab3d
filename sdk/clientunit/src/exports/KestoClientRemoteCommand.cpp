// Single request and reply commands to a logged-in device, and the local stream file header.

#include <cstring>

#include "CExportFrame.h"
#include "KestoExport.h"
#include "MediaStreamFormat.h"
#include "SdkLog.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

// Time texts hold at most 14 characters in their 15-byte fields.
constexpr std::size_t kTimeTextField = 15;
constexpr std::size_t kFileNameField = 256;

enum class eClassicForm { eNone, eCounterpart };

// The steps every remote command shares up to the client look-up: the library state, the
// export's own argument checks (bArgumentsValid), then a classic handle goes to the classic stack
// when the command has a classic counterpart and is refused with 18 when it has none.
int RemoteCommandFrame(const CExportFrame& frame, int32_t hUser, bool bArgumentsValid,
                       eClassicForm eForm) {
  if (int nResult = frame.CheckStarted()) return nResult;
  if (!bArgumentsValid) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
  if (CExportFrame::IsClassicHandle(hUser)) {
    return eForm == eClassicForm::eCounterpart ? frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE)
                                               : frame.Fail(CLIENT_RESULT_NO_CLIENT);
  }
  return frame.NoClient(CLIENT_RESULT_NO_CLIENT);
}

bool FitsField(const char* pszText, std::size_t dwField) {
  return pszText != nullptr && strnlen(pszText, dwField) < dwField;
}

// The data-size query: stream types 1 to dwMaxStreamType, the size output 0 on every failure
// after the argument checks.
int DataSizeFrame(const CExportFrame& frame, int32_t hUser, uint32_t dwChannelBits,
                  uint32_t dwDiskGroupType, uint32_t dwStreamType, const char* pszStartTime,
                  const char* pszEndTime, uint32_t* pdwSize, uint32_t dwMaxStreamType) {
  SdkLog("[Sarvo] %s %s %d channelbits:0x%x   diskgrouptype:%d starttime:%s      endtime:%s.\n",
         SdkLogging::BaseName(__FILE__), frame.ExportName(), __LINE__, dwChannelBits,
         static_cast<int>(dwDiskGroupType), pszStartTime != nullptr ? pszStartTime : "",
         pszEndTime != nullptr ? pszEndTime : "");
  if (int nResult = frame.CheckStarted()) return nResult;
  if (pszStartTime == nullptr || pszEndTime == nullptr || pdwSize == nullptr)
    return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
  if (dwDiskGroupType < 1 || dwDiskGroupType > 4 || dwStreamType < 1 ||
      dwStreamType > dwMaxStreamType)
    return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
  *pdwSize = 0;
  if (CExportFrame::IsClassicHandle(hUser)) return frame.Fail(CLIENT_RESULT_NO_CLIENT);
  if (!FitsField(pszStartTime, kTimeTextField) || !FitsField(pszEndTime, kTimeTextField))
    return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
  return frame.NoClient(CLIENT_RESULT_NO_CLIENT);
}

}  // namespace

KESTO_EXPORT int32_t KestoClient_DeviceControl(int32_t hUser, uint32_t dwOperation) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // A classic device is rebooted whatever the operation code.
    return RemoteCommandFrame(frame, hUser, dwOperation >= 1 && dwOperation <= 7,
                              eClassicForm::eCounterpart);
  });
}

KESTO_EXPORT int32_t KestoClient_ForceIFrame(int32_t hUser, [[maybe_unused]] uint32_t dwChannel) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return RemoteCommandFrame(frame, hUser, true, eClassicForm::eCounterpart);
  });
}

KESTO_EXPORT int32_t KestoClient_AlarmClear(int32_t hUser, [[maybe_unused]] uint32_t dwChannel,
                                            [[maybe_unused]] uint32_t dwAlarmType) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return RemoteCommandFrame(frame, hUser, true, eClassicForm::eNone);
  });
}

KESTO_EXPORT int32_t KestoClient_ImageCapture(int32_t hUser, [[maybe_unused]] uint32_t dwChannel,
                                              uint32_t dwImageFormat, ImageCaptureResult* pResult) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return RemoteCommandFrame(frame, hUser,
                              (dwImageFormat == 1 || dwImageFormat == 2) && pResult != nullptr,
                              eClassicForm::eNone);
  });
}

KESTO_EXPORT int32_t KestoClient_FileLock(int32_t hUser, const char* pszFileName,
                                          uint32_t dwOperation) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return RemoteCommandFrame(frame, hUser,
                              dwOperation <= 1 && FitsField(pszFileName, kFileNameField),
                              eClassicForm::eNone);
  });
}

KESTO_EXPORT int32_t KestoClient_RecordControl(int32_t hUser, [[maybe_unused]] uint32_t dwChannel,
                                               [[maybe_unused]] uint32_t dwRecordType) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return RemoteCommandFrame(frame, hUser, true, eClassicForm::eCounterpart);
  });
}

KESTO_EXPORT int32_t KestoClient_AlarmoutControl(int32_t hUser, [[maybe_unused]] uint32_t dwChannel,
                                                 [[maybe_unused]] uint32_t dwSwitch) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return RemoteCommandFrame(frame, hUser, true, eClassicForm::eNone);
  });
}

KESTO_EXPORT int32_t KestoClient_AlarminStateGet(int32_t hUser, uint32_t* pdwChannelCount,
                                                 uint32_t* pdwStateBits) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return RemoteCommandFrame(frame, hUser, pdwChannelCount != nullptr && pdwStateBits != nullptr,
                              eClassicForm::eCounterpart);
  });
}

KESTO_EXPORT int32_t KestoClient_AlarmoutStateGet(int32_t hUser, uint32_t* pdwChannelCount,
                                                  uint32_t* pdwStateBits) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return RemoteCommandFrame(frame, hUser, pdwChannelCount != nullptr && pdwStateBits != nullptr,
                              eClassicForm::eCounterpart);
  });
}

KESTO_EXPORT int32_t KestoClient_PTZControl(int32_t hUser, [[maybe_unused]] uint32_t dwChannel,
                                            [[maybe_unused]] uint32_t dwCommand,
                                            [[maybe_unused]] uint32_t dwParam1,
                                            [[maybe_unused]] uint32_t dwParam2,
                                            [[maybe_unused]] uint32_t dwParam3,
                                            [[maybe_unused]] uint32_t dwParam4) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return RemoteCommandFrame(frame, hUser, true, eClassicForm::eCounterpart);
  });
}

KESTO_EXPORT int32_t KestoClient_DataExistCheck(int32_t hUser, [[maybe_unused]] uint32_t dwChannel,
                                                [[maybe_unused]] uint32_t dwMajorType,
                                                [[maybe_unused]] uint32_t dwMinorType,
                                                const char* pszYearMonth, uint32_t* pdwResult) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // The year-month text must fit the request's 15-byte field, as the data-size texts must.
    return RemoteCommandFrame(frame, hUser,
                              pdwResult != nullptr && FitsField(pszYearMonth, kTimeTextField),
                              eClassicForm::eNone);
  });
}

KESTO_EXPORT int32_t KestoClient_DiskGroupManage(int32_t hUser, uint32_t dwOperation,
                                                 [[maybe_unused]] uint32_t dwParam1,
                                                 [[maybe_unused]] uint32_t dwParam2,
                                                 [[maybe_unused]] uint32_t dwParam3) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return RemoteCommandFrame(frame, hUser, dwOperation >= 1 && dwOperation <= 9,
                              eClassicForm::eNone);
  });
}

KESTO_EXPORT int32_t KestoClient_GetDataSize(int32_t hUser, uint32_t dwChannelBits,
                                             uint32_t dwDiskGroupType, uint32_t dwStreamType,
                                             const char* pszStartTime, const char* pszEndTime,
                                             [[maybe_unused]] uint32_t dwUserData,
                                             uint32_t* pdwSize) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DataSizeFrame(frame, hUser, dwChannelBits, dwDiskGroupType, dwStreamType, pszStartTime,
                         pszEndTime, pdwSize, 5);
  });
}

KESTO_EXPORT int32_t KestoClient_GetMultiTypeDataSize(
    int32_t hUser, uint32_t dwChannelBits, uint32_t dwDiskGroupType, uint32_t dwStreamType,
    const char* pszStartTime, const char* pszEndTime, [[maybe_unused]] uint32_t dwUserData,
    uint32_t* pdwSize) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return DataSizeFrame(frame, hUser, dwChannelBits, dwDiskGroupType, dwStreamType, pszStartTime,
                         pszEndTime, pdwSize, 15);
  });
}

KESTO_EXPORT int32_t KestoClient_SetChromaDefault(int32_t hUser,
                                                  [[maybe_unused]] uint32_t dwChannel,
                                                  [[maybe_unused]] uint32_t dwTimeSection) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return RemoteCommandFrame(frame, hUser, true, eClassicForm::eNone);
  });
}

KESTO_EXPORT int32_t KestoClient_GetFileHeader([[maybe_unused]] int32_t hUser, uint8_t* pbyHeader,
                                               uint32_t* pdwLength) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // Sends nothing and needs no started library; the buffers are checked rather than written
    // through blindly.
    if (pbyHeader == nullptr || pdwLength == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // The header callers put before the frames of a stream they save: 26 frames a second, a
    // reserved word of 2048000, 352 x 288.
    MediaStreamFormat::StreamFileHeader stHeader;
    stHeader.byFrameRate = 26;
    stHeader.dwReserved = 2048000;
    MediaStreamFormat::EncodeFileHeader(stHeader, pbyHeader);
    *pdwLength = static_cast<uint32_t>(MediaStreamFormat::kFileHeaderSize);
    return CLIENT_RESULT_SUCCESS;
  });
}
