#include "VexoDevicePrivate.h"

#include <atomic>
#include <cstring>

#include "VexoLog.h"

namespace {

int NoEvents(IVexoDevice*, int, void*, int, void*) { return 0; }

std::atomic<VexoDevicePrivate::CheckPause> g_pfnCheckPause{nullptr};

}  // namespace

void VexoDevicePrivate::setCheckPause(CheckPause pfnPause) { g_pfnCheckPause.store(pfnPause); }

VexoDevicePrivate::VexoDevicePrivate(const _VexoConnInfo& info, uint8_t byMode)
    : m_info(info), m_byMode(byMode) {}

VexoDevicePrivate::~VexoDevicePrivate() {
  close();
  // The device thread ends here; a stop cuts its five-second pause short.
  m_deviceThread.stop();
  for (int i = 0; i < eSlotCount; ++i) {
    LazyGuard guard(m_slots[i].lock);
    clearSlot(static_cast<eSlot>(i));
  }
}

int VexoDevicePrivate::open(const _VexoConnInfo* pInfo, int iTimeoutMs, void* pDeviceInfoOut) {
  if (pInfo == nullptr) return -1;
  if (m_bOpened.load()) return 1;
  {
    std::lock_guard<std::mutex> lock(m_infoMutex);
    m_info = *pInfo;
    if (m_info.eventCallback == nullptr) {
      m_info.eventCallback = &NoEvents;
      m_info.user = nullptr;
    }
  }
  m_timeout = VexoTimeout::fromMilliseconds(iTimeoutMs);
  if (pDeviceInfoOut != nullptr) {
    LazyGuard guard(m_slots[eSlotPreview].lock);
    const int result = probeDeviceInfo(pDeviceInfoOut);
    if (result != 1) return result;
  }
  if (!m_deviceThread.start(this)) return -1;
  m_bOpened.store(true);
  return 1;
}

int VexoDevicePrivate::probeDeviceInfo(void* pOut) {
  NullNelConnCB nothing;
  VexoPreviewConn probe(&nothing);
  if (probe.open(infoCopy(), m_byMode, &m_timeout) != 1) return -1;
  const int result = probe.login(&m_timeout);
  if (result == 1) {
    VexoDeviceInfo info{};
    if (probe.resultAs(0, info)) {
      static_cast<VexoDeviceInfo*>(pOut)->channelNum = info.channelNum;
    }
  }
  probe.close();
  // The preview login reads no result code: anything but success is the SDK's failure.
  return result == 1 ? 1 : -1;
}

int VexoDevicePrivate::connect(int iTimeoutMs, void* pDeviceInfoOut) {
  const _VexoConnInfo info = infoCopy();
  return open(&info, iTimeoutMs, pDeviceInfoOut);
}

int VexoDevicePrivate::close() {
  if (!m_bOpened.load()) return 1;
  // Slot order, each lock held until the end.
  std::unique_lock<LazyMutex> locks[eSlotCount];
  for (int i = 0; i < eSlotCount; ++i) {
    locks[i] = std::unique_lock<LazyMutex>(m_slots[i].lock);
    Slot& slot = m_slots[i];
    if (!slot.pConn) continue;
    if (!slot.pConn->close()) {
      // A refusal by the preview marks the device not open; a refusal by another connection
      // leaves it open, so that a later close tries that connection again.
      VEXO_LOG("VexoDevicePrivate::close", "connection %d refused to close", i);
      if (i == eSlotPreview) m_bOpened.store(false);
      return -1;
    }
    clearSlot(static_cast<eSlot>(i));
  }
  m_bOpened.store(false);
  return 1;
}

int VexoDevicePrivate::ensureConnection(eSlot slot, int iKind) {
  std::unique_ptr<VexoNelConn>& pConn = m_slots[slot].pConn;
  if (!pConn) {
    switch (iKind) {
      case 0: pConn = std::make_unique<VexoPreviewConn>(this); break;
      case 3: pConn = std::make_unique<VexoSearchConn>(this); break;
      case 4: pConn = std::make_unique<VexoConfigConn>(this); break;
      default: pConn = std::make_unique<VexoRecordConn>(this); break;
    }
    m_slots[slot].pCurrent.store(pConn.get());
  }
  if (pConn->hasStream() && !pConn->isBroken()) return 1;
  if (pConn->hasStream() && !pConn->close()) return -1;
  if (pConn->open(infoCopy(), m_byMode, &m_timeout) != 1) return -1;
  const int result = pConn->login(&m_timeout);
  if (result == 1) return 1;
  pConn->close();
  return result;
}

void VexoDevicePrivate::clearSlot(eSlot slot) {
  m_slots[slot].pCurrent.store(nullptr);
  m_slots[slot].pConn.reset();
}

_VexoConnInfo VexoDevicePrivate::infoCopy() const {
  std::lock_guard<std::mutex> lock(m_infoMutex);
  return m_info;
}

int VexoDevicePrivate::ensureOnDemand(eSlot slot, int iKind) {
  const int result = ensureConnection(slot, iKind);
  if (result != 1) clearSlot(slot);
  return result;
}

