// Single request and reply commands to a logged-in device, and the local stream file header.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "CClassicInterface.h"
#include "CExportFrame.h"
#include "CPacketDataExistCheck.h"
#include "CPacketDataExistCheckReply.h"
#include "CPacketPtzControl.h"
#include "CPacketPtzControlReply.h"
#include "CPacketRemoteAlarmClear.h"
#include "CPacketRemoteAlarmClearReply.h"
#include "CPacketRemoteAlarminStateGet.h"
#include "CPacketRemoteAlarminStateGetReply.h"
#include "CPacketRemoteAlarmoutControl.h"
#include "CPacketRemoteAlarmoutControlReply.h"
#include "CPacketRemoteAlarmoutStateGet.h"
#include "CPacketRemoteAlarmoutStateGetReply.h"
#include "CPacketRemoteDiskGroupManage.h"
#include "CPacketRemoteDiskGroupManageReply.h"
#include "CPacketRemoteFileLock.h"
#include "CPacketRemoteFileLockReply.h"
#include "CPacketRemoteForceIFrame.h"
#include "CPacketRemoteForceIFrameReply.h"
#include "CPacketRemoteGetDataSize.h"
#include "CPacketRemoteGetDataSizeMultiType.h"
#include "CPacketRemoteGetDataSizeReply.h"
#include "CPacketRemoteImageCapture.h"
#include "CPacketRemoteImageCaptureReply.h"
#include "CPacketRemoteReboot.h"
#include "CPacketRemoteRebootReply.h"
#include "CPacketRemoteRecordControl.h"
#include "CPacketRemoteRecordControlReply.h"
#include "CPacketRemoteSetImageChromaDefault.h"
#include "CPacketRemoteSetImageChromaDefaultReply.h"
#include "CRemoteCommandCall.h"
#include "KestoExport.h"
#include "MediaStreamFormat.h"
#include "SdkLog.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::CRemoteCommandCall;
using ApplicationLayer::RunExport;

