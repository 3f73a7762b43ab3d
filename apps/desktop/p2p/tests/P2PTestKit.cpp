#include "P2PTestKit.h"

#include <cstdlib>

#include "FolderHelpers.h"
#include "VexoDeviceDirectory.h"

namespace P2PTest {

void CP2PObserver::OnConnectedMark(int32_t nWindow, bool bConnected) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapVideoOn[nWindow] = bConnected;
}

bool CP2PObserver::VideoOn(int32_t nWindow) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapVideoOn.find(nWindow);
  return it != m_mapVideoOn.end() && it->second;
}

void CP2PFixture::SetUp() {
  DesktopTest::PinTimeZoneToUtc();
  Orvane::CreateFolders(m_folder.Sub("config"));
  setenv(VexoDeviceDirectory::kPathVariable, m_folder.Sub("devices").c_str(), 1);
  m_settings.strDeviceId = kDeviceId;
  m_pSecrets = std::make_unique<KestoPlatform::CSecretBox>(m_folder.Sub("key/secret.key"));
}

void CP2PFixture::TearDown() {
  // The core's shutdown releases the P2P objects; the path goes after it.
  m_pCore.reset();
  m_pPath.reset();
  if (m_pDevice) m_pDevice->Stop();
  unsetenv(VexoDeviceDirectory::kPathVariable);
  unsetenv("VEXOC_LAN_SEARCH_TARGET");
}

void CP2PFixture::StartDevice() {
  m_pDevice = std::make_unique<P2PSim::CP2PSimDevice>(m_settings);
  ASSERT_TRUE(m_pDevice->Start());
}

void CP2PFixture::MakeCore() {
  Orvane::CoreOptions options =
      DesktopTest::TestCoreOptions(m_folder.Path(), m_clock, m_player, m_observer, *m_pSecrets);
  options.bStartAdapter = false;
  // The tests read the frame queues themselves.
  options.bRecordWriters = false;
  m_pCore = std::make_unique<Orvane::COrvaneCore>(options);
  m_pPath = std::make_unique<Orvane::CP2PPath>(Orvane::P2PPathServices{
      m_pCore->Slots(), m_pCore->Engine(), m_observer, m_player, m_pCore->ConfigPath("Config.xml")});
  m_pCore->SetP2PPath(m_pPath.get());
  m_pCore->Initialise();
}

void CP2PFixture::Bind(int32_t nWindow, int32_t nPort, const std::string& strPassword) {
  Orvane::ChannelRecord stSlot;
  stSlot.m_strIp = kDeviceId;
  stSlot.m_strMAC = "00-11-22-33-44-55";
  stSlot.m_strName = "p2p" + std::to_string(nWindow);
  stSlot.m_strUserName = "admin";
  stSlot.m_strPassword = strPassword;
  stSlot.m_nPort = nPort;
  stSlot.m_strChannel = std::to_string(nWindow + 1);
  m_pCore->Slots().Set(nWindow, stSlot);
}

}  // namespace P2PTest