int VexoDevicePrivate::ensureRecord(eSlot slot, int iKind) {
  const bool bExisted = m_slots[slot].pConn != nullptr;
  const int result = ensureConnection(slot, iKind);
  if (result != 1 && bExisted) clearSlot(slot);
  return result;
}

int VexoDevicePrivate::startPreview(bool bAudioOff, bool bStreamFlag) {
  if (!m_bOpened.load()) return -1;
  LazyGuard guard(m_slots[eSlotPreview].lock);
  if (m_slots[eSlotPreview].pConn) return 1;
  {
    std::lock_guard<std::mutex> lock(m_infoMutex);
    m_info.streamMode = bStreamFlag ? 0 : 1;
  }
  // The flags are set before the login, which starts the stream: the first frames (the first key
  // frame among them) come right behind the login reply and would be dropped otherwise.
  auto pPreview = std::make_unique<VexoPreviewConn>(this);
  pPreview->setStreamFlags(bAudioOff, bStreamFlag);
  m_slots[eSlotPreview].pCurrent.store(pPreview.get());
  m_slots[eSlotPreview].pConn = std::move(pPreview);
  if (ensureConnection(eSlotPreview, 0) != 1) {
    clearSlot(eSlotPreview);
    return -1;
  }
  return 1;
}

int VexoDevicePrivate::stopPreview() {
  LazyGuard guard(m_slots[eSlotPreview].lock);
  if (!m_slots[eSlotPreview].pConn) return 1;
  preview()->clearStreamFlags();
  if (!preview()->close()) return -1;
  clearSlot(eSlotPreview);
  return 1;
}

#define VEXO_ON_PREVIEW(call)                         \
  LazyGuard guard(m_slots[eSlotPreview].lock);        \
  if (!m_slots[eSlotPreview].pConn) return -1;        \
  return preview()->call

int VexoDevicePrivate::startTalk(VexoTalkInfo* pInfoOut, bool bFlag) {
  VEXO_ON_PREVIEW(startTalk(pInfoOut, bFlag));
}
int VexoDevicePrivate::stopTalk() { VEXO_ON_PREVIEW(stopTalk()); }
int VexoDevicePrivate::sendAudio(const VexoMediaFrameInfo* pFrame) {
  VEXO_ON_PREVIEW(sendAudio(pFrame));
}
int VexoDevicePrivate::switchChannel(int iDestChannel, int iSourceChannel, int* piCurrentOut) {
  VEXO_ON_PREVIEW(switchChannel(iDestChannel, iSourceChannel, piCurrentOut));
}
int VexoDevicePrivate::switchChannelGroup(uint32_t dwDestMask, uint32_t dwSourceMask,
                                          uint32_t* pdwCurrentOut) {
  VEXO_ON_PREVIEW(switchChannelGroup(dwDestMask, dwSourceMask, pdwCurrentOut));
}
int VexoDevicePrivate::addChannel(uint32_t dwChannelMask, int iDataType, uint32_t* pdwCurrentOut) {
  VEXO_ON_PREVIEW(addChannel(dwChannelMask, iDataType, pdwCurrentOut));
}
int VexoDevicePrivate::sendPtz(int iChannel, int iCmdCode, const VexoPtzParams* pParams) {
  VEXO_ON_PREVIEW(sendPtz(iChannel, iCmdCode, pParams));
}
int VexoDevicePrivate::queryPtzPresetInfo(int iPtzNode, int* piCountOut) {
  VEXO_ON_PREVIEW(queryPtzPresetInfo(iPtzNode, piCountOut));
}
int VexoDevicePrivate::queryPtzTourInfo(int iPtzNode, int* piCountOut) {
  VEXO_ON_PREVIEW(queryPtzTourInfo(iPtzNode, piCountOut));
}

#undef VEXO_ON_PREVIEW

int VexoDevicePrivate::searchFile(const VexoSearchFileRequest* pRequest,
                                  unsigned char* pbyCountOut) {
  LazyGuard guard(m_slots[eSlotSearch].lock);
  const int result = ensureOnDemand(eSlotSearch, 3);
  if (result != 1) return result;
  return static_cast<VexoSearchConn*>(m_slots[eSlotSearch].pConn.get())
      ->searchFile(pRequest, pbyCountOut);
}

int VexoDevicePrivate::playRecord(int iCommand, int iMode, const char* pszFileName, int iChannel,
                                  const VexoRecordTime* pStart) {
  LazyGuard guard(m_slots[eSlotRecordPlay].lock);
  const int result = ensureRecord(eSlotRecordPlay, 1);
  if (result != 1) return result;
  return static_cast<VexoRecordConn*>(m_slots[eSlotRecordPlay].pConn.get())
      ->playRecord(iCommand, iMode, pszFileName, iChannel, pStart);
}

