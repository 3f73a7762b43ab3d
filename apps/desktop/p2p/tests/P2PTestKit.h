#pragma once

// What the P2P tests share: a core without adapter or worker threads on a temporary data root, its
// P2P path through the real client library, a P2P device simulator listed in the device map, and an
// observer that also keeps the video windows' picture flags and the discovery notices.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "COrvaneCore.h"
#include "CP2PPath.h"
#include "DesktopTestSupport.h"
#include "KestoTestEnvironment.h"
#include "P2PSim.h"

namespace P2PTest {

inline constexpr const char* kDeviceId = "VEXO-CAM-000001";

class CP2PObserver : public DesktopTest::CEventObserver {
 public:
  // The windows' calls also go to this observer (the main window's), set before the core starts.
  void Forward(Orvane::IEngineObserver* pWindows) { m_pWindows = pWindows; }
  void OnConnectedMark(int32_t nWindow, bool bConnected) override;
  void OnLinkStatus(int32_t nWindow, int32_t nStatus) override;
  void OnReconnectTip(int32_t nWindow, bool bShow) override;
  void OnWindowHoldsDevice(int32_t nWindow) override;
  void OnPicture(int32_t nWindow, int32_t nPicture) override;
  void OnRepaint(int32_t nWindow) override;
  void OnDiscoveryListChanged() override { m_nDiscoveryChanges.fetch_add(1); }
  // The last picture flag of the window (video on), false when none was given.
  bool VideoOn(int32_t nWindow) const;
  int32_t DiscoveryChanges() const { return m_nDiscoveryChanges.load(); }

 private:
  Orvane::IEngineObserver* m_pWindows = nullptr;
  mutable std::mutex m_lock;
  std::map<int32_t, bool> m_mapVideoOn;
  std::atomic<int32_t> m_nDiscoveryChanges{0};
};

class CP2PFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The simulator with the settings (its id in the device map); must come before MakeCore when
  // the LAN search is to find it.
  void StartDevice();
  // The core and its P2P path, initialised (the P2P set-up runs).
  void MakeCore();
  // A P2P window of the simulator.
  void Bind(int32_t nWindow, int32_t nPort, const std::string& strPassword = "admin");
  Orvane::COrvaneCore& Core() { return *m_pCore; }
  Orvane::CP2PPath& Path() { return *m_pPath; }
  P2PSim::CP2PSimDevice& Device() { return *m_pDevice; }
  std::vector<P2PSim::tagReceivedRecord> Received(uint16_t wType) const {
    return m_pDevice->State().Received(wType);
  }

  DesktopTest::CTempFolder m_folder;
  P2PSim::tagP2PSimSettings m_settings;
  std::unique_ptr<P2PSim::CP2PSimDevice> m_pDevice;
  DesktopTest::CFakeClock m_clock{DesktopTest::UtcTime(2024, 3, 1, 9, 5, 7)};
  DesktopTest::CRecordingPlayer m_player;
  CP2PObserver m_observer;
  std::unique_ptr<KestoPlatform::CSecretBox> m_pSecrets;
  std::unique_ptr<Orvane::COrvaneCore> m_pCore;
  std::unique_ptr<Orvane::CP2PPath> m_pPath;
  // Where the LAN searches go while a test aims them nowhere else (a socket that never answers).
  int m_fdSilentSearch = -1;
  std::optional<KestoTest::CScopedVariable> m_searchTarget;
};

}  // namespace P2PTest
