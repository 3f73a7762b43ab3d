#pragma once

// A scriptable client interface unit for the tests of the device model and of the control's
// pages: it records every call, answers results queued per function (else a default per
// function), hands out handles, copies scripted configuration blocks and search answers, and calls
// the registered callbacks on a thread of its own, as the real unit does on its threads.
//
//   NCL::CFakeCiu fake;
//   NCL::SetCiu(&fake);                                   // NCL::SetCiu(nullptr) at the end
//   fake.SetConfigBlock(123, 0xFFFFFFFF, deviceInfo);     // what GetConfig(123) answers
//   fake.QueueResult("KestoCIU_GetConfig", 20);           // the next GetConfig fails with 20
//   fake.QueueFileQueryAnswer(2);                         // FileQueryNext: busy, then ...
//   ... run the code under test ...
//   fake.CallNames();                                     // {"KestoCIU_UserLogin", ...}
//   fake.DeliverMediaFrame(hStream, bytes, 1);            // on the fake's thread
//   fake.WaitForDeliveries();
//
// Defaults: every function answers 0, but GetConfig answers 20 for a block that is not scripted,
// FileQueryNext 3 (no more files), HistoryStreamMultiTypeQueryNext and HistoryLogQueryNext 1 (no
// more sections or entries) when nothing is queued for them. Login handles count from 0, every other handle from 100. Any thread.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ICiu.h"

namespace NCL {

struct tagCiuCall {
  std::string strFunction;            // "KestoCIU_..."
  std::vector<int64_t> vecArguments;  // the handles and numbers, in order
  std::string strText;                // a text argument (path, year-month, time texts)
  std::vector<uint8_t> vecRecord;     // the record passed in (for SetConfig: the data sent)
};

// What a record download callback answered to one delivery.
struct tagRecordDownloadAnswer {
  int32_t nResult = 0;
  std::string strFileName;  // what it wrote into the name buffer (status 0)
};

class CFakeCiu : public ICiu {
 public:
  CFakeCiu();
  // Ends the callback thread after the deliveries queued so far.
  ~CFakeCiu() override;
  CFakeCiu(const CFakeCiu&) = delete;
  CFakeCiu& operator=(const CFakeCiu&) = delete;

  // ----- Script ----------------------------------------------------------------------------
  // The next call of the function answers the result (one queued result per call, in order).
  void QueueResult(const std::string& strFunction, int32_t nResult);
  // What the function answers when nothing is queued.
  void SetDefaultResult(const std::string& strFunction, int32_t nResult);
  // The block a successful GetConfig of that command and assist copies into the data area.
  void SetConfigBlock(uint32_t dwCommand, uint32_t dwAssist, const void* pBlock, std::size_t size);
  template <typename TBlock>
  void SetConfigBlock(uint32_t dwCommand, uint32_t dwAssist, const TBlock& stBlock) {
    SetConfigBlock(dwCommand, dwAssist, &stBlock, sizeof stBlock);
  }
  void RemoveConfigBlock(uint32_t dwCommand, uint32_t dwAssist);
  // FileQueryNext's answers in order: the result with the record (copied out on 0).
  void QueueFileQueryAnswer(int32_t nResult, const FileQueryResult& stRecord = {});
  // HistoryStreamMultiTypeQueryNext answers 0 with each queued record.
  void QueueSectionQueryAnswer(const HistoryQueryResult& stRecord);
  // HistoryLogQueryNext answers 0 with each queued entry, then 1 (no more entries).
  void QueueLogEntry(const LogQueryEntry& stEntry);
  void SetDataExistMask(uint32_t dwMask);
  void SetAbsoluteTime(uint32_t dwSeconds);
  void SetDataSize(uint32_t dwSize);
  void SetDecoderChannelInfo(uint32_t dwChannel, const DecoderChannelInfo& stInfo);
  void SetHttpConfig(const DeviceHttpConfig& stConfig);
  // Reports each accepted disk command (DiskGroupManage) as a device does when the operation
  // ends: the disk event (32) with the operation, this result and the command's third parameter,
  // on the fake's thread; data retention (operation 5), which the device answers at once, has
  // none. Off (no event) unless set; an empty value turns it off.
  void SetDiskCommandReports(std::optional<uint32_t> oResult);
  // Serves at most that many live streams at once: a RealStreamConnect beyond them answers
  // nRefusal (8: the unit's stream table is full; 17: the device refused the stream) and gets no
  // handle. 0 streams: no limit.
  void SetLiveStreamLimit(uint32_t dwStreams, int32_t nRefusal);

