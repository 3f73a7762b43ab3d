#include "CChannelEngine.h"

#include <strings.h>

#include <cstring>
#include <memory>
#include <set>

#include "Brevan.h"
#include "MediaStreamFormat.h"
#include "OrvaneLog.h"

namespace Orvane {

namespace {

constexpr int32_t kLiveStreamMode = 0;
constexpr int32_t kMediaTypeMain = 1;
constexpr int32_t kMediaTypeSub = 5;
constexpr int32_t kMediaTypeSubRecorder = 4;
constexpr int32_t kTransferTcp = 1;

// Copies a text into a fixed field, cut on a UTF-8 character boundary, zero-terminated.
void CopyField(char* pszField, std::size_t nSize, const std::string& strText) {
  std::size_t nLength = strText.size() < nSize - 1 ? strText.size() : nSize - 1;
  while (nLength > 0 && nLength < strText.size() &&
         (static_cast<unsigned char>(strText[nLength]) & 0xC0) == 0x80) {
    --nLength;
  }
  std::memcpy(pszField, strText.data(), nLength);
  pszField[nLength] = '\0';
}

bool IsOnvif(const std::string& strType) { return strcasecmp(strType.c_str(), "Onvif") == 0; }

int32_t RecordMarkCallBackTarget(int32_t nPort);

// The player's record-mark callback has no user data: it reaches the one engine of the process.
std::atomic<CLocalRecording*> g_pRecordMarkRecording{nullptr};

void RecordMarkCallBack(int32_t nPort, int32_t* pnDrawMark) {
  if (pnDrawMark != nullptr) *pnDrawMark = RecordMarkCallBackTarget(nPort);
}

int32_t RecordMarkCallBackTarget(int32_t nPort) {
  CLocalRecording* pRecording = g_pRecordMarkRecording.load();
  return pRecording != nullptr ? pRecording->RecordMark(nPort) : 0;
}

}  // namespace

CChannelEngine::CChannelEngine(Services services, uint32_t dwReconnectSpacingMs)
    : m_services(services),
      m_reconnect(
          [this](int32_t nWindow) {
            // A window with a login (or a P2P channel) and a picture needs nothing but its status
            // back from "connecting"; one whose picture is gone (no signal, a lost link, never a
            // frame) is closed and connected anew.
            const bool bP2P = m_services.slots.Get(nWindow).IsP2P();
            if (m_services.slots.LoginHandle(nWindow).load() >= 0 || bP2P) {
              const int32_t nPicture = Picture(nWindow);
              if (nPicture == ePictureLive) {
                SetLinkStatus(nWindow, eLinkStreaming);
                return;
              }
              if (!bP2P) {
                CloseWindowStream(nWindow);
              } else if (nPicture == ePictureNoSignal || nPicture == ePictureAwaiting) {
                // The channel is up and gives no frames.
                CloseWindow(nWindow);
              }
            }
            ConnectWindow(nWindow);
          },
          dwReconnectSpacingMs) {
  for (int32_t i = 0; i < kWindowCount; ++i) {
    m_aContexts[static_cast<std::size_t>(i)] = WindowContext{this, i};
    m_adwView[static_cast<std::size_t>(i)].store(0);
    m_abConnected[static_cast<std::size_t>(i)].store(false);
  }
  g_pRecordMarkRecording.store(&m_services.recording);
}

CChannelEngine::~CChannelEngine() {
  StopReconnectWorker();
  CLocalRecording* pExpected = &m_services.recording;
  g_pRecordMarkRecording.compare_exchange_strong(pExpected, nullptr);
}

void CChannelEngine::StartReconnectWorker() { m_reconnect.Start(); }

void CChannelEngine::StopReconnectWorker() { m_reconnect.Stop(); }

void CChannelEngine::SetLinkStatus(int32_t nWindow, int32_t nStatus) {
  m_services.slots.Update(nWindow, [nStatus](ChannelRecord& stSlot) { stSlot.m_nLinkStatus = nStatus; });
  m_services.observer.OnLinkStatus(nWindow, nStatus);
}

void CChannelEngine::SetConnectedMark(int32_t nWindow, bool bConnected) {
  m_abConnected[static_cast<std::size_t>(nWindow)].store(bConnected);
  m_services.observer.OnConnectedMark(nWindow, bConnected);
}

bool CChannelEngine::IsConnectedMark(int32_t nWindow) const {
  return CWindowSlotTable::IsWindow(nWindow) &&
         m_abConnected[static_cast<std::size_t>(nWindow)].load();
}

void CChannelEngine::StartReconnect(int32_t nWindow) {
  if (!CWindowSlotTable::IsWindow(nWindow) || m_services.bStopping.load()) return;
  if (m_reconnect.IsActive(nWindow)) return;
  SetLinkStatus(nWindow, eLinkConnecting);
  m_services.observer.OnReconnectTip(nWindow, false);
  m_reconnect.Request(nWindow);
}

int32_t CChannelEngine::ConnectWindow(int32_t nWindow) {
  if (!CWindowSlotTable::IsWindow(nWindow)) return -1;
  if (IsConnectedMark(nWindow)) return 0;
  const ChannelRecord stSlot = m_services.slots.Get(nWindow);
  m_services.observer.OnWindowHoldsDevice(nWindow);
  m_abNoSub[static_cast<std::size_t>(nWindow)].store(false);
  // The window shows its sub stream from the first frame on: set before any stream starts, so
  // that no main-stream frame reaches the player of a freshly connected window.
  m_adwView[static_cast<std::size_t>(nWindow)].store(kSubShownBit);
  m_services.slots.Update(nWindow, [](ChannelRecord& stRecord) { stRecord.m_bySubShown = 1; });
  IPlayerLibrary& player = m_services.player;
  player.SetStreamOpenMode(nWindow, kLiveStreamMode);
  player.OpenStream(nWindow, MediaStreamFormat::kFileHeaderTemplate,
                    MediaStreamFormat::kFileHeaderSize, IPlayerLibrary::kStreamBufferBytes);
  if (player.Play(nWindow, m_services.observer.VideoSurfaceOf(nWindow)) == 0) {
    player.CloseStream(nWindow);
  }
  return stSlot.IsP2P() ? ConnectP2P(nWindow, stSlot) : ConnectAdapter(nWindow, stSlot);
}

int32_t CChannelEngine::Login(int32_t nWindow, const ChannelRecord& stSlot, bool& bNewLogin) {
  UserLoginPara stPara{};
  CopyField(stPara.ServerIP, sizeof stPara.ServerIP, stSlot.m_strIp);
  stPara.CommandPort = static_cast<uint32_t>(stSlot.m_nPort);
  CopyField(stPara.UName, sizeof stPara.UName, stSlot.m_strUserName);
  CopyField(stPara.UPass, sizeof stPara.UPass, stSlot.m_strPassword);
  CSharedLoginTable& logins = m_services.slots.SharedLogins();
  const bool bShared =
      CSharedLoginTable::IsSharedType(stSlot.m_nDevType) && !stSlot.m_strMAC.empty();
  int32_t hLogin = -1;
  bNewLogin = true;
  if (bShared &&
      logins.AcquireShared(stSlot.m_strMAC, hLogin) == CSharedLoginTable::eAcquire::eShared) {
    bNewLogin = false;
    return hLogin;
  }
  const int32_t nProtocol = !bShared && IsOnvif(stSlot.m_strType) ? PROTOCOL_INDEX_ONVIF
                                                                  : PROTOCOL_INDEX_PRIVATE;
  const int32_t nResult = Brevan_UserLogin(&hLogin, nProtocol, &stPara);
  std::memset(stPara.UPass, 0, sizeof stPara.UPass);
  if (nResult != 0) hLogin = -1;
  if (bShared) {
    logins.CompleteShared(stSlot.m_strMAC, nResult == 0, hLogin);
  } else if (nResult == 0) {
    logins.AddOwn(hLogin);
  }
  if (nResult == CLIENT_RESULT_LOGIN_USER_NAME || nResult == CLIENT_RESULT_LOGIN_PASSWORD) {
    FailBeforeLogin(nWindow, eLinkLoginRefused);
  } else if (nResult != 0) {
    FailBeforeLogin(nWindow, eLinkNotConnected);
  }
  return hLogin;
}

void CChannelEngine::FailBeforeLogin(int32_t nWindow, int32_t nStatus) {
  // A failed login is logged once per change of its reason (refused, or no answer), not at each
  // retry, as the device going offline with the reason after its address; a login that works
  // again starts anew. (The slot stores the status plus one: 0 is "nothing logged".)
  std::atomic<int32_t>& nLogged = m_anLoggedFailure[static_cast<std::size_t>(nWindow)];
  if (nLogged.exchange(nStatus + 1) != nStatus + 1) {
    const ChannelRecord stSlot = m_services.slots.Get(nWindow);
    if (stSlot.HasDevice()) {
      m_services.deviceLog.Write(
          m_services.settings.CurrentUser(), m_services.clock.Now(), eLogDeviceOffline,
          stSlot.m_strIp + (nStatus == eLinkLoginRefused ? ": login refused" : ": no answer"), nWindow,
          stSlot.m_nDevChannel);
    }
  }
  SetLinkStatus(nWindow, nStatus);
  SetConnectedMark(nWindow, false);
  // No login is left open, and neither is the player port opened for it.
  m_services.player.CloseStream(nWindow);
  if (m_services.slots.Get(nWindow).HasDevice()) m_services.observer.OnReconnectTip(nWindow, true);
}

int32_t CChannelEngine::ConnectAdapter(int32_t nWindow, const ChannelRecord& stSlot) {
  bool bNewLogin = false;
  const int32_t hLogin = Login(nWindow, stSlot, bNewLogin);
  if (hLogin < 0) return -1;
  m_services.slots.LoginHandle(nWindow).store(hLogin);
  m_anLoggedFailure[static_cast<std::size_t>(nWindow)].store(0);
  SetLinkStatus(nWindow, eLinkLoggedIn);
  if (bNewLogin) {
    // Once per login, also for a device whose channels share it.
    if (Brevan_SubscribeEvent(hLogin, kLinkEventMask, &CChannelEngine::LinkEventCallBack, this) != 0) {
      return StepFailure(nWindow);
    }
    SendClock(hLogin);
  }
  m_services.alarms.OnWindowLoggedIn(nWindow, hLogin);
  StreamConnectPara stMain{};
  stMain.m_nChannel = stSlot.m_nDevChannel;
  stMain.m_nTransferMode = kTransferTcp;
  stMain.m_nMediaType = kMediaTypeMain;
  StreamConnectPara stSub = stMain;
  stSub.m_nMediaType = stSlot.m_nDevType >= 167 && stSlot.m_nDevType <= 172 ? kMediaTypeSubRecorder
                                                                             : kMediaTypeSub;
  int32_t hMain = -1;
  const int32_t nMainResult = Brevan_RealStreamConnect(&hMain, static_cast<uint32_t>(hLogin), &stMain);
  // A refused connect still yields a handle, which the close frees.
  m_services.slots.MainStream(nWindow).store(hMain);
  if (nMainResult != 0) return StepFailure(nWindow);
  int32_t hSub = -1;
  const int32_t nSubResult = Brevan_RealStreamConnect(&hSub, static_cast<uint32_t>(hLogin), &stSub);
  m_services.slots.SubStream(nWindow).store(hSub);
  // A device without a sub stream (one ONVIF profile, a refused media type) shows its main one.
  if (nSubResult != 0) DropSubStream(nWindow, stSlot);
  SetLinkStatus(nWindow, eLinkStreaming);
  // Streams open, no frame yet: the first frame marks the picture live.
  SetPicture(nWindow, ePictureAwaiting);
  void* pContext = &m_aContexts[static_cast<std::size_t>(nWindow)];
  if (Brevan_StreamMediaCB(static_cast<uint32_t>(hMain), &CChannelEngine::MainStreamCallBack, pContext) != 0) {
    return StepFailure(nWindow);
  }
  hSub = m_services.slots.SubStream(nWindow).load();
  if (hSub >= 0 &&
      Brevan_StreamMediaCB(static_cast<uint32_t>(hSub), &CChannelEngine::SubStreamCallBack, pContext) != 0) {
    DropSubStream(nWindow, stSlot);
  }
  if (Brevan_StreamMediaControl(static_cast<uint32_t>(hMain), 1) != 0) return StepFailure(nWindow);
  hSub = m_services.slots.SubStream(nWindow).load();
  if (hSub >= 0 && Brevan_StreamMediaControl(static_cast<uint32_t>(hSub), 1) != 0) {
    DropSubStream(nWindow, stSlot);
  }
  const bool bSubShown = !HasNoSubStream(nWindow);
  if (bSubShown) m_abNoSubLogged[static_cast<std::size_t>(nWindow)].store(false);
  SetLinkStatus(nWindow, eLinkStreaming);
  m_services.deviceLog.Write(m_services.settings.CurrentUser(), m_services.clock.Now(),
                             eLogDeviceOnline, stSlot.m_strIp, nWindow, stSlot.m_nDevChannel);
  m_services.slots.StreamingWindows().Append(nWindow);
  // The mark of open streams; the window's video shows from its first frame (OnPicture).
  m_abConnected[static_cast<std::size_t>(nWindow)].store(true);
  CommonEnd(nWindow, bSubShown);
  return 0;
}

int32_t CChannelEngine::ConnectP2P(int32_t nWindow, const ChannelRecord& stSlot) {
  IP2PPath* pPath = m_pP2PPath.load();
  const int32_t nResult = pPath != nullptr ? pPath->StartWindow(nWindow, stSlot) : -1;
  if (nResult < 0) {
    SetLinkStatus(nWindow, eLinkNotConnected);
    SetConnectedMark(nWindow, false);
    if (stSlot.HasDevice()) m_services.observer.OnReconnectTip(nWindow, true);
  }
  CommonEnd(nWindow);
  return nResult < 0 ? -1 : 0;
}

int32_t CChannelEngine::StepFailure(int32_t nWindow) {
  SetLinkStatus(nWindow, eLinkStepFailed);
  SetConnectedMark(nWindow, false);
  if (m_services.slots.Get(nWindow).HasDevice()) m_services.observer.OnReconnectTip(nWindow, true);
  CloseWindowStream(nWindow);
  return -1;
}

void CChannelEngine::CommonEnd(int32_t nWindow, bool bSubShown) {
  m_services.slots.Update(nWindow, [nWindow, bSubShown](ChannelRecord& stSlot) {
    stSlot.m_nPlayerKey = nWindow;
    stSlot.m_bySubShown = bSubShown ? 1 : 0;
  });
  m_services.player.SetRecordMarkCB(nWindow, &RecordMarkCallBack);
}

void CChannelEngine::CloseWindowStream(int32_t nWindow) {
  if (!CWindowSlotTable::IsWindow(nWindow)) return;
  CWindowSlotTable& slots = m_services.slots;
  // No frame marks the picture live from here on, also one still on its way.
  SetPicture(nWindow, ePictureNone);
  m_abLinkLost[static_cast<std::size_t>(nWindow)].store(false);
  // After a disconnect returned, none of the stream's callbacks runs any more.
  const int32_t hMain = slots.MainStream(nWindow).exchange(-1);
  if (hMain >= 0) {
    Brevan_RealStreamDisconnect(static_cast<uint32_t>(hMain));
    slots.Update(nWindow, [](ChannelRecord& stSlot) { stSlot.m_nPlayerKey = -1; });
    slots.StreamingWindows().RemoveAll(nWindow);
  }
  const int32_t hSub = slots.SubStream(nWindow).exchange(-1);
  if (hSub >= 0) Brevan_RealStreamDisconnect(static_cast<uint32_t>(hSub));
  const int32_t hLogin = slots.LoginHandle(nWindow).exchange(-1);
  if (hLogin >= 0) {
    if (slots.SharedLogins().Users(hLogin) > 1) m_services.alarms.OnWindowClosing(nWindow, hLogin);
    // The login goes with the last window that uses it.
    if (slots.SharedLogins().Release(hLogin) == 0) Brevan_UserLogout(hLogin);
    m_services.player.CloseStream(nWindow);
  }
  if (IsConnectedMark(nWindow)) SetConnectedMark(nWindow, false);
  m_services.observer.OnRepaint(nWindow);
}

void CChannelEngine::CloseWindow(int32_t nWindow) {
  if (!CWindowSlotTable::IsWindow(nWindow)) return;
  IP2PPath* pPath = m_pP2PPath.load();
  if (m_services.slots.Get(nWindow).IsP2P() && pPath != nullptr) {
    SetPicture(nWindow, ePictureNone);
    m_services.player.CloseStream(nWindow);
    pPath->CloseWindow(nWindow);
    if (IsConnectedMark(nWindow)) SetConnectedMark(nWindow, false);
    m_services.observer.OnRepaint(nWindow);
    return;
  }
  CloseWindowStream(nWindow);
}

void CChannelEngine::ShowMainStream(int32_t nWindow) {
  if (!CWindowSlotTable::IsWindow(nWindow)) return;
  m_adwView[static_cast<std::size_t>(nWindow)].store(1);
  m_services.slots.Update(nWindow, [](ChannelRecord& stSlot) { stSlot.m_bySubShown = 0; });
}

void CChannelEngine::ShowSubStream(int32_t nWindow) {
  // A window without a sub stream keeps its main one.
  if (!CWindowSlotTable::IsWindow(nWindow) || HasNoSubStream(nWindow)) return;
  m_adwView[static_cast<std::size_t>(nWindow)].store(kSubShownBit | 2);
  m_services.slots.Update(nWindow, [](ChannelRecord& stSlot) { stSlot.m_bySubShown = 1; });
}

bool CChannelEngine::IsSubShown(int32_t nWindow) const {
  return CWindowSlotTable::IsWindow(nWindow) &&
         (m_adwView[static_cast<std::size_t>(nWindow)].load() & kSubShownBit) != 0;
}

bool CChannelEngine::HasNoSubStream(int32_t nWindow) const {
  return CWindowSlotTable::IsWindow(nWindow) && m_abNoSub[static_cast<std::size_t>(nWindow)].load();
}

void CChannelEngine::DropSubStream(int32_t nWindow, const ChannelRecord& stSlot) {
  const int32_t hSub = m_services.slots.SubStream(nWindow).exchange(-1);
  if (hSub >= 0) Brevan_RealStreamDisconnect(static_cast<uint32_t>(hSub));
  m_abNoSub[static_cast<std::size_t>(nWindow)].store(true);
  // The main stream from its next key frame, as a switch to it.
  m_adwView[static_cast<std::size_t>(nWindow)].store(1);
  m_services.slots.Update(nWindow, [](ChannelRecord& stRecord) { stRecord.m_bySubShown = 0; });
  if (!m_abNoSubLogged[static_cast<std::size_t>(nWindow)].exchange(true)) {
    ORVANE_LOG("window %d: the device %s gave no sub stream (channel %d); the window shows its "
               "main stream", nWindow, stSlot.m_strIp.c_str(), stSlot.m_nDevChannel);
  }
}

int32_t CChannelEngine::Picture(int32_t nWindow) const {
  return CWindowSlotTable::IsWindow(nWindow) ? m_anPicture[static_cast<std::size_t>(nWindow)].load()
                                             : ePictureNone;
}

void CChannelEngine::SetPicture(int32_t nWindow, ePicture eNew) {
  const std::size_t i = static_cast<std::size_t>(nWindow);
  // A new state starts the frame watch's quiet time anew.
  m_adwChanges[i].fetch_add(1);
  if (m_anPicture[i].exchange(eNew) != eNew) m_services.observer.OnPicture(nWindow, eNew);
}

uint32_t CChannelEngine::FramesArrived(int32_t nWindow) const {
  return CWindowSlotTable::IsWindow(nWindow) ? m_adwFrames[static_cast<std::size_t>(nWindow)].load() : 0;
}

void CChannelEngine::OnFrameArrived(int32_t nWindow) {
  const std::size_t i = static_cast<std::size_t>(nWindow);
  m_adwFrames[i].fetch_add(1, std::memory_order_relaxed);
  int32_t nNow = m_anPicture[i].load();
  // Only a window with open streams becomes live; the first frame after a wait is the rare path.
  while (nNow == ePictureAwaiting || nNow == ePictureNoSignal || nNow == ePictureLinkLost) {
    if (m_anPicture[i].compare_exchange_weak(nNow, ePictureLive)) {
      if (m_services.slots.Get(nWindow).m_nLinkStatus != eLinkStreaming) SetLinkStatus(nWindow, eLinkStreaming);
      m_services.observer.OnPicture(nWindow, ePictureLive);
      return;
    }
  }
}

void CChannelEngine::FrameWatchPass() {
  std::lock_guard<std::mutex> guard(m_watchLock);
  for (int32_t nWindow = 0; nWindow < kWindowCount; ++nWindow) {
    const std::size_t i = static_cast<std::size_t>(nWindow);
    // Both counts only grow, so their sum changes whenever either does.
    const uint32_t dwCount = m_adwFrames[i].load() + m_adwChanges[i].load();
    int32_t nNow = m_anPicture[i].load();
    if (nNow == ePictureNone || dwCount != m_adwWatchSeen[i]) {
      m_adwWatchSeen[i] = dwCount;
      m_anQuiet[i] = 0;
      continue;
    }
    if (++m_anQuiet[i] != kQuietPasses) continue;
    if ((nNow == ePictureLive || nNow == ePictureAwaiting) &&
        m_anPicture[i].compare_exchange_strong(nNow, ePictureNoSignal)) {
      ORVANE_LOG("window %d: no frame for %d s, the picture is marked as lost", nWindow, kQuietPasses);
      m_services.observer.OnPicture(nWindow, ePictureNoSignal);
    }
  }
}

int32_t CChannelEngine::MainStreamCallBack(int32_t hStream, const MediaFrameInformation* pFrame,
                                           void* pUser) {
  auto* pContext = static_cast<WindowContext*>(pUser);
  if (pContext != nullptr && pFrame != nullptr) {
    pContext->pEngine->OnMainFrame(pContext->nWindow, hStream, *pFrame);
  }
  return 1;
}

int32_t CChannelEngine::SubStreamCallBack(int32_t /*hStream*/, const MediaFrameInformation* pFrame,
                                          void* pUser) {
  auto* pContext = static_cast<WindowContext*>(pUser);
  if (pContext != nullptr && pFrame != nullptr) pContext->pEngine->OnSubFrame(pContext->nWindow, *pFrame);
  return 1;
}

void CChannelEngine::OnMainFrame(int32_t nWindow, int32_t hStream, const MediaFrameInformation& stFrame) {
  if (stFrame.m_pbyData == nullptr) return;
  OnFrameArrived(nWindow);
  // Main-stream frames are queued for the record writer while the window records (a recording
  // begins at its first key frame, so nothing before its start is wanted); a window that does
  // not record copies no frame and wakes no writer.
  if (m_services.slots.IsRecording(nWindow)) {
    m_services.slots.Queue(nWindow).Push(hStream, stFrame.m_pbyData, stFrame.m_dwLength,
                                         static_cast<int32_t>(stFrame.m_dwFrameType), nWindow);
  }
  std::atomic<uint32_t>& dwView = m_adwView[static_cast<std::size_t>(nWindow)];
  uint32_t dwNow = dwView.load();
  const uint32_t dwSwitch = dwNow & kSwitchMask;
  if (dwSwitch == 1) {
    if (stFrame.m_dwFrameType != MediaStreamFormat::kFrameKey) return;
    // The key frame that ends the switch is fed once: only the callback that clears it feeds.
    if (!dwView.compare_exchange_strong(dwNow, dwNow & ~kSwitchMask)) return;
    if ((dwNow & kSubShownBit) == 0) m_services.player.InputData(nWindow, stFrame.m_pbyData, stFrame.m_dwLength);
    return;
  }
  if (dwSwitch == 0 && (dwNow & kSubShownBit) == 0) {
    m_services.player.InputData(nWindow, stFrame.m_pbyData, stFrame.m_dwLength);
  }
}

void CChannelEngine::OnSubFrame(int32_t nWindow, const MediaFrameInformation& stFrame) {
  if (stFrame.m_pbyData == nullptr) return;
  OnFrameArrived(nWindow);
  std::atomic<uint32_t>& dwView = m_adwView[static_cast<std::size_t>(nWindow)];
  uint32_t dwNow = dwView.load();
  const uint32_t dwSwitch = dwNow & kSwitchMask;
  if (dwSwitch == 2) {
    if (stFrame.m_dwFrameType != MediaStreamFormat::kFrameKey) return;
    if (!dwView.compare_exchange_strong(dwNow, dwNow & ~kSwitchMask)) return;
    if ((dwNow & kSubShownBit) != 0) m_services.player.InputData(nWindow, stFrame.m_pbyData, stFrame.m_dwLength);
    return;
  }
  if (dwSwitch == 0 && (dwNow & kSubShownBit) != 0) {
    m_services.player.InputData(nWindow, stFrame.m_pbyData, stFrame.m_dwLength);
  }
}

void CChannelEngine::QueueFrame(int32_t nWindow, int32_t nSource, const uint8_t* pbyData,
                                uint32_t dwLength, int32_t nFrameType) {
  if (!CWindowSlotTable::IsWindow(nWindow) || pbyData == nullptr) return;
  m_services.slots.Queue(nWindow).Push(nSource, pbyData, dwLength, nFrameType, nWindow);
}

void CChannelEngine::FeedPlayer(int32_t nWindow, const uint8_t* pbyData, uint32_t dwLength) {
  if (!CWindowSlotTable::IsWindow(nWindow) || pbyData == nullptr) return;
  OnFrameArrived(nWindow);
  m_services.player.InputData(nWindow, pbyData, dwLength);
}

void CChannelEngine::OnP2PLink(int32_t nWindow, bool bUp) {
  if (!CWindowSlotTable::IsWindow(nWindow)) return;
  std::atomic<int32_t>& nPicture = m_anPicture[static_cast<std::size_t>(nWindow)];
  int32_t nNow = nPicture.load();
  if (bUp) {
    // Up and no frame yet (a frame that came first has made it live already).
    if (nNow != ePictureLive && nNow != ePictureAwaiting) SetPicture(nWindow, ePictureAwaiting);
    return;
  }
  // A closed window stays closed.
  if (nNow != ePictureNone && nPicture.compare_exchange_strong(nNow, ePictureLinkLost)) {
    m_adwChanges[static_cast<std::size_t>(nWindow)].fetch_add(1);
    m_services.observer.OnPicture(nWindow, ePictureLinkLost);
  }
}

int32_t CChannelEngine::LinkEventCallBack(int32_t hUser, uint32_t dwEvent, uint32_t /*dwParam1*/,
                                          uint32_t /*dwParam2*/, uint32_t /*dwParam3*/, void* pUser) {
  auto* pEngine = static_cast<CChannelEngine*>(pUser);
  if (pEngine == nullptr || pEngine->m_services.bStopping.load()) return -1;
  pEngine->OnLinkEvent(hUser, dwEvent);
  return 0;
}

void CChannelEngine::OnLinkEvent(int32_t hLogin, uint32_t dwEvent) {
  if (dwEvent != kEventLinkLost && dwEvent != kEventLinkBack) return;
  bool bAny = false;
  for (int32_t i = 0; i < kWindowCount; ++i) {
    if (m_services.slots.LoginHandle(i).load() != hLogin) continue;
    bAny = true;
    const ChannelRecord stSlot = m_services.slots.Get(i);
    std::atomic<int32_t>& nPicture = m_anPicture[static_cast<std::size_t>(i)];
    // A login whose streams each report the loss and the return (ONVIF: one RTSP session per
    // stream) gives one row per window and change.
    std::atomic<bool>& bLost = m_abLinkLost[static_cast<std::size_t>(i)];
    if (dwEvent == kEventLinkLost) {
      if (!bLost.exchange(true)) {
        // The recording goes on: its file ends here and the next frame starts a new one.
        m_services.recording.CloseAndIndexRecordFile(i);
        m_services.deviceLog.Write(m_services.settings.CurrentUser(), m_services.clock.Now(),
                                   eLogDeviceOffline, stSlot.m_strIp, i, stSlot.m_nDevChannel);
      }
      SetLinkStatus(i, eLinkNotConnected);
      int32_t nNow = nPicture.load();
      if ((nNow == ePictureAwaiting || nNow == ePictureLive || nNow == ePictureNoSignal) &&
          nPicture.compare_exchange_strong(nNow, ePictureLinkLost)) {
        m_services.observer.OnPicture(i, ePictureLinkLost);
      }
    } else {
      if (bLost.exchange(false)) {
        m_services.deviceLog.Write(m_services.settings.CurrentUser(), m_services.clock.Now(),
                                   eLogDeviceOnline, stSlot.m_strIp, i, stSlot.m_nDevChannel);
      }
      // Logged in again, and no frame yet: the picture stays marked until one arrives.
      int32_t nNow = ePictureLinkLost;
      if (nPicture.compare_exchange_strong(nNow, ePictureAwaiting)) {
        m_adwChanges[static_cast<std::size_t>(i)].fetch_add(1);
        SetLinkStatus(i, eLinkLoggedIn);
        m_services.observer.OnPicture(i, ePictureAwaiting);
      }
    }
  }
  // The clock goes to the login once, however many windows share it.
  if (bAny && dwEvent == kEventLinkBack) SendClock(hLogin);
}

void CChannelEngine::BuildClockRecord(int64_t qwTime, CfgInfoBuffer& stBuffer) {
  std::memset(&stBuffer, 0, sizeof stBuffer);
  const std::tm stLocal = LocalTime(qwTime);
  const int32_t anValues[6] = {stLocal.tm_year + 1900, stLocal.tm_mon + 1, stLocal.tm_mday,
                               stLocal.tm_hour,        stLocal.tm_min,     stLocal.tm_sec};
  stBuffer.m_dwMainCommand = kClockSetCommand;
  stBuffer.m_dwAssistCommand = 0xFFFFFFFF;
  for (int i = 0; i < 6; ++i) MediaStreamFormat::PutLE32(stBuffer.m_acConfig + 4 * i, static_cast<uint32_t>(anValues[i]));
  stBuffer.m_dwConfigLen = 24;
}

void CChannelEngine::SendClock(int32_t hLogin) {
  // 512 KiB: never on a callback thread's stack.
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  BuildClockRecord(m_services.clock.Now(), *pBuffer);
  Brevan_SetConfig(hLogin, pBuffer.get());
}

void CChannelEngine::SyncAllClocks() {
  std::set<int32_t> setSent;
  for (int32_t i = 0; i < kWindowCount; ++i) {
    const int32_t hLogin = m_services.slots.LoginHandle(i).load();
    if (hLogin >= 0 && setSent.insert(hLogin).second) SendClock(hLogin);
  }
}

bool CChannelEngine::ClockSyncPass() {
  const int64_t qwNow = m_services.clock.Now();
  int64_t qwLast = m_qwLastClockCheck.exchange(qwNow);
  // The first pass covers its own second only.
  if (qwLast == 0 || qwLast >= qwNow) qwLast = qwNow - 1;
  if (!m_services.settings.bTimeSyncEnabled.load()) return false;
  const int64_t qwSyncOfDay = m_services.settings.nSyncHour.load() * 3600LL +
                              m_services.settings.nSyncMinute.load() * 60LL +
                              m_services.settings.nSyncSecond.load();
  // The sync time of the day of each second since the last pass (at most a day is looked at).
  const int64_t qwFrom = qwNow - qwLast > 86400 ? qwNow - 86400 : qwLast + 1;
  for (int64_t t = qwFrom; t <= qwNow; ++t) {
    const std::tm stLocal = LocalTime(t);
    if (stLocal.tm_hour * 3600LL + stLocal.tm_min * 60LL + stLocal.tm_sec == qwSyncOfDay) {
      SyncAllClocks();
      return true;
    }
  }
  return false;
}

}  // namespace Orvane
