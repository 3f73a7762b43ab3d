// Downloads through the exports from the virtual device: byte-identical copies with their
// progress and end callbacks, a large file, interruptions by the device, and the local file's
// failures reported instead of ignored.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "CRecordingCatalog.h"
#include "MediaSourceSettings.h"
#include "TransferTestKit.h"

namespace {

using DeviceSim::CTransferStore;
using TransferTestKit::PatternBytes;
using TransferTestKit::WaitFor;

// What the download callback saw.
class CDownloadRecord {
 public:
  static int32_t OnData(int32_t hStream, const uint8_t* pbyData, int32_t nLength, void* pUser) {
    auto* pSelf = static_cast<CDownloadRecord*>(pUser);
    std::lock_guard<std::mutex> guard(pSelf->m_lock);
    pSelf->m_hStream = hStream;
    if (nLength > 0) {
      // Blocks after the end would be a fault: counted apart.
      if (pSelf->m_dwEnds != 0) ++pSelf->m_dwBlocksAfterEnd;
      pSelf->m_vecBytes.insert(pSelf->m_vecBytes.end(), pbyData, pbyData + nLength);
      ++pSelf->m_dwBlocks;
    } else if (nLength == 0) {
      ++pSelf->m_dwEnds;
    } else {
      ++pSelf->m_dwFailures;
    }
    return 0;
  }
  std::vector<uint8_t> Bytes() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecBytes;
  }
  uint32_t Ends() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_dwEnds;
  }
  uint32_t Failures() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_dwFailures;
  }
  uint32_t Blocks() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_dwBlocks;
  }
  uint32_t BlocksAfterEnd() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_dwBlocksAfterEnd;
  }
  int32_t Stream() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_hStream;
  }

 private:
  std::mutex m_lock;
  std::vector<uint8_t> m_vecBytes;
  uint32_t m_dwBlocks = 0, m_dwEnds = 0, m_dwFailures = 0, m_dwBlocksAfterEnd = 0;
  int32_t m_hStream = -1;
};

