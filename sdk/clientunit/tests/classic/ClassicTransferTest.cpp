// Classic file downloads and uploads through the exported functions against the virtual
// device's classic mode: whole copies, early ends and lost connections, blocks and their
// acknowledgements, and the statuses an upload reports.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "CFileDownloadClassic.h"
#include "CFileUploadClassic.h"
#include "ClassicServiceTestKit.h"

namespace {

using namespace ClassicServiceTestKit;
using DeviceSim::CClassicRecordService;
using DeviceSim::CClassicTransferService;

constexpr uint64_t kBaseMs = 1709287200000ull;

// What a download hands to its callback.
struct tagDownloadCalls {
  static int32_t OnBlock(int32_t, const uint8_t*, int32_t nLength, void* pUser) {
    auto* pSelf = static_cast<tagDownloadCalls*>(pUser);
    std::lock_guard<std::mutex> guard(pSelf->lock);
    pSelf->vecLengths.push_back(nLength);
    return 0;
  }
  std::vector<int32_t> Lengths() {
    std::lock_guard<std::mutex> guard(lock);
    return vecLengths;
  }
  bool Has(int32_t nLength) {
    for (int32_t n : Lengths())
      if (n == nLength) return true;
    return false;
  }
  std::mutex lock;
  std::vector<int32_t> vecLengths;
};

struct tagUploadCalls {
  static int32_t OnStatus(int32_t, FileUploadStatus stStatus, void* pUser) {
    auto* pSelf = static_cast<tagUploadCalls*>(pUser);
    std::lock_guard<std::mutex> guard(pSelf->lock);
    pSelf->vecStatus.push_back(stStatus);
    return 0;
  }
  std::vector<FileUploadStatus> Status() {
    std::lock_guard<std::mutex> guard(lock);
    return vecStatus;
  }
  bool Has(uint32_t dwStatus) {
    for (const FileUploadStatus& st : Status())
      if (st.m_dwStatus == dwStatus) return true;
    return false;
  }
  std::mutex lock;
  std::vector<FileUploadStatus> vecStatus;
};

class CClassicTransferTest : public CClassicServiceTest {
 protected:
  void SetUp() override {
    CClassicServiceTest::SetUp();
    DeviceSimMedia::CRecordingCatalog& cRecordings = Classic().Records().Recordings();
    cRecordings.Clear();
    ASSERT_EQ(1u, cRecordings.AddGenerated(SmallPicture(0), kBaseMs, kBaseMs + 6000, 6000));
    m_strName = cRecordings.Find(0, 0, UINT64_MAX)[0]->Info().strName;
  }
  void TearDown() override {
    for (const std::string& strPath : m_vecPaths) std::remove(strPath.c_str());
    CClassicServiceTest::TearDown();
  }
  std::string Path(const std::string& strName) {
    m_vecPaths.push_back(TempPath(strName));
    return m_vecPaths.back();
  }
  int32_t ConnectDownload(const std::string& strLocal, tagDownloadCalls& cCalls,
                          int32_t* pnResult = nullptr) {
    FileDownloadPara stPara{};
    std::snprintf(stPara.m_szRemoteFileName, sizeof stPara.m_szRemoteFileName, "%s",
                  m_strName.c_str());
    std::snprintf(stPara.m_szLocalPath, sizeof stPara.m_szLocalPath, "%s", strLocal.c_str());
    int32_t hStream = -1;
    const int32_t nResult = KestoClient_FileDownloadConnect(&hStream, m_hUser, &stPara);
    if (pnResult != nullptr) *pnResult = nResult;
    if (nResult != 0) return -1;
    KestoClient_FileDownloadCB(hStream, &tagDownloadCalls::OnBlock, &cCalls);
    return hStream;
  }
  int32_t ConnectUpload(const std::string& strLocal, tagUploadCalls& cCalls,
                        int32_t* pnResult = nullptr) {
    FileUploadPara stPara{};
    stPara.m_dwFileUse = 1;
    std::snprintf(stPara.m_szRemoteFileName, sizeof stPara.m_szRemoteFileName, "firmware.bin");
    std::snprintf(stPara.m_szLocalPath, sizeof stPara.m_szLocalPath, "%s", strLocal.c_str());
    int32_t hStream = -1;
    const int32_t nResult = KestoClient_FileUploadConnect(&hStream, m_hUser, &stPara);
    if (pnResult != nullptr) *pnResult = nResult;
    if (nResult != 0) return -1;
    KestoClient_FileUploadCB(hStream, &tagUploadCalls::OnStatus, &cCalls);
    return hStream;
  }
  std::string WriteLocal(const std::string& strName, std::size_t nBytes) {
    const std::string strPath = Path(strName);
    Bytes vecBytes(nBytes);
    for (std::size_t i = 0; i < nBytes; ++i)
      vecBytes[i] = static_cast<uint8_t>((i * 131) ^ (i >> 8));
    FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (!vecBytes.empty()) std::fwrite(vecBytes.data(), 1, vecBytes.size(), pFile);
    std::fclose(pFile);
    return strPath;
  }

