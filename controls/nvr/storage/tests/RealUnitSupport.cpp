/*
 * Gives storage tests a complete recording setup to run against: a loaded client unit, a virtual
 * device in the same process and a login between them over the loopback address. SetUp builds
 * these from the bottom up and TearDown takes them down in nearly the reverse order, since the
 * unit, the configuration mirror and the active device context are state shared by the whole
 * process. A test calls LogIn and NewSurface after SetUp and uses what they return before
 * TearDown. The free functions need no fixture; they wait, run tools and check record files.
 */
#include "RealUnitSupport.h"

#include <dlfcn.h>
#include <sys/wait.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <thread>

#include "ActiveDeviceContext.h"
#include "CConfigMirror.h"
#include "CFrameParser.h"
#include "CLiveStreamService.h"
#include "ControlUtilities.h"
#include "KestoQtTestApplication.h"
#include "MediaStreamFormat.h"
#include "StorageManager.h"

namespace StorageTest {

void CRealUnitTest::SetUp() {
  KestoTest::QtApplication();
  setenv("TZ", "UTC", 1);
  tzset();
  m_pLibrary = std::make_unique<NCL::CKestoCiuLibrary>(NCL::CKestoCiuLibrary::DefaultPath());
  ASSERT_TRUE(m_pLibrary->IsLoaded()) << m_pLibrary->Path();
  // The global gets a bare pointer while m_pLibrary stays the owner, so TearDown has to clear it
  // before the fixture's members are destroyed.
  NCL::SetCiu(m_pLibrary.get());
  NCL::CConfigMirror::Instance().Reset();
  NvrCommon::ResetActiveDeviceContext();
  m_pDevice = std::make_unique<DeviceSim::CVirtualDevice>(DeviceSettings());
  ASSERT_EQ(0, m_pDevice->Start());
  auto* pLive = m_pDevice->FindService<DeviceSim::CLiveStreamService>();
  ASSERT_NE(nullptr, pLive);
  pLive->SetSourceSettings([](uint32_t dwChannel, bool) {
    DeviceSimMedia::MediaSourceSettings stSource = DeviceSimMedia::MediaSourceSettings::MainStream(dwChannel);
    stSource.wWidth = 176;
    stSource.wHeight = 144;
    stSource.dwBitRateBps = 200000;
    return stSource;
  });
  const int32_t nStart = NCL::Ciu().StartUp();
  ASSERT_TRUE(nStart == 0 || nStart == 13) << nStart;
  // The main view keeps this flag up while the device answers.
  NvrCommon::SetDeviceOnline(true);
}

DeviceSim::tagDeviceSettings CRealUnitTest::DeviceSettings() const {
  DeviceSim::tagDeviceSettings stSettings;
  stSettings.eType = DeviceSim::eDeviceType::eNvr;
  stSettings.dwChannels = 4;
  stSettings.vecUsers = {{"admin", kPassword}};
  return stSettings;
}

// This also runs when an ASSERT in SetUp stopped halfway, hence the null checks. The login goes
// first, while the unit and the device it talks to still work.
void CRealUnitTest::TearDown() {
  NvrCommon::SetDeviceOnline(false);
  m_pNvr.reset();
  if (m_pLibrary && m_pLibrary->IsLoaded()) NCL::Ciu().CleanUp();
  if (m_pDevice) m_pDevice->Stop();
  m_vecSurfaces.clear();
  NCL::SetCiu(nullptr);
  NCL::CConfigMirror::Instance().Reset();
  NvrCommon::ResetActiveDeviceContext();
}

// A failed login is recorded with EXPECT and the reference is returned all the same. A second call
// destroys the earlier device, so references to it end there.
NCL::DVSADevice& CRealUnitTest::LogIn() {
  m_pNvr = std::make_unique<NCL::DVSADevice>("127.0.0.1");
  EXPECT_EQ(0, m_pNvr->Login("admin", kPassword, m_pDevice->GetPort()));
  return *m_pNvr;
}

// The handle is good until TearDown empties the list; more surfaces may be added, because the list
// holds pointers and the surfaces themselves do not move.
uintptr_t CRealUnitTest::NewSurface() {
  m_vecSurfaces.push_back(std::make_unique<Platform::CVideoSurface>());
  m_vecSurfaces.back()->resize(176, 144);
  m_vecSurfaces.back()->show();
  return m_vecSurfaces.back()->handle();
}

bool CRealUnitTest::UnitHas(const char* pszFunction) const {
  // RTLD_NOLOAD gives a handle only if the unit is already in the process. It still adds a
  // reference, which dlclose gives back.
  void* hLibrary = dlopen(m_pLibrary->Path().c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (hLibrary == nullptr) return false;
  const bool bHas = dlsym(hLibrary, pszFunction) != nullptr;
  dlclose(hLibrary);
  return bHas;
}

CProcessRecordDisk::CProcessRecordDisk() {
  NvrStorage::StorageManager& store = NvrStorage::StorageManager::Instance();
  store.GetSettings(m_stBefore);
  NvrStorage::LocalStorageSettings stSettings = m_stBefore;
  stSettings.vecDisks = {m_folder.Path()};
  EXPECT_TRUE(store.SetSettings(stSettings));
}

// The body runs before m_folder is destroyed, so the store leaves the temporary folder before it
// goes.
CProcessRecordDisk::~CProcessRecordDisk() { EXPECT_TRUE(NvrStorage::StorageManager::Instance().SetSettings(m_stBefore)); }

bool WaitUntil(const std::function<bool()>& fnCondition, int iSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(iSeconds);
  // The condition is tested before the deadline, so it gets one try even with a bound of zero.
  while (!fnCondition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

int RunCommand(const std::string& strCommand, std::string& strOutput) {
  strOutput.clear();
  FILE* pPipe = popen((strCommand + " 2>&1").c_str(), "r");
  if (pPipe == nullptr) return -1;
  char acBuffer[512];
  while (std::fgets(acBuffer, sizeof acBuffer, pPipe) != nullptr) strOutput += acBuffer;
  const int nStatus = pclose(pPipe);
  // The command runs through the shell, so a program that is not found comes back as 127, not as
  // -1.
  return nStatus == -1 ? -1 : WEXITSTATUS(nStatus);
}

bool StripVideo(const std::string& strFile, std::string& strH264, std::size_t& nVideoFrames, bool& bFirstIsKey,
                std::string& strReason) {
  strH264.clear();
  nVideoFrames = 0;
  bFirstIsKey = false;
  const auto* pbyData = reinterpret_cast<const uint8_t*>(strFile.data());
  const MP4Play::CFrameParser parser(1u << 24);
  const MP4Play::tagParsedUnit stHeader = parser.Next(pbyData, strFile.size(), true);
  if (stHeader.eKind != MP4Play::eParsedKind::FileHeader) {
    strReason = "no file header";
    return false;
  }
  std::size_t nOffset = stHeader.nBytes;
  // With a header of 40 bytes and a first unit of 1000, the next unit is looked for at 1040. A
  // file that ends right after its header passes with no video frames and bFirstIsKey false.
  while (nOffset < strFile.size()) {
    const MP4Play::tagParsedUnit stUnit = parser.Next(pbyData + nOffset, strFile.size() - nOffset, true);
    if (stUnit.eKind != MP4Play::eParsedKind::Frame) {
      strReason = "no whole frame at " + std::to_string(nOffset);
      return false;
    }
    if (MediaStreamFormat::IsVideoFrame(stUnit.frameHeader.byFrameType)) {
      if (nVideoFrames++ == 0) bFirstIsKey = stUnit.frameHeader.byFrameType == MediaStreamFormat::kFrameKey;
      strH264.append(strFile, nOffset + MediaStreamFormat::kFrameHeaderExSize,
                     stUnit.nBytes - MediaStreamFormat::kFrameHeaderExSize);
    }
    nOffset += stUnit.nBytes;
  }
  return true;
}

}  // namespace StorageTest