namespace {

// Time texts hold at most 14 characters in their 15-byte fields.
constexpr std::size_t kTimeTextField = 15;
// The size counts the terminating NUL, so a file name may have at most 255 characters.
constexpr std::size_t kFileNameField = 256;

// The feature indexes of the device's version table that the commands check.
constexpr uint32_t kFeatureRemoteReboot = 0;
constexpr uint32_t kFeatureForceIFrame = 1;
constexpr uint32_t kFeatureClearAlarm = 2;
constexpr uint32_t kFeatureImageCapture = 3;
constexpr uint32_t kFeatureFileLock = 4;
constexpr uint32_t kFeatureRecordControl = 5;
// Also passed by both alarm state queries through StateGet, so changing it affects three exports.
constexpr uint32_t kFeatureAlarmoutControl = 6;
constexpr uint32_t kFeaturePtzControl = 7;
constexpr uint32_t kFeatureDataExistCheck = 8;
// Shared by the disk group command and the single-type data-size query.
constexpr uint32_t kFeatureDiskGroupManage = 19;
// Despite the wording, the multi-type data-size query is what passes this index; the disk group
// command uses the one above.
constexpr uint32_t kFeatureDiskGroupManageMultiType = 23;
constexpr uint32_t kFeatureSetChromaDefault = 24;

// Device control: 1 reboots; 5 makes the device send a test e-mail with its stored settings.
constexpr uint32_t kOperationReboot = 1;
constexpr uint32_t kOperationTestMail = 5;

// The data-size query: the device answers 2 until it has counted; the library asks again after
// 200 ms, at most 75 times (15 s in all).
constexpr uint32_t kDataSizeBusy = 2;
constexpr uint32_t kDataSizeRepeats = 75;
constexpr auto kDataSizePause = std::chrono::milliseconds(200);

// strnlen stops at the field size, so a result equal to it means that no NUL was found within the
// field. For a 15-byte field, 14 characters give 14 and pass, while 15 or more give 15 and fail. A
// null pointer is refused too, which lets callers test it here together with the length.
bool FitsField(const char* pszText, std::size_t dwField) {
  return pszText != nullptr && strnlen(pszText, dwField) < dwField;
}

// A text that FitsField accepted for the field.
template <std::size_t N>
void CopyText(char (&acField)[N], const char* pszText) {
  // The bound leaves room for the NUL, and the fixed "%s" format keeps percent signs in the
  // caller's text from being read as conversions. A longer text would be cut without notice, which
  // is why FitsField has to come first.
  std::snprintf(acField, N, "%s", pszText);
}

// The two state queries: the same exchange with the state request of each kind.
template <typename TRequest, typename TReply, typename TClassic>
int StateGet(const CExportFrame& frame, int32_t hUser, uint32_t* pdwChannelCount,
             uint32_t* pdwStateBits, TClassic&& fnClassic,
             CExportFrame::CWhere where = CExportFrame::CWhere::current()) {
  // Enter takes the argument verdict and the classic form, and returns an optional. Any value in
  // it ends the call, even 0 from a classic device that has answered, so callers test whether a
  // value is present and not whether it is nonzero. An empty optional means that the request still
  // has to be sent.
  CRemoteCommandCall call(frame);
  // A classic device answers with its two state words in the same two outputs.
  if (auto nEnded = call.Enter(
          hUser, pdwChannelCount != nullptr && pdwStateBits != nullptr,
          [&] { return fnClassic(static_cast<uint32_t>(hUser), pdwChannelCount, pdwStateBits); },
          where))
    return *nEnded;
  // The request and reply types are the only difference between the two state queries on this
  // path; the field names used below must therefore exist in both pairs.
  TRequest request;
  request.m_dwReserved = 0;
  TReply reply;
  // Both state queries run under the alarm output feature index. The two outputs are written only
  // after Run has returned 0, so on this path a failure leaves them untouched.
  if (int nResult = call.Run(hUser, kFeatureAlarmoutControl, request, reply, where))
    return nResult;
  *pdwChannelCount = reply.m_dwChanNum;
  *pdwStateBits = reply.m_dwStateBits;
  return CLIENT_RESULT_SUCCESS;
}

// The data-size query: stream types 1 to dwMaxStreamType, the size output 0 on every failure
// after the argument checks.
template <typename TRequest>
int DataSizeQuery(const CExportFrame& frame, int32_t hUser, uint32_t dwChannelBits,
                  uint32_t dwDiskGroupType, uint32_t dwStreamType, const char* pszStartTime,
                  const char* pszEndTime, uint32_t dwUserData, uint32_t* pdwSize,
                  uint32_t dwMaxStreamType, uint32_t dwFeature) {
  // Logged before any check, so that rejected calls appear as well. Null time texts are replaced
  // by empty ones because passing null for %s is undefined.
  SdkLog("[Sarvo] %s %s %d channelbits:0x%x   diskgrouptype:%d starttime:%s      endtime:%s.\n",
         SdkLogging::BaseName(__FILE__), frame.ExportName(), __LINE__, dwChannelBits,
         static_cast<int>(dwDiskGroupType), pszStartTime != nullptr ? pszStartTime : "",
         pszEndTime != nullptr ? pszEndTime : "");
  // The checks are made one by one here instead of through Enter, since the size output has to be
  // cleared in their midst. A library that is not started, a null pointer or a type out of range
  // leaves *pdwSize as it was; later failures leave it 0.
  if (int nResult = frame.CheckStarted()) return nResult;
  if (pszStartTime == nullptr || pszEndTime == nullptr || pdwSize == nullptr)
    return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
  // The upper stream type comes from the export: 5 for the single-type query and 15 for the
  // multi-type one. Type 7 is thus refused by the first and accepted by the second, while 0 fails
  // in both.
  if (dwDiskGroupType < 1 || dwDiskGroupType > 4 || dwStreamType < 1 ||
      dwStreamType > dwMaxStreamType)
    return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
  *pdwSize = 0;
  // There is no classic form of this query, so a classic handle ends here before anything is
  // opened.
  if (CExportFrame::IsClassicHandle(hUser)) return frame.Fail(CLIENT_RESULT_NO_CLIENT);
  // A time text that is too long is also a bad argument, but it is found after the size was
  // cleared, so the caller sees 0 with this error. Both CopyText calls below rely on this test.
  if (!FitsField(pszStartTime, kTimeTextField) || !FitsField(pszEndTime, kTimeTextField))
    return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
  CRemoteCommandCall call(frame);
  // Opened once, with the version feature of the query form; the repeats below only send again on
  // the same call object.
  if (int nResult = call.Open(hUser, dwFeature)) return nResult;
  TRequest request;
  request.m_dwChannelBits = dwChannelBits;
  request.m_dwDiskGroupType = dwDiskGroupType;
  request.m_dwStreamType = dwStreamType;
  request.m_dwUserData = dwUserData;
  CopyText(request.m_acStartTime, pszStartTime);
  CopyText(request.m_acEndTime, pszEndTime);
  NWRemoteCommand::CPacketRemoteGetDataSizeReply reply;
  uint32_t dwVerdict = 0;
  // Two results are kept apart: the lambda returns whether the exchange worked, and dwAnswer
  // carries what the device said. Only an answer of 2 leads to a pause and another request.
  // CLIENT_RESULT_NOT_STARTED is handed in as the result for running out of repeats, and the last
  // verdict comes back in dwVerdict. The export does not return before the loop ends, so its
  // caller waits through the pauses.
  const int nResult = CRemoteCommandCall::RepeatWhileBusy(
      [&](uint32_t& dwAnswer) -> int {
        // Each answer is read into a fresh reply, so that nothing of an earlier one remains.
        reply = NWRemoteCommand::CPacketRemoteGetDataSizeReply();
        // A failed exchange leaves before dwAnswer is set, because the reply then holds no verdict
        // to read.
        if (int nSend = call.Send(request, reply)) return nSend;
        dwAnswer = reply.Verdict();
        return CLIENT_RESULT_SUCCESS;
      },
      [] { std::this_thread::sleep_for(kDataSizePause); }, kDataSizeBusy, kDataSizeRepeats,
      CLIENT_RESULT_NOT_STARTED, dwVerdict);
  // Still counting after every repeat: 2, as the device's "not finished" answer.
  if (nResult == CLIENT_RESULT_NOT_STARTED) return frame.Fail(nResult);
  // Other nonzero results come from the exchange itself and are returned unchanged, without a
  // second Fail.
  if (nResult != 0) return nResult;
  // The exchange worked and the device is no longer busy, but it answered with something other
  // than 0. The size output stays 0.
  if (dwVerdict != 0) return CLIENT_RESULT_DEVICE_REFUSED;
  *pdwSize = reply.m_dwDataSize;
  return CLIENT_RESULT_SUCCESS;
}

}  // namespace

