#pragma once

// What the SDK's tests share: a simulated device on 127.0.0.1, a connection record for it, an event
// collector that copies what the callbacks hand over, a log capture, and waits for conditions.

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "P2PSim.h"
#include "VexoLog.h"
#include "VexoSDK.h"
#include "VexoTLVCmd.h"

namespace VexoTest {

// Polls the condition every 5 ms until it holds or the bound passes.
inline bool WaitFor(const std::function<bool()>& fnCondition, int iBoundMs = 60000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iBoundMs);
  while (!fnCondition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

struct tagEvent {
  int iEvent = 0;
  int iConnKind = 0;
  VexoMediaFrameInfo stFrame{};       // event 1, data copied below
  VexoFileDataBlock stBlock{};        // event 7
  uint32_t dwSize = 0;                // event 3
  std::vector<uint8_t> vecData;       // frame bytes, file bytes, or the record of events 0, 2, 4-6
};

// Keeps a copy of every event.
class CEventCollector {
 public:
  static int Callback(IVexoDevice*, int iEvent, void* pData, int iConnKind, void* pUser) {
    static_cast<CEventCollector*>(pUser)->Add(iEvent, pData, iConnKind);
    return 0;
  }

  void Add(int iEvent, void* pData, int iConnKind) {
    tagEvent event;
    event.iEvent = iEvent;
    event.iConnKind = iConnKind;
    const auto* pBytes = static_cast<const uint8_t*>(pData);
    switch (iEvent) {
      case VEXO_EVENT_MEDIA_FRAME:
        event.stFrame = *static_cast<const VexoMediaFrameInfo*>(pData);
        event.vecData.assign(event.stFrame.data, event.stFrame.data + event.stFrame.length);
        event.stFrame.data = nullptr;
        break;
      case VEXO_EVENT_FILE_DATA:
        event.stBlock = *static_cast<const VexoFileDataBlock*>(pData);
        // No block can hold more than the packet it came in: a longer length is a fault of the
        // SDK, reported here instead of read past the block.
        if (event.stBlock.data == nullptr || event.stBlock.dataLength > VexoTLV::kMaxPacketLength) {
          ADD_FAILURE() << "file data block of " << event.stBlock.dataLength << " bytes";
        } else {
          event.vecData.assign(event.stBlock.data, event.stBlock.data + event.stBlock.dataLength);
        }
        event.stBlock.data = nullptr;
        break;
      case VEXO_EVENT_RECORD_EOF: event.dwSize = *static_cast<const uint32_t*>(pData); break;
      case VEXO_EVENT_STREAM_FORMAT: event.vecData.assign(pBytes, pBytes + 40); break;
      case VEXO_EVENT_FILE_INFO: event.vecData.assign(pBytes, pBytes + 332); break;
      case VEXO_EVENT_PTZ_PRESET:
      case VEXO_EVENT_PTZ_TOUR: event.vecData.assign(pBytes, pBytes + 40); break;
      case VEXO_EVENT_PTZ_TOUR_POINT: event.vecData.assign(pBytes, pBytes + 12); break;
      default: break;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecEvents.push_back(std::move(event));
  }

  std::vector<tagEvent> Events(int iEvent = -1) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<tagEvent> vecResult;
    for (const auto& event : m_vecEvents) {
      if (iEvent < 0 || event.iEvent == iEvent) vecResult.push_back(event);
    }
    return vecResult;
  }
  std::size_t Count(int iEvent) const { return Events(iEvent).size(); }
  // Video (0) or audio (1) frames.
  std::vector<tagEvent> Frames(uint8_t byMediaKind) const {
    std::vector<tagEvent> vecResult;
    for (const auto& event : Events(VEXO_EVENT_MEDIA_FRAME)) {
      if (event.stFrame.mediaKind == byMediaKind) vecResult.push_back(event);
    }
    return vecResult;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecEvents.clear();
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<tagEvent> m_vecEvents;
};

// Collects the SDK's log lines while it lives.
class CLogCapture {
 public:
  CLogCapture() { VexoLog::SetSink(&CLogCapture::Sink, this); }
  ~CLogCapture() { VexoLog::SetSink(nullptr, nullptr); }
  bool Contains(const std::string& strText) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& strLine : m_vecLines) {
      if (strLine.find(strText) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecLines;
  }

 private:
  static void Sink(const char* pszLine, std::size_t length, void* pUser) {
    auto* pThis = static_cast<CLogCapture*>(pUser);
    std::lock_guard<std::mutex> lock(pThis->m_mutex);
    pThis->m_vecLines.emplace_back(pszLine, length);
  }
  mutable std::mutex m_mutex;
  std::vector<std::string> m_vecLines;
};

// Switches the record dumps on while it lives.
class CRecordDumps {
 public:
  CRecordDumps() { VexoLog::SetRecordDumps(true); }
  ~CRecordDumps() { VexoLog::SetRecordDumps(false); }
};

// A simulated device and a device object for it.
class CDeviceFixture : public ::testing::Test {
 protected:
  // How long a connect to the simulated device may take: it answers, so this is a hang guard.
  static constexpr int kTimeoutMs = 60000;

  // Settings for the device; tests change them before StartDevice.
  P2PSim::tagP2PSimSettings m_settings;
  std::unique_ptr<P2PSim::CP2PSimDevice> m_pDevice;
  CEventCollector m_events;
  IVexoDevice* m_hDevice = nullptr;

  void TearDown() override {
    vexo_destroy(&m_hDevice);
    if (m_pDevice) m_pDevice->Stop();
  }

  void StartDevice() {
    m_pDevice = std::make_unique<P2PSim::CP2PSimDevice>(m_settings);
    ASSERT_TRUE(m_pDevice->Start());
  }
  P2PSim::CP2PSimDevice& Device() { return *m_pDevice; }

  _VexoConnInfo ConnInfo() const {
    _VexoConnInfo info{};
    std::strcpy(info.peerAddress, "127.0.0.1");
    info.port = m_pDevice->Port();
    std::strcpy(info.userName, m_settings.strUserName.c_str());
    std::strcpy(info.password, m_settings.strPassword.c_str());
    info.channelMask = 1;
    info.dataType = 2;
    info.eventCallback = &CEventCollector::Callback;
    info.user = const_cast<CEventCollector*>(&m_events);
    info.tokenAbsent = 1;
    return info;
  }

  // vexo_init and vexo_connect without device information.
  void Connect(const _VexoConnInfo& info, int iTimeoutMs = kTimeoutMs) {
    m_hDevice = vexo_init(&info, 4);
    ASSERT_NE(m_hDevice, nullptr);
    ASSERT_EQ(vexo_connect(m_hDevice, iTimeoutMs, nullptr), 1);
  }
  void Connect() { Connect(ConnInfo()); }
  void StartPreview(int iAudioOff = 0) {
    Connect();
    ASSERT_EQ(vexo_start_preview(m_hDevice, iAudioOff, 1), 1);
  }
};

// A temporary folder removed with everything in it.
class CTempFolder {
 public:
  CTempFolder() {
    char acTemplate[] = "/tmp/vexotest-XXXXXX";
    const char* pszPath = mkdtemp(acTemplate);
    m_strPath = pszPath != nullptr ? pszPath : "/tmp";
  }
  ~CTempFolder() {
    const std::string strCommand = "rm -rf '" + m_strPath + "'";
    if (std::system(strCommand.c_str()) != 0) {
    }
  }
  const std::string& Path() const { return m_strPath; }

 private:
  std::string m_strPath;
};

}  // namespace VexoTest
