// The device log query through its exports against the virtual device: the listing and its
// filters, the release that fails, the busy limit, a device that stops answering, the table of 8
// and a reply text longer than its field.

#include <chrono>
#include <string>
#include <vector>

#include "../api/LogCapture.h"
#include "CGlobalObject.h"
#include "RecordTestKit.h"

namespace {

using namespace RecordTestKit;
using DeviceSim::CRecordService;
using NWCommunicationEngine::eCommandLogQueryCreate;
using NWCommunicationEngine::eCommandLogQueryNext;
using NWCommunicationEngine::eCommandLogQueryRelease;

// Gives the virtual device a fixed log of four entries, one minute apart. Their detail values 0,
// 11, 12 and 13 differ, so a test can name the entries it expects by that number alone.
class CLogQueryTest : public CRecordTest {
 protected:
  void SetUp() override {
    // The base class has to set up first, because the log is loaded through its m_pRecords.
    CRecordTest::SetUp();
    m_pRecords->SetLog({
        {1, 1, 0, "admin", "127.0.0.1", kBeginMs},
        {2, 3, 11, "viewer", "10.0.0.8", kBeginMs + kMinuteMs},
        {2, 4, 12, "viewer", "10.0.0.8", kBeginMs + 2 * kMinuteMs},
        {3, 1, 13, "", "", kBeginMs + 3 * kMinuteMs},
    });
  }

  // Returns the export's own result instead of asserting on it, so tests can also use it for a
  // connect that must fail.
  int Connect(int32_t& hQuery, uint32_t dwMajor, uint32_t dwMinor, uint64_t qwBeginMs,
              uint64_t qwEndMs) {
    LogQueryPara stPara{};
    stPara.m_dwQueryMode = 1;
    stPara.m_dwMajorType = dwMajor;
    stPara.m_dwMinorType = dwMinor;
    SetText(stPara.m_szStartTime, Text(qwBeginMs));
    SetText(stPara.m_szStopTime, Text(qwEndMs));
    return KestoClient_HistoryLogQueryConnect(&hQuery, m_hUser, &stPara);
  }
};

TEST_F(CLogQueryTest, ListsTheMatchingEntriesToTheEnd) {
  struct tagCase {
    uint32_t dwMajor;
    uint32_t dwMinor;
    uint64_t qwEndMs;
    std::vector<uint32_t> vecDetails;
  };
  // A zero type matches any type. The begin time is included and the end time is not: a range
  // ending at kBeginMs + 2 minutes lists 0 and 11, but not 12, which is stamped at exactly that
  // minute. Type 9 matches nothing, yet its query still opens and closes normally.
  const tagCase astCases[] = {
      {0, 0, kBeginMs + 10 * kMinuteMs, {0, 11, 12, 13}},
      {2, 0, kBeginMs + 10 * kMinuteMs, {11, 12}},
      {2, 4, kBeginMs + 10 * kMinuteMs, {12}},
      {0, 0, kBeginMs + 2 * kMinuteMs, {0, 11}},
      {9, 0, kBeginMs + 10 * kMinuteMs, {}},
  };
  for (const tagCase& stCase : astCases) {
    SCOPED_TRACE(testing::Message() << stCase.dwMajor << "/" << stCase.dwMinor);
    int32_t hQuery = -1;
    ASSERT_EQ(0, Connect(hQuery, stCase.dwMajor, stCase.dwMinor, kBeginMs, stCase.qwEndMs));
    std::vector<uint32_t> vecDetails;
    LogQueryEntry stEntry{};
    int iResult = 0;
    // Any non-zero result leaves the loop, so the check after it is what tells a regular end of
    // the list from an error halfway.
    while ((iResult = KestoClient_HistoryLogQueryNext(hQuery, &stEntry)) == 0) {
      vecDetails.push_back(stEntry.m_dwDetailInfo);
      if (stEntry.m_dwDetailInfo == 11) {
        EXPECT_EQ(2u, stEntry.m_dwMajorType);
        EXPECT_EQ(3u, stEntry.m_dwMinorType);
        EXPECT_STREQ("viewer", stEntry.m_szUserName);
        EXPECT_STREQ("10.0.0.8", stEntry.m_szUserIP);
        EXPECT_EQ(Text(kBeginMs + kMinuteMs), stEntry.m_szLogTime);
      }
    }
    EXPECT_EQ(static_cast<int>(CRecordService::kEndOfList), iResult);
    EXPECT_EQ(stCase.vecDetails, vecDetails);
    EXPECT_EQ(0, KestoClient_HistoryLogQueryDisconnect(hQuery));
  }
}

// An unanswered release is reported as 20, but the handle is given up all the same: a second
// disconnect and a next both get 3, the result for an unknown handle.
TEST_F(CLogQueryTest, AReleaseWithoutAnswerStillClosesTheQuery) {
  int32_t hQuery = -1;
  ASSERT_EQ(0, Connect(hQuery, 0, 0, kBeginMs, kBeginMs + kMinuteMs));
  // The short reply time-out only for the call the device leaves unanswered.
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 300));
  m_pDevice->Faults().SetReplyFault(eCommandLogQueryRelease, DeviceSim::eFaultDrop);
  EXPECT_EQ(20, KestoClient_HistoryLogQueryDisconnect(hQuery));
  EXPECT_EQ(3, KestoClient_HistoryLogQueryDisconnect(hQuery));
  LogQueryEntry stEntry{};
  EXPECT_EQ(3, KestoClient_HistoryLogQueryNext(hQuery, &stEntry));
}