KESTO_EXPORT int32_t KestoClient_DeviceControl(int32_t hUser, uint32_t dwOperation) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // The version check counts only for the test e-mail, and then only a library above the
    // device's version stops it.
    CRemoteCommandCall::tagForm form = CRemoteCommandCall::kRemoteCommand;
    // The form is a local copy of the shared default, so the change applies to this call alone.
    // Operation 5 gets eVersionHigherOnly; 1 or 3, for example, gets eVersionIgnored.
    form.eVersion = dwOperation == kOperationTestMail ? CRemoteCommandCall::eVersionHigherOnly
                                                      : CRemoteCommandCall::eVersionIgnored;
    CRemoteCommandCall call(frame, form);
    // The classic protocol knows only the reboot: a classic device is rebooted for code 1 and
    // for no other code, which has no classic form.
    const bool bValid = dwOperation >= 1 && dwOperation <= 7;
    // The classic argument is a callable in one case and a constant in the other, so the choice
    // has to be made between two whole Enter calls. Both are given the same range check, codes 1
    // to 7.
    std::optional<int> nEnded =
        dwOperation == kOperationReboot
            ? call.Enter(hUser, bValid,
                         [&] {
                           return ApplicationLayer::CClassicInterface::ClientDeviceReboot(
                               static_cast<uint32_t>(hUser));
                         })
            : call.Enter(hUser, bValid, CRemoteCommandCall::eClassicNone);
    if (nEnded) return *nEnded;
    NWRemoteCommand::CPacketRemoteReboot request;
    // One request type serves all seven operations; the code is what tells them apart on the
    // device.
    request.m_dwOperationCode = dwOperation;
    NWRemoteCommand::CPacketRemoteRebootReply reply;
    // The reboot feature index is passed for every operation, the test e-mail included. How much
    // the check counts was settled by the form above.
    return call.Run(hUser, kFeatureRemoteReboot, request, reply);
  });
}

