#include "CRecordService.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <utility>

#include "CDevicePacketTable.h"
#include "CPacketFileQueryCreate.h"
#include "CPacketFileQueryCreateReply.h"
#include "CPacketFileQueryNext.h"
#include "CPacketFileQueryNextReply.h"
#include "CPacketFileQueryRelease.h"
#include "CPacketFileQueryReleaseReply.h"
#include "CPacketHistoryQueryCreate.h"
#include "CPacketHistoryQueryCreateMutiType.h"
#include "CPacketHistoryQueryCreateReply.h"
#include "CPacketHistoryQueryNext.h"
#include "CPacketHistoryQueryNextMutiType.h"
#include "CPacketHistoryQueryNextReply.h"
#include "CPacketHistoryQueryRelease.h"
#include "CPacketHistoryQueryReleaseReply.h"
#include "CPacketLogQueryCreate.h"
#include "CPacketLogQueryCreateReply.h"
#include "CPacketLogQueryNext.h"
#include "CPacketLogQueryNextReply.h"
#include "CPacketLogQueryRelease.h"
#include "CPacketLogQueryReleaseReply.h"
#include "CPacketTransmitHistoryStreamQueryCreate.h"
#include "CPacketTransmitHistoryStreamQueryCreateReply.h"
#include "CPacketTransmitHistoryStreamQueryNext.h"
#include "CPacketTransmitHistoryStreamQueryNextReply.h"
#include "CPacketTransmitHistoryStreamQueryRelease.h"
#include "CPacketTransmitHistoryStreamQueryReleaseReply.h"
#include "CVirtualDevice.h"
#include "MediaSourceSettings.h"

namespace DeviceSim {

namespace {

constexpr uint64_t kDayMs = 24ull * 3600 * 1000;

std::mutex& RegistryLock() {
  static std::mutex s_lock;
  return s_lock;
}

std::map<CVirtualDevice*, CRecordService*>& Registry() {
  static std::map<CVirtualDevice*, CRecordService*> s_mapServices;
  return s_mapServices;
}

uint64_t NowMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
}

uint32_t ClampSize(uint64_t qwSize) {
  return static_cast<uint32_t>(std::min<uint64_t>(qwSize, std::numeric_limits<uint32_t>::max()));
}

// A time range of a request: an empty begin is the start of time, an empty end the end of time.
bool ParseRange(const char* pszBegin, const char* pszEnd, uint64_t& qwBeginMs, uint64_t& qwEndMs) {
  qwBeginMs = 0;
  qwEndMs = std::numeric_limits<uint64_t>::max();
  if (pszBegin[0] != '\0' && !CRecordService::ParseTimeText(pszBegin, qwBeginMs)) return false;
  if (pszEnd[0] != '\0' && !CRecordService::ParseTimeText(pszEnd, qwEndMs)) return false;
  return qwBeginMs <= qwEndMs;
}

template <std::size_t N>
void CopyText(char (&acTarget)[N], const std::string& strText) {
  const std::size_t length = std::min(strText.size(), N - 1);
  std::copy_n(strText.data(), length, acTarget);
  acTarget[length] = '\0';
}

// Whether a segment's record type is one of a bit set (bit 0 is type 1).
bool TypeInSet(uint32_t dwType, uint32_t dwBits) {
  return dwType >= 1 && dwType <= 32 && (dwBits & (1u << (dwType - 1))) != 0;
}

constexpr uint32_t kAllLogClasses = 8;

}  // namespace

CRecordService::CRecordService() {
  const uint64_t qwNowMs = NowMs();
  m_vecLog = {
      {1, 1, 0, "admin", "127.0.0.1", qwNowMs - 2 * kDayMs},
      {2, 3, 1, "admin", "127.0.0.1", qwNowMs - kDayMs},
      {3, 2, 7, "", "", qwNowMs - 3600 * 1000},
  };
}

