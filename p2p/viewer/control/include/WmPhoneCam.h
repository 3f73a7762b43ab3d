#pragma once

// One camera session: the VexoSDK device object of one device id and channel, connected once and
// shared by every pane, PTZ controller, record search and configuration session of that camera.
// It counts the live players that use its preview and passes each SDK event to the consumers
// attached to it.

#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "QxMutex.h"
#include "VexoSDK.h"
#include "WmConsumerInterface.h"

namespace LumiraView {

// The 40-byte data of the stream format event as the viewer reads it.
struct StreamFormatRecord {
  uint8_t abyBytes[40] = {};

  uint32_t videoCodecWord() const { return word(4); }
  uint32_t videoRateWord() const { return word(8); }
  uint16_t width() const { return half(12); }
  uint16_t height() const { return half(14); }
  uint8_t frameRate() const { return abyBytes[16]; }
  uint32_t audioRateWord() const { return word(24); }
  uint16_t audioCodecTag() const { return half(28); }

 private:
  uint32_t word(int i) const {
    return uint32_t(abyBytes[i]) | uint32_t(abyBytes[i + 1]) << 8 | uint32_t(abyBytes[i + 2]) << 16 |
           uint32_t(abyBytes[i + 3]) << 24;
  }
  uint16_t half(int i) const { return uint16_t(abyBytes[i] | abyBytes[i + 1] << 8); }
};

struct CameraSessionLogin {
  std::string strDeviceId;
  int32_t iChannel = 0;
  std::string strUserName;
  std::string strPassword;
  std::string strServerAddress;
  uint16_t wPort = 0;
  bool bHasToken = false;
  std::string strToken;
};

class WmPhoneCam {
 public:
  static constexpr int kConnectTimeoutMs = 5000;
  static constexpr int kNotConnected = 256;

  // The texts must fit the connection record (fitsConnectionRecord); the registry checks them.
  explicit WmPhoneCam(const CameraSessionLogin& login);
  // Frees the device object, so that its connections end with the session.
  ~WmPhoneCam();
  WmPhoneCam(const WmPhoneCam&) = delete;
  WmPhoneCam& operator=(const WmPhoneCam&) = delete;

  // True when every text fits its field of the connection record with its terminating zero:
  // user name below 32 bytes, password below 16, device id below 38, token below 128, address
  // below 256. Longer texts are refused, never cut.
  static bool fitsConnectionRecord(const CameraSessionLogin& login);

  const std::string& deviceId() const { return m_login.strDeviceId; }
  int32_t channel() const { return m_login.iChannel; }
  bool matches(const std::string& strDeviceId, int32_t iChannel) const;

  // 1 when connected (also when it already was), -1 when no device object can be made, else the
  // result of vexo_connect.
  int connect();
  // 1, 256 without device object or connection, else the result of vexo_start_preview.
  int startPreview(bool bStreamFlag);
  void stopPreview();
  int switchStream(bool bStreamFlag);

  // False when a consumer of the same name is attached. Replays the stored stream format to the
  // consumer first (event 0, kind 0).
  bool attach(WmConsumerInterface* pConsumer);
  // Removes the first consumer of that name (without regard to case). When an event call to it is
  // running on another thread, waits until that call has returned, so the caller may free it.
  void detach(const std::string& strName);
  WmConsumerInterface* findConsumer(const std::string& strName);

  // PTZ: 0 when vexo_send_ptz gives 1, else -1; -1 without device object or connection.
  int sendPtz(int iCode, const VexoPtzParams& params);
  int stopMove() { return sendPtz(0, VexoPtzParams{}); }
  int reset() { return sendPtz(20, VexoPtzParams{}); }
  int twoSpeedMove(int iCode, int iSpeed, int iSecondSpeed);

  // Talk-back: the SDK's result; -1 without device object or connection.
  int startTalk();
  int stopTalk();

  // Record search: 0 when vexo_search_file gives 1, else -1. Found count written by the SDK.
  int searchFile(const VexoSearchFileRequest& request, uint8_t& byFoundCount);
  // The SDK's results; -1 without device object or connection.
  int downloadRecord(const std::string& strFileName, int iChannel);
  int stopDownloadRecord();
  int getChannelConfig(int iType, int iChannel, void* pOut);
  int setConfig(int iType, const void* pValue, int iLength);

  bool isConnected() const;
  int previewCount() const;
  bool streamFlag() const;
  StreamFormatRecord storedStreamFormat() const;

  // The session's event function (VexoDeviceEventCB), on the SDK's connection threads.
  static int onDeviceEvent(IVexoDevice* pDevice, int iEvent, void* pData, int iConnKind, void* pUser);

 private:
  void fillConnectionRecord();
  void releaseDevice();
  void fanOut(IVexoDevice* pDevice, int iEvent, void* pData, int iConnKind);

  CameraSessionLogin m_login;
  _VexoConnInfo m_stConnInfo{};
  VexoDeviceInfo m_stDeviceInfo{};

  // Guards connect, preview start and stop, the stream switch and every use of the device handle.
  mutable Technic::QxMutex m_sessionLock;
  IVexoDevice* m_pDevice = nullptr;
  int m_iPreviewCount = 0;
  bool m_bConnected = false;
  bool m_bStreamFlag = true;

  // The consumer list has a lock of its own: the session lock is held across vexo_stop_preview,
  // which waits for the very threads that walk this list. The fan-out calls out over a copy with
  // m_callGate held shared; detach takes it exclusively after removing a consumer.
  mutable std::mutex m_consumerLock;
  std::vector<WmConsumerInterface*> m_vecConsumers;
  StreamFormatRecord m_stStreamFormat;
  std::shared_mutex m_callGate;
};

}  // namespace LumiraView