KESTO_EXPORT int32_t KestoClient_ForceIFrame(int32_t hUser, uint32_t dwChannel) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    CRemoteCommandCall call(frame);
    // The constant true means that this export has no argument of its own to reject: the channel
    // is passed on as given, to the classic call as well as in the request.
    if (auto nEnded = call.Enter(hUser, true, [&] {
          return ApplicationLayer::CClassicInterface::ClientForceIFrame(
              static_cast<uint32_t>(hUser), dwChannel);
        }))
      return *nEnded;
    NWRemoteCommand::CPacketRemoteForceIFrame request;
    request.m_dwChannel = dwChannel;
    NWRemoteCommand::CPacketRemoteForceIFrameReply reply;
    return call.Run(hUser, kFeatureForceIFrame, request, reply);
  });
}

KESTO_EXPORT int32_t KestoClient_AlarmClear(int32_t hUser, uint32_t dwChannel,
                                            uint32_t dwAlarmType) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    CRemoteCommandCall call(frame);
    // Neither the channel nor the alarm type is checked here. With eClassicNone there is no
    // classic call to fall back on, so the command exists only for devices that take the packet
    // below.
    if (auto nEnded = call.Enter(hUser, true, CRemoteCommandCall::eClassicNone)) return *nEnded;
    NWRemoteCommand::CPacketRemoteAlarmClear request;
    request.m_dwChannel = dwChannel;
    request.m_dwAlarmType = dwAlarmType;
    NWRemoteCommand::CPacketRemoteAlarmClearReply reply;
    return call.Run(hUser, kFeatureClearAlarm, request, reply);
  });
}

KESTO_EXPORT int32_t KestoClient_ImageCapture(int32_t hUser, uint32_t dwChannel,
                                              uint32_t dwImageFormat, ImageCaptureResult* pResult) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    CRemoteCommandCall call(frame);
    // Only image formats 1 and 2 are accepted. The result pointer is tested in the same argument,
    // before the device is asked to capture anything, since the record is filled without another
    // test further down.
    if (auto nEnded = call.Enter(hUser,
                                 (dwImageFormat == 1 || dwImageFormat == 2) && pResult != nullptr,
                                 CRemoteCommandCall::eClassicNone))
      return *nEnded;
    NWRemoteCommand::CPacketRemoteImageCapture request;
    request.m_dwChannel = dwChannel;
    request.m_dwImageFormat = dwImageFormat;
    NWRemoteCommand::CPacketRemoteImageCaptureReply reply;
    // The caller's record is filled only after a successful exchange; on failure it keeps its old
    // content.
    if (int nResult = call.Run(hUser, kFeatureImageCapture, request, reply)) return nResult;
    // The reply's texts are NUL-terminated within fields of the record's sizes.
    static_assert(sizeof reply.m_acFileName == sizeof pResult->m_szFileName);
    // Should one of the two sizes ever change alone, the build stops here instead of the copies
    // below running past a field.
    static_assert(sizeof reply.m_acCreateTime == sizeof pResult->m_szCreateTime);
    pResult->m_dwFileSize = reply.m_dwFileSize;
    // Whole fields are copied, including the bytes after the NUL, so the texts arrive with their
    // terminators.
    std::memcpy(pResult->m_szFileName, reply.m_acFileName, sizeof pResult->m_szFileName);
    std::memcpy(pResult->m_szCreateTime, reply.m_acCreateTime, sizeof pResult->m_szCreateTime);
    return CLIENT_RESULT_SUCCESS;
  });
}

