#pragma once

// The desktop program's P2P objects and the P2P path of its windows (nPort 0 to 15): the P2P
// manager's client with its status listener, the LAN search with its listener (which fills the
// discovery collector's P2P result list), one DataSource listener and one channel per video
// window, and the replay listener with the replay channel.
//
// Setup (before the first window connects): the client is initialised with the installation's
// P2P values, gets the status listener, status updates and its start, the LAN search starts, and
// every window gets its listener and channel, then the replay its own. A failure before the
// channels releases what was made; the program then runs without P2P (Setup answers false and
// P2P windows fail their connects).
//
// The LAN search runs once at the set-up and again for each round of the device manager that
// searches P2P devices (StartLanSearch), which also stops it at its next round and at its close.
//
// Threads: StartWindow runs on the windows' reconnect threads, the rest on the UI thread; channels
// are held shared, so that a channel replaced while a reconnect thread uses it is released when
// that thread is done with it.

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "CChannelEngine.h"
#include "CDataSourceTable.h"
#include "CDiscoveryCollector.h"
#include "CWindowSlotTable.h"
#include "DataSource.h"
#include "DataSourceReplay.h"
#include "DeviceStatus.h"
#include "IEngineObserver.h"
#include "IP2PPath.h"
#include "IPlayerLibrary.h"
#include "SearchListener.h"
#include "VexoChannel.h"
#include "VexoLanSearch.h"

namespace Orvane {

struct P2PPathServices {
  CWindowSlotTable& slots;
  CChannelEngine& engine;
  IEngineObserver& observer;
  IPlayerLibrary& player;
  std::string strConfigXmlPath;  // Config.xml, for the P2P values
  CDiscoveryCollector& discovery;  // its P2P result list takes what the LAN search finds
};

class CP2PPath : public IP2PPath {
 public:
  // Every pan-tilt command goes at this speed.
  static constexpr int32_t kPtzSpeed = 4;

  explicit CP2PPath(P2PPathServices services);
  ~CP2PPath() override;

  bool Setup() override;
  void Release() override;
  int32_t StartWindow(int32_t nWindow, const ChannelRecord& stSlot) override;
  void CloseWindow(int32_t nWindow) override;
  bool StartLanSearch() override;
  void StopLanSearch() override;

  bool IsSetUp() const { return m_bSetUp.load(); }
  // Replaces the window's channel by a new one for its listener and connects it again through
  // the window's reconnect thread (the control panel's 1012). False when no channel could be made.
  bool ReopenChannel(int32_t nWindow);
  // A pan-tilt command on the window's channel; the library's result (-1 without a channel).
  int32_t SendPtz(int32_t nWindow, int32_t nCommand);

  std::shared_ptr<VexoChannel> Channel(int32_t nWindow) const;
  std::shared_ptr<VexoChannel> ReplayChannel() const;
  DataSourceReplay& ReplayListener() { return m_replayListener; }
  DataSource* Listener(int32_t nWindow) const;

 private:
  P2PPathServices m_services;
  std::atomic<bool> m_bSetUp{false};
  CDataSourceTable m_table;
  DataSourceReplay m_replayListener;
  std::unique_ptr<DeviceStatus> m_pStatus;
  std::unique_ptr<SearchListener> m_pSearchListener;
  std::unique_ptr<VexoLanSearch> m_pLanSearch;
  std::array<std::unique_ptr<DataSource>, kWindowCount> m_apListeners;
  mutable std::mutex m_channelsMutex;
  std::array<std::shared_ptr<VexoChannel>, kWindowCount> m_apChannels;
  std::shared_ptr<VexoChannel> m_pReplayChannel;
};

}  // namespace Orvane
