// The front panel and the screen split of a recorder or decoder. Private protocol only.

#include "CExportFrame.h"
#include "KestoExport.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

constexpr uint32_t kMaxSplitNum = 16;
constexpr uint32_t kMaxSplitChannel = 15;

// The steps the three panel commands share up to the client look-up; a classic handle is refused
// as the client look-up refuses it.
int PanelCommandFrame(const CExportFrame& frame, int32_t hUser, bool bRecordPresent) {
  if (int nResult = frame.CheckStarted()) return nResult;
  if (!bRecordPresent) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
  if (CExportFrame::IsClassicHandle(hUser)) return frame.Fail(CLIENT_RESULT_NO_CLIENT);
  return frame.NoClient(CLIENT_RESULT_NO_CLIENT);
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
    return PanelCommandFrame(frame, hUser, pStatus != nullptr);
  });
}

KESTO_EXPORT int32_t KestoClient_PanelSetStatus(int32_t hUser, const PanelStatus* pStatus) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return PanelCommandFrame(frame, hUser, pStatus != nullptr);
  });
}

KESTO_EXPORT int32_t KestoClient_PanelControl(int32_t hUser, const PanelControlPara* pControl) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return PanelCommandFrame(frame, hUser, pControl != nullptr);
  });
}

KESTO_EXPORT int32_t KestoClient_SetScreenSplitMode(int32_t hUser,
                                                    [[maybe_unused]] uint32_t dwScreenDev,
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
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsClassicHandle(hUser)) return frame.Fail(CLIENT_RESULT_NO_CLIENT);
    return frame.NoClient(CLIENT_RESULT_NO_CLIENT);
  });
}