KESTO_EXPORT int32_t KestoClient_FileLock(int32_t hUser, const char* pszFileName,
                                          uint32_t dwOperation) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    CRemoteCommandCall call(frame);
    // Operations 0 and 1 are valid; the value is unsigned, so one comparison covers both. The
    // argument is evaluated before Enter runs, also for a null name, which FitsField turns into
    // false.
    if (auto nEnded = call.Enter(hUser, dwOperation <= 1 && FitsField(pszFileName, kFileNameField),
                                 CRemoteCommandCall::eClassicNone))
      return *nEnded;
    NWRemoteCommand::CPacketRemoteFileLock request;
    // Placed after Enter on purpose: only there has a null or overlong name ended the call.
    CopyText(request.m_acFileName, pszFileName);
    request.m_dwOperationCode = dwOperation;
    NWRemoteCommand::CPacketRemoteFileLockReply reply;
    return call.Run(hUser, kFeatureFileLock, request, reply);
  });
}

KESTO_EXPORT int32_t KestoClient_RecordControl(int32_t hUser, uint32_t dwChannel,
                                               uint32_t dwRecordType) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    CRemoteCommandCall call(frame);
    // A classic device gets the same channel and record type through its own interface, and that
    // result is returned as it is. Neither value is checked on either path.
    if (auto nEnded = call.Enter(hUser, true, [&] {
          return ApplicationLayer::CClassicInterface::ClientRecordControl(
              static_cast<uint32_t>(hUser), dwChannel, dwRecordType);
        }))
      return *nEnded;
    NWRemoteCommand::CPacketRemoteRecordControl request;
    request.m_dwChannel = dwChannel;
    request.m_dwRecordType = dwRecordType;
    NWRemoteCommand::CPacketRemoteRecordControlReply reply;
    return call.Run(hUser, kFeatureRecordControl, request, reply);
  });
}

KESTO_EXPORT int32_t KestoClient_AlarmoutControl(int32_t hUser, uint32_t dwChannel,
                                                 uint32_t dwSwitch) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    CRemoteCommandCall call(frame);
    // The switch value is not limited to 0 and 1 here; it goes into the request as the caller gave
    // it.
    if (auto nEnded = call.Enter(hUser, true, CRemoteCommandCall::eClassicNone)) return *nEnded;
    NWRemoteCommand::CPacketRemoteAlarmoutControl request;
    request.m_dwChannel = dwChannel;
    request.m_dwSwitch = dwSwitch;
    NWRemoteCommand::CPacketRemoteAlarmoutControlReply reply;
    return call.Run(hUser, kFeatureAlarmoutControl, request, reply);
  });
}

KESTO_EXPORT int32_t KestoClient_AlarminStateGet(int32_t hUser, uint32_t* pdwChannelCount,
                                                 uint32_t* pdwStateBits) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // StateGet does all the work, including the test of both output pointers. The packet pair and
    // the classic function must be of the same kind, here the alarm inputs, because nothing else
    // tells the two queries apart.
    return StateGet<NWRemoteCommand::CPacketRemoteAlarminStateGet,
                    NWRemoteCommand::CPacketRemoteAlarminStateGetReply>(
        frame, hUser, pdwChannelCount, pdwStateBits,
        ApplicationLayer::CClassicInterface::ClientAlarmInStateGet);
  });
}