std::vector<uint8_t> ReadFile(const std::string& strPath) {
  std::ifstream file(strPath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

bool Exists(const std::string& strPath) {
  struct stat stInfo {};
  return ::stat(strPath.c_str(), &stInfo) == 0;
}

class FileDownloadTest : public TransferTestKit::CTransferTest {
 protected:
  FileDownloadPara Para(const char* pszRemote, const std::string& strLocal, uint32_t dwType = 1) {
    FileDownloadPara stPara{};
    stPara.m_dwFileType = dwType;
    std::snprintf(stPara.m_szRemoteFileName, sizeof stPara.m_szRemoteFileName, "%s", pszRemote);
    std::snprintf(stPara.m_szLocalPath, sizeof stPara.m_szLocalPath, "%s", strLocal.c_str());
    return stPara;
  }
  // Connects, sets the callback and starts; the stream handle.
  int32_t Begin(const FileDownloadPara& stPara, CDownloadRecord& cRecord) {
    int32_t hStream = -1;
    EXPECT_EQ(0, KestoClient_FileDownloadConnect(&hStream, m_hUser, &stPara));
    EXPECT_EQ(0, KestoClient_FileDownloadCB(hStream, CDownloadRecord::OnData, &cRecord));
    EXPECT_EQ(0, KestoClient_FileDownloadControl(hStream, 1));
    return hStream;
  }
};

// A recording of the device arrives as the device keeps it, block by block through the
// callback, with one end report after the last block.
TEST_F(FileDownloadTest, RecordingIsByteIdenticalWithProgressAndEnd) {
  DeviceSimMedia::MediaSourceSettings stSettings =
      DeviceSimMedia::MediaSourceSettings::MainStream(1);
  stSettings.wWidth = 176;
  stSettings.wHeight = 144;
  stSettings.dwBitRateBps = 200000;
  stSettings.dwLoopFrames = 50;
  DeviceSimMedia::CRecordingCatalog cCatalog;
  ASSERT_GE(cCatalog.AddGenerated(stSettings, 1700000000000ull, 1700000010000ull), 1u);
  auto vecSegments = cCatalog.Find(1, 1700000000000ull, 1700000010000ull);
  ASSERT_FALSE(vecSegments.empty());
  std::vector<uint8_t> vecDevice(vecSegments[0]->Info().qwSizeBytes);
  ASSERT_EQ(vecDevice.size(), vecSegments[0]->ReadAt(0, vecDevice.data(), vecDevice.size()));
  Store().AddFile("ch01_20231114.mp4", vecDevice);

  CDownloadRecord cRecord;
  const std::string strLocal = m_cFolder.Path("ch01.mp4");
  const int32_t hStream = Begin(Para("ch01_20231114.mp4", strLocal), cRecord);
  ASSERT_TRUE(WaitFor([&] { return cRecord.Ends() == 1; }, 60000));
  EXPECT_EQ(vecDevice, cRecord.Bytes());
  EXPECT_EQ(hStream, cRecord.Stream());
  EXPECT_EQ(0u, cRecord.Failures());
  EXPECT_EQ(0u, cRecord.BlocksAfterEnd());
  EXPECT_EQ(0, KestoClient_FileDownloadDisconnect(hStream));
  EXPECT_EQ(vecDevice, ReadFile(strLocal));
  // The device's side is released, and the handle is gone.
  CTransferStore::tagSession stSession;
  ASSERT_TRUE(
      Store().GetSession(Store().Sessions(CTransferStore::eKindDownload).back(), stSession));
  EXPECT_TRUE(stSession.bReleased);
  EXPECT_EQ(3, KestoClient_FileDownloadDisconnect(hStream));
}

TEST_F(FileDownloadTest, SixtyFourMebibytesArriveWhole) {
  const std::vector<uint8_t> vecDevice = PatternBytes(64u << 20, 7);
  Store().AddFile("big.bin", vecDevice);
  CDownloadRecord cRecord;
  const std::string strLocal = m_cFolder.Path("big.bin");
  const int32_t hStream = Begin(Para("big.bin", strLocal), cRecord);
  ASSERT_TRUE(WaitFor([&] { return cRecord.Ends() == 1; }, 120000));
  EXPECT_EQ(0, KestoClient_FileDownloadDisconnect(hStream));
  EXPECT_EQ(0u, cRecord.Failures());
  EXPECT_TRUE(vecDevice == ReadFile(strLocal));
  EXPECT_TRUE(vecDevice == cRecord.Bytes());
}

struct tagInterruptCase {
  const char* pszName;
  bool bCloseMedia;     // the device drops the connection instead of reporting the failure
  uint32_t dwFileType;  // 4: the unfinished file goes at disconnect
  bool bPartialFileStays;
};

class FileDownloadInterruptTest : public FileDownloadTest,
                                  public ::testing::WithParamInterface<tagInterruptCase> {};

// The device stops after 1 MiB of 4: the caller hears of it through the callback (at once for
// the device's failure report, within a few keep-alive ticks for a dropped connection), no end
// is reported, and the partial file stays or goes by its type.
TEST_P(FileDownloadInterruptTest, FailureReachesTheCallbackAndThePartialFileFollowsItsType) {
  const tagInterruptCase& c = GetParam();
  Store().AddFile("cut.bin", PatternBytes(4u << 20, 3));
  CTransferStore::tagFaults stFaults;
  (c.bCloseMedia ? stFaults.qwDownloadCloseAfter : stFaults.qwDownloadFailAfter) = 1u << 20;
  Store().SetFaults(stFaults);
  CDownloadRecord cRecord;
  const std::string strLocal = m_cFolder.Path("cut.bin");
  const int32_t hStream = Begin(Para("cut.bin", strLocal, c.dwFileType), cRecord);
  ASSERT_TRUE(WaitFor([&] { return cRecord.Failures() >= 1; }, 60000));
  EXPECT_EQ(0u, cRecord.Ends());
  EXPECT_EQ(size_t{1} << 20, cRecord.Bytes().size());
  KestoClient_FileDownloadDisconnect(hStream);
  EXPECT_EQ(c.bPartialFileStays, Exists(strLocal));
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, FileDownloadInterruptTest,
    ::testing::Values(tagInterruptCase{"DeviceReportsFailure", false, 1, true},
                      tagInterruptCase{"DeviceReportsFailureTypeFour", false, 4, false},
                      tagInterruptCase{"DeviceDropsConnection", true, 1, true}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(FileDownloadTest, CompleteTypeFourFileStaysAfterDisconnect) {
  Store().AddFile("small.bin", PatternBytes(5000));
  CDownloadRecord cRecord;
  const std::string strLocal = m_cFolder.Path("small.bin");
  const int32_t hStream = Begin(Para("small.bin", strLocal, 4), cRecord);
  ASSERT_TRUE(WaitFor([&] { return cRecord.Ends() == 1; }));
  EXPECT_EQ(0, KestoClient_FileDownloadDisconnect(hStream));
  EXPECT_EQ(PatternBytes(5000), ReadFile(strLocal));
}

// A local file that cannot be opened fails the download at once (the device's side is released
// again); one that cannot take the bytes reports the failure through the callback.
TEST_F(FileDownloadTest, LocalFileFailuresReachTheCaller) {
  Store().AddFile("a.bin", PatternBytes(200000));
  int32_t hStream = -1;
  FileDownloadPara stPara = Para("a.bin", m_cFolder.Path("no-such-folder/a.bin"));
  EXPECT_EQ(1, KestoClient_FileDownloadConnect(&hStream, m_hUser, &stPara));
  auto vecFlags = Store().Sessions(CTransferStore::eKindDownload);
  ASSERT_EQ(1u, vecFlags.size());
  CTransferStore::tagSession stSession;
  ASSERT_TRUE(Store().GetSession(vecFlags[0], stSession));
  EXPECT_TRUE(stSession.bReleased);

  // Every write to /dev/full fails for want of space.
  CDownloadRecord cRecord;
  hStream = Begin(Para("a.bin", "/dev/full"), cRecord);
  ASSERT_TRUE(WaitFor([&] { return cRecord.Ends() == 1; }));
  EXPECT_GE(cRecord.Failures(), 1u);
  // The callback still received every block.
  EXPECT_EQ(PatternBytes(200000), cRecord.Bytes());
  EXPECT_EQ(0, KestoClient_FileDownloadDisconnect(hStream));
}

TEST_F(FileDownloadTest, RefusalsOfTheDeviceAndOfTheTable) {
  int32_t hStream = -1;
  FileDownloadPara stPara = Para("unknown.bin", m_cFolder.Path("u.bin"));
  EXPECT_EQ(20, KestoClient_FileDownloadConnect(&hStream, m_hUser, &stPara));
  EXPECT_FALSE(Exists(m_cFolder.Path("u.bin")));

  Store().AddFile("f.bin", PatternBytes(100));
  std::vector<int32_t> vecHandles;
  for (int i = 0; i < 8; ++i) {
    stPara = Para("f.bin", m_cFolder.Path("f" + std::to_string(i)));
    ASSERT_EQ(0, KestoClient_FileDownloadConnect(&hStream, m_hUser, &stPara)) << i;
    vecHandles.push_back(hStream);
  }
  stPara = Para("f.bin", m_cFolder.Path("f8"));
  EXPECT_EQ(8, KestoClient_FileDownloadConnect(&hStream, m_hUser, &stPara));
  EXPECT_EQ(0, KestoClient_FileDownloadControl(vecHandles[0], 1));
  EXPECT_EQ(1, KestoClient_FileDownloadControl(vecHandles[0], 1));
  for (int32_t h : vecHandles) EXPECT_EQ(0, KestoClient_FileDownloadDisconnect(h));
}

// The remote name is only the device's key: the copy goes where the caller said, and nowhere
// the name points to.
TEST_F(FileDownloadTest, RemoteNameNeverChoosesTheLocalPlace) {
  Store().AddFile("../../escape.bin", PatternBytes(3000));
  CDownloadRecord cRecord;
  const std::string strLocal = m_cFolder.Path("inside.bin");
  const int32_t hStream = Begin(Para("../../escape.bin", strLocal), cRecord);
  ASSERT_TRUE(WaitFor([&] { return cRecord.Ends() == 1; }));
  EXPECT_EQ(0, KestoClient_FileDownloadDisconnect(hStream));
  EXPECT_EQ(PatternBytes(3000), ReadFile(strLocal));
  EXPECT_FALSE(Exists(m_cFolder.Path("../../escape.bin")));
}

}  // namespace