CRecordService::~CRecordService() { Stop(); }

CRecordService* CRecordService::Of(CVirtualDevice& cDevice) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  auto it = Registry().find(&cDevice);
  return it != Registry().end() ? it->second : nullptr;
}

int CRecordService::Start(CVirtualDevice& cDevice) {
  m_pDevice = &cDevice;
  {
    std::lock_guard<std::mutex> guard(RegistryLock());
    Registry()[&cDevice] = this;
  }
  // The last few days of every channel, ending at the last whole minute.
  const uint64_t qwEndMs = NowMs() / 60000 * 60000;
  const uint64_t qwBeginMs = qwEndMs - kDefaultDays * kDayMs;
  for (uint32_t dwChannel = 0; dwChannel < cDevice.State().Settings().dwChannels; ++dwChannel)
    m_cRecordings.AddGenerated(DeviceSimMedia::MediaSourceSettings::MainStream(dwChannel),
                               qwBeginMs, qwEndMs);
  return 0;
}

void CRecordService::Stop() {
  std::lock_guard<std::mutex> guard(RegistryLock());
  if (m_pDevice != nullptr) Registry().erase(m_pDevice);
  m_pDevice = nullptr;
}

void CRecordService::SessionClosed(uint32_t dwSession) {
  std::lock_guard<std::mutex> guard(m_lock);
  std::erase_if(m_mapQueries, [&](const auto& item) { return item.second.dwSession == dwSession; });
}

void CRecordService::SetLog(std::vector<tagLogEntry> vecEntries) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_vecLog = std::move(vecEntries);
}

std::vector<CRecordService::tagLogEntry> CRecordService::Log() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecLog;
}

void CRecordService::SetBusyReplies(uint32_t dwCommandID, uint32_t dwCount) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapBusyReplies[dwCommandID] = dwCount;
}

uint32_t CRecordService::RequestCount(uint32_t dwCommandID) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapRequestCounts.find(dwCommandID);
  return it != m_mapRequestCounts.end() ? it->second : 0;
}

uint32_t CRecordService::OpenQueryCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return static_cast<uint32_t>(m_mapQueries.size());
}

CRecordService::tagTransmitRequest CRecordService::LastTransmitRequest() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_stLastTransmit;
}

bool CRecordService::TakeRequest(uint32_t dwCommandID) {
  std::lock_guard<std::mutex> guard(m_lock);
  ++m_mapRequestCounts[dwCommandID];
  auto it = m_mapBusyReplies.find(dwCommandID);
  if (it == m_mapBusyReplies.end() || it->second == 0) return false;
  --it->second;
  return true;
}

uint32_t CRecordService::OpenQuery(uint32_t dwSession, tagQuery&& stQuery) {
  std::lock_guard<std::mutex> guard(m_lock);
  const uint32_t dwIndex = m_dwNextQueryIndex++;
  stQuery.dwSession = dwSession;
  m_mapQueries.emplace(dwIndex, std::move(stQuery));
  return dwIndex;
}

