// The record, multi-type, transmit and record file queries through the exports against the
// virtual device: paging to the end, the empty listing, the busy limits, a device that stops
// answering, the table of 8 queries, and the release that follows a handle that could not be made.

#include <chrono>
#include <vector>

#include "CGlobalObject.h"
#include "RecordTestKit.h"

namespace {

using namespace RecordTestKit;
using DeviceSim::CRecordService;

class CQueryKindTest : public CRecordTest, public ::testing::WithParamInterface<tagQueryKind> {
 protected:
  // Type filter of the search: type 2 alone, one record type or as a bit set.
  tagSearch SearchTypeTwo(uint64_t qwBeginMs, uint64_t qwEndMs) const {
    tagSearch search;
    search.dwType = GetParam().bTypeIsBitSet ? 0x2u : 2u;
    search.strBegin = Text(qwBeginMs);
    search.strEnd = Text(qwEndMs);
    return search;
  }
};

TEST_P(CQueryKindTest, PagesToTheEndAndListsWhatTheDeviceHolds) {
  const tagQueryKind& kind = GetParam();
  // 09:02:30 to 09:08:30: the type 2 segments from 09:05 on, the last one cut by the range.
  const uint64_t qwBeginMs = kBeginMs + 2 * kMinuteMs + 30000;
  const uint64_t qwEndMs = kBeginMs + 8 * kMinuteMs + 30000;
  int32_t hQuery = -1;
  ASSERT_EQ(0, kind.fnConnect(m_hUser, SearchTypeTwo(qwBeginMs, qwEndMs), hQuery));
  int iEnd = 0;
  std::vector<tagRow> vecRows = PageToEnd(kind, hQuery, iEnd);
  EXPECT_EQ(static_cast<int>(CRecordService::kEndOfList), iEnd);
  const bool bFileRows = kind.dwCreateID == NWCommunicationEngine::eCommandFileQueryCreate;
  std::vector<tagRow> vecExpected = Expected(
      kChannel, qwBeginMs, qwEndMs, [](uint32_t dwType) { return dwType == 2; }, bFileRows);
  ASSERT_EQ(4u, vecExpected.size());
  EXPECT_EQ(vecExpected, vecRows);
  EXPECT_NE(0u, vecRows.front().dwSize);
  EXPECT_EQ(1u, m_pRecords->OpenQueryCount());
  EXPECT_EQ(0, kind.fnDisconnect(hQuery));
  EXPECT_EQ(0u, m_pRecords->OpenQueryCount());
  // The handle is gone with the query.
  tagRow stRow;
  EXPECT_EQ(3, kind.fnNext(hQuery, stRow));
  EXPECT_EQ(3, kind.fnDisconnect(hQuery));
}

TEST_P(CQueryKindTest, AnEmptyListingEndsAtTheFirstNext) {
  const tagQueryKind& kind = GetParam();
  int32_t hQuery = -1;
  // A day without recordings.
  ASSERT_EQ(0, kind.fnConnect(m_hUser, SearchTypeTwo(kDayMs - 86400000, kDayMs), hQuery));
  tagRow stRow;
  stRow.dwChannel = 77;
  EXPECT_EQ(static_cast<int>(CRecordService::kEndOfList), kind.fnNext(hQuery, stRow));
  EXPECT_EQ(77u, stRow.dwChannel);
  EXPECT_EQ(0, kind.fnDisconnect(hQuery));
}

TEST_P(CQueryKindTest, BusyAnswersAreRetriedUpToTheLimit) {
  const tagQueryKind& kind = GetParam();
  const tagSearch search = SearchTypeTwo(kBeginMs, kBeginMs + 10 * kMinuteMs);
  struct tagCase {
    uint32_t dwBusyReplies;
    int iResult;
    uint32_t dwRequests;
  };
  // The last permitted re-send answered with a segment still gives the segment; one busy
  // answer more gives 2.
  const uint32_t dwLimit = kind.dwMaxBusyResends;
  for (const tagCase& stCase : {tagCase{dwLimit, 0, dwLimit + 1}, tagCase{dwLimit + 1, 2, dwLimit + 1}}) {
    SCOPED_TRACE(stCase.dwBusyReplies);
    int32_t hQuery = -1;
    ASSERT_EQ(0, kind.fnConnect(m_hUser, search, hQuery));
    const uint32_t dwBefore = m_pRecords->RequestCount(kind.dwNextID);
    m_pRecords->SetBusyReplies(kind.dwNextID, stCase.dwBusyReplies);
    tagRow stRow;
    EXPECT_EQ(stCase.iResult, kind.fnNext(hQuery, stRow));
    EXPECT_EQ(stCase.dwRequests, m_pRecords->RequestCount(kind.dwNextID) - dwBefore);
    m_pRecords->SetBusyReplies(kind.dwNextID, 0);
    EXPECT_EQ(0, kind.fnDisconnect(hQuery));
  }
}

TEST_P(CQueryKindTest, ADeviceThatStopsAnsweringEndsTheCallWithNoAnswer) {
  const tagQueryKind& kind = GetParam();
  // Only the calls the device leaves unanswered run with the short reply time-out: the answered
  // ones keep a generous one, so that a loaded machine does not turn them into time-outs.
  const auto replyTimeout = [](uint32_t dwMs) {
    ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, dwMs));
  };
  constexpr uint32_t kShortMs = 300;
  // Twice the hang guard that tells the short time-out from it.
  constexpr uint32_t kGenerousMs = 120000;
  const tagSearch search = SearchTypeTwo(kBeginMs, kBeginMs + 10 * kMinuteMs);
  int32_t hQuery = -1;
  replyTimeout(kGenerousMs);
  ASSERT_EQ(0, kind.fnConnect(m_hUser, search, hQuery));
  m_pDevice->Faults().SetReplyFault(kind.dwNextID, DeviceSim::eFaultDrop);
  replyTimeout(kShortMs);
  const uint32_t dwSeen = m_pDevice->Faults().SeenCount(kind.dwNextID);
  const auto start = std::chrono::steady_clock::now();
  tagRow stRow;
  EXPECT_EQ(19, kind.fnNext(hQuery, stRow));
  // One request and one reply time-out: not the busy re-sends, and the short time-out rather than
  // the minute of the calls around it.
  EXPECT_TRUE(SessionTestKit::WaitFor(
      [&] { return m_pDevice->Faults().SeenCount(kind.dwNextID) >= dwSeen + 1; }));
  EXPECT_EQ(dwSeen + 1, m_pDevice->Faults().SeenCount(kind.dwNextID));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  m_pDevice->Faults().ClearReplyFaults();
  replyTimeout(kGenerousMs);
  // The query is still open and answers again.
  EXPECT_EQ(0, kind.fnNext(hQuery, stRow));
  EXPECT_EQ(0, kind.fnDisconnect(hQuery));

  // A create without answer opens nothing and hands out no handle.
  m_pDevice->Faults().SetReplyFault(kind.dwCreateID, DeviceSim::eFaultDrop);
  replyTimeout(kShortMs);
  int32_t hNone = -5;
  EXPECT_EQ(19, kind.fnConnect(m_hUser, search, hNone));
  EXPECT_EQ(-5, hNone);
  m_pDevice->Faults().ClearReplyFaults();
  replyTimeout(kGenerousMs);
  ASSERT_EQ(0, kind.fnConnect(m_hUser, search, hQuery));
  EXPECT_EQ(0, kind.fnDisconnect(hQuery));
}

