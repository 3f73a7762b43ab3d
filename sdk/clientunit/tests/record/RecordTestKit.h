#pragma once

// The record tests' ground: a logged-in client of a virtual device whose recordings are small
// generated files at a fixed time (so that every run lists the same segments), and one form for
// the four kinds of query (record, multi-type record, transmit and record file query), so that a
// case can run against each kind.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../session/SessionTestKit.h"
#include "CQueryBusyRetry.h"
#include "CRecordService.h"
#include "KestoClient.h"
#include "MediaSourceSettings.h"
#include "eCommandID.h"

namespace RecordTestKit {

using NWCommunicationEngine::eCommandID;

constexpr uint64_t kDayMs = 1767225600000ull;  // 2026-01-01 00:00:00 UTC
constexpr uint64_t kBeginMs = kDayMs + 9ull * 3600 * 1000;  // 09:00
constexpr uint64_t kMinuteMs = 60ull * 1000;
constexpr uint32_t kChannel = 1;

// 176x144 pictures encode in a moment; the record size comes from the encoded loop.
inline DeviceSimMedia::MediaSourceSettings SmallSettings(uint32_t dwChannel) {
  DeviceSimMedia::MediaSourceSettings settings =
      DeviceSimMedia::MediaSourceSettings::MainStream(dwChannel);
  settings.wWidth = 176;
  settings.wHeight = 144;
  settings.dwBitRateBps = 100000;
  settings.dwLook = 0;
  return settings;
}

inline std::string Text(uint64_t qwTimeMs) { return DeviceSim::CRecordService::TimeText(qwTimeMs); }

template <std::size_t N>
void SetText(char (&acField)[N], const std::string& strText) {
  std::memset(acField, 0, N);
  std::memcpy(acField, strText.data(), std::min(strText.size(), N));
}

// One listed segment, whatever the kind of query that found it.
struct tagRow {
  uint32_t dwChannel = 0;
  uint32_t dwType = 0;
  std::string strBegin;
  std::string strEnd;  // empty for record files, which carry their creation time only
  uint32_t dwSize = 0;
  bool operator==(const tagRow&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const tagRow& stRow) {
  return os << "{ch " << stRow.dwChannel << " type " << stRow.dwType << " " << stRow.strBegin
            << "-" << stRow.strEnd << " " << stRow.dwSize << "}";
}

// What a query asks for.
struct tagSearch {
  uint32_t dwChannel = kChannel;
  uint32_t dwType = 1;  // one record type, or a bit set for the multi-type and transmit queries
  std::string strBegin;
  std::string strEnd;
};

// One kind of query through its exports.
struct tagQueryKind {
  const char* pszName;
  uint32_t dwCreateID;
  uint32_t dwNextID;
  uint32_t dwReleaseID;
  uint32_t dwMaxBusyResends;
  bool bTypeIsBitSet;
  std::function<int(int32_t hUser, const tagSearch&, int32_t& hQuery)> fnConnect;
  std::function<int(int32_t hQuery, tagRow&)> fnNext;
  std::function<int(int32_t hQuery)> fnDisconnect;
};

inline std::ostream& operator<<(std::ostream& os, const tagQueryKind& kind) {
  return os << kind.pszName;
}

inline HistoryQueryPara RecordPara(const tagSearch& search) {
  HistoryQueryPara stPara{};
  stPara.m_dwChannel = search.dwChannel;
  stPara.m_dwRecordType = search.dwType;
  SetText(stPara.m_szStartTime, search.strBegin);
  SetText(stPara.m_szStopTime, search.strEnd);
  return stPara;
}

inline tagRow RowOf(const HistoryQueryResult& stResult) {
  return {stResult.m_dwChannel, stResult.m_dwRecordType, stResult.m_szStartTime,
          stResult.m_szStopTime, stResult.m_dwDataSize};
}

inline std::vector<tagQueryKind> QueryKinds() {
  using namespace NWCommunicationEngine;
  std::vector<tagQueryKind> vecKinds;
  vecKinds.push_back(
      {"RecordQuery", eCommandHistoryQueryCreate, eCommandHistoryQueryNext,
       eCommandHistoryQueryRelease, 75, false,
       [](int32_t hUser, const tagSearch& search, int32_t& hQuery) {
         HistoryQueryPara stPara = RecordPara(search);
         return KestoClient_HistoryStreamQueryConnect(&hQuery, static_cast<uint32_t>(hUser),
                                                      &stPara);
       },
       [](int32_t hQuery, tagRow& stRow) {
         HistoryQueryResult stResult{};
         int iResult = KestoClient_HistoryStreamQueryNext(static_cast<uint32_t>(hQuery), &stResult);
         if (iResult == 0) stRow = RowOf(stResult);
         return iResult;
       },
       [](int32_t hQuery) {
         return KestoClient_HistoryStreamQueryDisconnect(static_cast<uint32_t>(hQuery));
       }});
  vecKinds.push_back(
      {"MultiTypeRecordQuery", eCommandHistoryQueryCreateMultiType,
       eCommandHistoryQueryNextMultiType, eCommandHistoryQueryRelease, 75, true,
       [](int32_t hUser, const tagSearch& search, int32_t& hQuery) {
         HistoryQueryPara stPara = RecordPara(search);
         return KestoClient_HistoryStreamMultiTypeQueryConnect(
             &hQuery, static_cast<uint32_t>(hUser), &stPara);
       },
       [](int32_t hQuery, tagRow& stRow) {
         HistoryQueryResult stResult{};
         int iResult =
             KestoClient_HistoryStreamMultiTypeQueryNext(static_cast<uint32_t>(hQuery), &stResult);
         if (iResult == 0) stRow = RowOf(stResult);
         return iResult;
       },
       [](int32_t hQuery) {
         return KestoClient_HistoryStreamQueryDisconnect(static_cast<uint32_t>(hQuery));
       }});
  vecKinds.push_back(
      {"TransmitQuery", eCommandTransmitHistoryStreamQueryCreate,
       eCommandTransmitHistoryStreamQueryNext, eCommandTransmitHistoryStreamQueryRelease, 40, true,
       [](int32_t hUser, const tagSearch& search, int32_t& hQuery) {
         TransmitHistoryQueryPara stPara{};
         std::snprintf(stPara.m_szServerIP, sizeof stPara.m_szServerIP, "192.168.7.9");
         stPara.m_dwCommandPort = 6010;
         std::snprintf(stPara.m_szUserName, sizeof stPara.m_szUserName, "%s",
                       SessionTestKit::kUser);
         std::snprintf(stPara.m_szPassword, sizeof stPara.m_szPassword, "%s",
                       SessionTestKit::kPassword);
         stPara.m_dwDevProtocolType = 3;
         stPara.m_dwChannel = search.dwChannel;
         stPara.m_dwDiskGroup = 1;
         stPara.m_dwStreamType = search.dwType;
         SetText(stPara.m_szBeginTime, search.strBegin);
         SetText(stPara.m_szEndTime, search.strEnd);
         return KestoClient_TransmitHistoryStreamQueryConnect(&hQuery, static_cast<uint32_t>(hUser),
                                                              &stPara);
       },
       [](int32_t hQuery, tagRow& stRow) {
         HistoryQueryResult stResult{};
         int iResult =
             KestoClient_TransmitHistoryStreamQueryNext(static_cast<uint32_t>(hQuery), &stResult);
         if (iResult == 0) stRow = RowOf(stResult);
         return iResult;
       },
       [](int32_t hQuery) {
         return KestoClient_TransmitHistoryStreamQueryDisconnect(static_cast<uint32_t>(hQuery));
       }});
  vecKinds.push_back(
      {"FileQuery", eCommandFileQueryCreate, eCommandFileQueryNext, eCommandFileQueryRelease, 50,
       false,
       [](int32_t hUser, const tagSearch& search, int32_t& hQuery) {
         FileQueryPara stPara{};
         stPara.m_dwChannel = search.dwChannel;
         stPara.m_dwFileType = search.dwType;
         SetText(stPara.m_szStartTime, search.strBegin);
         SetText(stPara.m_szStopTime, search.strEnd);
         return KestoClient_FileQueryConnect(&hQuery, hUser, &stPara);
       },
       [](int32_t hQuery, tagRow& stRow) {
         FileQueryResult stResult{};
         int iResult = KestoClient_FileQueryNext(hQuery, &stResult);
         if (iResult == 0)
           stRow = {stResult.m_dwChannel, stResult.m_dwFileType, stResult.m_szCreateTime, "",
                    stResult.m_dwDataSize};
         return iResult;
       },
       [](int32_t hQuery) { return KestoClient_FileQueryDisconnect(hQuery); }});
  return vecKinds;
}

// A client logged in to a device that holds 10 one-minute recordings of channel 1 from 09:00,
// the first five of record type 1, the others of type 2.
class CRecordTest : public SessionTestKit::CSessionTest {
 protected:
  void SetUp() override {
    SessionTestKit::CSessionTest::SetUp();
    ASSERT_EQ(0, Login(m_hUser));
    m_pRecords = DeviceSim::CRecordService::Of(*m_pDevice);
    ASSERT_NE(nullptr, m_pRecords);
    m_pRecords->Recordings().Clear();
    ASSERT_EQ(5u, m_pRecords->Recordings().AddGenerated(SmallSettings(kChannel), kBeginMs,
                                                        kBeginMs + 5 * kMinuteMs, kMinuteMs, 1));
    ASSERT_EQ(5u, m_pRecords->Recordings().AddGenerated(SmallSettings(kChannel),
                                                        kBeginMs + 5 * kMinuteMs,
                                                        kBeginMs + 10 * kMinuteMs, kMinuteMs, 2));
    // A busy device is walked through without the real pause between re-sends.
    ApplicationLayer::CQueryBusyRetry::SetPauseMs(1);
  }
  void TearDown() override {
    ApplicationLayer::CQueryBusyRetry::SetPauseMs(
        ApplicationLayer::CQueryBusyRetry::kDefaultPauseMs);
    SessionTestKit::CSessionTest::TearDown();
  }

