// Uploads through the exports to the virtual device: a firmware image paced by the device's
// block requests, every status code of the callback, and the device's copy.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <vector>

#include "TransferTestKit.h"

namespace {

using DeviceSim::CTransferStore;
using TransferTestKit::PatternBytes;
using TransferTestKit::WaitFor;

// Runs file uploads against the simulated device and checks both ends: the statuses the callback
// gathers in a record, and the session and file copy the device's store keeps. A case writes a
// local file, connects through a helper that also registers the callback, starts with control
// command 1, polls the record for a status and then disconnects. The callback and the polling test
// share the record, so each access takes its lock. Faults go into the store before the connect
// they are meant to affect.
class CUploadRecord {
 public:
  static int32_t OnStatus(int32_t, FileUploadStatus stStatus, void* pUser) {
    auto* pSelf = static_cast<CUploadRecord*>(pUser);
    std::lock_guard<std::mutex> guard(pSelf->m_lock);
    pSelf->m_vecStatus.push_back(stStatus);
    return 0;
  }
  // Returns a copy made under the lock, so a test can walk the statuses while the callback may
  // still append.
  std::vector<FileUploadStatus> Statuses() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecStatus;
  }
  // Searches the whole history instead of the last entry, so a poll still finds a status that
  // others have followed.
  bool Saw(uint32_t dwStatus) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& s : m_vecStatus)
      if (s.m_dwStatus == dwStatus) return true;
    return false;
  }

 private:
  std::mutex m_lock;
  std::vector<FileUploadStatus> m_vecStatus;
};

// Replaces an existing file. The stream is flushed and closed when it goes out of scope, so the
// bytes are in the file before the caller connects. An empty vector leaves an empty file.
void WriteFile(const std::string& strPath, const std::vector<uint8_t>& vecBytes) {
  std::ofstream file(strPath, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(vecBytes.data()),
             static_cast<std::streamsize>(vecBytes.size()));
}

class FileUploadTest : public TransferTestKit::CTransferTest {
 protected:
  // The record's address becomes the callback's user pointer, so the record must outlive the
  // stream: the tests declare it first and disconnect before it goes out of scope.
  int32_t Connect(const std::string& strLocal, CUploadRecord& cRecord, int32_t nExpect = 0) {
    FileUploadPara stPara{};
    stPara.m_dwFileUse = 2;
    std::snprintf(stPara.m_szRemoteFileName, sizeof stPara.m_szRemoteFileName, "firmware.img");
    std::snprintf(stPara.m_szLocalPath, sizeof stPara.m_szLocalPath, "%s", strLocal.c_str());
    int32_t hStream = -1;
    EXPECT_EQ(nExpect, KestoClient_FileUploadConnect(&hStream, m_hUser, &stPara));
    // A connect that is expected to fail leaves no stream to register a callback on.
    if (nExpect == 0) {
      EXPECT_EQ(0, KestoClient_FileUploadCB(hStream, CUploadRecord::OnStatus, &cRecord));
    }
    return hStream;
  }
};

// Every block answers one request of the device and reports the bytes sent so far; the device's
// verdict ends it, and the device holds the image as it was.
TEST_F(FileUploadTest, FirmwareImageIsPacedByTheDeviceAndArrivesWhole) {
  // 3,145,728 + 123 = 3,145,851 bytes: 768 full blocks of 4096 and a last one of 123, so the short
  // tail is covered too.
  const std::vector<uint8_t> vecImage = PatternBytes(3u << 20 | 123, 11);
  const std::string strLocal = m_cFolder.Path("firmware.img");
  WriteFile(strLocal, vecImage);
  CUploadRecord cRecord;
  const int32_t hStream = Connect(strLocal, cRecord);
  EXPECT_EQ(0, KestoClient_FileUploadControl(hStream, 1));
  // A second start of a running upload is answered with 1.
  EXPECT_EQ(1, KestoClient_FileUploadControl(hStream, 1));
  ASSERT_TRUE(WaitFor([&] { return cRecord.Saw(5); }, 60000));
  const auto vecStatus = cRecord.Statuses();
  uint32_t dwExpectedSent = 0;
  std::size_t blocks = 0;
  for (const auto& s : vecStatus) {
    // Only status 0 reports a block; the verdicts carry other values and must stay out of the sum.
    if (s.m_dwStatus != 0) continue;
    ++blocks;
    EXPECT_EQ(2u, s.m_dwLastCommand);
    EXPECT_LE(s.m_dwLastLength, 4096u);
    dwExpectedSent += s.m_dwLastLength;
    EXPECT_EQ(dwExpectedSent, s.m_dwBytesSent);
  }
  EXPECT_EQ(vecImage.size(), dwExpectedSent);
  // Rounds up: (3,145,851 + 4095) / 4096 = 769 blocks.
  EXPECT_EQ((vecImage.size() + 4095) / 4096, blocks);
  EXPECT_EQ(5u, vecStatus.back().m_dwStatus);
  std::vector<uint8_t> vecCopy;
  ASSERT_TRUE(Store().GetUploadedFile("firmware.img", vecCopy));
  EXPECT_TRUE(vecImage == vecCopy);
  CTransferStore::tagSession stSession;
  ASSERT_TRUE(Store().GetSession(Store().Sessions(CTransferStore::eKindUpload).back(), stSession));
  EXPECT_EQ(vecImage.size(), stSession.dwAnnouncedSize);
  EXPECT_EQ(2u, stSession.dwFileType);
  EXPECT_EQ(0, KestoClient_FileUploadDisconnect(hStream));
  // The session is a copy, so it is fetched again to see what the disconnect changed.
  ASSERT_TRUE(Store().GetSession(Store().Sessions(CTransferStore::eKindUpload).back(), stSession));
  EXPECT_TRUE(stSession.bReleased);
}

