#pragma once

// Clip export of one channel's time range of the loaded day, without Qt.
//
// PlanExport picks the record files of the range from the record index: a file takes part when it
// starts or ends inside [start, end) or spans the range; in cut mode a file sticking out of the
// range is trimmed to it. CClipExporter then copies the items on a worker thread of its own into
// <storage>/RecordDownload/<device>/<local time of the start>, as record files (whole, or cut at key
// frames) or as AVI files through the AVI conversion library. Outputs are created new, never
// appended to. Progress (64-bit byte counters, the file ordinal) is read by the UI every 300 ms;
// the counter text and the end are reported through callbacks the UI turns into queued calls.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Kesto_MP4Play.h"
#include "PlayClock.h"
#include "RecordIndexReader.h"

namespace Ostrel {

enum class eExportMode { eDownload = 1, eCut = 2 };

struct ExportItem {
  std::string m_strRecordName;
  std::string m_strStartText;  // "%d%02d%02d-%02d%02d%02d", local time
  std::string m_strEndText;
  bool m_bNeedsCut = false;
  int64_t m_qwFileStart = 0;
  int64_t m_qwFileEnd = 0;
  int64_t m_qwCutStart = 0;
  int64_t m_qwCutEnd = 0;
  int32_t m_nAviIndex = 0;
};

enum class ePlanResult { eOk, eNoStorageFolder, eNotFound };

struct ExportRange {
  int m_nYear = 0, m_nMonth = 0, m_nDay = 0;
  BarTime m_stStart;
  BarTime m_stEnd;
};

// The items of the channel's files in the range (the range converted as local time with daylight
// saving as it applies that day). Nothing is made on disk.
ePlanResult PlanExport(const CRecordIndexReader& index, const std::string& strStorageFolder,
                       const std::string& strChannel, const ExportRange& stRange, eExportMode eMode,
                       std::vector<ExportItem>* pvecItems);

// "%d%02d%02d-%02d%02d%02d" of a time in local time.
std::string LocalStampText(int64_t qwTime);

// The key-frame queries a cut makes of the player library, on a port of the cut's own.
class IKeyFrameSource {
 public:
  virtual ~IKeyFrameSource() = default;
  virtual bool Open(int32_t nPort, const std::string& strPath) = 0;
  // The key frame at or before / at or after a time in ms from the file's first video frame.
  virtual bool KeyFrameAtOrBefore(int32_t nPort, uint32_t dwMs, FramePos* pPos) = 0;
  virtual bool KeyFrameAtOrAfter(int32_t nPort, uint32_t dwMs, FramePos* pPos) = 0;
  virtual void Close(int32_t nPort) = 0;
  virtual uint32_t HeadLength() = 0;
};

// Kesto_MP4Play's file ports.
class CMP4KeyFrameSource : public IKeyFrameSource {
 public:
  bool Open(int32_t nPort, const std::string& strPath) override;
  bool KeyFrameAtOrBefore(int32_t nPort, uint32_t dwMs, FramePos* pPos) override;
  bool KeyFrameAtOrAfter(int32_t nPort, uint32_t dwMs, FramePos* pPos) override;
  void Close(int32_t nPort) override;
  uint32_t HeadLength() override;
};

// The AVI conversion library's three calls.
class IAviConverter {
 public:
  virtual ~IAviConverter() = default;
  virtual int32_t CreateStream(int32_t nIndex, const char* pszFileName) = 0;
  virtual int32_t InputData(int32_t nIndex, const uint8_t* pbyData, int32_t nLength) = 0;
  virtual int32_t CloseOutput(int32_t nIndex) = 0;
};

class CMp4ToAviConverter : public IAviConverter {
 public:
  int32_t CreateStream(int32_t nIndex, const char* pszFileName) override;
  int32_t InputData(int32_t nIndex, const uint8_t* pbyData, int32_t nLength) override;
  int32_t CloseOutput(int32_t nIndex) override;
};

// A free list of small integers shared by every export of the process: the player ports of
// running cuts (108 to 127; the channel ports 0 to 107 stay the playback's) and the AVI writer
// indexes (1 to 49; the library answers 0 for index 0 and for failures alike).
class CNumberPool {
 public:
  CNumberPool(int32_t nFirst, int32_t nLast);
  // A free number, or -1 when none is free.
  int32_t TryTake();
  // Waits for a free number until one is free (it) or *pbCancel is set (-1).
  int32_t Take(const std::atomic<bool>* pbCancel);
  void Give(int32_t nNumber);
  int32_t FreeCount();

