#pragma once

// The session tests' ground: the library started, one virtual device in the same process on
// 127.0.0.1 (a port of the system's choice), logins through the exported functions, and a
// collector for event callbacks.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CGlobalObject.h"
#include "CVirtualDevice.h"
#include "KestoClient.h"

namespace SessionTestKit {

constexpr const char* kUser = "admin";
constexpr const char* kPassword = "admin";
// Heartbeats as a real device sends them, for tests that hold hundreds of links: on a loaded
// machine their logins take a minute and more, and the client drops a link that has had no
// heartbeat for about 18 s and logs it in again, which the tests' counts would catch.
constexpr uint32_t kRealHeartBeatIntervalMs = 2000;

inline UserLoginPara LoginRecord(uint16_t wPort, const char* pszUser = kUser,
                                 const char* pszPassword = kPassword, uint32_t dwProtocol = 2) {
  UserLoginPara stPara{};
  std::snprintf(stPara.ServerIP, sizeof stPara.ServerIP, "127.0.0.1");
  stPara.CommandPort = wPort;
  std::strncpy(stPara.UName, pszUser, sizeof stPara.UName - 1);
  std::strncpy(stPara.UPass, pszPassword, sizeof stPara.UPass - 1);
  stPara.ProtocolType = dwProtocol;
  return stPara;
}

// Waits until the condition holds or the time is up (generous: CI machines are loaded).
inline bool WaitFor(const std::function<bool()>& fnCondition, int iTimeoutMs = 60000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
  while (!fnCondition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

struct tagEventCall {
  int32_t hUser;
  uint32_t dwEvent;
  uint32_t dwParam1, dwParam2, dwParam3;
  void* pUser;
};

// Collects the calls of an event or forced-logout callback (with its own address as user data).
class CEventCollector {
 public:
  static int32_t OnEvent(int32_t hUser, uint32_t dwEvent, uint32_t dwParam1, uint32_t dwParam2,
                         uint32_t dwParam3, void* pUser) {
    auto* pSelf = static_cast<CEventCollector*>(pUser);
    std::lock_guard<std::mutex> guard(pSelf->m_lock);
    pSelf->m_vecCalls.push_back({hUser, dwEvent, dwParam1, dwParam2, dwParam3, pUser});
    return 0;
  }
  static int32_t OnDeleteUserForce(int32_t hUser, void* pUser) {
    return OnEvent(hUser, 0, 0, 0, 0, pUser);
  }
  std::vector<tagEventCall> Calls() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecCalls;
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecCalls.size();
  }

 private:
  std::mutex m_lock;
  std::vector<tagEventCall> m_vecCalls;
};

class CSessionTest : public ::testing::Test {
 protected:
  // The devices of these tests send heartbeats only where a test asks for them, so the library's
  // heart-beat check ticks too rarely by default to find a silent device within any test,
  // however long a loaded machine makes it. A test that watches the check asks for its period.
  static constexpr uint32_t kQuietHeartBeatCheckPeriodMs = 600000;
  virtual uint32_t HeartBeatCheckPeriodMs() { return kQuietHeartBeatCheckPeriodMs; }

  void SetUp() override {
    KestoClient_Stop();
    // Taken by the library's start.
    CGlobalObject::Instance().HeartBeatCheck().SetPeriod(HeartBeatCheckPeriodMs());
    ASSERT_EQ(0, KestoClient_Start());
    m_pDevice = MakeDevice(DeviceSettings());
    ASSERT_NE(nullptr, m_pDevice);
  }
  void TearDown() override {
    // The stop stops every client still logged in; then the attributes go back to their
    // defaults for the next test.
    KestoClient_Stop();
    CGlobalObject::Instance().HeartBeatCheck().SetPeriod(
        ApplicationLayer::CHeartBeatCheck::kDefaultPeriodMs);
    KestoClient_SetAttribute(KESTO_ATTRIBUTE_CONNECT_TIMEOUT, 10000);
    KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 30000);
    for (auto& pDevice : m_vecDevices) pDevice->Stop();
  }

  virtual DeviceSim::tagDeviceSettings DeviceSettings() {
    DeviceSim::tagDeviceSettings stSettings;
    stSettings.vecUsers = {{kUser, kPassword}, {"viewer", "a-longer-pass"}, {"nopass", ""}};
    // Heartbeats only where a test asks for them.
    stSettings.dwHeartBeatIntervalMs = 600000;
    return stSettings;
  }

  DeviceSim::CVirtualDevice* MakeDevice(const DeviceSim::tagDeviceSettings& stSettings) {
    auto pDevice = std::make_unique<DeviceSim::CVirtualDevice>(stSettings);
    if (pDevice->Start() != 0) return nullptr;
    m_vecDevices.push_back(std::move(pDevice));
    return m_vecDevices.back().get();
  }

  int32_t Login(int32_t& hUser, const char* pszUser = kUser, const char* pszPassword = kPassword,
                uint32_t dwProtocol = 2, DeviceSim::CVirtualDevice* pDevice = nullptr) {
    DeviceSim::CVirtualDevice& cDevice = pDevice != nullptr ? *pDevice : *m_pDevice;
    UserLoginPara stPara = LoginRecord(cDevice.GetPort(), pszUser, pszPassword, dwProtocol);
    return KestoClient_UserLogin(&hUser, &stPara);
  }

  // The device's session of the only login.
  uint32_t OnlySession(DeviceSim::CVirtualDevice* pDevice = nullptr) {
    std::vector<uint32_t> vecSessions = (pDevice != nullptr ? pDevice : m_pDevice)->LoggedInSessions();
    EXPECT_EQ(1u, vecSessions.size());
    return vecSessions.empty() ? 0xFFFFFFFF : vecSessions[0];
  }

  DeviceSim::CVirtualDevice* m_pDevice = nullptr;
  std::vector<std::unique_ptr<DeviceSim::CVirtualDevice>> m_vecDevices;
};

}  // namespace SessionTestKit
