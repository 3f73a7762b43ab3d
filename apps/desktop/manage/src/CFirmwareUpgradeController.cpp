#include "CFirmwareUpgradeController.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace Orvane {

CFirmwareUpgradeController::CFirmwareUpgradeController(ManageServices& services,
                                                       std::vector<Device> vecDevices)
    : m_services(services) {
  for (Device& stDevice : vecDevices) {
    auto pRow = std::make_unique<Row>();
    pRow->strState = stDevice.strState;
    pRow->stDevice = std::move(stDevice);
    pRow->pOwner = this;
    pRow->nIndex = m_vecRows.size();
    m_vecRows.push_back(std::move(pRow));
  }
}

CFirmwareUpgradeController::~CFirmwareUpgradeController() {
  for (const std::unique_ptr<Row>& pRow : m_vecRows) {
    if (pRow->thread.joinable()) pRow->thread.join();
    // After the close returned no callback of the upload runs any more.
    const int32_t hUpload = pRow->hUpload.exchange(-1);
    if (hUpload >= 0) m_services.adapter.FileUploadDisconnect(hUpload);
  }
}

void CFirmwareUpgradeController::ChooseFile(const std::string& strPath) {
  m_strPath = strPath;
  const int hFile = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (hFile < 0) return;
  struct stat st {};
  if (fstat(hFile, &st) == 0 && S_ISREG(st.st_mode)) m_qwFileSize = static_cast<uint64_t>(st.st_size);
  close(hFile);
}

bool CFirmwareUpgradeController::Start() {
  IUpgradeView* pView = m_pView.load();
  // The block holds 255 bytes of path and its terminator; a longer path would reach the device
  // cut, naming another file.
  if (m_strPath.size() > kMaxPathBytes) {
    if (pView != nullptr) pView->MessageBox("IDS_UPGRADE_PATH_TOO_LONG");
    return false;
  }
  // An empty file (or none read) has nothing to upgrade with and no percentage.
  if (m_qwFileSize == 0) {
    if (pView != nullptr) pView->MessageBox("IDS_UPGRADE_FILE_EMPTY");
    return false;
  }
  FileUploadPara stBlock{};
  stBlock.m_dwFileUse = kFirmwareUpload;
  std::memcpy(stBlock.m_szLocalPath, m_strPath.data(), m_strPath.size());
  // The device-side name is the file's own name: the client library refuses an upload without
  // one, so an empty name would fail every connect and no device could ever be upgraded.
  const std::size_t nSlash = m_strPath.rfind('/');
  const std::string strName = nSlash == std::string::npos ? m_strPath : m_strPath.substr(nSlash + 1);
  std::memcpy(stBlock.m_szRemoteFileName, strName.data(), strName.size());
  for (const std::unique_ptr<Row>& pRow : m_vecRows) {
    // A row whose upload still runs keeps it.
    if (pRow->bRunning) continue;
    m_services.Log(eLogDeviceUpgradeStart, pRow->stDevice.strAddress);
    pRow->bRunning = true;
    ++m_nRunning;
    if (pRow->thread.joinable()) pRow->thread.join();
    // Each row's thread reads a block of its own: a later Start writes no block a thread reads.
    pRow->stBlock = stBlock;
    Row* pStarted = pRow.get();
    pRow->thread = std::thread([this, pStarted] { Connect(*pStarted); });
  }
  return true;
}

void CFirmwareUpgradeController::Connect(Row& stRow) {
  const int32_t hUser = m_services.slots.LoginHandle(stRow.stDevice.nWindow).load();
  for (int nAttempt = 0; nAttempt < kConnectAttempts; ++nAttempt) {
    int32_t hUpload = -1;
    if (m_services.adapter.FileUploadConnect(&hUpload, hUser, &stRow.stBlock) != 0) continue;
    stRow.hUpload.store(hUpload);
    m_services.adapter.FileUploadCB(hUpload, &CFirmwareUpgradeController::UploadCallBack, &stRow);
    m_services.adapter.FileUploadControl(hUpload, 1);
    return;
  }
  // Three failed connects end the row's upload with the failure shown.
  const std::size_t nRow = stRow.nIndex;
  Queue([this, nRow] {
    Row& stFailed = *m_vecRows[nRow];
    SetState(stFailed, Text("IDS_FAILEDUPGRADE"));
    Finish(stFailed);
  });
}