// The device's verdict commands 5, 8, 9, 7 and 4 reach the caller as the statuses 1 to 5.
TEST_F(FileUploadTest, DeviceVerdictsBecomeTheirStatuses) {
  CTransferStore::tagFaults stFaults;
  // Command 4 comes last because it becomes status 5, the one the wait below looks for; by then
  // the four others have been recorded.
  stFaults.vecUploadVerdicts = {5, 8, 9, 7, 4};
  Store().SetFaults(stFaults);
  const std::string strLocal = m_cFolder.Path("small.img");
  WriteFile(strLocal, PatternBytes(5000));
  CUploadRecord cRecord;
  const int32_t hStream = Connect(strLocal, cRecord);
  EXPECT_EQ(0, KestoClient_FileUploadControl(hStream, 1));
  ASSERT_TRUE(WaitFor([&] { return cRecord.Saw(5); }));
  std::vector<uint32_t> vecVerdicts;
  // Drops the block reports, as 5000 bytes also give status 0 entries.
  for (const auto& s : cRecord.Statuses())
    if (s.m_dwStatus != 0) vecVerdicts.push_back(s.m_dwStatus);
  EXPECT_EQ((std::vector<uint32_t>{1, 2, 3, 4, 5}), vecVerdicts);
  EXPECT_EQ(0, KestoClient_FileUploadDisconnect(hStream));
}

// A dropped media connection shows as status 6 (the next keep-alive cannot be sent); a local
// file that shrank after the connect as status 7.
TEST_F(FileUploadTest, SendAndReadFailuresAreStatusesSixAndSeven) {
  CTransferStore::tagFaults stFaults;
  // Far below the 1,048,576 bytes of the file, so the connection drops before the upload can
  // finish.
  stFaults.qwUploadCloseAfter = 64 * 1024;
  Store().SetFaults(stFaults);
  const std::string strLocal = m_cFolder.Path("drop.img");
  WriteFile(strLocal, PatternBytes(1u << 20));
  CUploadRecord cDropped;
  int32_t hStream = Connect(strLocal, cDropped);
  EXPECT_EQ(0, KestoClient_FileUploadControl(hStream, 1));
  ASSERT_TRUE(WaitFor([&] { return cDropped.Saw(6); }, 60000));
  EXPECT_EQ(0, KestoClient_FileUploadDisconnect(hStream));

  // The store keeps its faults until they are replaced; without this the second upload would run
  // with the close fault still set.
  Store().SetFaults(CTransferStore::tagFaults());
  const std::string strShrinking = m_cFolder.Path("shrink.img");
  WriteFile(strShrinking, PatternBytes(100000));
  CUploadRecord cShrunk;
  hStream = Connect(strShrinking, cShrunk);
  // The order matters: the connect still meets 100,000 bytes, and the file is emptied before the
  // start, so the first read already fails and no block is reported.
  ASSERT_EQ(0, ::truncate(strShrinking.c_str(), 0));
  EXPECT_EQ(0, KestoClient_FileUploadControl(hStream, 1));
  ASSERT_TRUE(WaitFor([&] { return cShrunk.Saw(7); }));
  EXPECT_FALSE(cShrunk.Saw(0));
  EXPECT_EQ(0, KestoClient_FileUploadDisconnect(hStream));
}

// An empty file: the device's first request gets the end at once, and no block is reported.
TEST_F(FileUploadTest, EmptyFileEndsAtTheFirstRequest) {
  const std::string strLocal = m_cFolder.Path("empty.img");
  WriteFile(strLocal, {});
  CUploadRecord cRecord;
  const int32_t hStream = Connect(strLocal, cRecord);
  EXPECT_EQ(0, KestoClient_FileUploadControl(hStream, 1));
  ASSERT_TRUE(WaitFor([&] { return cRecord.Saw(5); }));
  EXPECT_FALSE(cRecord.Saw(0));
  // Starts with one byte, so an empty result shows that the store really overwrote it.
  std::vector<uint8_t> vecCopy{1};
  ASSERT_TRUE(Store().GetUploadedFile("firmware.img", vecCopy));
  EXPECT_TRUE(vecCopy.empty());
  EXPECT_EQ(0, KestoClient_FileUploadDisconnect(hStream));
}

TEST_F(FileUploadTest, DeviceRefusalIsTwenty) {
  CTransferStore::tagFaults stFaults;
  stFaults.dwRefuseKind = CTransferStore::eKindUpload;
  // The device's own code 3 does not reach the caller, who gets 20.
  stFaults.dwRefuseCode = 3;
  Store().SetFaults(stFaults);
  const std::string strLocal = m_cFolder.Path("r.img");
  WriteFile(strLocal, PatternBytes(10));
  CUploadRecord cRecord;
  Connect(strLocal, cRecord, 20);
}

}  // namespace
