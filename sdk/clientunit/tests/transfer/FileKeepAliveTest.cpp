// The keep-alive of file downloads and uploads against a virtual device that stops answering it:
// a download reports -1 from the third unanswered tick on, an upload status 6 from the
// twentieth, on every tick after that, and answers that come again end the reports. The ticks are
// shortened to a few tens of milliseconds so that twenty of them pass in moments.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <string>

#include "TransferTestKit.h"
#include "TransferTimeouts.h"

namespace {

using Clock = std::chrono::steady_clock;
using DeviceSim::CTransferStore;
using TransferTestKit::PatternBytes;
using TransferTestKit::WaitFor;

constexpr uint32_t kPeriodMs = 30;

// The failure reports of one transfer, with the time of the first.
class CFailureRecord {
 public:
  void Add() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_dwFailures++ == 0) m_tpFirst = Clock::now();
  }
  uint32_t Count() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_dwFailures;
  }
  Clock::time_point First() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_tpFirst;
  }

  static int32_t OnDownload(int32_t, const uint8_t*, int32_t nLength, void* pUser) {
    if (nLength == -1) static_cast<CFailureRecord*>(pUser)->Add();
    return 0;
  }
  static int32_t OnUpload(int32_t, FileUploadStatus stStatus, void* pUser) {
    // Status 6 for a keep-alive: the last command is the keep-alive's, 10.
    if (stStatus.m_dwStatus == 6 && stStatus.m_dwLastCommand == 10)
      static_cast<CFailureRecord*>(pUser)->Add();
    return 0;
  }

 private:
  std::mutex m_lock;
  uint32_t m_dwFailures = 0;
  Clock::time_point m_tpFirst{};
};

struct tagKeepAliveKind {
  const char* pszName;
  uint32_t dwStoreKind;
  // The unanswered tick from which on every tick reports.
  uint32_t dwMissLimit;
  // Connects without starting (the keep-alive runs from the connect on) and sets the callback.
  int32_t (*fnOpen)(int32_t hUser, const std::string& strFolder, CFailureRecord& cRecord,
                    int32_t& hStream);
  int32_t (*fnClose)(int32_t hStream);
};

void PrintTo(const tagKeepAliveKind& kind, std::ostream* pOut) { *pOut << kind.pszName; }

const tagKeepAliveKind kKinds[] = {
    {"Download", CTransferStore::eKindDownload, 3,
     [](int32_t hUser, const std::string& strFolder, CFailureRecord& cRecord, int32_t& hStream) {
       FileDownloadPara stPara{};
       stPara.m_dwFileType = 1;
       std::snprintf(stPara.m_szRemoteFileName, sizeof stPara.m_szRemoteFileName, "quiet.bin");
       std::snprintf(stPara.m_szLocalPath, sizeof stPara.m_szLocalPath, "%s/quiet.bin",
                     strFolder.c_str());
       if (int32_t nResult = KestoClient_FileDownloadConnect(&hStream, hUser, &stPara))
         return nResult;
       return KestoClient_FileDownloadCB(hStream, &CFailureRecord::OnDownload, &cRecord);
     },
     &KestoClient_FileDownloadDisconnect},
    {"Upload", CTransferStore::eKindUpload, 20,
     [](int32_t hUser, const std::string& strFolder, CFailureRecord& cRecord, int32_t& hStream) {
       const std::string strLocal = strFolder + "/quiet.img";
       std::ofstream(strLocal, std::ios::binary) << "firmware";
       FileUploadPara stPara{};
       stPara.m_dwFileUse = 2;
       std::snprintf(stPara.m_szRemoteFileName, sizeof stPara.m_szRemoteFileName, "quiet.img");
       std::snprintf(stPara.m_szLocalPath, sizeof stPara.m_szLocalPath, "%s", strLocal.c_str());
       if (int32_t nResult = KestoClient_FileUploadConnect(&hStream, hUser, &stPara))
         return nResult;
       return KestoClient_FileUploadCB(hStream, &CFailureRecord::OnUpload, &cRecord);
     },
     &KestoClient_FileUploadDisconnect},
};

class FileKeepAliveTest : public TransferTestKit::CTransferTest,
                          public ::testing::WithParamInterface<tagKeepAliveKind> {
 protected:
  void SetUp() override {
    NWTransfer::SetFileKeepAlivePeriodMs(kPeriodMs);
    TransferTestKit::CTransferTest::SetUp();
    Store().AddFile("quiet.bin", PatternBytes(1000));
  }
  void TearDown() override {
    TransferTestKit::CTransferTest::TearDown();
    NWTransfer::SetFileKeepAlivePeriodMs(NWTransfer::kFileKeepAlivePeriodMs);
  }
  // The keep-alives the device received on the transfer's session.
  uint32_t DeviceKeepAlives(uint32_t dwKind) {
    const auto vecFlags = Store().Sessions(dwKind);
    CTransferStore::tagSession stSession;
    if (vecFlags.empty() || !Store().GetSession(vecFlags.back(), stSession)) return 0;
    return stSession.dwKeepAlives;
  }
  void MuteKeepAlives(bool bMute) {
    CTransferStore::tagFaults stFaults = Store().Faults();
    stFaults.bMuteKeepAlive = bMute;
    Store().SetFaults(stFaults);
  }
};

TEST_P(FileKeepAliveTest, UnansweredTicksReportFromTheLimitOnUntilAnAnswerComes) {
  const tagKeepAliveKind& kind = GetParam();
  MuteKeepAlives(true);
  CFailureRecord cRecord;
  int32_t hStream = -1;
  const Clock::time_point tpBeforeConnect = Clock::now();
  ASSERT_EQ(0, kind.fnOpen(m_hUser, m_cFolder.Path(""), cRecord, hStream));
  // The first report comes at the limit's tick and each later tick adds one.
  ASSERT_TRUE(WaitFor([&] { return cRecord.Count() >= 3; }, 60000)) << cRecord.Count();
  EXPECT_GE(cRecord.First() - tpBeforeConnect,
            std::chrono::milliseconds(kind.dwMissLimit * kPeriodMs))
      << "no report before the " << kind.dwMissLimit << "th unanswered tick";
  // Every tick sent its keep-alive: the device saw the limit's ticks before the third report.
  EXPECT_GE(DeviceKeepAlives(kind.dwStoreKind), kind.dwMissLimit);

  // Answers again: the count starts anew with each answer, and the reports end.
  MuteKeepAlives(false);
  const uint32_t dwAtUnmute = DeviceKeepAlives(kind.dwStoreKind);
  ASSERT_TRUE(WaitFor([&] { return DeviceKeepAlives(kind.dwStoreKind) >= dwAtUnmute + 3; }, 60000));
  const uint32_t dwReports = cRecord.Count();
  const uint32_t dwSeen = DeviceKeepAlives(kind.dwStoreKind);
  ASSERT_TRUE(WaitFor([&] { return DeviceKeepAlives(kind.dwStoreKind) >= dwSeen + 6; }, 60000));
  EXPECT_EQ(dwReports, cRecord.Count()) << "reports after the answers came again";
  EXPECT_EQ(0, kind.fnClose(hStream));
}

INSTANTIATE_TEST_SUITE_P(Transfers, FileKeepAliveTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.pszName); });

}  // namespace