int32_t CFirmwareUpgradeController::UploadCallBack(int32_t, FileUploadStatus stStatus, void* pUser) {
  auto* pRow = static_cast<Row*>(pUser);
  CFirmwareUpgradeController* pOwner = pRow->pOwner;
  const std::size_t nRow = pRow->nIndex;
  pOwner->Queue([pOwner, nRow, stStatus] {
    pOwner->OnUpgradeProgress(nRow, stStatus.m_dwStatus, stStatus.m_dwBytesSent);
  });
  return 1;
}

void CFirmwareUpgradeController::Queue(std::function<void()> fnCall) {
  IUpgradeView* pView = m_pView.load();
  if (pView == nullptr) return;
  std::weak_ptr<int> pAlive = m_pAlive;
  // Runs on the UI thread, where the controller is also destroyed: the token tells whether it
  // still lives.
  pView->QueueCall([pAlive, fnCall = std::move(fnCall)] {
    if (pAlive.lock()) fnCall();
  });
}

void CFirmwareUpgradeController::SetState(Row& stRow, const std::string& strText) {
  stRow.strState = strText;
  if (IUpgradeView* pView = m_pView.load()) pView->RowChanged(stRow.nIndex);
}

void CFirmwareUpgradeController::Finish(Row& stRow) {
  if (!stRow.bRunning) return;
  stRow.bRunning = false;
  --m_nRunning;
}

void CFirmwareUpgradeController::OnUpgradeProgress(std::size_t nRow, uint32_t dwStatus,
                                                   uint32_t dwBytesSent) {
  if (nRow >= m_vecRows.size()) return;
  Row& stRow = *m_vecRows[nRow];
  if (dwStatus == eProgress) {
    if (m_qwFileSize > 0) {
      const uint64_t qwPercent = static_cast<uint64_t>(dwBytesSent) * 100 / m_qwFileSize;
      if (qwPercent < 100) {
        SetState(stRow, Text("IDS_UPGRADINGPERCENT") + "[" + std::to_string(qwPercent) + "%]");
      }
    }
    // A progress that comes after the upload was closed.
    if (stRow.hUpload.load() == -1) SetState(stRow, Text("IDS_IDLE"));
    return;
  }
  // The first final status ends the upload; what a device sends after it changes nothing.
  if (!stRow.bRunning) return;
  if (dwStatus >= eRefused1 && dwStatus <= eRefused4) {
    static const char* const kRefusals[] = {
        "IDS_DEVICE_SYS_PAGE_FILEERR01", "IDS_DEVICE_SYS_PAGE_FILEERR02",
        "IDS_DEVICE_SYS_PAGE_FILEERR03", "IDS_DEVICE_SYS_PAGE_FILEERR04"};
    SetState(stRow, Text("IDS_FAILEDUPGRADE") + Text(kRefusals[dwStatus - eRefused1]));
  } else if (dwStatus == eFinished) {
    SetState(stRow, Text("IDS_SUCCEEDUPGRADE"));
    m_services.Log(eLogDeviceUpgradeSuccess, stRow.stDevice.strAddress);
  } else {
    SetState(stRow, Text("IDS_FAILEDUPGRADE"));
  }
  Finish(stRow);
  EndUpload(stRow);
}

void CFirmwareUpgradeController::EndUpload(Row& stRow) {
  if (stRow.thread.joinable()) stRow.thread.join();
  Row* pRow = &stRow;
  stRow.thread = std::thread([this, pRow] {
    const int32_t hUpload = pRow->hUpload.load();
    // Only the upload closes: the window's login is the live view's and stays.
    int32_t hExpected = hUpload;
    if (hUpload >= 0 && m_services.adapter.FileUploadDisconnect(hUpload) == 0) {
      pRow->hUpload.compare_exchange_strong(hExpected, -1);
    }
  });
}

bool CFirmwareUpgradeController::Quit() {
  IUpgradeView* pView = m_pView.load();
  if (m_nRunning > 0 && pView != nullptr && !pView->Ask("IDS_DEVICE_SYS_TIP1")) return false;
  if (pView != nullptr) pView->EndDialog();
  return true;
}

}  // namespace Orvane