std::string CRecordService::TimeText(uint64_t qwTimeMs) {
  const std::time_t seconds = static_cast<std::time_t>(qwTimeMs / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char acText[32];
  std::snprintf(acText, sizeof acText, "%04d%02d%02d%02d%02d%02d", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return acText;
}

bool CRecordService::ParseTimeText(const char* pszText, uint64_t& qwTimeMs) {
  int aiParts[6] = {};
  int iUsed = 0;
  if (std::sscanf(pszText, "%4d%2d%2d%2d%2d%2d%n", &aiParts[0], &aiParts[1], &aiParts[2],
                  &aiParts[3], &aiParts[4], &aiParts[5], &iUsed) != 6 ||
      iUsed != 14 || pszText[14] != '\0')
    return false;
  if (aiParts[0] < 1970 || aiParts[1] < 1 || aiParts[1] > 12 || aiParts[2] < 1 ||
      aiParts[2] > 31 || aiParts[3] > 24 || aiParts[4] > 60 || aiParts[5] > 60)
    return false;
  std::tm parts{};
  parts.tm_year = aiParts[0] - 1900;
  parts.tm_mon = aiParts[1] - 1;
  parts.tm_mday = aiParts[2];
  parts.tm_hour = aiParts[3];
  parts.tm_min = aiParts[4];
  parts.tm_sec = aiParts[5];
  const std::time_t seconds = timegm(&parts);
  if (seconds < 0) return false;
  qwTimeMs = static_cast<uint64_t>(seconds) * 1000;
  return true;
}

void CRecordService::RegisterPackets(CDevicePacketTable& table) {
  using namespace NWHistoryQuery;
  using namespace NWTransmitHistoryStreamQuery;
  using namespace NWLogQuery;
  using namespace NWFileQuery;

  // The segments of a channel in a range whose record type passes the filter.
  auto recordRows = [this](uint32_t dwChannel, uint64_t qwBeginMs, uint64_t qwEndMs,
                           auto fnTypeMatches) {
    std::vector<tagRow> vecRows;
    for (const auto& pSegment : m_cRecordings.Find(dwChannel, qwBeginMs, qwEndMs)) {
      const DeviceSimMedia::RecordSegmentInfo stInfo = pSegment->Info();
      if (!fnTypeMatches(stInfo.dwRecordType)) continue;
      tagRow stRow;
      stRow.dwChannel = stInfo.dwChannel;
      stRow.dwType = stInfo.dwRecordType;
      stRow.dwSize = ClampSize(stInfo.qwSizeBytes);
      stRow.strBegin = TimeText(stInfo.qwStartMs);
      stRow.strEnd = TimeText(stInfo.qwEndMs);
      stRow.strName = stInfo.strName;
      vecRows.push_back(std::move(stRow));
    }
    return vecRows;
  };

  // The next row of an open query of the connection; the reply's CmdReply tells the rest.
  auto nextRow = [this](CDeviceRequest& request, uint32_t dwQueryIndex, tagRow& stRow) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_mapQueries.find(dwQueryIndex);
    if (it == m_mapQueries.end() || it->second.dwSession != request.SessionIndex())
      return kNoSuchQuery;
    tagQuery& stQuery = it->second;
    if (stQuery.nNext >= stQuery.vecRows.size()) return kEndOfList;
    stRow = stQuery.vecRows[stQuery.nNext++];
    return 0u;
  };
  auto releaseQuery = [this](CDeviceRequest& request, uint32_t dwQueryIndex) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_mapQueries.find(dwQueryIndex);
    if (it == m_mapQueries.end() || it->second.dwSession != request.SessionIndex())
      return kNoSuchQuery;
    m_mapQueries.erase(it);
    return 0u;
  };

  // Record queries, single-type and multi-type.
  auto createRecordQuery = [this, recordRows](CDeviceRequest& request,
                                              CPacketHistoryQueryCreate& create, bool bMultiType) {
    uint32_t dwCommandID = 0;
    create.GetTypeID(dwCommandID);
    TakeRequest(dwCommandID);
    CPacketHistoryQueryCreateReply reply;
    uint64_t qwBeginMs = 0;
    uint64_t qwEndMs = 0;
    if (!ParseRange(create.m_acStartTime, create.m_acStopTime, qwBeginMs, qwEndMs)) {
      reply.m_dwCmdReply = kBadRequest;
      request.Reply(reply);
      return;
    }
    const uint32_t dwType = create.m_dwRecordType;
    tagQuery stQuery;
    stQuery.eKind = eQueryKind::eRecord;
    stQuery.vecRows = recordRows(create.m_dwChannel, qwBeginMs, qwEndMs, [&](uint32_t dwFound) {
      return bMultiType ? TypeInSet(dwFound, dwType) : dwFound == dwType;
    });
    reply.m_dwQueryIndex = OpenQuery(request.SessionIndex(), std::move(stQuery));
    reply.m_dwCmdReply = 0;
    request.Reply(reply);
  };
  table.Add<CPacketHistoryQueryCreate>(
      [createRecordQuery](CDeviceRequest& request, CPacketHistoryQueryCreate& create) {
        createRecordQuery(request, create, false);
      });
  table.Add<CPacketHistoryQueryCreateMutiType>(
      [createRecordQuery](CDeviceRequest& request, CPacketHistoryQueryCreateMutiType& create) {
        createRecordQuery(request, create, true);
      });
  auto nextRecord = [this, nextRow](CDeviceRequest& request, uint32_t dwCommandID,
                                    uint32_t dwQueryIndex) {
    CPacketHistoryQueryNextReply reply;
    tagRow stRow;
    if (TakeRequest(dwCommandID)) {
      reply.m_dwCmdReply = kBusy;
    } else {
      reply.m_dwCmdReply = nextRow(request, dwQueryIndex, stRow);
    }
    if (reply.m_dwCmdReply == 0) {
      reply.m_dwChannel = stRow.dwChannel;
      reply.m_dwRecordType = stRow.dwType;
      CopyText(reply.m_acStartTime, stRow.strBegin);
      CopyText(reply.m_acStopTime, stRow.strEnd);
      reply.m_dwDataSize = stRow.dwSize;
    }
    request.Reply(reply);
  };
  table.Add<CPacketHistoryQueryNext>(
      [nextRecord](CDeviceRequest& request, CPacketHistoryQueryNext& next) {
        nextRecord(request, CPacketHistoryQueryNext::kCommandID, next.m_dwQueryIndex);
      });
  table.Add<CPacketHistoryQueryNextMutiType>(
      [nextRecord](CDeviceRequest& request, CPacketHistoryQueryNextMutiType& next) {
        nextRecord(request, CPacketHistoryQueryNextMutiType::kCommandID, next.m_dwQueryIndex);
      });
  table.Add<CPacketHistoryQueryRelease>(
      [this, releaseQuery](CDeviceRequest& request, CPacketHistoryQueryRelease& release) {
        TakeRequest(CPacketHistoryQueryRelease::kCommandID);
        CPacketHistoryQueryReleaseReply reply;
        reply.m_dwCmdReply = releaseQuery(request, release.m_dwQueryIndex);
        request.Reply(reply);
      });

  // Transmit queries: the reached device is this one, behind the login the request carries.
  table.Add<CPacketTransmitHistoryStreamQueryCreate>(
      [this, recordRows](CDeviceRequest& request,
                         CPacketTransmitHistoryStreamQueryCreate& create) {
        TakeRequest(CPacketTransmitHistoryStreamQueryCreate::kCommandID);
        const CPacketTransmitHistoryStreamQueryFactor& factor = create.m_cFactor;
        const NWRemoteCommand::CPacketUserLoginPara& login = factor.m_cUserLoginPara;
        const CPacketHistoryStreamMultiTypeQueryFactor& search = factor.m_cQueryFactor;
        {
          std::lock_guard<std::mutex> guard(m_lock);
          m_stLastTransmit = {login.m_szServerIP, login.m_dwCommandPort,     login.m_szUName,
                              factor.m_dwDevProtocolType, search.m_dwChannel, search.m_dwDiskGroup,
                              search.m_dwStreamType};
        }
        CPacketTransmitHistoryStreamQueryCreateReply reply;
        std::string strPassword;
        uint64_t qwBeginMs = 0;
        uint64_t qwEndMs = 0;
        if (!request.State().FindPassword(login.m_szUName, strPassword) ||
            strPassword != login.m_szUPass ||
            !ParseRange(search.m_acBeginTime, search.m_acEndTime, qwBeginMs, qwEndMs)) {
          reply.m_dwCmdReply = kBadRequest;
          request.Reply(reply);
          return;
        }
        tagQuery stQuery;
        stQuery.eKind = eQueryKind::eTransmit;
        const uint32_t dwBits = search.m_dwStreamType;
        stQuery.vecRows = recordRows(search.m_dwChannel, qwBeginMs, qwEndMs,
                                     [&](uint32_t dwFound) { return TypeInSet(dwFound, dwBits); });
        reply.m_dwQueryIndex = OpenQuery(request.SessionIndex(), std::move(stQuery));
        reply.m_dwCmdReply = 0;
        request.Reply(reply);
      });
  table.Add<CPacketTransmitHistoryStreamQueryNext>(
      [this, nextRow](CDeviceRequest& request, CPacketTransmitHistoryStreamQueryNext& next) {
        CPacketTransmitHistoryStreamQueryNextReply reply;
        tagRow stRow;
        reply.m_dwCmdReply = TakeRequest(CPacketTransmitHistoryStreamQueryNext::kCommandID)
                                 ? kBusy
                                 : nextRow(request, next.m_dwQueryIndex, stRow);
        if (reply.m_dwCmdReply == 0) {
          CPacketHistoryStreamMultiTypeQueryResult& found = reply.m_cResult;
          found.m_dwChannel = stRow.dwChannel;
          found.m_dwStreamType = stRow.dwType;
          CopyText(found.m_acBeginTime, stRow.strBegin);
          CopyText(found.m_acEndTime, stRow.strEnd);
          found.m_dwStreamSize = stRow.dwSize;
        }
        request.Reply(reply);
      });
  table.Add<CPacketTransmitHistoryStreamQueryRelease>(
      [this, releaseQuery](CDeviceRequest& request, CPacketTransmitHistoryStreamQueryRelease& release) {
        TakeRequest(CPacketTransmitHistoryStreamQueryRelease::kCommandID);
        CPacketTransmitHistoryStreamQueryReleaseReply reply;
        reply.m_dwCmdReply = releaseQuery(request, release.m_dwQueryIndex);
        request.Reply(reply);
      });

  // Record file queries: file type 0 lists every record type.
  table.Add<CPacketFileQueryCreate>(
      [this, recordRows](CDeviceRequest& request, CPacketFileQueryCreate& create) {
        TakeRequest(CPacketFileQueryCreate::kCommandID);
        CPacketFileQueryCreateReply reply;
        uint64_t qwBeginMs = 0;
        uint64_t qwEndMs = 0;
        if (!ParseRange(create.m_acStartTime, create.m_acStopTime, qwBeginMs, qwEndMs)) {
          reply.m_dwCmdReply = kBadRequest;
          request.Reply(reply);
          return;
        }
        const uint32_t dwType = create.m_dwFileType;
        tagQuery stQuery;
        stQuery.eKind = eQueryKind::eFile;
        stQuery.vecRows = recordRows(create.m_dwChannel, qwBeginMs, qwEndMs, [&](uint32_t dwFound) {
          return dwType == 0 || dwFound == dwType;
        });
        reply.m_dwQueryIndex = OpenQuery(request.SessionIndex(), std::move(stQuery));
        reply.m_dwCmdReply = 0;
        request.Reply(reply);
      });
  table.Add<CPacketFileQueryNext>(
      [this, nextRow](CDeviceRequest& request, CPacketFileQueryNext& next) {
        CPacketFileQueryNextReply reply;
        tagRow stRow;
        reply.m_dwCmdReply = TakeRequest(CPacketFileQueryNext::kCommandID)
                                 ? kBusy
                                 : nextRow(request, next.m_dwQueryIndex, stRow);
        if (reply.m_dwCmdReply == 0) {
          reply.m_dwChannel = stRow.dwChannel;
          reply.m_dwLock = 0;
          reply.m_dwDataSize = stRow.dwSize;
          reply.m_dwFileType = stRow.dwType;
          CopyText(reply.m_acCreateTime, stRow.strBegin);
          CopyText(reply.m_acFileName, stRow.strName);
        }
        request.Reply(reply);
      });
  table.Add<CPacketFileQueryRelease>(
      [this, releaseQuery](CDeviceRequest& request, CPacketFileQueryRelease& release) {
        TakeRequest(CPacketFileQueryRelease::kCommandID);
        CPacketFileQueryReleaseReply reply;
        reply.m_dwCmdReply = releaseQuery(request, release.m_dwQueryIndex);
        request.Reply(reply);
      });

  // Log queries: major and minor type 0 match every entry, and so does major type 8 (the
  // device's "all operations").
  table.Add<CPacketLogQueryCreate>([this](CDeviceRequest& request, CPacketLogQueryCreate& create) {
    TakeRequest(CPacketLogQueryCreate::kCommandID);
    CPacketLogQueryCreateReply reply;
    uint64_t qwBeginMs = 0;
    uint64_t qwEndMs = 0;
    if (!ParseRange(create.m_acStartTime, create.m_acStopTime, qwBeginMs, qwEndMs)) {
      reply.m_dwCmdReply = kBadRequest;
      request.Reply(reply);
      return;
    }
    tagQuery stQuery;
    stQuery.eKind = eQueryKind::eLog;
    for (const tagLogEntry& stEntry : Log()) {
      const bool bAllClasses = create.m_dwMajorType == 0 || create.m_dwMajorType == kAllLogClasses;
      if (!bAllClasses && stEntry.dwMajorType != create.m_dwMajorType) continue;
      if (create.m_dwMinorType != 0 && stEntry.dwMinorType != create.m_dwMinorType) continue;
      if (stEntry.qwTimeMs < qwBeginMs || stEntry.qwTimeMs >= qwEndMs) continue;
      tagRow stRow;
      stRow.dwType = stEntry.dwMajorType;
      stRow.dwMinorType = stEntry.dwMinorType;
      stRow.dwDetailInfo = stEntry.dwDetailInfo;
      stRow.strName = stEntry.strUserName;
      stRow.strUserIP = stEntry.strUserIP;
      stRow.strBegin = TimeText(stEntry.qwTimeMs);
      stQuery.vecRows.push_back(std::move(stRow));
    }
    reply.m_dwQueryIndex = OpenQuery(request.SessionIndex(), std::move(stQuery));
    reply.m_dwCmdReply = 0;
    request.Reply(reply);
  });
  table.Add<CPacketLogQueryNext>([this, nextRow](CDeviceRequest& request,
                                                 CPacketLogQueryNext& next) {
    CPacketLogQueryNextReply reply;
    tagRow stRow;
    reply.m_dwCmdReply = TakeRequest(CPacketLogQueryNext::kCommandID)
                             ? kBusy
                             : nextRow(request, next.m_dwQueryIndex, stRow);
    if (reply.m_dwCmdReply == 0) {
      reply.m_dwMajorType = stRow.dwType;
      reply.m_dwMinorType = stRow.dwMinorType;
      reply.m_dwDetailInfo = stRow.dwDetailInfo;
      CopyText(reply.m_acUserName, stRow.strName);
      CopyText(reply.m_acUserIP, stRow.strUserIP);
      CopyText(reply.m_acLogTime, stRow.strBegin);
    }
    request.Reply(reply);
  });
  table.Add<CPacketLogQueryRelease>(
      [this, releaseQuery](CDeviceRequest& request, CPacketLogQueryRelease& release) {
        TakeRequest(CPacketLogQueryRelease::kCommandID);
        CPacketLogQueryReleaseReply reply;
        reply.m_dwCmdReply = releaseQuery(request, release.m_dwQueryIndex);
        request.Reply(reply);
      });
}

}  // namespace DeviceSim

DEVICESIM_DEFINE_SERVICE(CRecordService)
