#pragma once

// The transfers of the device system page: the configuration export (a download into a new file
// named after the local time) and the configuration import and firmware upgrade (uploads of a
// chosen file). The client library reports progress on its threads; the callbacks only pass it
// on (the dialogs post it to themselves), and every state change happens on the UI thread here.

#include <cstdint>
#include <functional>
#include <string>

#include "ICiu.h"
#include "MaintainPage.h"

namespace NvrConfig {

constexpr uint32_t kTransferFirmware = 1;
constexpr uint32_t kTransferPtzProtocol = 2;
constexpr uint32_t kTransferConfiguration = 3;
// LocalPath holds 255 bytes and its zero: a longer path is refused, never cut.
constexpr std::size_t kMaxLocalPath = 255;

// The export's file: folder + "YYYYMMDDhhmmss.xml"; when that file exists already (a second
// export in the same second), the first free "(n)" from 2 goes before ".xml". Empty when the
// path does not fit LocalPath.
std::string ExportFilePath(const std::string& strFolder, const tagLocalTime& stNow);
// The chosen import or firmware file: its length, or false when it cannot be read, is empty
// or its path does not fit LocalPath (the dialog then keeps no file).
bool CheckUploadFile(const std::string& strPath, uint64_t& qwLength);

// Where a callback's report goes: called on the library's thread with two numbers. The context
// the library keeps is a token; a report for a token that is gone reaches nothing.
class CTransferReports {
 public:
  using Sink = std::function<void(int64_t nFirst, int64_t nSecond)>;
  explicit CTransferReports(Sink fnSink);
  ~CTransferReports();
  CTransferReports(const CTransferReports&) = delete;
  CTransferReports& operator=(const CTransferReports&) = delete;
  void* Context() const { return reinterpret_cast<void*>(m_uToken); }
  static void Report(void* pContext, int64_t nFirst, int64_t nSecond);

 private:
  uintptr_t m_uToken;
};

// A download (the configuration export, a PTZ protocol library): started, then each block's
// length (0 the end, -1 a failure) on the UI thread.
class CExportRun {
 public:
  enum class eState { eIdle, eRunning, eFinished, eFailed };
  CExportRun(NCL::ICiu& ciu, int32_t hUser, uint32_t dwFileType = kTransferConfiguration)
      : m_ciu(ciu), m_hUser(hUser), m_dwFileType(dwFileType) {}
  ~CExportRun();  // ends a running download
  // False when the file cannot be made (it exists already, or the folder refuses it) or the
  // device or the library refused (connect, callback or start). The file is made with mode 0600.
  bool Start(const std::string& strPath, void* pContext);
  // A posted block length; ignored when no export runs (a message left over from a stop). A
  // failed or stopped download removes what it wrote: the library keeps a partial file.
  eState OnBlock(int64_t nLength);
  void Stop();
  eState State() const { return m_eState; }
  uint64_t Received() const { return m_qwReceived; }
  std::string KilobyteText() const;  // "%dKB"

 private:
  void Disconnect();
  void RemovePartialFile();
  NCL::ICiu& m_ciu;
  const int32_t m_hUser;
  const uint32_t m_dwFileType;
  int32_t m_hStream = -1;
  uint64_t m_qwReceived = 0;
  std::string m_strPath;
  eState m_eState = eState::eIdle;
};

// An upload (configuration import or firmware): started, then each status report.
class CUploadRun {
 public:
  enum class eReport { eNothing, ePercent, eFinished, eFailed };
  CUploadRun(NCL::ICiu& ciu, int32_t hUser, uint32_t dwFileType) : m_ciu(ciu), m_hUser(hUser), m_dwFileType(dwFileType) {}
  ~CUploadRun();
  bool Start(const std::string& strPath, uint64_t qwLength, void* pContext);
  // A posted status (0 progress, 1-4 refused with a reason, 5 finished, others failed) with the
  // bytes sent. A percent is reported once, and 100 only at the end. Ignored when nothing runs.
  eReport OnStatus(int64_t nStatus, int64_t nBytes);
  void Stop();
  bool Running() const { return m_hStream != -1; }
  int32_t Percent() const { return m_nLastPercent; }
  // The device's reason for a refusal (statuses 1-4), else null.
  const char* ReasonKey() const { return m_pszReason; }

 private:
  void Disconnect();
  NCL::ICiu& m_ciu;
  const int32_t m_hUser;
  const uint32_t m_dwFileType;
  int32_t m_hStream = -1;
  uint64_t m_qwLength = 1;
  int32_t m_nLastPercent = 255;
  const char* m_pszReason = nullptr;
};

}  // namespace NvrConfig
