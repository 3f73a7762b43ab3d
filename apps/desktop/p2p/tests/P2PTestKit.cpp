/*
 * Builds a desktop core wired to a P2P device simulator for one test and takes both down again.
 * SetUp prepares the environment variables, the temporary folder and the secrets; StartDevice and
 * MakeCore stay separate steps so that a test can change the simulator's settings first, and Bind
 * needs the core that MakeCore creates. The observer handed to the core and its path passes window
 * events on to a second observer when one was set.
 */
#include "P2PTestKit.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "FolderHelpers.h"
#include "VexoDeviceDirectory.h"

namespace P2PTest {

void CP2PObserver::OnConnectedMark(int32_t nWindow, bool bConnected) {
  {
    // The lock ends with this block, before the call is passed on: the mutex is not recursive, so
    // a receiver that asked VideoOn under it would deadlock.
    std::lock_guard<std::mutex> guard(m_lock);
    m_mapVideoOn[nWindow] = bConnected;
  }
  if (m_pWindows != nullptr) m_pWindows->OnConnectedMark(nWindow, bConnected);
}

void CP2PObserver::OnLinkStatus(int32_t nWindow, int32_t nStatus) {
  CEventObserver::OnLinkStatus(nWindow, nStatus);
  if (m_pWindows != nullptr) m_pWindows->OnLinkStatus(nWindow, nStatus);
}

void CP2PObserver::OnReconnectTip(int32_t nWindow, bool bShow) {
  CEventObserver::OnReconnectTip(nWindow, bShow);
  if (m_pWindows != nullptr) m_pWindows->OnReconnectTip(nWindow, bShow);
}

void CP2PObserver::OnWindowHoldsDevice(int32_t nWindow) {
  if (m_pWindows != nullptr) m_pWindows->OnWindowHoldsDevice(nWindow);
}

void CP2PObserver::OnPicture(int32_t nWindow, int32_t nPicture) {
  if (m_pWindows != nullptr) m_pWindows->OnPicture(nWindow, nPicture);
}

void CP2PObserver::OnRepaint(int32_t nWindow) {
  if (m_pWindows != nullptr) m_pWindows->OnRepaint(nWindow);
}

bool CP2PObserver::VideoOn(int32_t nWindow) const {
  std::lock_guard<std::mutex> guard(m_lock);
  // A lookup with find adds no entry for a window that was never marked; such a window reads as
  // off.
  auto it = m_mapVideoOn.find(nWindow);
  return it != m_mapVideoOn.end() && it->second;
}

void CP2PFixture::SetUp() {
  DesktopTest::PinTimeZoneToUtc();
  // The client library's LAN search goes to the broadcast address unless told otherwise: every
  // P2P set-up searches, so the tests aim it at a socket of their own on 127.0.0.1 that never
  // answers, and a test that wants an answer aims it at the simulator.
  m_fdSilentSearch = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(m_fdSilentSearch, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is still 0 here, so the system picks a free one, and getsockname writes it back into
  // address for the search target below.
  ASSERT_EQ(::bind(m_fdSilentSearch, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::getsockname(m_fdSilentSearch, reinterpret_cast<sockaddr*>(&address), &length), 0);
  m_searchTarget.emplace("VEXOC_LAN_SEARCH_TARGET", "127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
  Orvane::CreateFolders(m_folder.Sub("config"));
  setenv(VexoDeviceDirectory::kPathVariable, m_folder.Sub("devices").c_str(), 1);
  // Bind puts the same id into a window's slot, which ties the window to this simulator.
  m_settings.strDeviceId = kDeviceId;
  m_pSecrets = std::make_unique<KestoPlatform::CSecretBox>(m_folder.Sub("key/secret.key"));
}

void CP2PFixture::TearDown() {
  // The core's shutdown releases the P2P objects; the path goes after it.
  m_pCore.reset();
  m_pPath.reset();
  // TearDown also runs when SetUp failed or the test started no device, hence the checks here and
  // on the socket.
  if (m_pDevice) m_pDevice->Stop();
  unsetenv(VexoDeviceDirectory::kPathVariable);
  m_searchTarget.reset();
  if (m_fdSilentSearch >= 0) ::close(m_fdSilentSearch);
  m_fdSilentSearch = -1;
}

void CP2PFixture::StartDevice() {
  m_pDevice = std::make_unique<P2PSim::CP2PSimDevice>(m_settings);
  // A failed assertion leaves only this function; the calling test goes on unless it checks for
  // fatal failures.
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
      m_pCore->Slots(), m_pCore->Engine(), m_observer, m_player, m_pCore->ConfigPath("Config.xml"),
      m_pCore->Discovery()});
  // The path has to be attached before Initialise, which runs the P2P set-up.
  m_pCore->SetP2PPath(m_pPath.get());
  m_pCore->Initialise();
}

void CP2PFixture::Bind(int32_t nWindow, int32_t nPort, const std::string& strPassword) {
  Orvane::ChannelRecord stSlot;
  // The address field carries the device id, not an IP address.
  stSlot.m_strIp = kDeviceId;
  stSlot.m_strMAC = "00-11-22-33-44-55";
  stSlot.m_strName = "p2p" + std::to_string(nWindow);
  stSlot.m_strUserName = "admin";
  stSlot.m_strPassword = strPassword;
  stSlot.m_nPort = nPort;
  // Channels are written counting from 1: window 3 is named "p2p3" and gets channel "4".
  stSlot.m_strChannel = std::to_string(nWindow + 1);
  m_pCore->Slots().Set(nWindow, stSlot);
}

}  // namespace P2PTest
