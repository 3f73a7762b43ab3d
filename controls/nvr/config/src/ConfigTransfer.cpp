#include "ConfigTransfer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NvrConfig {

namespace {

std::mutex g_lockReports;
std::map<uintptr_t, CTransferReports::Sink> g_mapReports;
uintptr_t g_uNextToken = 1;

int32_t DownloadCallback(int32_t, const uint8_t*, int32_t nLength, void* pUser) {
  CTransferReports::Report(pUser, nLength, 0);
  return 0;
}

int32_t UploadCallback(int32_t, FileUploadStatus stStatus, void* pUser) {
  // The status word is signed for the library's -1 (link lost).
  CTransferReports::Report(pUser, static_cast<int32_t>(stStatus.m_dwStatus), stStatus.m_dwBytesSent);
  return 0;
}

// The local path, and as the name on the device the file's own name: the device knows the kind
// of file by its type, but the client library takes no transfer without a name.
template <typename TPara>
bool PutLocalPath(TPara& stPara, const std::string& strPath) {
  if (strPath.empty() || strPath.size() > kMaxLocalPath || strPath.find('\0') != std::string::npos) return false;
  const std::string strName = std::filesystem::path(strPath).filename().string();
  if (strName.empty()) return false;
  std::memcpy(stPara.m_szLocalPath, strPath.data(), strPath.size());
  std::memcpy(stPara.m_szRemoteFileName, strName.data(), strName.size());
  return true;
}

}  // namespace

std::string ExportFilePath(const std::string& strFolder, const tagLocalTime& stNow) {
  std::string strBase = strFolder;
  if (!strBase.empty() && strBase.back() != '/') strBase += '/';
  char szName[64];
  std::snprintf(szName, sizeof szName, "%d%02d%02d%02d%02d%02d", stNow.nYear, stNow.nMonth, stNow.nDay, stNow.nHour,
                stNow.nMinute, stNow.nSecond);
  std::string strPath = strBase + szName + ".xml";
  std::error_code error;
  for (int n = 2; std::filesystem::exists(strPath, error) && n < 1000; ++n)
    strPath = strBase + szName + "(" + std::to_string(n) + ").xml";
  return strPath.size() <= kMaxLocalPath ? strPath : std::string();
}

bool CheckUploadFile(const std::string& strPath, uint64_t& qwLength) {
  if (strPath.empty() || strPath.size() > kMaxLocalPath) return false;
  std::FILE* pFile = std::fopen(strPath.c_str(), "rb");
  if (pFile == nullptr) return false;
  struct stat stInfo {};
  const bool bRegular = fstat(fileno(pFile), &stInfo) == 0 && S_ISREG(stInfo.st_mode);
  std::fclose(pFile);
  if (!bRegular || stInfo.st_size <= 0) return false;
  qwLength = static_cast<uint64_t>(stInfo.st_size);
  return true;
}

CTransferReports::CTransferReports(Sink fnSink) {
  std::lock_guard<std::mutex> guard(g_lockReports);
  m_uToken = g_uNextToken++;
  g_mapReports[m_uToken] = std::move(fnSink);
}

CTransferReports::~CTransferReports() {
  std::lock_guard<std::mutex> guard(g_lockReports);
  g_mapReports.erase(m_uToken);
}

void CTransferReports::Report(void* pContext, int64_t nFirst, int64_t nSecond) {
  std::lock_guard<std::mutex> guard(g_lockReports);
  auto it = g_mapReports.find(reinterpret_cast<uintptr_t>(pContext));
  if (it != g_mapReports.end() && it->second) it->second(nFirst, nSecond);
}

CExportRun::~CExportRun() {
  // A download still running when its dialog goes is unfinished.
  const bool bRunning = m_eState == eState::eRunning;
  Disconnect();
  if (bRunning) RemovePartialFile();
}

