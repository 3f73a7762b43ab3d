// The front panel and the screen split of a recorder or decoder. Private protocol only.

#include "CExportFrame.h"
#include "CPacketPanelControlReply.h"
#include "CPacketPanelControlRequest.h"
#include "CPacketPanelGetStatusReply.h"
#include "CPacketPanelGetStatusRequest.h"
#include "CPacketPanelSetStatusReply.h"
#include "CPacketPanelSetStatusRequest.h"
#include "CPacketSetScreenSplitMode.h"
#include "CPacketSetScreenSplitModeReply.h"
#include "CRemoteCommandCall.h"
#include "KestoExport.h"
#include "SdkLog.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::CRemoteCommandCall;
using ApplicationLayer::RunExport;

namespace {

constexpr uint32_t kMaxSplitNum = 16;
constexpr uint32_t kMaxSplitChannel = 15;
// The feature indexes of the device's version table that the commands check: the front panel's
// (an index devices leave at 0.0.0, as the library does), and index 2 for the screen split.
constexpr uint32_t kFeaturePanel = 25;
constexpr uint32_t kFeatureScreenSplit = 2;
// A pane's channel travels as one character: '0' plus the channel.
constexpr char kChannelCharBase = '0';

// The panel commands: the remote command shape with one result for every failure after the
// client look-up.
template <typename TRequest, typename TReply>
int PanelCommand(const CExportFrame& frame, int32_t hUser, bool bRecordPresent, TRequest& request,
                 TReply& reply, CExportFrame::CWhere where = CExportFrame::CWhere::current()) {
  CRemoteCommandCall call(frame, CRemoteCommandCall::kPanelCommand);
  if (auto nEnded = call.Enter(hUser, bRecordPresent, CRemoteCommandCall::eClassicNone, where))
    return *nEnded;
  return call.Run(hUser, kFeaturePanel, request, reply, where);
}

// 0 when the list holds dwSplitNum distinct channels 0 to 15, else the line naming the first
// entry that fails and 4. Every entry is range-checked before any two are compared, so a list
// such as 3, 16, 3 is reported for its entry out of range.
int CheckChannelList(const CExportFrame& frame, uint32_t dwSplitNum, const uint32_t* pdwChanList) {
  for (uint32_t i = 0; i < dwSplitNum; ++i) {
    if (pdwChanList[i] > kMaxSplitChannel)
      return frame.Refuse(CLIENT_RESULT_BAD_ARGUMENT,
                          "KestoClient_SetScreenSplitMode parameter ChanList[%d] %d error\n",
                          static_cast<int>(i), static_cast<int>(pdwChanList[i]));
  }
  for (uint32_t i = 0; i < dwSplitNum; ++i) {
    for (uint32_t j = i + 1; j < dwSplitNum; ++j) {
      if (pdwChanList[i] == pdwChanList[j])
        return frame.Refuse(
            CLIENT_RESULT_BAD_ARGUMENT,
            "KestoClient_SetScreenSplitMode parameter ChanList[%d] ChanList[%d] is equal\n",
            static_cast<int>(i), static_cast<int>(j));
    }
  }
  return CLIENT_RESULT_SUCCESS;
}

}  // namespace

KESTO_EXPORT int32_t KestoClient_PanelGetStatus(int32_t hUser, PanelStatus* pStatus) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    NWRemoteCommand::CPacketPanelGetStatusRequest request;
    NWRemoteCommand::CPacketPanelGetStatusReply reply;
    if (int nResult = PanelCommand(frame, hUser, pStatus != nullptr, request, reply))
      return nResult;
    pStatus->m_dwStatus = reply.m_dwStatus;
    for (int i = 0; i < reply.m_arrReserve.Count(); ++i)
      pStatus->m_adwReserve[i] = reply.m_arrReserve[i];
    return CLIENT_RESULT_SUCCESS;
  });
}

KESTO_EXPORT int32_t KestoClient_PanelSetStatus(int32_t hUser, const PanelStatus* pStatus) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    NWRemoteCommand::CPacketPanelSetStatusRequest request;
    if (pStatus != nullptr) {
      request.m_dwStatus = pStatus->m_dwStatus;
      for (int i = 0; i < request.m_arrReserve.Count(); ++i)
        request.m_arrReserve[i] = pStatus->m_adwReserve[i];
    }
    NWRemoteCommand::CPacketPanelSetStatusReply reply;
    return PanelCommand(frame, hUser, pStatus != nullptr, request, reply);
  });
}

KESTO_EXPORT int32_t KestoClient_PanelControl(int32_t hUser, const PanelControlPara* pControl) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    NWRemoteCommand::CPacketPanelControlRequest request;
    if (pControl != nullptr) {
      request.m_dwControl = pControl->m_dwControl;
      request.m_dwKeyBoardCode = pControl->m_dwKeyBoardCode;
      for (int i = 0; i < request.m_arrReserve.Count(); ++i)
        request.m_arrReserve[i] = pControl->m_adwReserve[i];
    }
    NWRemoteCommand::CPacketPanelControlReply reply;
    return PanelCommand(frame, hUser, pControl != nullptr, request, reply);
  });
}

KESTO_EXPORT int32_t KestoClient_SetScreenSplitMode(int32_t hUser, uint32_t dwScreenDev,
                                                    uint32_t dwSplitNum,
                                                    const uint32_t* pdwChanList) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // The arguments are checked before the library state.
    if (dwSplitNum < 1 || dwSplitNum > kMaxSplitNum)
      return frame.Refuse(CLIENT_RESULT_BAD_ARGUMENT,
                          "KestoClient_SetScreenSplitMode parameter dwSplitNum %d error\n",
                          static_cast<int>(dwSplitNum));
    // The list is read for dwSplitNum entries, so a missing list is refused like a bad entry.
    if (pdwChanList == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (int nResult = CheckChannelList(frame, dwSplitNum, pdwChanList)) return nResult;
    CRemoteCommandCall call(frame);
    if (auto nEnded = call.Enter(hUser, true, CRemoteCommandCall::eClassicNone)) return *nEnded;
    NWRemoteCommand::CPacketSetScreenSplitMode request;
    request.m_dwScreenDev = dwScreenDev;
    request.m_dwSplitNum = dwSplitNum;
    // At most 16 characters and the terminator in the 17-byte field.
    static_assert(sizeof request.m_acChanList > kMaxSplitNum);
    for (uint32_t i = 0; i < dwSplitNum; ++i)
      request.m_acChanList[i] = static_cast<char>(kChannelCharBase + pdwChanList[i]);
    NWRemoteCommand::CPacketSetScreenSplitModeReply reply;
    int nResult = call.Run(hUser, kFeatureScreenSplit, request, reply);
    if (nResult == CLIENT_RESULT_DEVICE_REFUSED)
      SdkLog("KestoClient_SetScreenSplitMode call reply %d error\n",
             static_cast<int>(reply.m_dwCmdReply));
    return nResult;
  });
}
