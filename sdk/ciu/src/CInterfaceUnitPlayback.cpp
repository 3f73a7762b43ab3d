// Playback control: speed steps, positioning by time and synchronised playbacks.

#include <ctime>
#include <vector>

#include "CInterfaceUnit.h"
#include "CiuLog.h"

namespace CIU {

namespace {

constexpr uint32_t kMediaStart = 1;
constexpr uint32_t kMediaStop = 2;
constexpr int32_t kPositionByTime = 2;
constexpr int32_t kTopSpeedStep = 4;
constexpr int32_t kBottomSpeedStep = -4;
constexpr int32_t kNormalSpeed = 0;

}  // namespace

int CInterfaceUnit::FlushPlayer(int32_t hStream, CBasePlayer& cPlayer, bool bRestart) {
  CiuDebugPrint("hdd pause");
  cPlayer.Pause(1);
  CiuDebugPrint("hdd return inputdata\n");
  cPlayer.ReleaseInput();
  CiuDebugPrint("hdd resetsourcebuffer\n");
  cPlayer.ResetSourceBuffer();
  CiuDebugPrint("hdd allow input\n");
  cPlayer.AllowInput();
  int nResult = 0;
  if (bRestart) {
    CiuDebugPrint("hdd eTaskStart\n");
    nResult = m_stClient.pfnStreamMediaControl(static_cast<uint32_t>(hStream), kMediaStart);
  }
  CiuDebugPrint("hdd begin resume\n");
  cPlayer.Pause(0);
  CiuDebugPrint("hdd resume play\n");
  return nResult;
}

int CInterfaceUnit::PositionByTime(int32_t hStream, HistoryStreamTime* pTime) {
  std::shared_ptr<CBasePlayer> pPlayer;
  if (int nResult = BoundPlayer(hStream, pPlayer)) return nResult;
  if (int nResult = m_stClient.pfnStreamMediaControl(static_cast<uint32_t>(hStream), kMediaStop)) {
    CiuDebugPrint("无法控制历史流停止, 返回[%d]\n", nResult);
    return nResult;
  }
  const int nPositioned =
      m_stClient.pfnHistoryStreamPosition(static_cast<uint32_t>(hStream), kPositionByTime, pTime);
  if (nPositioned != 0) CiuDebugPrint("定位失败, 返回[%d]\n", nPositioned);
  const int nRestarted = FlushPlayer(hStream, *pPlayer, true);
  // A positioning that failed is reported as failed, even though the stream restarted.
  return nPositioned != 0 ? nPositioned : nRestarted;
}

int CInterfaceUnit::HistoryStreamPosition(int32_t hStream, int32_t nMode, HistoryStreamTime* pTime) {
  if (nMode != kPositionByTime)
    return m_stClient.pfnHistoryStreamPosition(static_cast<uint32_t>(hStream), nMode, pTime);
  return PositionByTime(hStream, pTime);
}

int CInterfaceUnit::HistoryStreamFast(int32_t hStream) {
  std::shared_ptr<CBasePlayer> pPlayer;
  if (int nResult = BoundPlayer(hStream, pPlayer)) return nResult;
  const int32_t nStep = pPlayer->SpeedStep();
  if (nStep >= kTopSpeedStep) {
    CiuDebugPrint("当前速度:[%d]\n", kTopSpeedStep);
    return 0;
  }
  // From the third step on the device sends faster too: 8 for step 3, 16 for step 4.
  if (nStep == 2 || nStep == 3)
    m_stClient.pfnHistoryStreamSetSpeed(static_cast<uint32_t>(hStream), 1 << (nStep + 1));
  CiuDebugPrint("当前速度:[%d]\n", nStep);
  const int nResult = pPlayer->Fast();
  if (nResult == 0) {
    const int32_t nNewStep = nStep + 1 > kTopSpeedStep ? kTopSpeedStep : nStep + 1;
    pPlayer->SetSpeedStep(nNewStep);
    CiuDebugPrint("当前速度:[%d]\n", nNewStep);
  }
  return nResult;
}

int CInterfaceUnit::HistoryStreamSlow(int32_t hStream) {
  std::shared_ptr<CBasePlayer> pPlayer;
  if (int nResult = BoundPlayer(hStream, pPlayer)) return nResult;
  const int32_t nStep = pPlayer->SpeedStep();
  if (nStep <= kBottomSpeedStep) return 0;
  int nResult = 0;
  if (nStep == 3) {
    // Back from the device's fast stream to normal: the device is moved to the picture on screen,
    // so that playing goes on from there instead of from where the fast stream had got to.
    m_stClient.pfnHistoryStreamSetSpeed(static_cast<uint32_t>(hStream), kNormalSpeed);
    nResult = pPlayer->Slow();
    uint32_t dwShownSeconds = 0;
    pPlayer->GetAbsoluteTime(&dwShownSeconds);
    if (dwShownSeconds > 0) {
      // The shown picture's frame time was counted from its calendar fields as they stand, so it
      // is turned back the same way: the device gets exactly the fields of the shown picture.
      const std::time_t seconds = static_cast<std::time_t>(dwShownSeconds);
      std::tm stParts{};
      gmtime_r(&seconds, &stParts);
      HistoryStreamTime stTime{static_cast<uint16_t>(stParts.tm_year + 1900),
                               static_cast<uint16_t>(stParts.tm_mon + 1),
                               static_cast<uint16_t>(stParts.tm_mday),
                               static_cast<uint16_t>(stParts.tm_hour),
                               static_cast<uint16_t>(stParts.tm_min),
                               static_cast<uint16_t>(stParts.tm_sec)};
      CiuDebugPrint("wYear %d wMonth %d wDay %d wHour %d wMinute %d wSecond %d\n", stTime.m_wYear,
                    stTime.m_wMonth, stTime.m_wDay, stTime.m_wHour, stTime.m_wMinute,
                    stTime.m_wSecond);
      // Its failures are written and end only the re-seek, not the slowing down.
      PositionByTime(hStream, &stTime);
    }
  } else {
    nResult = pPlayer->Slow();
  }
  if (nResult == 0)
    pPlayer->SetSpeedStep(nStep - 1 < kBottomSpeedStep ? kBottomSpeedStep : nStep - 1);
  return nResult;
}

void CInterfaceUnit::FlushSyncMembers(int32_t hStream) {
  std::vector<int32_t> vecMembers(kMaxSyncStreams, kFreeHandle);
  uint32_t dwCount = 0;
  if (m_cTable.GetSyncList(hStream, vecMembers.data(), &dwCount) < 0) return;
  for (uint32_t i = 0; i < dwCount; ++i) {
    int32_t nPlayerIndex = kNoPlayer;
    bool bIsHeld = false;
    std::shared_ptr<CBasePlayer> pMember = FindPlayer(vecMembers[i], nPlayerIndex, bIsHeld);
    if (pMember == nullptr) {
      CiuDebugPrint("找不到合适的回放通道\n");
      continue;
    }
    FlushPlayer(vecMembers[i], *pMember, false);
  }
}

int CInterfaceUnit::PlayersOfBoth(int32_t hStream1, int32_t hStream2,
                                  std::shared_ptr<CBasePlayer>& pPlayer1,
                                  std::shared_ptr<CBasePlayer>& pPlayer2) {
  int32_t nIndex = kNoPlayer;
  bool bIsHeld = false;
  pPlayer1 = FindPlayer(hStream1, nIndex, bIsHeld);
  pPlayer2 = FindPlayer(hStream2, nIndex, bIsHeld);
  if (pPlayer1 != nullptr && pPlayer2 != nullptr) return 0;
  CiuDebugPrint("找不到合适的回放通道\n");
  return KESTO_CIU_NO_ENTRY;
}

int CInterfaceUnit::HistoryStreamSync(int32_t hStream1, int32_t hStream2) {
  std::shared_ptr<CBasePlayer> pPlayer1;
  std::shared_ptr<CBasePlayer> pPlayer2;
  if (int nResult = PlayersOfBoth(hStream1, hStream2, pPlayer1, pPlayer2)) return nResult;
  if (int nResult = m_stClient.pfnHistoryStreamSync(static_cast<uint32_t>(hStream1),
                                                    static_cast<uint32_t>(hStream2))) {
    CiuDebugPrint("流[%d]与流[%d]之间的同步失败\n", hStream1, hStream2);
    return nResult;
  }
  FlushPlayer(hStream1, *pPlayer1, false);
  FlushPlayer(hStream2, *pPlayer2, false);
  FlushSyncMembers(hStream1);
  // A full list is only written about; the playbacks are in step all the same.
  m_cTable.AddSyncStream(hStream1, hStream2);
  return 0;
}

int CInterfaceUnit::HistoryStreamUnsync(int32_t hStream1, int32_t hStream2) {
  std::shared_ptr<CBasePlayer> pPlayer1;
  std::shared_ptr<CBasePlayer> pPlayer2;
  if (int nResult = PlayersOfBoth(hStream1, hStream2, pPlayer1, pPlayer2)) return nResult;
  if (int nResult = m_stClient.pfnHistoryStreamUnSync(static_cast<uint32_t>(hStream1),
                                                      static_cast<uint32_t>(hStream2))) {
    CiuDebugPrint("取消流[%d]与流[%d]之间的同步失败\n", hStream1, hStream2);
    return nResult;
  }
  FlushPlayer(hStream1, *pPlayer1, false);
  FlushPlayer(hStream2, *pPlayer2, false);
  m_cTable.RemoveSyncStream(hStream1, hStream2);
  FlushSyncMembers(hStream1);
  return 0;
}

int CInterfaceUnit::HistoryStreamGetSyncList(int32_t hStream, int32_t* phStreams,
                                             uint32_t* pdwCount) {
  // An unknown stream has no list: it is answered as a stream that cannot be used, not with 0,
  // so that the caller does not take its untouched count for an empty list. Nothing is written.
  return m_cTable.GetSyncList(hStream, phStreams, pdwCount) < 0 ? KESTO_CIU_STREAM_NOT_USABLE : 0;
}

}  // namespace CIU