  static CNumberPool& CutPorts();
  static CNumberPool& AviIndexes();

 private:
  std::mutex m_mutex;
  std::condition_variable m_cvFree;
  std::vector<int32_t> m_vecFree;
};

struct ExportJob {
  std::vector<ExportItem> m_vecItems;
  std::string m_strStorageFolder;
  std::string m_strDeviceName;
  bool m_bAvi = false;
  int64_t m_qwStartedAt = 0;  // names the export's folder (local time)
};

struct ExportOutcome {
  bool m_bCancelled = false;
  std::string m_strFolder;
  std::vector<std::string> m_vecOutputs;  // the output names made, in item order
  std::vector<std::string> m_vecFailed;   // the record files that were not exported whole
};

enum class eStartResult { eStarted, eBusy, eNoAviIndex };

class CClipExporter {
 public:
  CClipExporter(IKeyFrameSource& keyFrames, IAviConverter& avi, CNumberPool& cutPorts,
                CNumberPool& aviIndexes);
  ~CClipExporter();

  // The counter ("%d/%d" of ordinal and count) at each item, and the end; both from the worker.
  std::function<void(int32_t nOrdinal, int32_t nCount)> m_fnCounter;
  std::function<void(const ExportOutcome&)> m_fnFinished;

  // Takes the job (copied) and starts the worker. AVI jobs take their writer indexes here, on
  // the caller's thread; with too few free nothing starts.
  eStartResult Start(ExportJob job);
  // Sets cancel and waits up to the bound for the worker to end; true when it ended.
  bool Stop(int32_t nWaitMs);
  // Waits up to the bound for the worker to end by itself; true when it ended.
  bool Wait(int32_t nWaitMs);
  bool Running() const { return m_bRunning.load(); }

  // Percent of the current file (64-bit division; a cut's header makes it end a little above 100),
  // or -1 while the total is not known.
  int32_t Percent() const;
  int64_t BytesDone() const { return m_qwBytesDone.load(); }
  int64_t BytesTotal() const { return m_qwBytesTotal.load(); }
  int32_t Ordinal() const { return m_nOrdinal.load(); }
  int32_t FileCount() const { return m_nFileCount.load(); }

  // The folder and output names of a job.
  static std::string OutputFolder(const ExportJob& job);
  static std::string OutputName(const std::string& strFolder, const ExportItem& item, int32_t nOrdinal,
                                bool bAvi);

 private:
  void Run();
  bool CopyWhole(int fdIn, const ExportItem& item, int fdOut, int32_t nAviIndex);
  bool CopyCut(int fdIn, const ExportItem& item, int fdOut, int32_t nAviIndex);
  bool Write(int fdOut, int32_t nAviIndex, const uint8_t* pbyData, std::size_t nLength);
  void Join();

  IKeyFrameSource& m_keyFrames;
  IAviConverter& m_avi;
  CNumberPool& m_cutPorts;
  CNumberPool& m_aviIndexes;
  ExportJob m_job;
  std::thread m_worker;
  std::mutex m_mutexEnd;
  std::condition_variable m_cvEnd;
  std::atomic<bool> m_bRunning{false};
  std::atomic<bool> m_bCancel{false};
  std::atomic<int64_t> m_qwBytesTotal{0};
  std::atomic<int64_t> m_qwBytesDone{0};
  std::atomic<int32_t> m_nOrdinal{0};
  std::atomic<int32_t> m_nFileCount{0};
};

}  // namespace Ostrel
