/*
 * Builds and takes down the P2P objects: the library's client, a listener and a channel for each
 * video window, the replay channel and the LAN search. StartWindow and ReopenChannel refuse until
 * Setup has succeeded, and Release stops whatever calls a listener before that listener goes.
 * m_channelsMutex guards the channel pointers. Channel hands out shared pointers, so a channel
 * object outlives its removal from the array while a caller still uses it.
 */
#include "CP2PPath.h"

#include "CP2PSettings.h"
#include "OrvaneLog.h"
#include "VexoClientMgr.h"

namespace Orvane {

namespace {

constexpr int32_t kModeLive = 0;
constexpr int32_t kKind = 2;

}  // namespace

CP2PPath::CP2PPath(P2PPathServices services)
    : m_services(std::move(services)), m_replayListener(m_services.player) {}

CP2PPath::~CP2PPath() { Release(); }

bool CP2PPath::Setup() {
  if (m_bSetUp.load()) return true;
  const CP2PSettings stSettings = CP2PSettings::Load(m_services.strConfigXmlPath);
  // Has to come before the first instance(), because creating the manager hands the library the
  // local address together with this code.
  VexoClientMgr::setAccessCode(stSettings.dwAccessCode);
  VexoClient* pClient = VexoClientMgr::instance()->client();
  m_pStatus = std::make_unique<DeviceStatus>(m_services.slots, m_services.engine);
  m_pSearchListener = std::make_unique<SearchListener>(m_services.discovery);
  // The chain stops at the first step that fails, so the client is started only after its texts,
  // status listener and automatic update are accepted.
  bool bReady = pClient->handle() != 0 &&
                pClient->init(stSettings.strAuthText1, stSettings.strAuthText2, stSettings.strAuthText3,
                              stSettings.nAuthValue1, stSettings.nAuthValue2) >= 0 &&
                pClient->setStatusChangedListener(m_pStatus.get()) >= 0 &&
                pClient->setStatusAutoUpdate(1) >= 0 && pClient->start() >= 0;
  if (bReady) {
    m_pLanSearch = VexoLanSearch::create(m_pSearchListener.get());
    bReady = m_pLanSearch != nullptr && m_pLanSearch->start() >= 0;
  }
  if (!bReady) {
    ORVANE_LOG("the P2P client cannot start; P2P windows stay without channels");
    m_pLanSearch.reset();
    // The client and the search hold bare pointers to the two listeners, so both go before the
    // listeners do. Everything is undone here, and a later Setup can try again from the beginning.
    VexoClientMgr::destroy();
    m_pStatus.reset();
    m_pSearchListener.reset();
    return false;
  }
  const P2PServices stServices{m_services.slots, m_services.engine, m_services.observer, m_table};
  std::lock_guard<std::mutex> lock(m_channelsMutex);
  for (int32_t i = 0; i < kWindowCount; ++i) {
    auto& pListener = m_apListeners[static_cast<std::size_t>(i)];
    pListener = std::make_unique<DataSource>(stServices);
    // The table entry comes before the channel, because the listener finds its window through the
    // table and ignores calls while it has no entry.
    m_table.Set(i, pListener.get());
    // A refused channel leaves null here and does not fail Setup; that window's StartWindow then
    // answers -1.
    m_apChannels[static_cast<std::size_t>(i)] = VexoChannel::create(pClient->handle(), pListener.get());
  }
  m_pReplayChannel = VexoChannel::create(pClient->handle(), &m_replayListener);
  m_replayListener.SetChannel(m_pReplayChannel.get());
  // Set last, so that StartWindow and ReopenChannel do not run on a half-built set of channels.
  m_bSetUp.store(true);
  return true;
}

void CP2PPath::Release() {
  // The exchange lets one call do the work; a second Release, or one after a failed Setup, returns
  // at once.
  if (!m_bSetUp.exchange(false)) return;
  std::array<std::shared_ptr<VexoChannel>, kWindowCount> apChannels;
  std::shared_ptr<VexoChannel> pReplay;
  {
    std::lock_guard<std::mutex> lock(m_channelsMutex);
    // The pointers are taken out under the lock but stopped and released outside it, so Channel is
    // not held up by the library and already answers null.
    apChannels.swap(m_apChannels);
    pReplay = std::move(m_pReplayChannel);
  }
  // Channels first: once released, no listener is called any more.
  for (auto& pChannel : apChannels) {
    if (pChannel) {
      pChannel->stop();
      pChannel->release();
    }
  }
  // The replay listener keeps a bare pointer to the channel, so it is cleared before pReplay gives
  // the object up.
  m_replayListener.SetChannel(nullptr);
  if (pReplay) {
    pReplay->stop();
    pReplay->release();
  }
  if (m_pLanSearch) m_pLanSearch->stop();
  m_pLanSearch.reset();
  VexoClientMgr::destroy();
  m_table.Clear();
  // The client was given this listener's bare pointer, so it goes only after destroy().
  m_pStatus.reset();
  m_pSearchListener.reset();
}

std::shared_ptr<VexoChannel> CP2PPath::Channel(int32_t nWindow) const {
  if (!CWindowSlotTable::IsWindow(nWindow)) return nullptr;
  std::lock_guard<std::mutex> lock(m_channelsMutex);
  return m_apChannels[static_cast<std::size_t>(nWindow)];
}

std::shared_ptr<VexoChannel> CP2PPath::ReplayChannel() const {
  std::lock_guard<std::mutex> lock(m_channelsMutex);
  return m_pReplayChannel;
}

DataSource* CP2PPath::Listener(int32_t nWindow) const {
  if (!CWindowSlotTable::IsWindow(nWindow)) return nullptr;
  return m_apListeners[static_cast<std::size_t>(nWindow)].get();
}

int32_t CP2PPath::StartWindow(int32_t nWindow, const ChannelRecord& stSlot) {
  if (!m_bSetUp.load()) return -1;
  // In a P2P slot m_strIp holds the device identifier, and m_nPort is passed below as the channel
  // number.
  VexoClientMgr::instance()->client()->addGID(stSlot.m_strIp);
  // A window without a channel fails its connect (and shows its reconnect tip) rather than
  // staying "connecting".
  const std::shared_ptr<VexoChannel> pChannel = Channel(nWindow);
  if (!pChannel) return -1;
  if (pChannel->setMetaData(stSlot.m_strIp, stSlot.m_strUserName, stSlot.m_strPassword, stSlot.m_nPort,
                            kModeLive, kKind) < 0) {
    return -1;
  }
  return pChannel->start() < 0 ? -1 : 0;
}

bool CP2PPath::StartLanSearch() {
  // The search object exists only while the P2P objects are set up.
  return m_pLanSearch != nullptr && m_pLanSearch->start() >= 0;
}

void CP2PPath::StopLanSearch() {
  if (m_pLanSearch) m_pLanSearch->stop();
}

void CP2PPath::CloseWindow(int32_t nWindow) {
  // The channel is stopped but not released, so StartWindow can use it again.
  if (const std::shared_ptr<VexoChannel> pChannel = Channel(nWindow)) pChannel->stop();
  m_services.slots.StreamingWindows().RemoveAll(nWindow);
}

bool CP2PPath::ReopenChannel(int32_t nWindow) {
  if (!m_bSetUp.load() || !CWindowSlotTable::IsWindow(nWindow)) return false;
  std::shared_ptr<VexoChannel> pOld;
  {
    std::lock_guard<std::mutex> lock(m_channelsMutex);
    // From here until the new channel is stored, Channel answers null for this window and a
    // StartWindow fails with -1. The old channel is released before the new one is created, so the
    // two do not share the listener.
    pOld = std::move(m_apChannels[static_cast<std::size_t>(nWindow)]);
  }
  if (pOld) {
    pOld->stop();
    pOld->release();
  }
  std::shared_ptr<VexoChannel> pNew = VexoChannel::create(VexoClientMgr::instance()->client()->handle(),
                                                          Listener(nWindow));
  // On failure the window stays without a channel, and another ReopenChannel may try again.
  if (!pNew) return false;
  {
    std::lock_guard<std::mutex> lock(m_channelsMutex);
    m_apChannels[static_cast<std::size_t>(nWindow)] = std::move(pNew);
  }
  // The connect waits for the login: it runs on the window's reconnect thread, not the UI's.
  m_services.engine.StartReconnect(nWindow);
  return true;
}

int32_t CP2PPath::SendPtz(int32_t nWindow, int32_t nCommand) {
  const std::shared_ptr<VexoChannel> pChannel = Channel(nWindow);
  return pChannel ? pChannel->sendPTZCmd(nCommand, kPtzSpeed) : -1;
}

}  // namespace Orvane
