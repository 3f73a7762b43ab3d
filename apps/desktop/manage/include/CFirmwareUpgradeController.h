#pragma once

// The firmware upgrade dialog without its widgets: one firmware file (*.gz) uploaded to the
// devices of its rows at once, each upload on the login that the device's window already holds,
// each row showing its progress and outcome. The device manager makes it with one row per
// checked window (type, address, version, state text, window index); it lives on after the
// device manager's handler returns.
//
// Threads: Start, the progress handling and Quit run on the UI thread; each row's connect (three
// attempts) and its end (the upload closed) run on a thread of the row's own; the upload
// callback runs on the adapter's thread and only queues the status to the UI thread. The
// destructor closes what is open and waits for the rows' threads; a status queued for a
// controller that is gone is dropped.
//
// Sound behaviour where a plain reading would fail:
// - the window's login is the live view's: the end of an upload closes the upload only, never
//   that login;
// - the running count is the number of uploads under way: Quit asks while any runs, not only
//   until the first success;
// - three failed connects show the failure in the row;
// - the percentage is computed in 64 bits (bytes x 100 would overflow 32 bits past 42 MB);
// - an empty or unreadable file, and a path that the upload block cannot hold (over 255 bytes),
//   are refused at Start with a message;
// - the upload names the file on the device by its own name: the client library refuses an
//   upload without a name, which would make every connect fail;
// - Start leaves a row whose upload still runs alone.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ManageServices.h"

namespace Orvane {

// What the dialog's widgets do for the controller.
class IUpgradeView {
 public:
  virtual ~IUpgradeView() = default;
  // Runs the function on the UI thread (any thread; returns at once).
  virtual void QueueCall(std::function<void()> fnCall) = 0;
  // Column 3 of the row changed (UI thread).
  virtual void RowChanged(std::size_t nRow) = 0;
  // A message box with the resource name's text and the caption IDS_PROMPT.
  virtual void MessageBox(const std::string& strTextId) = 0;
  // OK/Cancel question with the resource name's text; true for OK.
  virtual bool Ask(const std::string& strTextId) = 0;
  // Ends the dialog (hides it; uploads that run go on).
  virtual void EndDialog() = 0;
};

class CFirmwareUpgradeController {
 public:
  static constexpr uint32_t kFirmwareUpload = 1;
  static constexpr int kConnectAttempts = 3;
  static constexpr std::size_t kMaxPathBytes = 255;
  // Statuses of the upload callback.
  enum eStatus : uint32_t {
    eProgress = 0,
    eRefused1 = 1,
    eRefused4 = 4,
    eFinished = 5,
    eSendFailed = 6,
    eReadFailed = 7,
  };

  struct Device {
    std::string strType;
    std::string strAddress;
    std::string strVersion;
    std::string strState;  // the creator's text (IDS_IDLE or IDS_NET_ERROR)
    int32_t nWindow = -1;
  };

  CFirmwareUpgradeController(ManageServices& services, std::vector<Device> vecDevices);
  ~CFirmwareUpgradeController();
  CFirmwareUpgradeController(const CFirmwareUpgradeController&) = delete;
  CFirmwareUpgradeController& operator=(const CFirmwareUpgradeController&) = delete;

  // The dialog's widgets; null before they go (a status still queued then is dropped).
  void SetView(IUpgradeView* pView) { m_pView.store(pView); }

  std::size_t RowCount() const { return m_vecRows.size(); }
  const Device& RowDevice(std::size_t nRow) const { return m_vecRows[nRow]->stDevice; }
  std::string StateText(std::size_t nRow) const { return m_vecRows[nRow]->strState; }
  bool IsRunning() const { return m_nRunning > 0; }
  uint32_t RunningUploads() const { return m_nRunning; }

  // The chosen file: its path is shown and its size taken; a file that cannot be opened keeps
  // the size taken before.
  void ChooseFile(const std::string& strPath);
  const std::string& FilePath() const { return m_strPath; }
  uint64_t FileSize() const { return m_qwFileSize; }

  // Starts the upload of every row that has none running. False (with a message) when the file
  // is refused.
  bool Start();
  // Quit: true when the dialog ends (asked first while uploads run).
  bool Quit();

  // A status of a row's upload, on the UI thread (the callback queues it).
  void OnUpgradeProgress(std::size_t nRow, uint32_t dwStatus, uint32_t dwBytesSent);

 private:
  struct Row {
    Device stDevice;
    std::string strState;
    std::atomic<int32_t> hUpload{-1};
    bool bRunning = false;  // UI thread
    FileUploadPara stBlock{};  // the row's copy of the upload block, read by its thread
    std::thread thread;     // the connect, then the end of the upload
    CFirmwareUpgradeController* pOwner = nullptr;
    std::size_t nIndex = 0;
  };

  static int32_t UploadCallBack(int32_t hUpload, FileUploadStatus stStatus, void* pUser);
  void Connect(Row& stRow);
  void EndUpload(Row& stRow);
  void Queue(std::function<void()> fnCall);
  void Finish(Row& stRow);
  void SetState(Row& stRow, const std::string& strText);
  std::string Text(const char* pszId) const { return m_services.TextOf(pszId); }

  ManageServices& m_services;
  std::atomic<IUpgradeView*> m_pView{nullptr};
  std::vector<std::unique_ptr<Row>> m_vecRows;
  std::string m_strPath;
  uint64_t m_qwFileSize = 0;
  uint32_t m_nRunning = 0;  // UI thread
  std::shared_ptr<int> m_pAlive = std::make_shared<int>(0);
};

}  // namespace Orvane