  // ----- What was called -------------------------------------------------------------------
  std::vector<tagCiuCall> Calls() const;
  std::vector<tagCiuCall> CallsOf(const std::string& strFunction) const;
  std::vector<std::string> CallNames() const;
  void ClearCalls();

  // ----- Callbacks, on the fake's thread -----------------------------------------------------
  // A media block to the callback set for the stream with StreamMediaCB (nothing without one).
  void DeliverMediaFrame(int32_t hStream, const std::vector<uint8_t>& vecBytes, uint32_t dwFrameType);
  // An event to the callback of its lowest bit that a subscription of the user set.
  void DeliverEvent(int32_t hUser, uint32_t dwEvent, uint32_t dwParam1 = 0, uint32_t dwParam2 = 0,
                    uint32_t dwParam3 = 0);
  // A file-download callback call (length -1 failure, 0 end of file).
  void DeliverFileDownload(int32_t hStream, const std::vector<uint8_t>& vecBytes, int32_t nLength);
  // A file-upload callback call (status 0 progress, 1-4 refused, 5 finished, 6, 7, -1 failures).
  void DeliverFileUpload(int32_t hStream, uint32_t dwBytesSent, uint32_t dwStatus);
  // A record-download callback call; its answer lands in RecordDownloadAnswers().
  void DeliverRecordDownload(int32_t hStream, int32_t nStatus, const KestoSystemTime& stTime,
                             uint32_t dwBytesLow, uint32_t dwBytesHigh);
  std::vector<tagRecordDownloadAnswer> RecordDownloadAnswers() const;
  // Waits until every delivery posted so far has returned; false when that took longer.
  bool WaitForDeliveries(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::thread::id CallbackThreadId() const { return m_callbackThread.get_id(); }

  // ----- ICiu ------------------------------------------------------------------------------
#define NCL_CIU_FAKE_DECLARE(name, parameters, arguments) int32_t name parameters override;
  NCL_CIU_FUNCTIONS(NCL_CIU_FAKE_DECLARE)
#undef NCL_CIU_FAKE_DECLARE

 private:
  // Records the call and answers its result. Under m_lock.
  int32_t RecordLocked(const char* pszFunction, std::vector<int64_t> vecArguments,
                       std::string strText = {}, const void* pRecord = nullptr,
                       std::size_t recordSize = 0);
  int32_t Record(const char* pszFunction, std::vector<int64_t> vecArguments, std::string strText = {},
                 const void* pRecord = nullptr, std::size_t recordSize = 0);
  int32_t NextHandleLocked(bool bLogin);
  void Post(std::function<void()> fnDelivery);
  void RunDeliveries();

  mutable std::mutex m_lock;
  std::vector<tagCiuCall> m_vecCalls;
  std::map<std::string, std::deque<int32_t>> m_mapQueued;
  std::map<std::string, int32_t> m_mapDefaults;
  std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> m_mapBlocks;
  std::deque<std::pair<int32_t, FileQueryResult>> m_dqFileAnswers;
  std::deque<HistoryQueryResult> m_dqSectionAnswers;
  std::deque<LogQueryEntry> m_dqLogEntries;
  uint32_t m_dwDataExistMask = 0;
  uint32_t m_dwAbsoluteTime = 0;
  uint32_t m_dwDataSize = 0;
  std::map<uint32_t, DecoderChannelInfo> m_mapDecoderInfo;
  DeviceHttpConfig m_stHttpConfig{};
  int32_t m_nNextLoginHandle = 0;
  int32_t m_nNextHandle = 100;
  std::map<int32_t, std::pair<StreamMediaCallBack, void*>> m_mapMediaCallbacks;
  uint32_t m_dwLiveStreamLimit = 0;
  int32_t m_nLiveStreamRefusal = 0;
  std::set<int32_t> m_setLiveStreams;
  std::optional<uint32_t> m_oDiskReport;
  std::map<std::pair<int32_t, int>, std::pair<EventCallBack, void*>> m_mapEventCallbacks;
  std::map<int32_t, std::pair<FileDownloadCallBack, void*>> m_mapFileCallbacks;
  std::map<int32_t, std::pair<FileUploadCallBack, void*>> m_mapUploadCallbacks;
  std::map<int32_t, RecordDownloadCB> m_mapRecordCallbacks;
  std::vector<tagRecordDownloadAnswer> m_vecRecordAnswers;

  std::mutex m_lockDeliveries;
  std::condition_variable m_cvDeliveries;
  std::deque<std::function<void()>> m_dqDeliveries;
  bool m_bDelivering = false;
  bool m_bStopping = false;
  std::thread m_callbackThread;
};

}  // namespace NCL
