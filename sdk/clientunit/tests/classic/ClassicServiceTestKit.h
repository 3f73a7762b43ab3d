#pragma once

// The ground of the classic service tests: the library started with watchdogs that act within a
// test's time, a virtual device in classic mode whose live streams send small pictures as fast
// as the connection takes them up to a frame limit, a classic login, and helpers that open
// services through the exported functions.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "../live/LiveTestKit.h"
#include "CClassicDevice.h"
#include "ClassicLoginTestKit.h"

namespace ClassicServiceTestKit {

using LiveTestKit::Bytes;
using LiveTestKit::CFrameCollector;
using LiveTestKit::tagFrame;
using SessionTestKit::WaitFor;

inline DeviceSimMedia::MediaSourceSettings SmallPicture(uint32_t dwChannel) {
  DeviceSimMedia::MediaSourceSettings st =
      DeviceSimMedia::MediaSourceSettings::MainStream(dwChannel);
  st.wWidth = 176;
  st.wHeight = 144;
  st.dwBitRateBps = 150000;
  st.dwLoopFrames = 50;
  st.dwLook = 7;
  return st;
}

// A file path in the test's temporary folder, unique to this process.
inline std::string TempPath(const std::string& strName) {
  return ::testing::TempDir() + "classic_" + std::to_string(getpid()) + "_" + strName;
}

inline bool FileExists(const std::string& strPath) { return access(strPath.c_str(), F_OK) == 0; }

inline Bytes ReadFile(const std::string& strPath) {
  Bytes vecBytes;
  FILE* pFile = std::fopen(strPath.c_str(), "rb");
  if (pFile == nullptr) return vecBytes;
  uint8_t ab[65536];
  std::size_t n = 0;
  while ((n = std::fread(ab, 1, sizeof ab, pFile)) > 0) vecBytes.insert(vecBytes.end(), ab, ab + n);
  std::fclose(pFile);
  return vecBytes;
}

class CClassicServiceTest : public ClassicLoginTestKit::CClassicLoginTest {
 protected:
  static constexpr uint32_t kFrameLimit = 30;

  void SetUp() override {
    KestoClient_Stop();
    CGlobalObject& cGlobal = CGlobalObject::Instance();
    cGlobal.KeepAlive().SetPeriod(KeepAlivePeriodMs());
    cGlobal.ReconnectList().SetPeriod(50);
    CClassicLoginTest::SetUp();
    DeviceSim::CClassicLiveService& cLive = Classic().Live();
    cLive.SetSourceSettings(SmallPicture);
    cLive.SetPacing(DeviceSimMedia::ePacing::AsFastAsPossible);
    cLive.SetFrameLimit(kFrameLimit);
    cLive.KeepSentFrames(true);
    ASSERT_EQ(0, LoginClassic(m_hUser));
    m_pClient = ClientOf(m_hUser);
    ASSERT_NE(nullptr, m_pClient);
  }
  void TearDown() override {
    CClassicLoginTest::TearDown();
    CGlobalObject& cGlobal = CGlobalObject::Instance();
    cGlobal.KeepAlive().SetPeriod(5000);
    cGlobal.ReconnectList().SetPeriod(5000);
  }
  virtual uint32_t KeepAlivePeriodMs() { return 5000; }

  // Connects a live stream and registers the collector; the handle, or -1.
  int32_t OpenLive(int32_t iChannel, CFrameCollector& cFrames, int32_t iMediaType = 1) {
    StreamConnectPara stPara{iChannel, 1, iMediaType, {0, 0, 0}};
    int32_t hStream = -1;
    if (KestoClient_RealStreamConnect(&hStream, static_cast<uint32_t>(m_hUser), &stPara) != 0)
      return -1;
    if (KestoClient_StreamMediaCB(static_cast<uint32_t>(hStream), &CFrameCollector::OnFrame,
                                  &cFrames) != 0)
      return -1;
    return hStream;
  }
  // Media clients of the login's client in use.
  uint32_t MediaClientsInUse() { return m_pClient->GetMediaClientManager().UsedCount(); }

  int32_t m_hUser = -1;
  ApplicationLayer::CClientClassic* m_pClient = nullptr;
};

}  // namespace ClassicServiceTestKit
