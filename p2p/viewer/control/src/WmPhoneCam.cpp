/*
 * Owns one SDK device for one device id and channel and shares it among several consumers. Control
 * calls such as connect, preview, PTZ, talk and search run under m_sessionLock, and connect must
 * succeed before the others reach the SDK. Events return through the callback stored in the
 * connection record and fan out to the attached consumers by connection kind. The consumer list
 * and the last stream format have their own lock, m_consumerLock, so delivering an event does not
 * take the session lock.
 */
#include "WmPhoneCam.h"

#include <strings.h>

#include <cstring>

namespace LumiraView {

namespace {

// The session whose fan-out runs on this thread; a consumer that detaches from inside its own
// event call must not wait for that call.
thread_local const WmPhoneCam* t_pFanOutSession = nullptr;

int secondCallback(void*, void*, void*) { return 0; }

// Cuts the text to size - 1 bytes so the field ends in a zero byte: 40 characters into a 32-byte
// field store 31. The size must be at least 1, or size - 1 would wrap.
void copyText(char* pszField, std::size_t size, const std::string& strText) {
  std::memset(pszField, 0, size);
  std::memcpy(pszField, strText.data(), std::min(strText.size(), size - 1));
}

}  // namespace

#define SESSION_LOCK Technic::QxLockGuard guard(m_sessionLock, __FILE__, __LINE__)

WmPhoneCam::WmPhoneCam(const CameraSessionLogin& login) : m_login(login) { fillConnectionRecord(); }

WmPhoneCam::~WmPhoneCam() {
  if (m_pDevice != nullptr) {
    vexo_close(m_pDevice);
    vexo_destroy(&m_pDevice);
  }
}

// The comparison is strict to leave room for the terminating zero; a text as long as its field
// would be cut by copyText. The token counts only when there is one.
bool WmPhoneCam::fitsConnectionRecord(const CameraSessionLogin& login) {
  return login.strUserName.size() < sizeof(_VexoConnInfo::userName) &&
         login.strPassword.size() < sizeof(_VexoConnInfo::password) &&
         login.strDeviceId.size() < sizeof(_VexoConnInfo::deviceId) &&
         login.strServerAddress.size() < sizeof(_VexoConnInfo::peerAddress) &&
         (!login.bHasToken || login.strToken.size() < sizeof(_VexoConnInfo::token));
}

bool WmPhoneCam::matches(const std::string& strDeviceId, int32_t iChannel) const {
  return iChannel == m_login.iChannel && strcasecmp(strDeviceId.c_str(), m_login.strDeviceId.c_str()) == 0;
}

// The record carries this object's address to the SDK, so the session must stay at one address for
// as long as the device exists.
void WmPhoneCam::fillConnectionRecord() {
  _VexoConnInfo& info = m_stConnInfo;
  copyText(info.peerAddress, sizeof(info.peerAddress), m_login.strServerAddress);
  info.port = m_login.wPort;
  copyText(info.userName, sizeof(info.userName), m_login.strUserName);
  copyText(info.password, sizeof(info.password), m_login.strPassword);
  copyText(info.deviceId, sizeof(info.deviceId), m_login.strDeviceId);
  info.useDeviceId = 1;
  // Channel 0 and negative channels wrap into 0..31 instead of shifting by a negative count.
  int32_t iBit = ((m_login.iChannel - 1) % 32 + 32) % 32;
  // Channel 1 gives bit 0 and mask 1, channel 32 gives bit 31, and channel 33 is back at bit 0.
  // Channel 0 gives (-1 + 32) % 32 = 31.
  info.channelMask = 1u << iBit;
  info.streamMode = 1;
  info.dataType = 2;
  info.secondCallback = reinterpret_cast<void*>(&secondCallback);
  info.secondUser = this;
  info.eventCallback = &WmPhoneCam::onDeviceEvent;
  info.user = this;
  if (m_login.bHasToken) {
    copyText(info.token, sizeof(info.token), m_login.strToken);
    info.tokenAbsent = 0;
  } else {
    info.tokenAbsent = 1;
  }
}

// Called with the session lock held. The preview count is the caller's business: connect zeroes it
// first, and startPreview gets here only when no preview is counted.
void WmPhoneCam::releaseDevice() {
  if (m_pDevice != nullptr) {
    vexo_close(m_pDevice);
    vexo_destroy(&m_pDevice);
  }
  m_pDevice = nullptr;
  m_bConnected = false;
}

// Returns 1 at once when already connected, so several players can call it on a shared session. A
// failed attempt destroys the device, and the next call creates a new one.
int WmPhoneCam::connect() {
  SESSION_LOCK;
  if (m_bConnected) return 1;
  if (m_pDevice == nullptr) {
    m_pDevice = vexo_init(&m_stConnInfo, 4);
    if (m_pDevice == nullptr) return -1;
  }
  int result = vexo_connect(m_pDevice, kConnectTimeoutMs, &m_stDeviceInfo);
  if (result == 1) {
    m_bConnected = true;
    return 1;
  }
  m_iPreviewCount = 0;
  releaseDevice();
  return result;
}

// Previews are counted: the first call starts the SDK stream and later ones only raise the count,
// so their stream flag has no effect. Each success needs one stopPreview. After a failure the
// device is gone and connect must run again.
int WmPhoneCam::startPreview(bool bStreamFlag) {
  SESSION_LOCK;
  if (m_pDevice == nullptr || !m_bConnected) return kNotConnected;
  if (m_iPreviewCount > 0) {
    ++m_iPreviewCount;
    return 1;
  }
  m_bStreamFlag = bStreamFlag;
  // The SDK's argument is the inverse of the session's flag: stream type 2 (flag 1) asks for 0.
  int result = vexo_start_preview(m_pDevice, 0, bStreamFlag ? 0 : 1);
  if (result == 1) {
    m_iPreviewCount = 1;
    return 1;
  }
  // The next connect starts again with a new device object.
  releaseDevice();
  return result;
}

// With two players the count goes from 2 to 1 and the stream keeps running; the second call brings
// it to 0 and stops it. The device stays connected either way.
void WmPhoneCam::stopPreview() {
  SESSION_LOCK;
  if (m_pDevice == nullptr || !m_bConnected) return;
  if (m_iPreviewCount > 0) --m_iPreviewCount;
  if (m_iPreviewCount == 0) vexo_stop_preview(m_pDevice);
}

// Restarts the one shared preview, so the new stream reaches all consumers of the session. The
// count stays as it was, because the same players are still watching. Returns 1 when there is
// nothing to switch.
int WmPhoneCam::switchStream(bool bStreamFlag) {
  SESSION_LOCK;
  if (bStreamFlag == m_bStreamFlag || m_iPreviewCount <= 0 || m_pDevice == nullptr) return 1;
  vexo_stop_preview(m_pDevice);
  m_bStreamFlag = bStreamFlag;
  return vexo_start_preview(m_pDevice, 0, bStreamFlag ? 0 : 1);
}

// Replays the stored format first, so a consumer joining a running preview knows it before its
// first frame. The list holds a plain pointer: the consumer must be detached before it is
// destroyed.
bool WmPhoneCam::attach(WmConsumerInterface* pConsumer) {
  if (pConsumer == nullptr || findConsumer(pConsumer->name()) != nullptr) return false;
  StreamFormatRecord stFormat = storedStreamFormat();
  IVexoDevice* pDevice = nullptr;
  {
    SESSION_LOCK;
    pDevice = m_pDevice;
  }
  // The replay runs before the consumer is in the list and without any lock held.
  pConsumer->onEvent(pDevice, VEXO_EVENT_STREAM_FORMAT, stFormat.abyBytes, VEXO_CONN_PREVIEW);
  std::lock_guard<std::mutex> lock(m_consumerLock);
  // Tested a second time because the lock was free during the replay, and another thread may have
  // attached the same name meanwhile.
  for (WmConsumerInterface* pOther : m_vecConsumers)
    if (strcasecmp(pOther->name().c_str(), pConsumer->name().c_str()) == 0) return false;
  m_vecConsumers.push_back(pConsumer);
  return true;
}

// When this returns on a thread outside the fan-out, no event call is still using the consumer, so
// its owner may destroy it. The caller must not hold a lock that a running onEvent needs, or both
// would wait for each other.
void WmPhoneCam::detach(const std::string& strName) {
  bool bRemoved = false;
  {
    std::lock_guard<std::mutex> lock(m_consumerLock);
    for (auto it = m_vecConsumers.begin(); it != m_vecConsumers.end(); ++it) {
      if (strcasecmp((*it)->name().c_str(), strName.c_str()) == 0) {
        m_vecConsumers.erase(it);
        bRemoved = true;
        break;
      }
    }
  }
  if (bRemoved && t_pFanOutSession != this) {
    // Waits for every event call that started before the removal.
    std::unique_lock<std::shared_mutex> gate(m_callGate);
  }
}

WmConsumerInterface* WmPhoneCam::findConsumer(const std::string& strName) {
  std::lock_guard<std::mutex> lock(m_consumerLock);
  for (WmConsumerInterface* pConsumer : m_vecConsumers)
    if (strcasecmp(pConsumer->name().c_str(), strName.c_str()) == 0) return pConsumer;
  return nullptr;
}

// Turns the SDK's 1 into 0 and other results into -1, whereas the talk, download and configuration
// calls hand back the SDK's own result.
int WmPhoneCam::sendPtz(int iCode, const VexoPtzParams& params) {
  SESSION_LOCK;
  if (m_pDevice == nullptr || !m_bConnected) return -1;
  return vexo_send_ptz(m_pDevice, uint8_t(m_login.iChannel), iCode, &params) == 1 ? 0 : -1;
}

// A second speed of 0 means the same as the first: speeds 5 and 0 send 5 and 5, while 5 and 3 are
// sent as given.
int WmPhoneCam::twoSpeedMove(int iCode, int iSpeed, int iSecondSpeed) {
  VexoPtzParams params{};
  params.param[0] = iSpeed;
  params.param[1] = iSecondSpeed != 0 ? iSecondSpeed : iSpeed;
  params.param[2] = 3;
  return sendPtz(iCode, params);
}

int WmPhoneCam::startTalk() {
  SESSION_LOCK;
  if (m_pDevice == nullptr || !m_bConnected) return -1;
  VexoTalkInfo info{};
  return vexo_start_talk(m_pDevice, 1, &info);
}

int WmPhoneCam::stopTalk() {
  SESSION_LOCK;
  if (m_pDevice == nullptr || !m_bConnected) return -1;
  return vexo_stop_talk(m_pDevice);
}

// Without a connection the count is left untouched. Once the SDK has been called it is overwritten
// even on failure, with 0 unless the SDK filled it in.
int WmPhoneCam::searchFile(const VexoSearchFileRequest& request, uint8_t& byFoundCount) {
  SESSION_LOCK;
  if (m_pDevice == nullptr || !m_bConnected) return -1;
  unsigned char byCount = 0;
  int result = vexo_search_file(m_pDevice, &request, &byCount);
  byFoundCount = byCount;
  return result == 1 ? 0 : -1;
}

int WmPhoneCam::downloadRecord(const std::string& strFileName, int iChannel) {
  SESSION_LOCK;
  if (m_pDevice == nullptr || !m_bConnected) return -1;
  return vexo_download_record(m_pDevice, 1, 1, strFileName.c_str(), 0, uint8_t(iChannel));
}

int WmPhoneCam::stopDownloadRecord() {
  SESSION_LOCK;
  if (m_pDevice == nullptr || !m_bConnected) return -1;
  return vexo_stop_download_record(m_pDevice);
}

// No buffer size goes along, so pOut must be large enough for the record that iType selects.
int WmPhoneCam::getChannelConfig(int iType, int iChannel, void* pOut) {
  SESSION_LOCK;
  if (m_pDevice == nullptr || !m_bConnected) return -1;
  return vexo_get_channel_config(m_pDevice, iType, iChannel, pOut);
}

int WmPhoneCam::setConfig(int iType, const void* pValue, int iLength) {
  SESSION_LOCK;
  if (m_pDevice == nullptr || !m_bConnected) return -1;
  return vexo_set_config(m_pDevice, iType, pValue, iLength);
}

bool WmPhoneCam::isConnected() const {
  SESSION_LOCK;
  return m_pDevice != nullptr && m_bConnected;
}

int WmPhoneCam::previewCount() const {
  SESSION_LOCK;
  return m_iPreviewCount;
}

bool WmPhoneCam::streamFlag() const {
  SESSION_LOCK;
  return m_bStreamFlag;
}

StreamFormatRecord WmPhoneCam::storedStreamFormat() const {
  std::lock_guard<std::mutex> lock(m_consumerLock);
  return m_stStreamFormat;
}

int WmPhoneCam::onDeviceEvent(IVexoDevice* pDevice, int iEvent, void* pData, int iConnKind, void* pUser) {
  auto* pSession = static_cast<WmPhoneCam*>(pUser);
  if (pSession != nullptr) pSession->fanOut(pDevice, iEvent, pData, iConnKind);
  return 0;
}

// Holds the call gate shared for the whole delivery, which lets several threads deliver at once
// while detach, taking it exclusively, waits for them. The consumers are called from a copy of the
// list, so they may attach or detach from inside onEvent without blocking on m_consumerLock.
void WmPhoneCam::fanOut(IVexoDevice* pDevice, int iEvent, void* pData, int iConnKind) {
  std::shared_lock<std::shared_mutex> gate(m_callGate);
  std::vector<WmConsumerInterface*> vecConsumers;
  {
    std::lock_guard<std::mutex> lock(m_consumerLock);
    if (iConnKind == VEXO_CONN_PREVIEW && iEvent == VEXO_EVENT_STREAM_FORMAT && pData != nullptr)
      std::memcpy(m_stStreamFormat.abyBytes, pData, sizeof(m_stStreamFormat.abyBytes));
    vecConsumers = m_vecConsumers;
  }
  // The outer value is put back at the end because deliveries can nest on one thread, when a
  // consumer's call sets off an event of another session.
  const WmPhoneCam* pOuter = t_pFanOutSession;
  t_pFanOutSession = this;
  for (WmConsumerInterface* pConsumer : vecConsumers) {
    bool bTake = false;
    // Preview events go to stream consumers, download and search events to record consumers, and
    // kind 4 to both. Other kinds reach nobody.
    switch (iConnKind) {
      case VEXO_CONN_PREVIEW:
        bTake = pConsumer->consumerType() == kStreamConsumer;
        break;
      case VEXO_CONN_RECORD_DOWNLOAD:
      case VEXO_CONN_SEARCH:
        bTake = pConsumer->consumerType() == kRecordConsumer;
        break;
      case 4:
        bTake = true;
        break;
      default:
        break;
    }
    if (bTake) pConsumer->onEvent(pDevice, iEvent, pData, iConnKind);
  }
  t_pFanOutSession = pOuter;
}

}  // namespace LumiraView