  std::string m_strName;
  std::vector<std::string> m_vecPaths;
};

TEST_F(CClassicTransferTest, ADownloadEqualsTheDevicesFile) {
  const std::string strLocal = Path("download.mp4");
  const std::string strDevice = Path("device.mp4");
  ASSERT_EQ(0, Classic().Records().WriteFile(m_strName, strDevice));
  tagDownloadCalls cCalls;
  const int32_t hStream = ConnectDownload(strLocal, cCalls);
  ASSERT_GE(hStream, 512);
  ASSERT_EQ(0, KestoClient_FileDownloadControl(hStream, 1));
  ASSERT_TRUE(WaitFor([&] { return cCalls.Has(0); }, 60000));
  EXPECT_EQ(0, std::system(("cmp -s '" + strLocal + "' '" + strDevice + "'").c_str()));
  EXPECT_EQ(ReadFile(strDevice), ReadFile(strLocal));
  int64_t qwSum = 0;
  for (int32_t n : cCalls.Lengths()) qwSum += n;
  EXPECT_EQ(static_cast<int64_t>(ReadFile(strDevice).size()), qwSum);
  EXPECT_EQ(0, cCalls.Lengths().back());
  EXPECT_EQ(0, KestoClient_FileDownloadDisconnect(hStream));
  // Complete: the copy stays.
  EXPECT_TRUE(FileExists(strLocal));
  EXPECT_EQ(1u, Classic().Records().DownloadReleaseCount());
  EXPECT_EQ(0u, MediaClientsInUse());
}

TEST_F(CClassicTransferTest, ADownloadThatDoesNotEndLeavesNoFile) {
  struct tagCase {
    const char* pszName;
    bool bDrop;
  };
  for (const tagCase& stCase : {tagCase{"closed by the caller", false}, tagCase{"lost", true}}) {
    SCOPED_TRACE(stCase.pszName);
    const std::string strLocal = Path(std::string("partial") + (stCase.bDrop ? "1" : "2"));
    Classic().Records().SetDownloadFault(stCase.bDrop
                                             ? CClassicRecordService::eDownloadFault::eDropAfter
                                             : CClassicRecordService::eDownloadFault::eNone,
                                         1);
    tagDownloadCalls cCalls;
    const int32_t hStream = ConnectDownload(strLocal, cCalls);
    ASSERT_GE(hStream, 512);
    EXPECT_TRUE(FileExists(strLocal));
    if (stCase.bDrop) {
      ASSERT_EQ(0, KestoClient_FileDownloadControl(hStream, 1));
      // The loss is told as a failure, never as the end, and the partial copy goes.
      ASSERT_TRUE(WaitFor([&] { return cCalls.Has(-1); }));
      EXPECT_FALSE(cCalls.Has(0));
      EXPECT_FALSE(FileExists(strLocal));
    }
    KestoClient_FileDownloadDisconnect(hStream);
    EXPECT_FALSE(FileExists(strLocal));
    EXPECT_EQ(0u, MediaClientsInUse());
  }
}

TEST_F(CClassicTransferTest, ADownloadWithoutItsLocalFileOrRefusedOpensNothing) {
  tagDownloadCalls cCalls;
  int32_t nResult = 0;
  EXPECT_EQ(-1, ConnectDownload("/nonexistent-folder/x.mp4", cCalls, &nResult));
  EXPECT_EQ(1, nResult);
  EXPECT_EQ(0u, Classic().RequestCount(0x30000000));
  Classic().Records().SetDownloadFault(CClassicRecordService::eDownloadFault::eRefuse);
  const std::string strLocal = Path("refused.mp4");
  EXPECT_EQ(-1, ConnectDownload(strLocal, cCalls, &nResult));
  EXPECT_EQ(17, nResult);
  EXPECT_FALSE(FileExists(strLocal));
  EXPECT_EQ(0u, MediaClientsInUse());
  EXPECT_EQ(0u, CGlobalObject::Instance().ClassicMediaResources().UsedCount());
}

// A block is flagged last once no byte of the file is left after it. The end of a file whose size
// is a multiple of 4,096 is seen only by a read that finds nothing: one more empty block, flagged
// last, goes out before the upload is reported finished.
TEST_F(CClassicTransferTest, AnUploadGoesInBlocksAndArrivesWhole) {
  struct tagCase {
    std::size_t nBytes;
    std::vector<uint32_t> vecBlocks;
    std::vector<bool> vecLast;
  };
  const std::vector<tagCase> vecCases = {{10000, {4096, 4096, 1808}, {false, false, true}},
                                         {8192, {4096, 4096, 0}, {false, true, true}},
                                         {4096, {4096, 0}, {true, true}},
                                         {0, {0}, {true}}};
  for (const tagCase& stCase : vecCases) {
    SCOPED_TRACE(stCase.nBytes);
    const std::string strLocal =
        WriteLocal("upload" + std::to_string(stCase.nBytes), stCase.nBytes);
    tagUploadCalls cCalls;
    const int32_t hStream = ConnectUpload(strLocal, cCalls);
    ASSERT_GE(hStream, 512);
    ASSERT_EQ(0, KestoClient_FileUploadControl(hStream, 1));
    ASSERT_TRUE(WaitFor([&] { return cCalls.Has(5); }));
    const auto vecBlocks = Classic().Transfers().UploadBlocks();
    ASSERT_EQ(stCase.vecBlocks.size(), vecBlocks.size());
    for (std::size_t i = 0; i < vecBlocks.size(); ++i) {
      const bool bLast = stCase.vecLast[i];
      EXPECT_EQ(stCase.vecBlocks[i], vecBlocks[i].dwDataLength) << i;
      EXPECT_EQ(bLast ? 1u : 0u, vecBlocks[i].dwLast) << i;
      EXPECT_EQ(bLast, (vecBlocks[i].wBlockWord & 0x8000) != 0) << i;
      EXPECT_EQ(i, vecBlocks[i].wBlockWord & 0x7FFFu) << i;
    }
    EXPECT_EQ(ReadFile(strLocal), Classic().Transfers().UploadedFile());
    const auto vecStatus = cCalls.Status();
    ASSERT_EQ(stCase.vecBlocks.size() + 1, vecStatus.size());
    EXPECT_EQ(5u, vecStatus.back().m_dwStatus);
    EXPECT_EQ(stCase.nBytes, vecStatus.back().m_dwBytesSent);
    EXPECT_EQ(0, KestoClient_FileUploadDisconnect(hStream));
    EXPECT_EQ(0u, MediaClientsInUse());
  }
}

TEST_F(CClassicTransferTest, AnAcknowledgementOfAnotherCodeIsNotCounted) {
  Classic().Transfers().SetUploadAck(CClassicTransferService::eUploadAck::eWrongCode);
  const std::string strLocal = WriteLocal("wrong-ack", 10000);
  tagUploadCalls cCalls;
  const int32_t hStream = ConnectUpload(strLocal, cCalls);
  ASSERT_GE(hStream, 512);
  ASSERT_EQ(0, KestoClient_FileUploadControl(hStream, 1));
  ASSERT_TRUE(WaitFor([&] { return Classic().Transfers().UploadAckCount() >= 1; }));
  // The device then ends the connection: its end follows the acknowledgement on the same
  // connection, and the client reads both in order on one thread. Once the loss is reported, an
  // acknowledgement that counted would have been reported first and its next block sent.
  Classic().Transfers().DropMediaConnections();
  ASSERT_TRUE(WaitFor([&] { return cCalls.Has(6) || cCalls.Has(5); }));
  EXPECT_EQ(1u, Classic().Transfers().UploadBlocks().size());
  const auto vecStatus = cCalls.Status();
  ASSERT_EQ(1u, vecStatus.size());
  EXPECT_EQ(6u, vecStatus[0].m_dwStatus);
  EXPECT_EQ(0, KestoClient_FileUploadDisconnect(hStream));
}

TEST_F(CClassicTransferTest, AnUploadTellsALostConnectionAndAnUnreadableFile) {
  Classic().Transfers().SetUploadAck(CClassicTransferService::eUploadAck::eWithhold);
  const std::string strLocal = WriteLocal("lost", 10000);
  tagUploadCalls cLost;
  const int32_t hLost = ConnectUpload(strLocal, cLost);
  ASSERT_GE(hLost, 512);
  ASSERT_EQ(0, KestoClient_FileUploadControl(hLost, 1));
  ASSERT_TRUE(WaitFor([&] { return Classic().Transfers().UploadBlocks().size() == 1; }));
  ASSERT_EQ(1u, Classic().Transfers().DropMediaConnections());
  ASSERT_TRUE(WaitFor([&] { return cLost.Has(6); }));
  EXPECT_EQ(0, KestoClient_FileUploadDisconnect(hLost));
  // A folder opens but cannot be read.
  const std::string strFolder = Path("folder");
  ASSERT_EQ(0, mkdir(strFolder.c_str(), 0700));
  tagUploadCalls cUnreadable;
  const int32_t hUnreadable = ConnectUpload(strFolder, cUnreadable);
  ASSERT_GE(hUnreadable, 512);
  EXPECT_EQ(1, KestoClient_FileUploadControl(hUnreadable, 1));
  EXPECT_TRUE(cUnreadable.Has(7));
  EXPECT_EQ(0, KestoClient_FileUploadDisconnect(hUnreadable));
  rmdir(strFolder.c_str());
  // A local file that is not there: nothing is asked of the device.
  tagUploadCalls cMissing;
  int32_t nResult = 0;
  EXPECT_EQ(-1, ConnectUpload(TempPath("missing"), cMissing, &nResult));
  EXPECT_EQ(1, nResult);
  EXPECT_EQ(0u, MediaClientsInUse());
}

// A download or upload object serves one connection after another, and its caller sets the
// callback only once a connection stands. A loss during a connect that then fails (a device
// that refuses closes the media connection first) reaches nobody: before, it reached the
// callback and data of the object's previous user, whose data was long gone.
TEST(ClassicTransferObjects, AConnectReportsNothingToThePreviousUsersCallback) {
  tagDownloadCalls cOldDownload;
  NWFileDownload::CFileDownloadClassic cDownload;
  cDownload.SetCallBack(&tagDownloadCalls::OnBlock, &cOldDownload);
  const FileDownloadPara stDownload{};
  EXPECT_EQ(3, cDownload.Connect(nullptr, &stDownload));
  cDownload.SessionDisconnect(nullptr);
  EXPECT_TRUE(cOldDownload.Lengths().empty());

  tagUploadCalls cOldUpload;
  NWFileUpload::CFileUploadClassic cUpload;
  cUpload.SetCallBack(&tagUploadCalls::OnStatus, &cOldUpload);
  const FileUploadPara stUpload{};
  EXPECT_EQ(3, cUpload.Connect(nullptr, &stUpload));
  cUpload.SessionDisconnect(nullptr);
  EXPECT_TRUE(cOldUpload.Status().empty());
}

}  // namespace