TEST_F(CLogQueryTest, BusyDeviceNoAnswerAndTheTableLimit) {
  int32_t hQuery = -1;
  ASSERT_EQ(0, Connect(hQuery, 0, 0, kBeginMs, kBeginMs + 10 * kMinuteMs));
  LogQueryEntry stEntry{};
  // 40 re-sends: a 41st busy answer gives 2, 40 busy answers and then an entry give the entry.
  uint32_t dwBefore = m_pRecords->RequestCount(eCommandLogQueryNext);
  m_pRecords->SetBusyReplies(eCommandLogQueryNext, 41);
  EXPECT_EQ(2, KestoClient_HistoryLogQueryNext(hQuery, &stEntry));
  // One first send and 40 re-sends make 41. The device's counter keeps running across calls, hence
  // the difference from dwBefore.
  EXPECT_EQ(41u, m_pRecords->RequestCount(eCommandLogQueryNext) - dwBefore);
  m_pRecords->SetBusyReplies(eCommandLogQueryNext, 40);
  EXPECT_EQ(0, KestoClient_HistoryLogQueryNext(hQuery, &stEntry));
  m_pRecords->SetBusyReplies(eCommandLogQueryNext, 0);

  // The short reply time-out only for the call the device leaves unanswered.
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 300));
  m_pDevice->Faults().SetReplyFault(eCommandLogQueryNext, DeviceSim::eFaultDrop);
  const uint32_t dwSeen = m_pDevice->Faults().SeenCount(eCommandLogQueryNext);
  // Capturing starts right before the call under test, so the single time-out line counted below
  // cannot come from the earlier requests.
  CLogCapture log;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(19, KestoClient_HistoryLogQueryNext(hQuery, &stEntry));
  // One request, not the busy re-sends; the call's line names the short time-out, not the 30 s
  // default. The bound is only a hang guard.
  EXPECT_TRUE(SessionTestKit::WaitFor(
      [&] { return m_pDevice->Faults().SeenCount(eCommandLogQueryNext) >= dwSeen + 1; }));
  // The wait above accepts one request or more; this check then rules out a second one.
  EXPECT_EQ(dwSeen + 1, m_pDevice->Faults().SeenCount(eCommandLogQueryNext));
  EXPECT_EQ(1u, log.Count({"CCommandSession::Call ", " timeout:300ms Failed.\n"}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  // The fault and the short time-out are both undone before the connects below, which need answers
  // and should not fail on a slow machine.
  m_pDevice->Faults().ClearReplyFaults();
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 10000));

  // Seven more queries join hQuery, which is still open, and fill the table of eight. The 8
  // expected from the ninth connect is a result code, not a count.
  std::vector<int32_t> vecMore(7, -1);
  for (int32_t& hMore : vecMore) ASSERT_EQ(0, Connect(hMore, 0, 0, kBeginMs, kBeginMs + kMinuteMs));
  int32_t hNinth = -1;
  EXPECT_EQ(8, Connect(hNinth, 0, 0, kBeginMs, kBeginMs + kMinuteMs));
  for (int32_t hMore : vecMore) EXPECT_EQ(0, KestoClient_HistoryLogQueryDisconnect(hMore));
  // Closing with 0 shows that the unanswered next did not cost the query its handle.
  EXPECT_EQ(0, KestoClient_HistoryLogQueryDisconnect(hQuery));
}

