#pragma once

// What the client library's tests share: a recorder of what the listener tables are called with,
// and a fixture with the device simulator on 127.0.0.1 in the direct map, a client and one channel
// of it. A test program that gives its client a clock of its own overrides MakeClient.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "KestoTestEnvironment.h"
#include "P2PSim.h"
#include "VexoCClient.h"
#include "VexoDeviceDirectory.h"
#include "VexoTestKit.h"

namespace VexoCTest {

constexpr const char* kDeviceId = "VEXO-000123-ABCDE";

struct tagFound {
  std::string strName;
  std::vector<int32_t> vecValues;  // arguments 2 to 17
};

// Keeps what the listener tables are called with.
class CRecorder {
 public:
  static VexoCChannelListenerTable ChannelTable() {
    VexoCChannelListenerTable table{};
    table.pfnStarted = [](void* p) { Self(p).Add([&](CRecorder& r) { ++r.m_nStarted; }); };
    table.pfnLinkState = [](void* p, int32_t nState, int32_t) {
      Self(p).Add([&](CRecorder& r) { r.m_vecLinkStates.push_back(nState); });
    };
    table.pfnStreamInfo = [](void* p, const uint8_t* pbyRecord, int32_t nLength) {
      Self(p).Add([&](CRecorder& r) { r.m_vecStreamInfo.assign(pbyRecord, pbyRecord + nLength); });
    };
    table.pfnVideoFrame = [](void* p, const uint8_t* pbyData, int32_t nLength, uint32_t dwValue,
                             uint32_t dwTimeMs, int32_t nKey) {
      Self(p).Add([&](CRecorder& r) {
        r.m_vecVideo.emplace_back(pbyData, pbyData + nLength);
        r.m_vecVideoInfo.push_back({dwValue, dwTimeMs, static_cast<uint32_t>(nKey)});
      });
    };
    table.pfnAudioFrame = [](void* p, const uint8_t* pbyData, int32_t nLength, uint32_t) {
      Self(p).Add([&](CRecorder& r) { r.m_vecAudio.emplace_back(pbyData, pbyData + nLength); });
    };
    table.pfnRemoteFileFound = [](void* p, const char* pszName, int32_t a2, int32_t a3, int32_t a4,
                                  int32_t a5, int32_t a6, int32_t a7, int32_t a8, int32_t a9,
                                  int32_t a10, int32_t a11, int32_t a12, int32_t a13, int32_t a14,
                                  int32_t a15, int32_t a16, int32_t a17) {
      Self(p).Add([&](CRecorder& r) {
        r.m_vecFound.push_back({pszName, {a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17}});
      });
    };
    table.pfnRemoteFileReply = [](void* p, const char* pszName, int32_t nResult, int32_t nToken) {
      Self(p).Add([&](CRecorder& r) { r.m_vecReplies.push_back({pszName, {nResult, nToken}}); });
    };
    return table;
  }

  template <class F> void Add(F&& fnChange) {
    std::lock_guard<std::mutex> lock(m_mutex);
    fnChange(*this);
  }
  template <class F> auto Read(F&& fnRead) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return fnRead(*this);
  }

  int m_nStarted = 0;
  std::vector<int32_t> m_vecLinkStates;
  std::vector<uint8_t> m_vecStreamInfo;
  std::vector<std::vector<uint8_t>> m_vecVideo;
  std::vector<std::vector<uint32_t>> m_vecVideoInfo;  // value, time, key
  std::vector<std::vector<uint8_t>> m_vecAudio;
  std::vector<tagFound> m_vecFound;
  std::vector<tagFound> m_vecReplies;
  std::vector<std::pair<std::string, int32_t>> m_vecStatuses;
  std::vector<std::pair<std::string, std::string>> m_vecLanFound;
  int m_nLanEnded = 0;

 private:
  static CRecorder& Self(void* p) { return *static_cast<CRecorder*>(p); }
  mutable std::mutex m_mutex;
};

class ClientFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_strMap = m_folder.Path() + "/devices";
    setenv(VexoDeviceDirectory::kPathVariable, m_strMap.c_str(), 1);
    m_settings.strDeviceId = kDeviceId;
    VexoCClientListenerTable table{};
    table.pfnStatusChanged = [](void* p, const char* pszId, int32_t nStatus) {
      static_cast<CRecorder*>(p)->Add([&](CRecorder& r) { r.m_vecStatuses.emplace_back(pszId, nStatus); });
    };
    ASSERT_EQ(MakeClient(&m_hClient, &table), 0);
    ASSERT_GT(m_hClient, 0);
  }
  void TearDown() override {
    vexo_cclient_vexochannel_release(m_hChannel);
    vexo_cclient_release(m_hClient);
    if (m_pDevice) m_pDevice->Stop();
    unsetenv(VexoDeviceDirectory::kPathVariable);
  }

  // The client of the test: the library's own, as the program makes it.
  virtual int32_t MakeClient(VexoCHandle* phClient, const VexoCClientListenerTable* pTable) {
    return vexo_cclient_create(phClient, pTable, nullptr);
  }

  void StartDevice() {
    m_pDevice = std::make_unique<P2PSim::CP2PSimDevice>(m_settings);
    ASSERT_TRUE(m_pDevice->Start());
  }
  P2PSim::CP2PSimDevice& Device() { return *m_pDevice; }

  // A channel of the device: 0 when it started.
  int32_t StartChannel(int32_t nMode, int32_t nChannel = 0, const char* pszPassword = "admin") {
    const VexoCChannelListenerTable table = CRecorder::ChannelTable();
    EXPECT_EQ(vexo_cclient_vexochannel_create(&m_hChannel, m_hClient, &table, &m_recorder), 0);
    EXPECT_EQ(vexo_cclient_vexochannel_setMetaData(m_hChannel, kDeviceId, "admin", pszPassword,
                                                   nChannel, nMode, 2), 0);
    return vexo_cclient_vexochannel_start(m_hChannel);
  }
  std::vector<P2PSim::tagReceivedRecord> Received(uint16_t wType) const {
    return m_pDevice->State().Received(wType);
  }

  VexoTest::CTempFolder m_folder;
  // A test that aims the LAN search at the simulator sets the variable itself; this puts it back.
  KestoTest::CScopedVariable m_searchTarget{"VEXOC_LAN_SEARCH_TARGET"};
  std::string m_strMap;
  P2PSim::tagP2PSimSettings m_settings;
  std::unique_ptr<P2PSim::CP2PSimDevice> m_pDevice;
  CRecorder m_recorder;
  VexoCHandle m_hClient = 0;
  VexoCHandle m_hChannel = 0;
};

}  // namespace VexoCTest