int VexoDevicePrivate::downloadRecord(int iCommand, int iMode, const char* pszFileName,
                                      int iReserved, int iChannel) {
  LazyGuard guard(m_slots[eSlotRecordDownload].lock);
  const int result = ensureRecord(eSlotRecordDownload, 2);
  if (result != 1) return result;
  return static_cast<VexoRecordConn*>(m_slots[eSlotRecordDownload].pConn.get())
      ->downloadRecord(iCommand, iMode, pszFileName, iReserved, iChannel);
}

int VexoDevicePrivate::stopDownloadRecord() {
  LazyGuard guard(m_slots[eSlotRecordDownload].lock);
  if (!m_slots[eSlotRecordDownload].pConn) return -1;
  // The object stays in its slot; the next download reopens it.
  m_slots[eSlotRecordDownload].pConn->close();
  return 1;
}

int VexoDevicePrivate::getConfig(int iConfigType, void* pOut) {
  LazyGuard guard(m_slots[eSlotConfig].lock);
  if (ensureOnDemand(eSlotConfig, 4) != 1) return -1;
  return static_cast<VexoConfigConn*>(m_slots[eSlotConfig].pConn.get())->getConfig(iConfigType, pOut);
}

int VexoDevicePrivate::setConfig(int iConfigType, const void* pValue) {
  LazyGuard guard(m_slots[eSlotConfig].lock);
  if (ensureOnDemand(eSlotConfig, 4) != 1) return -1;
  return static_cast<VexoConfigConn*>(m_slots[eSlotConfig].pConn.get())
      ->setConfig(iConfigType, pValue);
}

int VexoDevicePrivate::getChannelConfig(int iConfigType, int iChannel, void* pOut) {
  LazyGuard guard(m_slots[eSlotConfig].lock);
  if (ensureOnDemand(eSlotConfig, 4) != 1) return -1;
  return static_cast<VexoConfigConn*>(m_slots[eSlotConfig].pConn.get())
      ->getChannelConfig(iConfigType, iChannel, pOut);
}

bool VexoDevicePrivate::run(VexoThread* pThread, int) {
  const CheckPause pfnPause = g_pfnCheckPause.load();
  if (!(pfnPause != nullptr ? pfnPause(pThread, kReconnectPauseMs) : pThread->sleepFor(kReconnectPauseMs))) {
    return false;
  }
  LazyGuard guard(m_slots[eSlotPreview].lock);
  VexoNelConn* pConn = m_slots[eSlotPreview].pConn.get();
  if (pConn != nullptr && pConn->isBroken() && pConn->close()) {
    // The stream flags survive: frames flow again after a successful login.
    ensureConnection(eSlotPreview, 0);
  }
  return true;
}

void VexoDevicePrivate::onConnEvent(VexoNelConn* pConn, int iEvent, void* pData) {
  int iKind = -1;
  if (pConn == m_slots[eSlotPreview].pCurrent.load()) {
    iKind = VEXO_CONN_PREVIEW;
  } else if (pConn == m_slots[eSlotRecordPlay].pCurrent.load()) {
    iKind = VEXO_CONN_RECORD_PLAY;
  } else if (pConn == m_slots[eSlotRecordDownload].pCurrent.load()) {
    iKind = VEXO_CONN_RECORD_DOWNLOAD;
  } else if (pConn == m_slots[eSlotSearch].pCurrent.load()) {
    iKind = VEXO_CONN_SEARCH;
  }
  const bool bMedia = iKind == VEXO_CONN_PREVIEW || iKind == VEXO_CONN_RECORD_PLAY ||
                      iKind == VEXO_CONN_RECORD_DOWNLOAD;
  bool bRaise = false;
  switch (iEvent) {
    case VEXO_EVENT_STREAM_FORMAT:
      bRaise = true;
      if (!bMedia) iKind = VEXO_CONN_PREVIEW;
      break;
    case VEXO_EVENT_MEDIA_FRAME: bRaise = bMedia; break;
    case VEXO_EVENT_FILE_INFO: bRaise = iKind == VEXO_CONN_SEARCH; break;
    case VEXO_EVENT_RECORD_EOF:
      bRaise = iKind == VEXO_CONN_RECORD_PLAY || iKind == VEXO_CONN_RECORD_DOWNLOAD;
      break;
    case VEXO_EVENT_PTZ_PRESET:
    case VEXO_EVENT_PTZ_TOUR:
    case VEXO_EVENT_PTZ_TOUR_POINT: bRaise = iKind == VEXO_CONN_PREVIEW; break;
    case VEXO_EVENT_FILE_DATA:
    case VEXO_EVENT_DOWNLOAD_ENDED: bRaise = iKind == VEXO_CONN_RECORD_DOWNLOAD; break;
    default: break;
  }
  if (!bRaise) return;
  VexoDeviceEventCB pfnCallback;
  void* pUser;
  {
    std::lock_guard<std::mutex> lock(m_infoMutex);
    pfnCallback = m_info.eventCallback;
    pUser = m_info.user;
  }
  // A device used without open holds no callback: its events are dropped.
  if (pfnCallback != nullptr) pfnCallback(this, iEvent, pData, iKind, pUser);
}