bool CExportRun::Start(const std::string& strPath, void* pContext) {
  if (m_hStream != -1) return false;
  FileDownloadPara stPara{};
  stPara.m_dwFileType = m_dwFileType;
  if (!PutLocalPath(stPara, strPath)) return false;
  m_qwReceived = 0;
  m_strPath.clear();
  // The file is made here, readable by the user alone and never over a file that is there (the
  // device's settings hold passwords); the library then writes into it.
  const int fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  m_strPath = strPath;
  int32_t hStream = -1;
  if (m_ciu.FileDownloadConnect(&hStream, m_hUser, &stPara) != 0) {
    RemovePartialFile();
    return false;
  }
  m_hStream = hStream;
  // The callback and the start are checked too: a download that never starts is a failure.
  if (m_ciu.FileDownloadCB(hStream, &DownloadCallback, pContext) != 0 || m_ciu.FileDownloadControl(hStream, 1) != 0) {
    Disconnect();
    RemovePartialFile();
    return false;
  }
  m_eState = eState::eRunning;
  return true;
}

CExportRun::eState CExportRun::OnBlock(int64_t nLength) {
  if (m_eState != eState::eRunning) return m_eState;
  if (nLength < 0) {
    // A device error or a lost keep-alive: the unfinished file is not kept.
    Disconnect();
    RemovePartialFile();
    m_eState = eState::eFailed;
  } else if (nLength == 0) {
    Disconnect();
    m_eState = eState::eFinished;
  } else {
    m_qwReceived += static_cast<uint64_t>(nLength);
  }
  return m_eState;
}

void CExportRun::Stop() {
  const bool bRunning = m_eState == eState::eRunning;
  Disconnect();
  if (bRunning) RemovePartialFile();
  m_eState = eState::eIdle;
}

void CExportRun::RemovePartialFile() {
  std::error_code error;
  if (!m_strPath.empty()) std::filesystem::remove(m_strPath, error);
}

void CExportRun::Disconnect() {
  // The handle is given up even when the library refuses: it is not used again.
  if (m_hStream != -1) m_ciu.FileDownloadDisconnect(m_hStream);
  m_hStream = -1;
}

std::string CExportRun::KilobyteText() const { return std::to_string(m_qwReceived / 1024) + "KB"; }

CUploadRun::~CUploadRun() { Disconnect(); }

bool CUploadRun::Start(const std::string& strPath, uint64_t qwLength, void* pContext) {
  if (m_hStream != -1) return false;
  FileUploadPara stPara{};
  stPara.m_dwFileUse = m_dwFileType;
  if (!PutLocalPath(stPara, strPath) || qwLength == 0) return false;
  m_nLastPercent = 255;
  m_pszReason = nullptr;
  m_qwLength = qwLength;
  int32_t hStream = -1;
  if (m_ciu.FileUploadConnect(&hStream, m_hUser, &stPara) != 0) return false;
  m_hStream = hStream;
  if (m_ciu.FileUploadCB(hStream, &UploadCallback, pContext) != 0 || m_ciu.FileUploadControl(hStream, 1) != 0) {
    Disconnect();
    return false;
  }
  return true;
}

CUploadRun::eReport CUploadRun::OnStatus(int64_t nStatus, int64_t nBytes) {
  if (m_hStream == -1) return eReport::eNothing;
  const int32_t nPercent =
      static_cast<int32_t>(static_cast<double>(static_cast<uint64_t>(nBytes < 0 ? 0 : nBytes)) / static_cast<double>(m_qwLength) * 100.0);
  if (nStatus == 0) {
    if (nPercent <= 99 && nPercent != m_nLastPercent) {
      m_nLastPercent = nPercent;
      return eReport::ePercent;
    }
    return eReport::eNothing;
  }
  if (nStatus == 5) {
    m_nLastPercent = 100;
    Disconnect();
    return eReport::eFinished;
  }
  static const char* const kReasons[4] = {"IDS_DEVICE_SYS_PAGE_FILEERR01", "IDS_DEVICE_SYS_PAGE_FILEERR02",
                                          "IDS_DEVICE_SYS_PAGE_FILEERR03", "IDS_DEVICE_SYS_PAGE_FILEERR04"};
  m_pszReason = nStatus >= 1 && nStatus <= 4 ? kReasons[nStatus - 1] : nullptr;
  Disconnect();
  return eReport::eFailed;
}

void CUploadRun::Stop() { Disconnect(); }

void CUploadRun::Disconnect() {
  if (m_hStream != -1) m_ciu.FileUploadDisconnect(m_hStream);
  m_hStream = -1;
}

}  // namespace NvrConfig