  // What the device holds for a channel and range, record type by type filter, as a query that
  // lists record segments must report them.
  std::vector<tagRow> Expected(uint32_t dwChannel, uint64_t qwBeginMs, uint64_t qwEndMs,
                               const std::function<bool(uint32_t)>& fnType, bool bFileRows) {
    std::vector<tagRow> vecRows;
    for (const auto& pSegment : m_pRecords->Recordings().Find(dwChannel, qwBeginMs, qwEndMs)) {
      const DeviceSimMedia::RecordSegmentInfo stInfo = pSegment->Info();
      if (!fnType(stInfo.dwRecordType)) continue;
      vecRows.push_back({stInfo.dwChannel, stInfo.dwRecordType, Text(stInfo.qwStartMs),
                         bFileRows ? "" : Text(stInfo.qwEndMs),
                         static_cast<uint32_t>(stInfo.qwSizeBytes)});
    }
    return vecRows;
  }

  // Pages a query to its end: the rows, and the result that ended it.
  std::vector<tagRow> PageToEnd(const tagQueryKind& kind, int32_t hQuery, int& iEndResult) {
    std::vector<tagRow> vecRows;
    for (int i = 0; i < 1000; ++i) {
      tagRow stRow;
      iEndResult = kind.fnNext(hQuery, stRow);
      if (iEndResult != 0) break;
      vecRows.push_back(stRow);
    }
    return vecRows;
  }

  int32_t m_hUser = -1;
  DeviceSim::CRecordService* m_pRecords = nullptr;
};

}  // namespace RecordTestKit
