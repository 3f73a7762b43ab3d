#pragma once

// The recordings and the log of the virtual device's classic mode, with the requests over them:
// the record-file query (0x44 create, 0x45 release), the device-log query (0x42; it ends with its
// media connection) and the file download (0x30 create, 0x31 release). Every query lists its
// matches at create and answers each page request on its media connection with at most
// PageRecords() records (status 1000), and with 1003 after the last. A download sends one block
// (64 KiB as framed fragments) per request of the client, and a frame of no bytes after the last.
//
// Times: the recordings' times are seconds since 1970 (UTC); a query's times arrive as the
// client's TimeTo values, which the device takes back by adding 57600.
//
// | call | effect |
// |---|---|
// | Recordings() | the catalog (DeviceSimMedia): tests replace what it holds |
// | SetLog(entries) | the device log (time in s, kind 1-3, sub type, text of at most 44 bytes) |
// | SetPageRecords(n) | records per page |
// | SetQueryFault(eRefuse / eSilent / eGarbage / eBadLength) | create answered 0; page requests
// never answered; junk before each answer; an answer whose length is no multiple of the record | |
// SetDownloadFault(eRefuse / eDropAfter, n) | create answered 0; the media connection closed once n
// bytes went out | | WriteFile(name, path) | the device's copy of a record file on disk (for
// comparisons) |

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CClassicMediaLink.h"
#include "CRecordingCatalog.h"
#include "tagClassicRequest.h"

namespace DeviceSim {

class CClassicDevice;

class CClassicRecordService {
 public:
  enum class eQueryFault { eNone, eRefuse, eSilent, eGarbage, eBadLength };
  enum class eDownloadFault { eNone, eRefuse, eDropAfter };
  struct tagLogEntry {
    uint32_t dwTimeSeconds = 0;
    uint8_t byKind = 1;
    uint8_t bySubType = 0;
    std::string strText;
  };
  static constexpr uint32_t kFileRecordSize = 272;
  static constexpr uint32_t kLogRecordSize = 52;
  static constexpr uint32_t kQueryTimeOffset = 57600;
  static constexpr uint32_t kDownloadBlock = 65536;
  static constexpr uint32_t kDefaultDays = 3;

  explicit CClassicRecordService(CClassicDevice& rDevice);
  ~CClassicRecordService();
  CClassicRecordService(const CClassicRecordService&) = delete;
  CClassicRecordService& operator=(const CClassicRecordService&) = delete;

  void RegisterHandlers();
  // The recordings a device starts with: every channel's last kDefaultDays days in generated
  // files of ten minutes (encoded only when their size or frames are asked for).
  void Start(uint32_t dwChannels);
  void Stop();

  DeviceSimMedia::CRecordingCatalog& Recordings() { return m_cRecordings; }
  // The segment of a file name; null when the device has none.
  std::shared_ptr<const DeviceSimMedia::IRecordSegment> FindFile(const std::string& strName) const;
  void SetLog(std::vector<tagLogEntry> vecEntries);
  void SetPageRecords(uint32_t dwRecords) { m_dwPageRecords.store(dwRecords); }
  void SetQueryFault(eQueryFault eFault) { m_eQueryFault.store(eFault); }
  void SetDownloadFault(eDownloadFault eFault, uint64_t qwAfterBytes = 0) {
    m_eDownloadFault.store(eFault);
    m_qwDropAfter.store(qwAfterBytes);
  }
  // 0, or 1 for an unknown name or a file that cannot be written.
  int WriteFile(const std::string& strName, const std::string& strPath) const;
  // The record types and times the last file query asked for (its TimeTo values).
  struct tagFileQueryRequest {
    uint32_t dwChannel = 0;
    uint32_t dwRecordType = 0;
    uint32_t dwStart = 0;
    uint32_t dwEnd = 0;
  };
  tagFileQueryRequest LastFileQuery();
  uint32_t PageRequestCount() const { return m_dwPageRequests.load(); }
  uint32_t OpenDownloadCount();
  uint32_t DownloadReleaseCount() const { return m_dwDownloadReleases.load(); }

  // A 272-byte record of a segment.
  static std::vector<uint8_t> FileRecord(const DeviceSimMedia::IRecordSegment& cSegment);
  static std::vector<uint8_t> LogRecord(const tagLogEntry& stEntry);

 private:
  struct tagQuery {
    uint32_t dwSession = 0;
    bool bLog = false;
    std::vector<std::vector<uint8_t>> vecRecords;
    std::size_t nNext = 0;
    std::vector<uint8_t> vecPending;
    std::shared_ptr<CClassicMediaLink> pLink;
  };
  struct tagDownload {
    uint8_t byID = 0;
    std::shared_ptr<const DeviceSimMedia::IRecordSegment> pFile;
    uint64_t qwSent = 0;
    bool bEnded = false;
    std::vector<uint8_t> vecPending;
    std::shared_ptr<CClassicMediaLink> pLink;
  };

  void OnFileQuery(const tagClassicRequest& stRequest);
  void OnFileQueryRelease(const tagClassicRequest& stRequest);
  void OnLogQuery(const tagClassicRequest& stRequest);
  void StartQuery(std::shared_ptr<tagQuery> pQuery);
  void OnPageRequests(tagQuery& stQuery, const uint8_t* pbyData, uint32_t dwLength);
  void OnDownload(const tagClassicRequest& stRequest);
  void OnDownloadRelease(const tagClassicRequest& stRequest);
  void OnBlockRequests(tagDownload& stDownload, const uint8_t* pbyData, uint32_t dwLength);

  CClassicDevice& m_rDevice;
  DeviceSimMedia::CRecordingCatalog m_cRecordings;
  std::atomic<uint32_t> m_dwPageRecords{4};
  std::atomic<eQueryFault> m_eQueryFault{eQueryFault::eNone};
  std::atomic<eDownloadFault> m_eDownloadFault{eDownloadFault::eNone};
  std::atomic<uint64_t> m_qwDropAfter{0};
  std::atomic<uint32_t> m_dwPageRequests{0};
  std::atomic<uint32_t> m_dwDownloadReleases{0};
  std::mutex m_lock;
  std::vector<tagLogEntry> m_vecLog;
  tagFileQueryRequest m_stLastFileQuery;
  std::vector<std::shared_ptr<tagQuery>> m_vecQueries;
  std::vector<std::shared_ptr<tagDownload>> m_vecDownloads;
  uint8_t m_byNextDownloadID = 1;
};

}  // namespace DeviceSim
