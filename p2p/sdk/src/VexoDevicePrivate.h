#pragma once

// The device object: the caller's connection record, five connection slots (preview, file search,
// record play, record download, configuration) made on first use, and a device thread that reopens
// a broken preview every five seconds.

#include <atomic>
#include <memory>

#include "VexoConfigConn.h"
#include "VexoPreviewConn.h"
#include "VexoRecordConns.h"
#include "VexoSDK.h"
#include "VexoThread.h"

class VexoDevicePrivate : public IVexoDevice, public VexoNelConnCB, public VexoThreadHandler {
 public:
  // The device thread's pause between preview checks.
  static constexpr uint32_t kReconnectPauseMs = 5000;
  // A pause in place of the device thread's own sleep between two checks (null: the sleep). It
  // returns false when the thread is to stop. Tests put one here that ends when they let it, so
  // that a check comes on their clock instead of after five seconds of a loaded machine.
  using CheckPause = bool (*)(VexoThread* pThread, uint32_t dwMilliseconds);
  static void setCheckPause(CheckPause pfnPause);

  VexoDevicePrivate(const _VexoConnInfo& info, uint8_t byMode);
  ~VexoDevicePrivate() override;

  int open(const _VexoConnInfo* pInfo, int iTimeoutMs, void* pDeviceInfoOut) override;
  int connect(int iTimeoutMs, void* pDeviceInfoOut) override;
  int close() override;
  int startPreview(bool bAudioOff, bool bStreamFlag) override;
  int stopPreview() override;
  int startTalk(VexoTalkInfo* pInfoOut, bool bFlag) override;
  int stopTalk() override;
  int sendAudio(const VexoMediaFrameInfo* pFrame) override;
  int switchChannel(int iDestChannel, int iSourceChannel, int* piCurrentOut) override;
  int switchChannelGroup(uint32_t dwDestMask, uint32_t dwSourceMask, uint32_t* pdwCurrentOut) override;
  int addChannel(uint32_t dwChannelMask, int iDataType, uint32_t* pdwCurrentOut) override;
  int sendPtz(int iChannel, int iCmdCode, const VexoPtzParams* pParams) override;
  int queryPtzPresetInfo(int iPtzNode, int* piCountOut) override;
  int queryPtzTourInfo(int iPtzNode, int* piCountOut) override;
  int searchFile(const VexoSearchFileRequest* pRequest, unsigned char* pbyCountOut) override;
  int playRecord(int iCommand, int iMode, const char* pszFileName, int iChannel,
                 const VexoRecordTime* pStart) override;
  int downloadRecord(int iCommand, int iMode, const char* pszFileName, int iReserved,
                     int iChannel) override;
  int stopDownloadRecord() override;
  int getConfig(int iConfigType, void* pOut) override;
  int setConfig(int iConfigType, const void* pValue) override;
  int getChannelConfig(int iConfigType, int iChannel, void* pOut) override;

  void onConnEvent(VexoNelConn* pConn, int iEvent, void* pData) override;
  bool run(VexoThread* pThread, int iExtra) override;

  bool isOpen() const { return m_bOpened.load(); }

 private:
  enum eSlot { eSlotPreview = 0, eSlotSearch, eSlotRecordPlay, eSlotRecordDownload, eSlotConfig,
               eSlotCount };

  struct Slot {
    LazyMutex lock;
    std::unique_ptr<VexoNelConn> pConn;
    // The same connection for the receive threads' events, which do not take the slot's lock.
    std::atomic<VexoNelConn*> pCurrent{nullptr};
  };

  void clearSlot(eSlot slot);
  _VexoConnInfo infoCopy() const;

  int probeDeviceInfo(void* pOut);
  // Makes the slot's connection (kind 0 preview, 3 search, 4 configuration, else record), opens it
  // and logs in when it has no healthy stream. 1, -1, or the login's result.
  int ensureConnection(eSlot slot, int iKind);
  // For the search and configuration slots: reopens a broken or missing connection; on failure
  // the slot is emptied. 1, -1 or the login's result.
  int ensureOnDemand(eSlot slot, int iKind);
  int ensureRecord(eSlot slot, int iKind);
  VexoPreviewConn* preview() { return static_cast<VexoPreviewConn*>(m_slots[eSlotPreview].pConn.get()); }
  const VexoTimeout* timeoutPointer() const { return &m_timeout; }

  mutable std::mutex m_infoMutex;  // guards m_info
  _VexoConnInfo m_info{};
  uint8_t m_byMode;
  VexoTimeout m_timeout{15, 0};
  Slot m_slots[eSlotCount];
  std::atomic<bool> m_bOpened{false};
  VexoThread m_deviceThread{"VexoDevice"};
};
