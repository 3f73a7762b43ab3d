#pragma once

// The device's recordings and log, and the queries over them: record queries (one record type or
// a bit set of types, and transmit queries for a device reached through this one), record file
// queries and log queries. Each query lists its matches when it is created; every next request
// of its QueryIndex answers the following one, and after the last the end code kEndOfList. A
// query lives until its release or until its connection closes.
//
// At start the device records every channel for the last kDefaultDays days (generated record
// files, 10 minutes each, encoded only when their size or frames are asked for) and keeps a few
// log entries. Tests reach the service of a device with Of() and change what it holds:
//
//   DeviceSim::CRecordService* pRecords = DeviceSim::CRecordService::Of(device);
//   pRecords->Recordings().Clear();
//   pRecords->Recordings().AddGenerated(settings, fromMs, toMs, 60000, 2);
//   pRecords->SetBusyReplies(eCommandHistoryQueryNext, 75);   // the next 75 are answered busy
//
// Handlers run on the connections' threads; one lock guards the queries and the log.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "CRecordingCatalog.h"
#include "IDeviceService.h"

namespace DeviceSim {

class CRecordService : public IDeviceService {
 public:
  static constexpr uint32_t kDefaultDays = 3;
  // The CmdReply of a next request after the last match, and of a request for a query that is
  // not open.
  static constexpr uint32_t kEndOfList = 41;
  static constexpr uint32_t kNoSuchQuery = 42;
  // The CmdReply of a create whose time text cannot be read, or of a transmit query whose login
  // the reached device refuses.
  static constexpr uint32_t kBadRequest = 43;
  static constexpr uint32_t kBusy = 2;

  struct tagLogEntry {
    uint32_t dwMajorType = 0;
    uint32_t dwMinorType = 0;
    uint32_t dwDetailInfo = 0;
    std::string strUserName;
    std::string strUserIP;
    uint64_t qwTimeMs = 0;
  };

  // What the last transmit query asked the reached device for.
  struct tagTransmitRequest {
    std::string strServerIP;
    uint32_t dwCommandPort = 0;
    std::string strUserName;
    uint32_t dwDevProtocolType = 0;
    uint32_t dwChannel = 0;
    uint32_t dwDiskGroup = 0;
    uint32_t dwStreamType = 0;
  };

  CRecordService();
  ~CRecordService() override;

  const char* Name() const override { return "records"; }
  void RegisterPackets(CDevicePacketTable& table) override;
  int Start(CVirtualDevice& cDevice) override;
  void Stop() override;
  void SessionClosed(uint32_t dwSession) override;

  // The record service of a started device; null when it has none.
  static CRecordService* Of(CVirtualDevice& cDevice);

  DeviceSimMedia::CRecordingCatalog& Recordings() { return m_cRecordings; }
  void SetLog(std::vector<tagLogEntry> vecEntries);
  std::vector<tagLogEntry> Log() const;
  // The next dwCount requests of the command id are answered busy (2).
  void SetBusyReplies(uint32_t dwCommandID, uint32_t dwCount);
  // How many requests of the command id the service has handled.
  uint32_t RequestCount(uint32_t dwCommandID) const;
  // Queries open on the device, of every kind.
  uint32_t OpenQueryCount() const;
  tagTransmitRequest LastTransmitRequest() const;

  // "%04d%02d%02d%02d%02d%02d" in UTC, and back; false for a text that is not one.
  static std::string TimeText(uint64_t qwTimeMs);
  static bool ParseTimeText(const char* pszText, uint64_t& qwTimeMs);

 private:
  enum class eQueryKind { eRecord, eFile, eLog, eTransmit };
  // One match of a query, with the fields its kind answers.
  struct tagRow {
    uint32_t dwChannel = 0;
    uint32_t dwType = 0;
    uint32_t dwSize = 0;
    uint32_t dwDetailInfo = 0;
    uint32_t dwMinorType = 0;
    std::string strBegin;
    std::string strEnd;
    std::string strName;
    std::string strUserIP;
  };
  struct tagQuery {
    uint32_t dwSession = 0;
    eQueryKind eKind = eQueryKind::eRecord;
    std::vector<tagRow> vecRows;
    std::size_t nNext = 0;
  };

  // Counts the request and answers whether it is to be answered busy.
  bool TakeRequest(uint32_t dwCommandID);
  uint32_t OpenQuery(uint32_t dwSession, tagQuery&& stQuery);

  CVirtualDevice* m_pDevice = nullptr;
  DeviceSimMedia::CRecordingCatalog m_cRecordings;
  mutable std::mutex m_lock;
  std::vector<tagLogEntry> m_vecLog;
  std::map<uint32_t, tagQuery> m_mapQueries;
  uint32_t m_dwNextQueryIndex = 1;
  std::map<uint32_t, uint32_t> m_mapBusyReplies;
  std::map<uint32_t, uint32_t> m_mapRequestCounts;
  tagTransmitRequest m_stLastTransmit;
};

}  // namespace DeviceSim