TEST_P(CQueryKindTest, EightQueriesPerClientAndTheNinthGetsNoSlot) {
  const tagQueryKind& kind = GetParam();
  const tagSearch search = SearchTypeTwo(kBeginMs, kBeginMs + 10 * kMinuteMs);
  std::vector<int32_t> vecQueries(8, -1);
  for (int32_t& hQuery : vecQueries) ASSERT_EQ(0, kind.fnConnect(m_hUser, search, hQuery));
  int32_t hNinth = -1;
  EXPECT_EQ(8, kind.fnConnect(m_hUser, search, hNinth));
  EXPECT_EQ(0, kind.fnDisconnect(vecQueries[3]));
  ASSERT_EQ(0, kind.fnConnect(m_hUser, search, hNinth));
  // Each query keeps its own cursor on the device.
  tagRow stFirst;
  tagRow stOther;
  ASSERT_EQ(0, kind.fnNext(vecQueries[0], stFirst));
  ASSERT_EQ(0, kind.fnNext(hNinth, stOther));
  EXPECT_EQ(stFirst, stOther);
  EXPECT_EQ(0, kind.fnDisconnect(hNinth));
  vecQueries.erase(vecQueries.begin() + 3);
  for (int32_t hQuery : vecQueries) EXPECT_EQ(0, kind.fnDisconnect(hQuery));
  EXPECT_EQ(0u, m_pRecords->OpenQueryCount());
}