KESTO_EXPORT int32_t KestoClient_AlarmoutStateGet(int32_t hUser, uint32_t* pdwChannelCount,
                                                  uint32_t* pdwStateBits) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // The alarm output counterpart: same helper, same feature index, with the output packets and
    // the output classic function.
    return StateGet<NWRemoteCommand::CPacketRemoteAlarmoutStateGet,
                    NWRemoteCommand::CPacketRemoteAlarmoutStateGetReply>(
        frame, hUser, pdwChannelCount, pdwStateBits,
        ApplicationLayer::CClassicInterface::ClientAlarmOutStateGet);
  });
}

KESTO_EXPORT int32_t KestoClient_PTZControl(int32_t hUser, uint32_t dwChannel, uint32_t dwCommand,
                                            uint32_t dwParam1, uint32_t dwParam2,
                                            uint32_t dwParam3, uint32_t dwParam4) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    CRemoteCommandCall call(frame);
    if (auto nEnded = call.Enter(hUser, true, [&] {
          const uint32_t adwValues[6] = {dwChannel, dwCommand, dwParam1,
                                         dwParam2,  dwParam3,  dwParam4};
          // The classic call takes the six values by position: channel, command, then parameters 1
          // to 4. Their order in the array must not change, as no names travel with them.
          return ApplicationLayer::CClassicInterface::ClientPTZControl(
              static_cast<uint32_t>(hUser), adwValues);
        }))
      return *nEnded;
    NWRemoteCommand::CPacketPtzControl request;
    request.m_dwChannel = dwChannel;
    // This field carries the PTZ command code; no image format is involved in this request.
    request.m_dwImageFormat = dwCommand;
    request.m_dwParam1 = dwParam1;
    request.m_dwParam2 = dwParam2;
    request.m_dwParam3 = dwParam3;
    request.m_dwParam4 = dwParam4;
    NWRemoteCommand::CPacketPtzControlReply reply;
    return call.Run(hUser, kFeaturePtzControl, request, reply);
  });
}

KESTO_EXPORT int32_t KestoClient_DataExistCheck(int32_t hUser, uint32_t dwChannel,
                                                uint32_t dwMajorType, uint32_t dwMinorType,
                                                const char* pszYearMonth, uint32_t* pdwResult) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    CRemoteCommandCall call(frame);
    // The year-month text must fit the request's 15-byte field, as the data-size texts must.
    if (auto nEnded = call.Enter(hUser,
                                 pdwResult != nullptr && FitsField(pszYearMonth, kTimeTextField),
                                 CRemoteCommandCall::eClassicNone))
      return *nEnded;
    // Reached only when the year-month text fits its field and the result pointer is set, so the
    // copy and the final write need no further test.
    NWRemoteCommand::CPacketDataExistCheck request;
    request.m_dwChannel = dwChannel;
    request.m_dwMajorType = dwMajorType;
    request.m_dwMinorType = dwMinorType;
    CopyText(request.m_acYearMonth, pszYearMonth);
    NWRemoteCommand::CPacketDataExistCheckReply reply;
    // The caller's result is written only after success, so an old value in it says nothing when
    // the export fails.
    if (int nResult = call.Run(hUser, kFeatureDataExistCheck, request, reply)) return nResult;
    *pdwResult = reply.m_dwResult;
    return CLIENT_RESULT_SUCCESS;
  });
}

KESTO_EXPORT int32_t KestoClient_DiskGroupManage(int32_t hUser, uint32_t dwOperation,
                                                 uint32_t dwParam1, uint32_t dwParam2,
                                                 uint32_t dwParam3) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    CRemoteCommandCall call(frame);
    // Operations 1 to 9 are accepted. The meaning of the three parameters depends on the
    // operation, so they are not checked here and go out unchanged.
    if (auto nEnded = call.Enter(hUser, dwOperation >= 1 && dwOperation <= 9,
                                 CRemoteCommandCall::eClassicNone))
      return *nEnded;
    NWRemoteCommand::CPacketRemoteDiskGroupManage request;
    request.m_dwOperationCode = dwOperation;
    request.m_dwParam1 = dwParam1;
    request.m_dwParam2 = dwParam2;
    request.m_dwParam3 = dwParam3;
    NWRemoteCommand::CPacketRemoteDiskGroupManageReply reply;
    return call.Run(hUser, kFeatureDiskGroupManage, request, reply);
  });
}

