#include "CRemoteCommandService.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "CDevicePacketTable.h"
#include "CPacketDataExistCheck.h"
#include "CPacketDataExistCheckReply.h"
#include "CPacketPanelControlReply.h"
#include "CPacketPanelControlRequest.h"
#include "CPacketPanelGetStatusReply.h"
#include "CPacketPanelGetStatusRequest.h"
#include "CPacketPanelSetStatusReply.h"
#include "CPacketPanelSetStatusRequest.h"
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
#include "CPacketSetScreenSplitMode.h"
#include "CPacketSetScreenSplitModeReply.h"
#include "CVirtualDevice.h"
#include "DefaultDeviceBlocks.h"
#include "BasicDiskBlockChanges.h"
#include "DiskBlockChanges.h"
#include "DiskGroupChanges.h"

namespace DeviceSim {

namespace {

using tagRemoteState = CDeviceState::tagRemoteState;

constexpr uint32_t kDone = 0;
constexpr uint32_t kRefused = 1;
// The data-size answer while the device is still counting.
constexpr uint32_t kStillCounting = 2;

constexpr uint32_t kOperationReboot = 1;
constexpr uint32_t kOperationFactorySettings = 4;
constexpr uint32_t kDiskOperationKeepTime = 5;
constexpr uint32_t kDiskGroupEvent = 32;
// The history-stream event and its kind for a data-size answer.
constexpr uint32_t kHistoryStreamEvent = 64;
constexpr uint32_t kDataSizeEventKind = 1;
constexpr uint32_t kMaxSplitNum = 16;
constexpr uint32_t kMaxSplitChannel = 15;

bool IsLoggedIn(CDeviceRequest& request) {
  CDeviceState::tagSession stSession;
  return request.State().GetSession(request.SessionIndex(), stSession) && stSession.bLoggedIn;
}

bool IsChannel(CDeviceRequest& request, uint32_t dwChannel) {
  return dwChannel < request.State().Settings().dwChannels;
}

// Answers with a reply whose only field is its verdict.
template <typename TReply>
void AnswerVerdict(CDeviceRequest& request, uint32_t dwVerdict) {
  TReply reply;
  if constexpr (requires { reply.m_dwCmdReply; })
    reply.m_dwCmdReply = dwVerdict;
  else
    reply.m_dwResult = dwVerdict;
  request.Reply(reply);
}

// A command that changes the state: fnAct answers true when the device did it. Requests of
// connections that are not logged in are refused before fnAct runs.
template <typename TRequest, typename TReply>
void AddStateCommand(CDevicePacketTable& table,
                     std::function<bool(CDeviceRequest&, TRequest&, tagRemoteState&)> fnAct) {
  table.Add<TRequest>([fnAct](CDeviceRequest& request, TRequest& packet) {
    bool bDone = false;
    if (IsLoggedIn(request))
      request.State().UpdateRemoteState(
          [&](tagRemoteState& stState) { bDone = fnAct(request, packet, stState); });
    AnswerVerdict<TReply>(request, bDone ? kDone : kRefused);
  });
}

std::string CreateTimeText() {
  std::time_t now = std::time(nullptr);
  std::tm stLocal{};
  localtime_r(&now, &stLocal);
  char acText[15];
  std::strftime(acText, sizeof acText, "%Y%m%d%H%M%S", &stLocal);
  return acText;
}

// The factory settings: the users the device was made with and its default configuration
// blocks. The network block stays, so that the device is still reachable where it was.
void RestoreFactorySettings(CDeviceState& cState) {
  cState.RestoreDefaultUsers();
  tagDeviceBlockDefaults defaults;
  if (!cState.Settings().vecUsers.empty())
    defaults.strAdminName = cState.Settings().vecUsers.front().strName;
  if (cState.Settings().dwModel != 0) {
    defaults.dwBoardType = cState.Settings().dwModel;
    defaults.dwVideoInputs = cState.Settings().dwChannels;
  }
  SeedDefaultSettings(cState.ConfigStore(), defaults);
  cState.UpdateRemoteState([](tagRemoteState& stState) {
    stState.dwPanelStatus = 0;
    std::memset(stState.adwPanelReserve, 0, sizeof stState.adwPanelReserve);
    stState.dwScreenDev = 0;
    stState.dwSplitNum = 0;
    stState.strChanList.clear();
    stState.mapGroupKeepTime.clear();
    stState.dwAlarmOutBits = 0;
  });
}

// Both data-size queries: "not finished" while the state asks for it, then the size. A size
// answered is also told as a history-stream event (kind 1, the request's user data, the size) to
// the asking connection, through fnAnswered.
template <typename TRequest, typename TAnswered>
void AddDataSizeQuery(CDevicePacketTable& table, TAnswered fnAnswered) {
  table.Add<TRequest>([fnAnswered](CDeviceRequest& request, TRequest& query) {
    NWRemoteCommand::CPacketRemoteGetDataSizeReply reply;
    reply.m_dwCmdReply = kRefused;
    reply.m_dwDataSize = 0;
    if (IsLoggedIn(request) && query.m_dwDiskGroupType >= 1 && query.m_dwDiskGroupType <= 4) {
      request.State().UpdateRemoteState([&](tagRemoteState& stState) {
        ++stState.dwDataSizeQueries;
        if (stState.dwDataSizeBusyAnswers > 0) {
          --stState.dwDataSizeBusyAnswers;
          reply.m_dwCmdReply = kStillCounting;
          return;
        }
        reply.m_dwCmdReply = kDone;
        reply.m_dwDataSize = stState.dwDataSize;
      });
    }
    request.Reply(reply);
    if (reply.m_dwCmdReply == kDone)
      fnAnswered(request.SessionIndex(), query.m_dwUserData, reply.m_dwDataSize);
  });
}

// The split's channel list: one character '0' + channel per pane, distinct channels 0 to 15.
bool IsChannelList(const char* pszList, uint32_t dwSplitNum) {
  if (dwSplitNum < 1 || dwSplitNum > kMaxSplitNum) return false;
  if (strnlen(pszList, kMaxSplitNum + 1) != dwSplitNum) return false;
  uint32_t dwSeen = 0;
  for (uint32_t i = 0; i < dwSplitNum; ++i) {
    const int iChannel = pszList[i] - '0';
    if (iChannel < 0 || iChannel > static_cast<int>(kMaxSplitChannel)) return false;
    if ((dwSeen & (1u << iChannel)) != 0) return false;
    dwSeen |= 1u << iChannel;
  }
  return true;
}

}  // namespace

CRemoteCommandService::~CRemoteCommandService() { Stop(); }

void CRemoteCommandService::RegisterPackets(CDevicePacketTable& table) {
  using namespace NWRemoteCommand;

  table.Add<CPacketRemoteReboot>([this](CDeviceRequest& request, CPacketRemoteReboot& packet) {
    const uint32_t dwCode = packet.m_dwOperationCode;
    const bool bDone =
        IsLoggedIn(request) && dwCode >= 1 && dwCode < CDeviceState::kDeviceControlCodes;
    if (bDone) {
      // The users and the configuration store take locks of their own: restored outside the
      // remote state's update.
      if (dwCode == kOperationFactorySettings) RestoreFactorySettings(request.State());
      request.State().UpdateRemoteState(
          [&](tagRemoteState& stState) { ++stState.adwDeviceControlCount[dwCode]; });
    }
    AnswerVerdict<CPacketRemoteRebootReply>(request, bDone ? kDone : kRefused);
    // The device restarts once it has answered: every connection drops.
    if (bDone && dwCode == kOperationReboot)
      Post([](CVirtualDevice& cDevice) { cDevice.CloseSession(CVirtualDevice::kAllSessions); });
  });

  AddStateCommand<CPacketRemoteForceIFrame, CPacketRemoteForceIFrameReply>(
      table, [](CDeviceRequest& request, CPacketRemoteForceIFrame& packet, tagRemoteState& st) {
        if (!IsChannel(request, packet.m_dwChannel)) return false;
        ++st.mapKeyFrameRequests[packet.m_dwChannel];
        return true;
      });

  AddStateCommand<CPacketRemoteAlarmClear, CPacketRemoteAlarmClearReply>(
      table, [](CDeviceRequest&, CPacketRemoteAlarmClear& packet, tagRemoteState& st) {
        if (packet.m_dwChannel >= st.dwAlarmInCount || packet.m_dwChannel >= 32) return false;
        st.dwAlarmInBits &= ~(1u << packet.m_dwChannel);
        return true;
      });

  table.Add<CPacketRemoteImageCapture>(
      [](CDeviceRequest& request, CPacketRemoteImageCapture& packet) {
        CPacketRemoteImageCaptureReply reply;
        reply.m_dwCmdReply = kRefused;
        reply.m_dwFileSize = 0;
        const bool bFormat = packet.m_dwImageFormat == 1 || packet.m_dwImageFormat == 2;
        if (IsLoggedIn(request) && IsChannel(request, packet.m_dwChannel) && bFormat) {
          uint32_t dwNumber = 0;
          request.State().UpdateRemoteState(
              [&](tagRemoteState& st) { dwNumber = ++st.dwCaptureCount; });
          reply.m_dwCmdReply = kDone;
          // Pictures of 4 kB and more, one size per picture, so that a test can tell them apart.
          reply.m_dwFileSize = 4096 + dwNumber;
          std::snprintf(reply.m_acFileName, sizeof reply.m_acFileName, "/snapshot/ch%02u_%04u.%s",
                        packet.m_dwChannel, dwNumber, packet.m_dwImageFormat == 1 ? "jpg" : "bmp");
          std::snprintf(reply.m_acCreateTime, sizeof reply.m_acCreateTime, "%s",
                        CreateTimeText().c_str());
        }
        request.Reply(reply);
      });

  AddStateCommand<CPacketRemoteFileLock, CPacketRemoteFileLockReply>(
      table, [](CDeviceRequest&, CPacketRemoteFileLock& packet, tagRemoteState& st) {
        const std::string strName = packet.m_acFileName;
        if (strName.empty()) return false;
        if (packet.m_dwOperationCode == 1) return st.setLockedFiles.insert(strName).second;
        if (packet.m_dwOperationCode == 0) return st.setLockedFiles.erase(strName) == 1;
        return false;
      });

  AddStateCommand<CPacketRemoteRecordControl, CPacketRemoteRecordControlReply>(
      table, [](CDeviceRequest& request, CPacketRemoteRecordControl& packet, tagRemoteState& st) {
        if (!IsChannel(request, packet.m_dwChannel)) return false;
        st.mapManualRecord[packet.m_dwChannel] = packet.m_dwRecordType;
        return true;
      });

  AddStateCommand<CPacketRemoteAlarmoutControl, CPacketRemoteAlarmoutControlReply>(
      table, [](CDeviceRequest&, CPacketRemoteAlarmoutControl& packet, tagRemoteState& st) {
        if (packet.m_dwChannel >= st.dwAlarmOutCount || packet.m_dwChannel >= 32) return false;
        if (packet.m_dwSwitch > 1) return false;
        const uint32_t dwBit = 1u << packet.m_dwChannel;
        st.dwAlarmOutBits = packet.m_dwSwitch == 1 ? (st.dwAlarmOutBits | dwBit)
                                                   : (st.dwAlarmOutBits & ~dwBit);
        return true;
      });

  table.Add<CPacketRemoteAlarminStateGet>(
      [](CDeviceRequest& request, CPacketRemoteAlarminStateGet&) {
        CPacketRemoteAlarminStateGetReply reply;
        reply.m_dwCmdReply = kRefused;
        if (IsLoggedIn(request)) {
          const tagRemoteState st = request.State().RemoteState();
          reply.m_dwCmdReply = kDone;
          reply.m_dwChanNum = st.dwAlarmInCount;
          reply.m_dwStateBits = st.dwAlarmInBits;
        }
        request.Reply(reply);
      });

  table.Add<CPacketRemoteAlarmoutStateGet>(
      [](CDeviceRequest& request, CPacketRemoteAlarmoutStateGet&) {
        CPacketRemoteAlarmoutStateGetReply reply;
        reply.m_dwCmdReply = kRefused;
        if (IsLoggedIn(request)) {
          const tagRemoteState st = request.State().RemoteState();
          reply.m_dwCmdReply = kDone;
          reply.m_dwChanNum = st.dwAlarmOutCount;
          reply.m_dwStateBits = st.dwAlarmOutBits;
        }
        request.Reply(reply);
      });

  AddStateCommand<CPacketPtzControl, CPacketPtzControlReply>(
      table, [](CDeviceRequest& request, CPacketPtzControl& packet, tagRemoteState& st) {
        if (!IsChannel(request, packet.m_dwChannel)) return false;
        if (st.setRefusedPtzCodes.count(packet.m_dwImageFormat) != 0) return false;
        st.stLastPtz.dwChannel = packet.m_dwChannel;
        st.stLastPtz.dwCommand = packet.m_dwImageFormat;
        st.stLastPtz.adwParam[0] = packet.m_dwParam1;
        st.stLastPtz.adwParam[1] = packet.m_dwParam2;
        st.stLastPtz.adwParam[2] = packet.m_dwParam3;
        st.stLastPtz.adwParam[3] = packet.m_dwParam4;
        ++st.dwPtzCount;
        st.vecPtzHistory.push_back(st.stLastPtz);
        return true;
      });

  table.Add<CPacketDataExistCheck>([](CDeviceRequest& request, CPacketDataExistCheck& packet) {
    CPacketDataExistCheckReply reply;
    reply.m_dwCmdReply = kRefused;
    reply.m_dwResult = 0;
    if (IsLoggedIn(request) && IsChannel(request, packet.m_dwChannel)) {
      const std::string strKey =
          std::to_string(packet.m_dwChannel) + ":" + std::string(packet.m_acYearMonth);
      reply.m_dwCmdReply = kDone;
      reply.m_dwResult = request.State().RemoteState().setRecordedMonths.count(strKey) ? 1 : 0;
    }
    request.Reply(reply);
  });

  table.Add<CPacketRemoteDiskGroupManage>(
      [this](CDeviceRequest& request, CPacketRemoteDiskGroupManage& packet) {
        const bool bDone = IsLoggedIn(request) && packet.m_dwOperationCode >= 1 &&
                           packet.m_dwOperationCode <= 9;
        if (bDone) {
          request.State().UpdateRemoteState([&](tagRemoteState& st) {
            st.vecDiskOperations.push_back({packet.m_dwOperationCode, packet.m_dwParam1,
                                            packet.m_dwParam2, packet.m_dwParam3});
            if (packet.m_dwOperationCode == kDiskOperationKeepTime)
              st.mapGroupKeepTime[packet.m_dwParam1] = static_cast<int32_t>(packet.m_dwParam2);
          });
          // The disks change as the operation says (when the device reports success).
          if (request.State().RemoteState().stDiskEvent.dwResult == 0) {
            ApplyDiskOperation(request.State().ConfigStore(), packet.m_dwOperationCode, packet.m_dwParam1,
                               packet.m_dwParam2);
            ApplyBasicDiskOperation(request.State().ConfigStore(), packet.m_dwOperationCode, packet.m_dwParam1,
                                    packet.m_dwParam2);
            ApplyDiskGroupOperation(request.State().ConfigStore(), packet.m_dwOperationCode, packet.m_dwParam1,
                                    packet.m_dwParam2, packet.m_dwParam3);
          }
        }
        AnswerVerdict<CPacketRemoteDiskGroupManageReply>(request, bDone ? kDone : kRefused);
        // The operation itself ends later and is reported as an event to the asking connection.
        // A test may script its result, a delay, or no event at all.
        const tagRemoteState::tagDiskEventScript stScript = request.State().RemoteState().stDiskEvent;
        if (bDone && packet.m_dwOperationCode != kDiskOperationKeepTime && stScript.bSent) {
          const uint32_t dwSession = request.SessionIndex();
          const uint32_t dwOperation = packet.m_dwOperationCode;
          const uint32_t dwParam3 = packet.m_dwParam3;
          Post([=](CVirtualDevice& cDevice) {
            if (stScript.dwDelayMs != 0) std::this_thread::sleep_for(std::chrono::milliseconds(stScript.dwDelayMs));
            cDevice.SendEvent(dwSession, kDiskGroupEvent, dwOperation, stScript.dwResult, dwParam3);
          });
        }
      });

  const auto fnSizeAnswered = [this](uint32_t dwSession, uint32_t dwUserData, uint32_t dwSize) {
    Post([=](CVirtualDevice& cDevice) {
      cDevice.SendEvent(dwSession, kHistoryStreamEvent, kDataSizeEventKind, dwUserData, dwSize);
    });
  };
  AddDataSizeQuery<CPacketRemoteGetDataSize>(table, fnSizeAnswered);
  AddDataSizeQuery<CPacketRemoteGetDataSizeMultiType>(table, fnSizeAnswered);

  AddStateCommand<CPacketRemoteSetImageChromaDefault, CPacketRemoteSetImageChromaDefaultReply>(
      table,
      [](CDeviceRequest& request, CPacketRemoteSetImageChromaDefault& packet, tagRemoteState& st) {
        if (!IsChannel(request, packet.m_dwChannel)) return false;
        st.mapChromaDefault[packet.m_dwChannel] = packet.m_dwTimeSection;
        return true;
      });

  table.Add<CPacketPanelGetStatusRequest>(
      [](CDeviceRequest& request, CPacketPanelGetStatusRequest&) {
        CPacketPanelGetStatusReply reply;
        reply.m_dwResult = kRefused;
        if (IsLoggedIn(request)) {
          const tagRemoteState st = request.State().RemoteState();
          reply.m_dwResult = kDone;
          reply.m_dwStatus = st.dwPanelStatus;
          for (int i = 0; i < reply.m_arrReserve.Count(); ++i)
            reply.m_arrReserve[i] = st.adwPanelReserve[i];
        }
        request.Reply(reply);
      });

  AddStateCommand<CPacketPanelSetStatusRequest, CPacketPanelSetStatusReply>(
      table, [](CDeviceRequest&, CPacketPanelSetStatusRequest& packet, tagRemoteState& st) {
        st.dwPanelStatus = packet.m_dwStatus;
        for (int i = 0; i < packet.m_arrReserve.Count(); ++i)
          st.adwPanelReserve[i] = packet.m_arrReserve[i];
        return true;
      });

  AddStateCommand<CPacketPanelControlRequest, CPacketPanelControlReply>(
      table, [](CDeviceRequest&, CPacketPanelControlRequest& packet, tagRemoteState& st) {
        st.dwPanelControl = packet.m_dwControl;
        st.dwPanelKeyBoardCode = packet.m_dwKeyBoardCode;
        for (int i = 0; i < packet.m_arrReserve.Count(); ++i)
          st.adwPanelKeyReserve[i] = packet.m_arrReserve[i];
        ++st.dwPanelKeyCount;
        return true;
      });

  AddStateCommand<CPacketSetScreenSplitMode, CPacketSetScreenSplitModeReply>(
      table, [](CDeviceRequest&, CPacketSetScreenSplitMode& packet, tagRemoteState& st) {
        if (!IsChannelList(packet.m_acChanList, packet.m_dwSplitNum)) return false;
        st.dwScreenDev = packet.m_dwScreenDev;
        st.dwSplitNum = packet.m_dwSplitNum;
        st.strChanList = packet.m_acChanList;
        return true;
      });
}

int CRemoteCommandService::Start(CVirtualDevice& cDevice) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_cWorker.joinable()) return 0;
  m_pDevice = &cDevice;
  m_bStopping = false;
  m_cWorker = std::thread(&CRemoteCommandService::RunWorker, this);
  return 0;
}

void CRemoteCommandService::Stop() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bStopping = true;
    m_dequeActions.clear();
  }
  m_cvWork.notify_all();
  if (m_cWorker.joinable()) m_cWorker.join();
}

void CRemoteCommandService::Post(std::function<void(CVirtualDevice&)> fnAction) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_bStopping || m_pDevice == nullptr) return;
    m_dequeActions.push_back(std::move(fnAction));
  }
  m_cvWork.notify_all();
}

void CRemoteCommandService::RunWorker() {
  std::unique_lock<std::mutex> lock(m_lock);
  while (true) {
    m_cvWork.wait(lock, [&] { return m_bStopping || !m_dequeActions.empty(); });
    if (m_bStopping) return;
    std::function<void(CVirtualDevice&)> fnAction = std::move(m_dequeActions.front());
    m_dequeActions.pop_front();
    CVirtualDevice* pDevice = m_pDevice;
    // The action runs without the lock: closing a connection ends in SessionClosed callbacks.
    lock.unlock();
    fnAction(*pDevice);
    lock.lock();
  }
}

}  // namespace DeviceSim

DEVICESIM_DEFINE_SERVICE(CRemoteCommandService)