TEST_P(CQueryKindTest, AQueryWithoutHandleIsClosedOnTheDevice) {
  const tagQueryKind& kind = GetParam();
  // Every stream handle taken: the query opens on the device, then finds no handle.
  ApplicationLayer::CMediaResourceManager& cTable =
      CGlobalObject::Instance().MediaResources();
  std::vector<uint32_t> vecTaken;
  ApplicationLayer::tagMediaResource stFiller{};
  stFiller.m_dwKind = ApplicationLayer::eMediaResourceRealStream;
  stFiller.m_dwUserHandle = 511;
  for (uint32_t hStream = 0; cTable.CreateMedia(hStream, stFiller) == 0;) vecTaken.push_back(hStream);
  ASSERT_FALSE(vecTaken.empty());
  const uint32_t dwReleasesBefore = m_pRecords->RequestCount(kind.dwReleaseID);
  int32_t hQuery = -1;
  EXPECT_EQ(8, kind.fnConnect(m_hUser, SearchTypeTwo(kBeginMs, kBeginMs + kMinuteMs), hQuery));
  EXPECT_EQ(1u, m_pRecords->RequestCount(kind.dwReleaseID) - dwReleasesBefore);
  EXPECT_EQ(0u, m_pRecords->OpenQueryCount());
  for (uint32_t hStream : vecTaken) cTable.DestroyMedia(hStream);
  // The query object went back to the table as well: eight fit again.
  std::vector<int32_t> vecQueries(8, -1);
  for (int32_t& hOpen : vecQueries)
    ASSERT_EQ(0, kind.fnConnect(m_hUser, SearchTypeTwo(kBeginMs, kBeginMs + kMinuteMs), hOpen));
  for (int32_t hOpen : vecQueries) EXPECT_EQ(0, kind.fnDisconnect(hOpen));
}

TEST_P(CQueryKindTest, ALogoutFreesTheClientsQueries) {
  const tagQueryKind& kind = GetParam();
  const tagSearch search = SearchTypeTwo(kBeginMs, kBeginMs + 10 * kMinuteMs);
  std::vector<int32_t> vecQueries(8, -1);
  for (int32_t& hQuery : vecQueries) ASSERT_EQ(0, kind.fnConnect(m_hUser, search, hQuery));
  ASSERT_EQ(0, KestoClient_UserLogout(m_hUser));
  tagRow stRow;
  EXPECT_EQ(3, kind.fnNext(vecQueries[0], stRow));
  ASSERT_EQ(0, Login(m_hUser));
  for (int32_t& hQuery : vecQueries) ASSERT_EQ(0, kind.fnConnect(m_hUser, search, hQuery));
  for (int32_t hQuery : vecQueries) EXPECT_EQ(0, kind.fnDisconnect(hQuery));
}