KESTO_EXPORT int32_t KestoClient_GetDataSize(int32_t hUser, uint32_t dwChannelBits,
                                             uint32_t dwDiskGroupType, uint32_t dwStreamType,
                                             const char* pszStartTime, const char* pszEndTime,
                                             uint32_t dwUserData, uint32_t* pdwSize) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // The single-type form: stream types 1 to 5, read as a number, with the feature index of the
    // disk group command.
    return DataSizeQuery<NWRemoteCommand::CPacketRemoteGetDataSize>(
        frame, hUser, dwChannelBits, dwDiskGroupType, dwStreamType, pszStartTime, pszEndTime,
        dwUserData, pdwSize, 5, kFeatureDiskGroupManage);
  });
}

KESTO_EXPORT int32_t KestoClient_GetMultiTypeDataSize(
    int32_t hUser, uint32_t dwChannelBits, uint32_t dwDiskGroupType, uint32_t dwStreamType,
    const char* pszStartTime, const char* pszEndTime, uint32_t dwUserData, uint32_t* pdwSize) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // The multi-type form shares all checks, the repeat loop and the reply with the single-type
    // one. Only the request type, the limit of 15 and the feature index differ, so a change in
    // DataSizeQuery reaches both exports.
    return DataSizeQuery<NWRemoteCommand::CPacketRemoteGetDataSizeMultiType>(
        frame, hUser, dwChannelBits, dwDiskGroupType, dwStreamType, pszStartTime, pszEndTime,
        dwUserData, pdwSize, 15, kFeatureDiskGroupManageMultiType);
  });
}

KESTO_EXPORT int32_t KestoClient_SetChromaDefault(int32_t hUser, uint32_t dwChannel,
                                                  uint32_t dwTimeSection) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    CRemoteCommandCall call(frame);
    // No range is checked for the channel or the time section, and there is no classic form.
    if (auto nEnded = call.Enter(hUser, true, CRemoteCommandCall::eClassicNone)) return *nEnded;
    NWRemoteCommand::CPacketRemoteSetImageChromaDefault request;
    request.m_dwChannel = dwChannel;
    request.m_dwTimeSection = dwTimeSection;
    NWRemoteCommand::CPacketRemoteSetImageChromaDefaultReply reply;
    return call.Run(hUser, kFeatureSetChromaDefault, request, reply);
  });
}

// The user handle is not read, so any value will do.
KESTO_EXPORT int32_t KestoClient_GetFileHeader([[maybe_unused]] int32_t hUser, uint8_t* pbyHeader,
                                               uint32_t* pdwLength) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // Sends nothing and needs no started library; the buffers are checked rather than written
    // through blindly.
    if (pbyHeader == nullptr || pdwLength == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // The header callers put before the frames of a stream they save: 26 frames a second, a
    // reserved word of 2048000, 352 x 288.
    MediaStreamFormat::StreamFileHeader stHeader;
    // Only these two fields are set; the others keep the values that a new StreamFileHeader starts
    // with.
    stHeader.byFrameRate = 26;
    stHeader.dwReserved = 2048000;
    // The caller's buffer must hold at least kFileHeaderSize bytes. *pdwLength is purely an
    // output: its value on entry is not read as a capacity, so a buffer that is too small cannot
    // be noticed here.
    MediaStreamFormat::EncodeFileHeader(stHeader, pbyHeader);
    *pdwLength = static_cast<uint32_t>(MediaStreamFormat::kFileHeaderSize);
    return CLIENT_RESULT_SUCCESS;
  });
}