TEST_F(CLogQueryTest, ArgumentsTextsAndLongReplyTexts) {
  int32_t hQuery = -1;
  EXPECT_EQ(4, KestoClient_HistoryLogQueryConnect(&hQuery, m_hUser, nullptr));
  LogQueryPara stPara{};
  // Fills the start time to its last byte, leaving no room for a terminator. The connect refuses
  // this with 1 before sending, which is why the device's create count stays the same.
  std::memset(stPara.m_szStartTime, '1', sizeof stPara.m_szStartTime);
  const uint32_t dwCreates = m_pRecords->RequestCount(eCommandLogQueryCreate);
  EXPECT_EQ(1, KestoClient_HistoryLogQueryConnect(&hQuery, m_hUser, &stPara));
  EXPECT_EQ(dwCreates, m_pRecords->RequestCount(eCommandLogQueryCreate));
  // The start time is still the bad one, so getting 18 rather than 1 shows that the user handle is
  // checked before the texts.
  EXPECT_EQ(18, KestoClient_HistoryLogQueryConnect(&hQuery, 9, &stPara));

  ASSERT_EQ(0, Connect(hQuery, 0, 0, kBeginMs, kBeginMs + kMinuteMs));
  // A device that sends texts longer than their fields: they arrive cut and terminated.
  const std::string strLongName(40, 'n');
  // The canned texts overrun their fields: 40 letters arrive as 31, the 19-character address as 15
  // and the 16-digit time as 14, with the last place in each field kept for the NUL.
  m_pDevice->Faults().ReplaceReply(
      eCommandLogQueryNext,
      "<?xml version=\"1.0\" encoding=\"GB2312\" ?><Command ID=\"50\"><LogQueryNextReply "
      "CmdReply=\"0\" MajorType=\"5\" MinorType=\"6\" DetailInfo=\"7\" UserName=\"" +
          strLongName + "\" UserIP=\"255.255.255.255.255\" LogTime=\"2026010109000099\" "
                        "/></Command>");
  LogQueryEntry stEntry{};
  // Non-zero filler makes a missing terminator visible; in a zeroed entry the leftover zeros would
  // end the text and hide it.
  std::memset(&stEntry, 0x5A, sizeof stEntry);
  ASSERT_EQ(0, KestoClient_HistoryLogQueryNext(hQuery, &stEntry));
  EXPECT_EQ(5u, stEntry.m_dwMajorType);
  EXPECT_EQ(7u, stEntry.m_dwDetailInfo);
  EXPECT_EQ(std::string(31, 'n'), stEntry.m_szUserName);
  EXPECT_EQ("255.255.255.255", std::string(stEntry.m_szUserIP));
  EXPECT_EQ("20260101090000", std::string(stEntry.m_szLogTime));
  m_pDevice->Faults().ReplaceReply(eCommandLogQueryNext, "");
  EXPECT_EQ(0, KestoClient_HistoryLogQueryDisconnect(hQuery));
}

}  // namespace