TEST_P(CQueryKindTest, TimeTextsOfFifteenCharactersAreRefusedBeforeSending) {
  const tagQueryKind& kind = GetParam();
  struct tagCase {
    const char* pszBegin;
    const char* pszEnd;
    int iResult;
  };
  const std::string strFourteen = Text(kBeginMs);
  const std::string strFifteen = strFourteen + "0";
  for (const tagCase& stCase : {tagCase{strFourteen.c_str(), strFourteen.c_str(), 0},
                                tagCase{strFifteen.c_str(), strFourteen.c_str(), 1},
                                tagCase{strFourteen.c_str(), strFifteen.c_str(), 1}}) {
    tagSearch search = SearchTypeTwo(kBeginMs, kBeginMs);
    search.strBegin = stCase.pszBegin;
    search.strEnd = stCase.pszEnd;
    const uint32_t dwCreatesBefore = m_pRecords->RequestCount(kind.dwCreateID);
    int32_t hQuery = -1;
    EXPECT_EQ(stCase.iResult, kind.fnConnect(m_hUser, search, hQuery));
    EXPECT_EQ(stCase.iResult == 0 ? 1u : 0u,
              m_pRecords->RequestCount(kind.dwCreateID) - dwCreatesBefore);
    if (stCase.iResult == 0) {
      EXPECT_EQ(0, kind.fnDisconnect(hQuery));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Queries, CQueryKindTest, ::testing::ValuesIn(QueryKinds()),
                         [](const auto& info) { return std::string(info.param.pszName); });

using CRecordTypeTest = CRecordTest;

TEST_F(CRecordTypeTest, RecordTypesAreCheckedAndFilteredAsTheKindSays) {
  struct tagCase {
    bool bMultiType;
    uint32_t dwType;
    int iConnect;
    std::size_t nRows;
  };
  // Single type 1 to 5; a bit set 1 to 15 (bit 0 type 1, bit 1 type 2).
  const tagCase astCases[] = {
      {false, 0, 4, 0}, {false, 6, 4, 0}, {false, 1, 0, 5}, {false, 2, 0, 5}, {false, 5, 0, 0},
      {true, 0, 4, 0},  {true, 16, 4, 0}, {true, 1, 0, 5},  {true, 3, 0, 10}, {true, 15, 0, 10},
      {true, 4, 0, 0},
  };
  for (const tagCase& stCase : astCases) {
    SCOPED_TRACE(testing::Message() << stCase.bMultiType << " " << stCase.dwType);
    tagSearch search;
    search.dwType = stCase.dwType;
    search.strBegin = Text(kBeginMs);
    search.strEnd = Text(kBeginMs + 10 * kMinuteMs);
    HistoryQueryPara stPara = RecordPara(search);
    int32_t hQuery = -1;
    const int iConnect =
        stCase.bMultiType
            ? KestoClient_HistoryStreamMultiTypeQueryConnect(&hQuery, m_hUser, &stPara)
            : KestoClient_HistoryStreamQueryConnect(&hQuery, m_hUser, &stPara);
    ASSERT_EQ(stCase.iConnect, iConnect);
    if (iConnect != 0) continue;
    std::size_t nRows = 0;
    HistoryQueryResult stResult{};
    // Either next export serves either kind of handle.
    while ((stCase.bMultiType ? KestoClient_HistoryStreamQueryNext(hQuery, &stResult)
                              : KestoClient_HistoryStreamMultiTypeQueryNext(hQuery, &stResult)) ==
           0)
      ++nRows;
    EXPECT_EQ(stCase.nRows, nRows);
    EXPECT_EQ(0, KestoClient_HistoryStreamQueryDisconnect(hQuery));
  }
}

TEST_F(CRecordTypeTest, TheTransmitQueryCarriesTheOtherDevicesLogin) {
  tagQueryKind kind = QueryKinds()[2];
  tagSearch search;
  search.dwType = 3;
  search.strBegin = Text(kBeginMs);
  search.strEnd = Text(kBeginMs + kMinuteMs);
  int32_t hQuery = -1;
  ASSERT_EQ(0, kind.fnConnect(m_hUser, search, hQuery));
  CRecordService::tagTransmitRequest stRequest = m_pRecords->LastTransmitRequest();
  EXPECT_EQ("192.168.7.9", stRequest.strServerIP);
  EXPECT_EQ(6010u, stRequest.dwCommandPort);
  EXPECT_EQ(SessionTestKit::kUser, stRequest.strUserName);
  EXPECT_EQ(3u, stRequest.dwDevProtocolType);
  EXPECT_EQ(kChannel, stRequest.dwChannel);
  EXPECT_EQ(1u, stRequest.dwDiskGroup);
  EXPECT_EQ(3u, stRequest.dwStreamType);
  EXPECT_EQ(0, kind.fnDisconnect(hQuery));

  // The reached device refuses a wrong password: the create's verdict becomes 20.
  TransmitHistoryQueryPara stPara{};
  std::snprintf(stPara.m_szServerIP, sizeof stPara.m_szServerIP, "192.168.7.9");
  std::snprintf(stPara.m_szUserName, sizeof stPara.m_szUserName, "%s", SessionTestKit::kUser);
  std::snprintf(stPara.m_szPassword, sizeof stPara.m_szPassword, "wrong");
  stPara.m_dwStreamType = 1;
  EXPECT_EQ(20, KestoClient_TransmitHistoryStreamQueryConnect(&hQuery, m_hUser, &stPara));
  // A login text that fills its field is not sent.
  std::memset(stPara.m_szUserName, 'u', sizeof stPara.m_szUserName);
  const uint32_t dwCreates =
      m_pRecords->RequestCount(NWCommunicationEngine::eCommandTransmitHistoryStreamQueryCreate);
  EXPECT_EQ(1, KestoClient_TransmitHistoryStreamQueryConnect(&hQuery, m_hUser, &stPara));
  EXPECT_EQ(dwCreates, m_pRecords->RequestCount(
                           NWCommunicationEngine::eCommandTransmitHistoryStreamQueryCreate));
}

TEST_F(CRecordTypeTest, HandlesOfAnotherKindAreRefused) {
  HistoryQueryPara stPara = RecordPara({kChannel, 1, Text(kBeginMs), Text(kBeginMs + kMinuteMs)});
  int32_t hRecord = -1;
  ASSERT_EQ(0, KestoClient_HistoryStreamQueryConnect(&hRecord, m_hUser, &stPara));
  HistoryQueryResult stResult{};
  FileQueryResult stFile{};
  EXPECT_EQ(3, KestoClient_TransmitHistoryStreamQueryNext(hRecord, &stResult));
  EXPECT_EQ(3, KestoClient_FileQueryNext(hRecord, &stFile));
  EXPECT_EQ(3, KestoClient_FileQueryDisconnect(hRecord));
  EXPECT_EQ(3, KestoClient_TransmitHistoryStreamQueryDisconnect(hRecord));
  EXPECT_EQ(3, KestoClient_HistoryStreamQueryNext(600, &stResult));
  EXPECT_EQ(4, KestoClient_HistoryStreamQueryNext(hRecord, nullptr));
  EXPECT_EQ(18, KestoClient_HistoryStreamQueryConnect(&hRecord, 600, &stPara));
  EXPECT_EQ(18, KestoClient_HistoryStreamQueryConnect(&hRecord, 7, &stPara));
  EXPECT_EQ(0, KestoClient_HistoryStreamQueryDisconnect(hRecord));
}

}  // namespace
