#include "StorageTestSupport.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "ControlUtilities.h"
#include "MediaStreamFormat.h"
#include "Preview.h"

namespace StorageTest {

void CTestFreeSpace::SetFreeMegabytes(const std::string& strRoot, uint64_t qwMegabytes) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapFree[strRoot] = qwMegabytes;
}

void CTestFreeSpace::SetFailing(const std::string& strRoot) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapFree.erase(strRoot);
}

bool CTestFreeSpace::Query(const std::string& strPath, uint64_t& qwAvailableBytes, uint64_t& qwTotalBytes) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_vecQueries.push_back(strPath);
  const auto it = m_mapFree.find(strPath);
  if (it == m_mapFree.end()) return false;
  qwAvailableBytes = it->second * 1048576;
  qwTotalBytes = 100000ull * 1048576;
  return true;
}

std::vector<std::string> CTestFreeSpace::Queries() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecQueries;
}

void CTestFreeSpace::ClearQueries() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_vecQueries.clear();
}

void CTestSink::Post(uint32_t nMessage, intptr_t, intptr_t) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_vecMessages.push_back(nMessage);
}

std::vector<uint32_t> CTestSink::Messages() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecMessages;
}

int64_t UtcSeconds(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond) {
  tm stTime{};
  stTime.tm_year = nYear - 1900;
  stTime.tm_mon = nMonth - 1;
  stTime.tm_mday = nDay;
  stTime.tm_hour = nHour;
  stTime.tm_min = nMinute;
  stTime.tm_sec = nSecond;
  return static_cast<int64_t>(timegm(&stTime));
}

std::vector<uint8_t> FrameBlock(uint8_t byFrameType, std::size_t nPayload, uint8_t byFill) {
  MediaStreamFormat::StreamFrameHeader stHeader;
  stHeader.byFrameType = byFrameType;
  stHeader.byCodec = MediaStreamFormat::kCodecH264;
  stHeader.dwLength = static_cast<uint32_t>(nPayload);
  std::vector<uint8_t> vecBlock(MediaStreamFormat::kFrameHeaderSize + nPayload, byFill);
  MediaStreamFormat::EncodeFrameHeader(stHeader, vecBlock.data());
  return vecBlock;
}

std::vector<uint8_t> HeaderBlock(std::size_t nBytes) {
  std::vector<uint8_t> vecBlock(nBytes, 0xEE);
  MediaStreamFormat::StreamFileHeader stHeader;
  stHeader.wWidth = 704;
  stHeader.wHeight = 576;
  uint8_t abyHeader[MediaStreamFormat::kFileHeaderSize];
  MediaStreamFormat::EncodeFileHeader(stHeader, abyHeader);
  std::copy(abyHeader, abyHeader + std::min(nBytes, sizeof abyHeader), vecBlock.begin());
  return vecBlock;
}

std::vector<std::string> FilesUnder(const std::string& strFolder) {
  std::vector<std::string> vecFiles;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(strFolder, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    if (it->is_regular_file()) vecFiles.push_back(it->path().string());
  }
  std::sort(vecFiles.begin(), vecFiles.end());
  return vecFiles;
}

uint64_t FileSize(const std::string& strPath) {
  struct stat st {};
  return stat(strPath.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

void CStoreTest::SetUp() {
  NclTest::CNclTest::SetUp();
  // File and folder names carry local times: the tests read them in UTC.
  setenv("TZ", "UTC", 1);
  tzset();
  NvrCommon::ResetControlUtilities();
  NvrCommon::SetDeviceOnline(true);
  ASSERT_FALSE(m_folder.Path().empty());
  m_clock.Set(UtcSeconds(2025, 6, 1, 10, 0, 0));
  NvrStorage::tagStorageServices stServices;
  stServices.pKeyStore = &m_keyStore;
  stServices.pFreeSpace = &m_freeSpace;
  stServices.pClock = &m_clock;
  m_pStore = std::make_unique<NvrStorage::StorageManager>(stServices);
  m_pStore->AttachPreviewHooks();
  m_pStore->SetMainViewSink(&m_sink);
  NclTest::tagLoginBlocks stBlocks(4);
  stBlocks.Script(m_fake);
  m_pDevice = std::make_unique<NCL::DVSADevice>("10.1.2.3");
  ASSERT_EQ(0, m_pDevice->Login("admin", "secret", 6001));
}

void CStoreTest::TearDown() {
  // The device's previews tell the store as they go: the store must still be there.
  m_pDevice.reset();
  m_pStore.reset();
  NvrCommon::ResetControlUtilities();
  NclTest::CNclTest::TearDown();
}

std::string CStoreTest::Root(const std::string& strName) {
  const std::string strRoot = m_folder.Sub(strName);
  mkdir(strRoot.c_str(), 0700);
  return strRoot;
}

void CStoreTest::UseRoots(const std::vector<std::string>& vecRoots, bool bCircular, int32_t nMinutes) {
  NvrStorage::LocalStorageSettings stSettings;
  stSettings.vecDisks = vecRoots;
  stSettings.bCircularRecord = bCircular;
  stSettings.nRecTimeLen = nMinutes;
  ASSERT_TRUE(m_pStore->SetSettings(stSettings));
}

NCL::Preview& CStoreTest::Preview(int32_t nChannel) {
  NCL::Preview& preview = *m_pDevice->GetChannel(nChannel)->GetPreview();
  if (!preview.IsStarted()) {
    NCL::PreviewStartParams stParams;
    stParams.hWindow = 1;
    EXPECT_TRUE(preview.Start(stParams));
  }
  return preview;
}

void CStoreTest::Feed(NCL::Preview& preview, const std::vector<uint8_t>& vecBlock, uint32_t dwFrameType) {
  NvrStorage::MediaBlock stBlock;
  stBlock.hStream = preview.GetStreamHandle();
  stBlock.pbyData = vecBlock.empty() ? nullptr : vecBlock.data();
  stBlock.dwLength = static_cast<uint32_t>(vecBlock.size());
  stBlock.dwFrameType = dwFrameType;
  m_pStore->InsertPreviewFileHeader(stBlock);
}

void CStoreTest::FeedFrame(NCL::Preview& preview, uint8_t byFrameType, std::size_t nPayload) {
  Feed(preview, FrameBlock(byFrameType, nPayload), byFrameType);
}

}  // namespace StorageTest
