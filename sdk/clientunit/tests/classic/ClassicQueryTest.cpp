// Classic record-file and device-log queries: the time values sent, paging to the end, the type
// filter, the end of a query, refused times and faults of the device's answers, and the
// conversions of the device's records into the API's records.

#include <gtest/gtest.h>

#include <cstring>

#include "CClassicRecordConversion.h"
#include "CClassicRecordService.h"
#include "CLogQueryClassic.h"
#include "ClassicServiceTestKit.h"
#include "ClassicTime.h"

namespace {

using namespace ClassicServiceTestKit;
using ApplicationLayer::CClassicRecordConversion;
using DeviceSim::CClassicRecordService;

constexpr uint64_t kBaseMs = 1709287200000ull;  // 2024-03-01 10:00:00 UTC
constexpr uint64_t kFileMs = 4000;

TEST(CClassicTimeTest, TimeToGivesTheDevicesValuesAndRefusesFieldsOutOfRange) {
  struct tagCase {
    const char* pszText;
    int iResult;
    uint32_t dwValue;
  };
  const tagCase kCases[] = {
      {"20240229235959", 0, 1709193599u},
      {"20240131000000", 0, 1706601600u},
      // The top of a range rolls over into the next unit.
      {"20240101240000", 0, 1704096000u},
      {"20240101006000", 0, 1704013200u},
      {"19700101000000", 0, 4294909696u},
      {"19700101160000", 0, 0u},
      {"20380119031408", 0, 2147426048u},
      // Refused: the query is not sent with a made-up value.
      {"20241301000000", 1, 0},
      {"20240001000000", 1, 0},
      {"20240100000000", 1, 0},
      {"20240132000000", 1, 0},
      {"20240101250000", 1, 0},
      {"20240101006100", 1, 0},
      {"2024010100000", 1, 0},
      {"2024a101000000", 1, 0},
      {"", 1, 0},
  };
  for (const tagCase& st : kCases) {
    uint32_t dwValue = 0;
    EXPECT_EQ(st.iResult, ApplicationLayer::ClassicTime::TimeTo(st.pszText, dwValue)) << st.pszText;
    if (st.iResult == 0) EXPECT_EQ(st.dwValue, dwValue) << st.pszText;
  }
}

TEST(CClassicConversionTest, LogEntriesTakeTheirTypesTextAndTime) {
  struct tagCase {
    uint8_t byKind, bySubType;
    uint32_t dwMain, dwSub;
  };
  const tagCase kCases[] = {
      {1, 1, 1, 2},   {1, 18, 1, 2},  {1, 4, 1, 1},   {1, 17, 1, 1},  {1, 7, 1, 6},
      {1, 26, 1, 3},  {1, 27, 1, 4},  {1, 28, 1, 5},  {1, 9, 1, 500}, {2, 1, 6, 501},
      {2, 6, 6, 506}, {2, 7, 6, 500}, {3, 3, 5, 402}, {3, 4, 5, 401}, {3, 6, 5, 403},
      {3, 1, 5, 500}, {4, 1, 8, 0},   {0, 0, 8, 0},
  };
  for (const tagCase& st : kCases) {
    CClassicRecordService::tagLogEntry stEntry{1709287200u, st.byKind, st.bySubType,
                                               std::string(50, 'x')};
    LogQueryEntry stOut{};
    CClassicRecordConversion::ToLogEntry(CClassicRecordService::LogRecord(stEntry), stOut);
    EXPECT_EQ(st.dwMain, stOut.m_dwMajorType) << int(st.byKind) << "/" << int(st.bySubType);
    EXPECT_EQ(st.dwSub, stOut.m_dwMinorType) << int(st.byKind) << "/" << int(st.bySubType);
    // The text: at most its 44 bytes, terminated, in the 48 bytes from byte 12.
    const char* pszText = reinterpret_cast<const char*>(&stOut) + 12;
    EXPECT_EQ(std::string(44, 'x'), std::string(pszText));
    EXPECT_STREQ("20240301100000", stOut.m_szLogTime);
  }
  LogQueryEntry stEmpty{};
  std::memset(&stEmpty, 0x5A, sizeof stEmpty);
  CClassicRecordConversion::ToLogEntry({}, stEmpty);
  EXPECT_EQ(0u, stEmpty.m_dwMajorType);
  EXPECT_EQ('\0', stEmpty.m_szLogTime[0]);
}

TEST(CClassicConversionTest, LogQueriesMapKindAndCode) {
  struct tagCase {
    uint32_t dwKind, dwCode;
    uint8_t byMajor, byMinor;
  };
  const tagCase kCases[] = {
      {1, 1, 1, 4},   {1, 2, 1, 1},   {1, 3, 1, 26},  {1, 4, 1, 27},
      {1, 5, 1, 28},  {1, 6, 1, 7},   {1, 7, 1, 0},   {6, 501, 2, 1},
      {6, 504, 2, 4}, {6, 506, 2, 6}, {6, 500, 2, 0}, {5, 401, 3, 4},
      {5, 402, 3, 3}, {5, 403, 3, 6}, {5, 404, 3, 0}, {2, 1, 0, 0},
  };
  for (const tagCase& st : kCases) {
    uint8_t byMajor = 0xFF, byMinor = 0xFF;
    NWLogQuery::CLogQueryClassic::MapKind(st.dwKind, st.dwCode, byMajor, byMinor);
    EXPECT_EQ(st.byMajor, byMajor) << st.dwKind << "/" << st.dwCode;
    EXPECT_EQ(st.byMinor, byMinor) << st.dwKind << "/" << st.dwCode;
  }
}

TEST(CClassicConversionTest, FileRecordsBecomeFileAndSegmentResults) {
  struct tagCase {
    uint32_t dwType;
    uint32_t dwSegmentType;
  };
  const tagCase kCases[] = {{1, 4}, {2, 8}, {3, 1}, {0, 1}};
  for (const tagCase& st : kCases) {
    std::vector<uint8_t> vecRecord(272, 0);
    const std::string strName(255, 'n');
    std::memcpy(vecRecord.data(), strName.data(), strName.size());
    auto put = [&](std::size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) vecRecord[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(256, st.dwType);
    put(260, 123456);
    put(264, 1709287200u);
    put(268, 1709287204u);
    FileQueryResult stFile{};
    CClassicRecordConversion::ToFileResult(vecRecord, 7, stFile);
    EXPECT_EQ(7u, stFile.m_dwChannel);
    EXPECT_EQ(0u, stFile.m_dwLock);
    EXPECT_EQ(123456u, stFile.m_dwDataSize);
    EXPECT_EQ(st.dwType, stFile.m_dwFileType);
    EXPECT_STREQ("20240301100000", stFile.m_szCreateTime);
    EXPECT_EQ(strName, std::string(stFile.m_szFileName));
    HistoryQueryResult stSegment{};
    ASSERT_EQ(0, CClassicRecordConversion::ToSegmentResult(vecRecord, 7, stSegment));
    EXPECT_EQ(st.dwSegmentType, stSegment.m_dwRecordType);
    EXPECT_EQ(123456u, stSegment.m_dwDataSize);
    EXPECT_STREQ("20240301100000", stSegment.m_szStartTime);
    EXPECT_STREQ("20240301100004", stSegment.m_szStopTime);
    ApplicationLayer::tagHistoryFileEntryClassic stEntry{};
    ASSERT_EQ(0, CClassicRecordConversion::ToFileEntry(vecRecord, stEntry));
    EXPECT_EQ(4u, stEntry.m_stEnd.m_dwSecond);
    EXPECT_EQ(2024u, stEntry.m_stStart.m_dwYear);
  }
  HistoryQueryResult stSegment{};
  EXPECT_EQ(1, CClassicRecordConversion::ToSegmentResult(std::vector<uint8_t>(100), 0, stSegment));
}

class CClassicQueryTest : public CClassicServiceTest {
 protected:
  void SetUp() override {
    CClassicServiceTest::SetUp();
    DeviceSimMedia::CRecordingCatalog& cRecordings = Classic().Records().Recordings();
    cRecordings.Clear();
  }
  int32_t Connect(uint32_t dwType, const char* pszFrom = "20240301100000",
                  const char* pszTo = "20240301110000", int32_t* pnResult = nullptr) {
    FileQueryPara stPara{};
    stPara.m_dwChannel = 0;
    stPara.m_dwFileType = dwType;
    std::snprintf(stPara.m_szStartTime, sizeof stPara.m_szStartTime, "%s", pszFrom);
    std::snprintf(stPara.m_szStopTime, sizeof stPara.m_szStopTime, "%s", pszTo);
    int32_t hQuery = -1;
    const int32_t nResult = KestoClient_FileQueryConnect(&hQuery, m_hUser, &stPara);
    if (pnResult != nullptr) *pnResult = nResult;
    return nResult == 0 ? hQuery : -1;
  }
};

TEST_F(CClassicQueryTest, PagesAreFetchedToTheEnd) {
  DeviceSimMedia::CRecordingCatalog& cRecordings = Classic().Records().Recordings();
  ASSERT_EQ(10u,
            cRecordings.AddGenerated(SmallPicture(0), kBaseMs, kBaseMs + 10 * kFileMs, kFileMs));
  Classic().Records().SetPageRecords(4);
  const int32_t hQuery = Connect(0);
  ASSERT_GE(hQuery, 512);
  const auto vecSegments = cRecordings.Find(0, 0, UINT64_MAX);
  for (std::size_t i = 0; i < vecSegments.size(); ++i) {
    FileQueryResult stResult{};
    ASSERT_EQ(0, KestoClient_FileQueryNext(hQuery, &stResult)) << i;
    EXPECT_EQ(vecSegments[i]->Info().strName, std::string(stResult.m_szFileName));
    EXPECT_EQ(static_cast<uint32_t>(vecSegments[i]->Info().qwSizeBytes), stResult.m_dwDataSize);
  }
  FileQueryResult stResult{};
  EXPECT_EQ(3, KestoClient_FileQueryNext(hQuery, &stResult));
  // Ended: asked again, the query says so once more and asks the device nothing.
  const uint32_t dwRequests = Classic().Records().PageRequestCount();
  EXPECT_EQ(4u, dwRequests);
  EXPECT_EQ(3, KestoClient_FileQueryNext(hQuery, &stResult));
  EXPECT_EQ(dwRequests, Classic().Records().PageRequestCount());
  EXPECT_EQ(0, KestoClient_FileQueryDisconnect(hQuery));
  EXPECT_EQ(0u, MediaClientsInUse());
  EXPECT_EQ(3, KestoClient_FileQueryNext(hQuery, &stResult));
}

TEST_F(CClassicQueryTest, TypeFiveAsksForEveryTypeAndKeepsTypesOneAndTwo) {
  DeviceSimMedia::CRecordingCatalog& cRecordings = Classic().Records().Recordings();
  for (uint32_t dwType : {1u, 2u, 3u, 2u, 9u}) {
    const uint64_t qwStart = kBaseMs + (cRecordings.Find(0, 0, UINT64_MAX).size()) * kFileMs;
    ASSERT_EQ(
        1u, cRecordings.AddGenerated(SmallPicture(0), qwStart, qwStart + kFileMs, kFileMs, dwType));
  }
  struct tagCase {
    uint32_t dwQueryType, dwSentType;
    std::vector<uint32_t> vecTypes;
  };
  const std::vector<tagCase> vecCases = {{5, 0, {1, 2, 2}},
                                         {0, 0, {1, 2, 3, 2, 9}},
                                         {1, 1, {1, 2, 3, 2, 9}},
                                         {2, 2, {1}},
                                         {3, 3, {2, 2}}};
  for (const tagCase& stCase : vecCases) {
    SCOPED_TRACE(stCase.dwQueryType);
    const int32_t hQuery = Connect(stCase.dwQueryType);
    ASSERT_GE(hQuery, 512);
    EXPECT_EQ(stCase.dwSentType, Classic().Records().LastFileQuery().dwRecordType);
    std::vector<uint32_t> vecGot;
    FileQueryResult stResult{};
    while (KestoClient_FileQueryNext(hQuery, &stResult) == 0)
      vecGot.push_back(stResult.m_dwFileType);
    EXPECT_EQ(stCase.vecTypes, vecGot);
    EXPECT_EQ(0, KestoClient_FileQueryDisconnect(hQuery));
  }
}

TEST_F(CClassicQueryTest, TimesGoOutThroughTimeToAndBadOnesAreRefused) {
  const int32_t hQuery = Connect(0, "20240301100000", "20240301110000");
  ASSERT_GE(hQuery, 512);
  uint32_t dwFrom = 0, dwTo = 0;
  ASSERT_EQ(0, ApplicationLayer::ClassicTime::TimeTo("20240301100000", dwFrom));
  ASSERT_EQ(0, ApplicationLayer::ClassicTime::TimeTo("20240301110000", dwTo));
  EXPECT_EQ(dwFrom, Classic().Records().LastFileQuery().dwStart);
  EXPECT_EQ(dwTo, Classic().Records().LastFileQuery().dwEnd);
  FileQueryResult stResult{};
  EXPECT_EQ(3, KestoClient_FileQueryNext(hQuery, &stResult));
  EXPECT_EQ(0, KestoClient_FileQueryDisconnect(hQuery));
  const uint32_t dwCreates = Classic().RequestCount(0x44000000);
  int32_t nResult = 0;
  EXPECT_EQ(-1, Connect(0, "20241301000000", "20240301110000", &nResult));
  EXPECT_EQ(4, nResult);
  EXPECT_EQ(dwCreates, Classic().RequestCount(0x44000000));
  EXPECT_EQ(0u, MediaClientsInUse());
}

TEST_F(CClassicQueryTest, AnswersThatDoNotAddUpEndTheQueryWithAnError) {
  DeviceSimMedia::CRecordingCatalog& cRecordings = Classic().Records().Recordings();
  ASSERT_EQ(2u, cRecordings.AddGenerated(SmallPicture(0), kBaseMs, kBaseMs + 2 * kFileMs, kFileMs));
  struct tagCase {
    CClassicRecordService::eQueryFault eFault;
    int iConnect;
    int iNext;
  };
  const tagCase kCases[] = {
      {CClassicRecordService::eQueryFault::eBadLength, 0, 1},
      {CClassicRecordService::eQueryFault::eGarbage, 0, 1},
      {CClassicRecordService::eQueryFault::eRefuse, 1, 0},
  };
  for (const tagCase& st : kCases) {
    Classic().Records().SetQueryFault(st.eFault);
    int32_t nResult = 0;
    const int32_t hQuery = Connect(0, "20240301100000", "20240301110000", &nResult);
    EXPECT_EQ(st.iConnect, nResult);
    if (hQuery >= 0) {
      FileQueryResult stResult{};
      EXPECT_EQ(st.iNext, KestoClient_FileQueryNext(hQuery, &stResult));
      EXPECT_EQ(0, KestoClient_FileQueryDisconnect(hQuery));
    }
    EXPECT_EQ(0u, MediaClientsInUse());
  }
}

TEST_F(CClassicQueryTest, MultiTypeSegmentsComeFromTheFileQuery) {
  DeviceSimMedia::CRecordingCatalog& cRecordings = Classic().Records().Recordings();
  ASSERT_EQ(1u, cRecordings.AddGenerated(SmallPicture(0), kBaseMs, kBaseMs + kFileMs, kFileMs, 1));
  ASSERT_EQ(1u, cRecordings.AddGenerated(SmallPicture(0), kBaseMs + kFileMs, kBaseMs + 2 * kFileMs,
                                         kFileMs, 2));
  HistoryQueryPara stPara{};
  stPara.m_dwChannel = 0;
  stPara.m_dwRecordType = 3;
  std::snprintf(stPara.m_szStartTime, sizeof stPara.m_szStartTime, "20240301100000");
  std::snprintf(stPara.m_szStopTime, sizeof stPara.m_szStopTime, "20240301110000");
  int32_t hQuery = -1;
  ASSERT_EQ(0, KestoClient_HistoryStreamMultiTypeQueryConnect(&hQuery, m_hUser, &stPara));
  EXPECT_EQ(0u, Classic().Records().LastFileQuery().dwRecordType);
  HistoryQueryResult stResult{};
  ASSERT_EQ(0, KestoClient_HistoryStreamMultiTypeQueryNext(hQuery, &stResult));
  EXPECT_EQ(4u, stResult.m_dwRecordType);
  EXPECT_STREQ("20240301100000", stResult.m_szStartTime);
  EXPECT_STREQ("20240301100004", stResult.m_szStopTime);
  ASSERT_EQ(0, KestoClient_HistoryStreamMultiTypeQueryNext(hQuery, &stResult));
  EXPECT_EQ(8u, stResult.m_dwRecordType);
  EXPECT_EQ(3, KestoClient_HistoryStreamMultiTypeQueryNext(hQuery, &stResult));
  EXPECT_EQ(0, KestoClient_HistoryStreamQueryDisconnect(hQuery));
}

TEST_F(CClassicQueryTest, LogEntriesArePagedAndConverted) {
  std::vector<CClassicRecordService::tagLogEntry> vecLog;
  for (uint32_t i = 0; i < 6; ++i)
    vecLog.push_back({1709287200u + i, 2, static_cast<uint8_t>(4), "entry " + std::to_string(i)});
  vecLog.push_back({1709287300u, 1, 27, "other kind"});
  Classic().Records().SetLog(vecLog);
  Classic().Records().SetPageRecords(4);
  LogQueryPara stPara{};
  stPara.m_dwQueryMode = 1;
  stPara.m_dwMajorType = 6;
  stPara.m_dwMinorType = 504;
  std::snprintf(stPara.m_szStartTime, sizeof stPara.m_szStartTime, "20240301100000");
  std::snprintf(stPara.m_szStopTime, sizeof stPara.m_szStopTime, "20240301110000");
  int32_t hQuery = -1;
  ASSERT_EQ(0,
            KestoClient_HistoryLogQueryConnect(&hQuery, static_cast<uint32_t>(m_hUser), &stPara));
  std::vector<std::string> vecTexts;
  LogQueryEntry stEntry{};
  int32_t nResult = 0;
  while ((nResult = KestoClient_HistoryLogQueryNext(static_cast<uint32_t>(hQuery), &stEntry)) ==
         0) {
    EXPECT_EQ(6u, stEntry.m_dwMajorType);
    EXPECT_EQ(504u, stEntry.m_dwMinorType);
    vecTexts.push_back(reinterpret_cast<const char*>(&stEntry) + 12);
  }
  EXPECT_EQ(3, nResult);
  ASSERT_EQ(6u, vecTexts.size());
  EXPECT_EQ("entry 5", vecTexts[5]);
  EXPECT_EQ(0, KestoClient_HistoryLogQueryDisconnect(static_cast<uint32_t>(hQuery)));
  EXPECT_EQ(0u, MediaClientsInUse());
}

}  // namespace
