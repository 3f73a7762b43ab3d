#pragma once

// The live stream tests' ground: the session tests' device and logins, the device's live stream
// service set to small pictures (the loops encode in moments) sent as fast as possible up to a
// frame limit, short watchdog periods, and a collector of frame callbacks.

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "../session/SessionTestKit.h"
#include "CGlobalObject.h"
#include "CLiveStreamService.h"
#include "KestoClient.h"

namespace LiveTestKit {

using Bytes = std::vector<uint8_t>;

struct tagFrame {
  int32_t hStream;
  uint32_t dwWordA;
  uint32_t dwFrameType;
  uint32_t adwDescriptor[3];
  KestoSystemTime stTime;
  Bytes bytes;
};

// Collects the frames of any number of streams (its own address as user data).
class CFrameCollector {
 public:
  static int32_t OnFrame(int32_t hStream, const MediaFrameInformation* pFrame, void* pUser) {
    return static_cast<CFrameCollector*>(pUser)->Add(hStream, pFrame);
  }
  int32_t Add(int32_t hStream, const MediaFrameInformation* pFrame) {
    tagFrame stFrame{hStream, pFrame->m_dwDescriptorA, pFrame->m_dwFrameType, {}, pFrame->m_stFrameTime,
                     Bytes(pFrame->m_pbyData, pFrame->m_pbyData + pFrame->m_dwLength)};
    std::memcpy(stFrame.adwDescriptor, pFrame->m_adwDescriptor, sizeof stFrame.adwDescriptor);
    std::lock_guard<std::mutex> guard(m_lock);
    m_mapFrames[hStream].push_back(std::move(stFrame));
    return 0;
  }
  std::vector<tagFrame> Frames(int32_t hStream) {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_mapFrames[hStream];
  }
  std::size_t Count(int32_t hStream) {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_mapFrames[hStream].size();
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_mapFrames.clear();
  }

 private:
  std::mutex m_lock;
  std::map<int32_t, std::vector<tagFrame>> m_mapFrames;
};

class CLiveTest : public SessionTestKit::CSessionTest {
 protected:
  static constexpr uint32_t kFrameLimit = 30;

  void SetUp() override {
    KestoClient_Stop();
    // Watchdogs that act within a test's time; they take effect with the library's start.
    CGlobalObject& cGlobal = CGlobalObject::Instance();
    cGlobal.KeepAlive().SetPeriod(KeepAlivePeriodMs());
    cGlobal.ReconnectList().SetPeriod(100);
    SessionTestKit::CSessionTest::SetUp();
    m_pLive = m_pDevice->FindService<DeviceSim::CLiveStreamService>();
    ASSERT_NE(nullptr, m_pLive);
    SetUpLive(*m_pLive);
  }
  void TearDown() override {
    SessionTestKit::CSessionTest::TearDown();
    CGlobalObject& cGlobal = CGlobalObject::Instance();
    cGlobal.KeepAlive().SetPeriod(5000);
    cGlobal.ReconnectList().SetPeriod(5000);
  }
  virtual uint32_t KeepAlivePeriodMs() { return 5000; }

  // A device's live stream service as the tests use it (every device of a test alike).
  static void SetUpLive(DeviceSim::CLiveStreamService& cLive) {
    cLive.SetSourceSettings([](uint32_t dwChannel, bool bMain) {
      DeviceSimMedia::MediaSourceSettings st = bMain
                                                   ? DeviceSimMedia::MediaSourceSettings::MainStream(dwChannel)
                                                   : DeviceSimMedia::MediaSourceSettings::SubStream(dwChannel);
      // Two small loops shared by every channel.
      st.wWidth = bMain ? 320 : 176;
      st.wHeight = bMain ? 180 : 144;
      st.dwBitRateBps = bMain ? 400000 : 150000;
      st.dwLoopFrames = 50;
      st.dwLook = 7;
      return st;
    });
    cLive.SetPacing(DeviceSimMedia::ePacing::AsFastAsPossible);
    cLive.SetFrameLimit(kFrameLimit);
    cLive.KeepSentFrames(true);
  }

  // Connects a stream, registers the collector and starts it. The handle, or -1.
  int32_t OpenStream(int32_t hUser, int32_t iChannel, int32_t iMediaType,
                     CFrameCollector& cFrames) {
    StreamConnectPara stPara{iChannel, 1, iMediaType, {0, 0, 0}};
    int32_t hStream = -1;
    if (KestoClient_RealStreamConnect(&hStream, static_cast<uint32_t>(hUser), &stPara) != 0)
      return -1;
    if (KestoClient_StreamMediaCB(hStream, &CFrameCollector::OnFrame, &cFrames) != 0) return -1;
    if (KestoClient_StreamMediaControl(hStream, 1) != 0) return -1;
    return hStream;
  }

  // Waits until the stream has everything the device sent on it and the device sends no more.
  bool WaitAllDelivered(CFrameCollector& cFrames, int32_t hStream, uint32_t dwChannel,
                        uint32_t dwMediaType, int iTimeoutMs = 60000) {
    return SessionTestKit::WaitFor(
        [&] {
          std::size_t sent = m_pLive->SentFrames(dwChannel, dwMediaType).size();
          return sent > 0 && CountVideo(m_pLive->SentFrames(dwChannel, dwMediaType)) >= kFrameLimit &&
                 cFrames.Count(hStream) == sent;
        },
        iTimeoutMs);
  }
  static uint32_t CountVideo(const std::vector<DeviceSim::CLiveStreamService::tagSentFrame>& v) {
    uint32_t n = 0;
    for (const auto& st : v) n += st.dwFrameType != 8 ? 1 : 0;
    return n;
  }

  DeviceSim::CLiveStreamService* m_pLive = nullptr;
};

}  // namespace LiveTestKit
