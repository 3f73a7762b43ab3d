/*
 * Implements the calls a host or script makes on the control and passes each to the object that
 * does the work. Video, sound, talk, recording and PTZ calls go to the grid, mostly to its current
 * pane; record search and download go to m_pSearch, device settings to m_config. Language, PTZ
 * speed, state callbacks and the record and snapshot folders live in the LumiraViewModule
 * singleton. The chosen folders are kept in a small settings file that the constructor reads back.
 * Grid calls need setGrid first, and search or configuration calls need OpenSearch or OpenDevice.
 */
#include "CLumiraViewCtrl.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "RecordSearchTexts.h"
#include "TechnicHelpers.h"

namespace LumiraView {

namespace {

// kNoGrid is returned by calls that need the grid before setGrid or after the window is gone;
// kNoSession by search and configuration calls that have no session.
constexpr int32_t kNoGrid = -54;
constexpr int32_t kNoSession = -254;

// Returns the name and value pairs below the exact line "[Path]", in file order. Blank lines,
// lines starting with ';' and lines without '=' are skipped, and a trailing carriage return is
// dropped. The split is at the first '=', so "RecPath=/a=b" gives the value "/a=b". A file that
// cannot be opened gives an empty list, which makes read fall back to its default.
std::vector<std::pair<std::string, std::string>> readPathSection(const std::string& strPath) {
  std::vector<std::pair<std::string, std::string>> vecValues;
  std::ifstream file(strPath);
  std::string strLine;
  bool bInPath = false;
  while (std::getline(file, strLine)) {
    if (!strLine.empty() && strLine.back() == '\r') strLine.pop_back();
    if (strLine.empty() || strLine[0] == ';') continue;
    if (strLine[0] == '[') {
      bInPath = strLine == "[Path]";
      continue;
    }
    std::size_t equals = strLine.find('=');
    if (bInPath && equals != std::string::npos) vecValues.emplace_back(strLine.substr(0, equals), strLine.substr(equals + 1));
  }
  return vecValues;
}

}  // namespace

std::string CViewerSettingsFile::baseFolder() {
  const char* pszData = std::getenv("XDG_DATA_HOME");
  // Only an absolute XDG_DATA_HOME counts; a relative one would depend on the working directory,
  // so it is ignored in favour of the home folder.
  if (pszData != nullptr && pszData[0] == '/') return pszData;
  const char* pszHome = std::getenv("HOME");
  return std::string(pszHome != nullptr ? pszHome : "") + "/.local/share";
}

std::string CViewerSettingsFile::path() { return baseFolder() + "/LumiraView/config.dat"; }

// The second argument is a folder name, not a full path: without a stored RecPath, the default
// "Rec" becomes LumiraView/Rec under the base folder. A key stored with an empty value returns
// that empty text, not the default.
std::string CViewerSettingsFile::read(const std::string& strKey, const std::string& strDefaultName) {
  for (const auto& [strName, strValue] : readPathSection(path()))
    if (strName == strKey) return strValue;
  return baseFolder() + "/LumiraView/" + strDefaultName;
}

bool CViewerSettingsFile::write(const std::string& strKey, const std::string& strValue) {
  // A value is one line: a folder name holding a line break is refused.
  if (strValue.find_first_of("\r\n") != std::string::npos) return false;
  // The file is written anew from this list, so the other keys must be read first or they would be
  // lost. Comments and other sections are not carried over.
  auto vecValues = readPathSection(path());
  bool bFound = false;
  for (auto& [strName, strOld] : vecValues) {
    if (strName == strKey) {
      strOld = strValue;
      bFound = true;
    }
  }
  if (!bFound) vecValues.emplace_back(strKey, strValue);
  Technic::createDirectories(baseFolder() + "/LumiraView");
  // The new text goes to a temporary file in the same folder, and the rename then replaces the old
  // file in one step, so a reader finds either the old settings or the new. The inner block closes
  // the stream before the rename.
  std::string strTemporary = path() + ".tmp";
  {
    std::ofstream file(strTemporary, std::ios::trunc);
    file << "[Path]\n";
    for (const auto& [strName, strText] : vecValues) file << strName << "=" << strText << "\n";
    if (!file.good()) return false;
  }
  return std::rename(strTemporary.c_str(), path().c_str()) == 0;
}

// Loads the three folders and creates those that do not exist. The record and snapshot folders go
// to the shared module, where the panes' side can use them; the download folder stays in this
// control and is handed to each download.
CLumiraViewCtrl::CLumiraViewCtrl() {
  LumiraViewModule& module = LumiraViewModule::instance();
  std::string strRecord = CViewerSettingsFile::read("RecPath", "Rec");
  module.setRecordFolder(strRecord);
  if (!Technic::fileExists(strRecord)) Technic::createDirectories(strRecord);
  std::string strSnapshot = CViewerSettingsFile::read("SnapshotPath", "SnapshotPath");
  module.setSnapshotFolder(strSnapshot);
  if (!Technic::fileExists(strSnapshot)) Technic::createDirectories(strSnapshot);
  m_strDownloadFolder = CViewerSettingsFile::read("Download", "Download");
  if (!Technic::fileExists(m_strDownloadFolder)) Technic::createDirectories(m_strDownloadFolder);
}

CLumiraViewCtrl::~CLumiraViewCtrl() { onWindowDestroyed(); }

void CLumiraViewCtrl::setGrid(CDlgVideoShow* pGrid) { m_pGrid = pGrid; }

// Also called by the destructor, so it has to bear a second run: by then both pointers are null
// and nothing happens. The grid is not owned here; clearing the pointer makes later grid calls
// return kNoGrid or do nothing.
void CLumiraViewCtrl::onWindowDestroyed() {
  m_pGrid = nullptr;
  if (m_pSearch) m_pSearch->close();
  m_pSearch.reset();
}

bool CLumiraViewCtrl::setNativeStateCallback(LumiraStateCallBack callback) {
  // A raw function pointer is refused once setInterfaceSafetyOptions has marked the caller as
  // untrusted; the script callback has no such condition.
  if (m_bUntrustedCaller) return false;
  LumiraViewModule::instance().setNativeCallback(callback);
  return true;
}

void CLumiraViewCtrl::setScriptStateCallback(ScriptStateFunction function) {
  LumiraViewModule::instance().setScriptFunction(std::move(function));
}

// The answer depends on the interface alone, not on what setInterfaceSafetyOptions stored. An
// interface without an entry still gets both outputs written, with nothing enabled, along with
// kE_NOINTERFACE.
uint32_t CLumiraViewCtrl::getInterfaceSafetyOptions(eControlInterface eInterface, uint32_t* pdwSupported,
                                                    uint32_t* pdwEnabled) const {
  if (pdwSupported == nullptr || pdwEnabled == nullptr) return kE_POINTER;
  *pdwSupported = kSafeForUntrustedCaller | kSafeForUntrustedData;
  *pdwEnabled = 0;
  switch (eInterface) {
    case eControlInterface::eDispatch:
      *pdwEnabled = kSafeForUntrustedCaller;
      return kS_OK;
    case eControlInterface::ePersistPropertyBag:
    case eControlInterface::ePersistStreamInit:
    case eControlInterface::ePersistStorage:
    case eControlInterface::ePersistMemory:
      *pdwEnabled = kSafeForUntrustedData;
      return kS_OK;
    default:
      return kE_NOINTERFACE;
  }
}

// An empty request succeeds for every interface and changes nothing. Otherwise mask and options
// must both be exactly the one flag of the interface: the dispatch interface with the caller flag
// in the mask but options 0 gives kE_FAIL, so m_bUntrustedCaller cannot be switched off this way.
uint32_t CLumiraViewCtrl::setInterfaceSafetyOptions(eControlInterface eInterface, uint32_t dwMask, uint32_t dwOptions) {
  if (dwMask == 0 && dwOptions == 0) return kS_OK;
  switch (eInterface) {
    case eControlInterface::eDispatch:
      if (dwMask != kSafeForUntrustedCaller || dwOptions != kSafeForUntrustedCaller) return kE_FAIL;
      m_bUntrustedCaller = true;
      return kS_OK;
    case eControlInterface::ePersistPropertyBag:
    case eControlInterface::ePersistStreamInit:
    case eControlInterface::ePersistStorage:
    case eControlInterface::ePersistMemory:
      return dwMask == kSafeForUntrustedData && dwOptions == kSafeForUntrustedData ? kS_OK : kE_FAIL;
    default:
      return kE_FAIL;
  }
}

// Null can mean no grid, no current pane or a pane without player. Callers that must report
// kNoGrid therefore test m_pGrid themselves first.
WmPhoneRemoteLivePlayer* CLumiraViewCtrl::currentPlayer() {
  if (m_pGrid == nullptr) return nullptr;
  CPlayerWindow* pPane = m_pGrid->currentPane();
  return pPane != nullptr ? pPane->player() : nullptr;
}

int32_t CLumiraViewCtrl::StartVideo(const std::string& strDeviceId, int32_t iChannel, const std::string& strUser,
                                    const std::string& strPassword, const std::string& strServer, int32_t iPort,
                                    const std::string& strDeviceName, const std::string& strToken) {
  if (m_pGrid == nullptr) return kNoGrid;
  // The values follow the member order of PaneStartRequest. Five texts stand side by side, so
  // exchanging two of them would still compile.
  PaneStartRequest request{strDeviceId, strUser, strPassword, strServer, strDeviceName, iChannel, iPort, strToken};
  return m_pGrid->startOnFreePane(request);
}

void CLumiraViewCtrl::StopVideo() {
  if (m_pGrid != nullptr) m_pGrid->stopCurrent();
}

int32_t CLumiraViewCtrl::StartSound() {
  if (m_pGrid == nullptr) return kNoGrid;
  WmPhoneRemoteLivePlayer* pPlayer = currentPlayer();
  if (pPlayer == nullptr) return -1;
  if (pPlayer->isSoundOn()) return 0;
  return pPlayer->soundOn();
}

void CLumiraViewCtrl::StopSound() {
  if (WmPhoneRemoteLivePlayer* pPlayer = currentPlayer(); pPlayer != nullptr && pPlayer->isSoundOn()) pPlayer->soundOff();
}

int32_t CLumiraViewCtrl::StartInterPhone() {
  if (m_pGrid == nullptr) return kNoGrid;
  WmPhoneRemoteLivePlayer* pPlayer = currentPlayer();
  if (pPlayer == nullptr) return -1;
  // Talk already running gives 0, which keeps it apart from the 1 of a talk just accepted.
  if (pPlayer->isTalking()) return 0;
  // 1 only when the camera accepted talk-back; -1 (talk flag cleared) otherwise.
  return pPlayer->startTalk();
}

void CLumiraViewCtrl::StopInterPhone() {
  if (WmPhoneRemoteLivePlayer* pPlayer = currentPlayer(); pPlayer != nullptr && pPlayer->isTalking()) pPlayer->stopTalk();
}

int32_t CLumiraViewCtrl::Snapshot() {
  if (m_pGrid == nullptr) return kNoGrid;
  CPlayerWindow* pPane = m_pGrid->currentPane();
  return pPane != nullptr ? pPane->snapshot() : -1;
}

int32_t CLumiraViewCtrl::StartRecord() {
  if (m_pGrid == nullptr) return kNoGrid;
  CPlayerWindow* pPane = m_pGrid->currentPane();
  return pPane != nullptr ? pPane->startRecord() : -1;
}

void CLumiraViewCtrl::StopRecord() {
  if (m_pGrid == nullptr) return;
  if (CPlayerWindow* pPane = m_pGrid->currentPane()) pPane->stopRecord();
}

void CLumiraViewCtrl::SetCurLanguage(int32_t iLanguage) { LumiraViewModule::instance().setLanguage(iLanguage); }
void CLumiraViewCtrl::SetPtzSpeed(int32_t iSpeed) { LumiraViewModule::instance().setPtzSpeed(iSpeed); }

// Runs one command on the current pane's controller, with the speed read from the pane at that
// moment; stop, reset and the lens commands ignore it. Without grid, pane or controller nothing is
// sent. The command's result is dropped, so a -1 from a controller whose session is not yet
// connected does not reach the host.
void CLumiraViewCtrl::ptz(const std::function<int32_t(WmPhoneRemotePTZ&, int32_t)>& command) {
  if (m_pGrid == nullptr) return;
  CPlayerWindow* pPane = m_pGrid->currentPane();
  if (pPane == nullptr) return;
  if (WmPhoneRemotePTZ* pPtz = pPane->ptz()) command(*pPtz, pPane->ptzSpeed());
}

void CLumiraViewCtrl::PtzCtrlUp() { ptz([](WmPhoneRemotePTZ& p, int32_t s) { return p.up(s); }); }
void CLumiraViewCtrl::PtzCtrlDown() { ptz([](WmPhoneRemotePTZ& p, int32_t s) { return p.down(s); }); }
void CLumiraViewCtrl::PtzCtrlLeft() { ptz([](WmPhoneRemotePTZ& p, int32_t s) { return p.left(s); }); }
void CLumiraViewCtrl::PtzCtrlRight() { ptz([](WmPhoneRemotePTZ& p, int32_t s) { return p.right(s); }); }
void CLumiraViewCtrl::PtzCtrlStop() { ptz([](WmPhoneRemotePTZ& p, int32_t) { return p.stopMove(); }); }
void CLumiraViewCtrl::PtzCtrlReset() { ptz([](WmPhoneRemotePTZ& p, int32_t) { return p.reset(); }); }
void CLumiraViewCtrl::PtzCtrlZoomIn() { ptz([](WmPhoneRemotePTZ& p, int32_t) { return p.zoomIn(); }); }
void CLumiraViewCtrl::PtzCtrlZoomOut() { ptz([](WmPhoneRemotePTZ& p, int32_t) { return p.zoomOut(); }); }
void CLumiraViewCtrl::PtzCtrlIrisDecrease() { ptz([](WmPhoneRemotePTZ& p, int32_t) { return p.irisDecrease(); }); }
void CLumiraViewCtrl::PtzCtrlIrisIncrease() { ptz([](WmPhoneRemotePTZ& p, int32_t) { return p.irisIncrease(); }); }
void CLumiraViewCtrl::PtzCtrlFocusNear() { ptz([](WmPhoneRemotePTZ& p, int32_t) { return p.focusNear(); }); }
void CLumiraViewCtrl::PtzCtrlFocusFar() { ptz([](WmPhoneRemotePTZ& p, int32_t) { return p.focusFar(); }); }

void CLumiraViewCtrl::SetCurWndIndex(int32_t iIndex) {
  if (m_pGrid != nullptr) m_pGrid->setCurrentIndex(iIndex);
}

int32_t CLumiraViewCtrl::GetCurWndIndex() { return m_pGrid != nullptr ? m_pGrid->currentIndex() : -1; }

void CLumiraViewCtrl::SetPlayWndModel(int32_t iModel) {
  if (m_pGrid != nullptr) m_pGrid->setModel(iModel);
}

int32_t CLumiraViewCtrl::GetPlayWndModel() { return m_pGrid != nullptr ? m_pGrid->model() : -1; }

void CLumiraViewCtrl::SetSnapshotPath() {
  if (!m_folderPicker) return;
  // An empty result of the picker leaves the folder as it was. A chosen folder takes effect at
  // once, whether or not it could be saved; if the write fails, the next control starts with the
  // stored one.
  if (std::optional<std::string> folder = m_folderPicker()) {
    LumiraViewModule::instance().setSnapshotFolder(*folder);
    CViewerSettingsFile::write("SnapshotPath", *folder);
  }
}

void CLumiraViewCtrl::SetRecordPath() {
  if (!m_folderPicker) return;
  if (std::optional<std::string> folder = m_folderPicker()) {
    LumiraViewModule::instance().setRecordFolder(*folder);
    CViewerSettingsFile::write("RecPath", *folder);
  }
}

void CLumiraViewCtrl::SetDownloadPath() {
  if (!m_folderPicker) return;
  if (std::optional<std::string> folder = m_folderPicker()) {
    // Applies from the next DownloadRecFile on, since the folder is passed along when a download
    // starts.
    m_strDownloadFolder = *folder;
    CViewerSettingsFile::write("Download", *folder);
  }
}

void CLumiraViewCtrl::SetFullScreen(bool bFullScreen) {
  if (m_pGrid != nullptr) m_pGrid->setFullScreen(bFullScreen);
}

void CLumiraViewCtrl::StopAllVideo() {
  if (m_pGrid != nullptr) m_pGrid->stopAll();
}

void CLumiraViewCtrl::SetConnectMaxCount(int32_t iCount) {
  WmPhoneRemoteLivePlayer* pPlayer = currentPlayer();
  // Limits up to 4 are ignored, so 5 is the lowest that has an effect. It reaches the current
  // player only and is not kept for players started later.
  if (pPlayer != nullptr && iCount > 4) pPlayer->setConnectAttemptLimit(iCount);
}

int32_t CLumiraViewCtrl::OpenSearch(const std::string& strDeviceId, int32_t iChannel, const std::string& strUser,
                                    const std::string& strPassword, const std::string& strServer, int32_t iPort,
                                    const std::string& strToken) {
  // A control has one search session. The old one is closed before the login is even filled, so a
  // failed OpenSearch leaves no earlier session to fall back on.
  if (m_pSearch) {
    m_pSearch->close();
    m_pSearch.reset();
  }
  Technic::DeviceLoginRecord login;
  if (!fillSessionLogin(login, strDeviceId, strUser, strPassword, strServer, iPort, "")) return kNoSession;
  m_pSearch = std::make_unique<WmRemoteRec>(login, iChannel);
  m_pSearch->setToken(strToken);
  // The object stays in m_pSearch even when open fails; that is why SearchRecFile and
  // StopDownloadRecFile also ask hasSession.
  return m_pSearch->open();
}

// Device id and channel are ignored, as there is one session at most. The object is closed but
// kept, so GetRecFileList and GetDownloadPercent go on asking it until the next OpenSearch.
int32_t CLumiraViewCtrl::CloseSearch(const std::string&, int32_t) {
  if (!m_pSearch) return kNoSession;
  return m_pSearch->close();
}

int32_t CLumiraViewCtrl::SearchRecFile(const std::string& strBegin, const std::string& strEnd, int32_t iRecordType) {
  if (!m_pSearch || !m_pSearch->hasSession()) return kNoSession;
  return m_pSearch->search(strBegin, strEnd, iRecordType);
}

std::string CLumiraViewCtrl::GetRecFileList() {
  if (!m_pSearch) return recordListText(false, 0, {});
  return recordListText(true, m_pSearch->foundCount(), m_pSearch->records());
}

int32_t CLumiraViewCtrl::DownloadRecFile(const std::string& strName) {
  if (!m_pSearch) return kNoSession;
  return m_pSearch->download(strName, m_strDownloadFolder);
}

std::string CLumiraViewCtrl::GetSnapshotPath() { return LumiraViewModule::instance().snapshotFolder(); }
std::string CLumiraViewCtrl::GetRecordPath() { return LumiraViewModule::instance().recordFolder(); }
std::string CLumiraViewCtrl::GetDownloadPath() { return m_strDownloadFolder; }

// -1 means no search object; other negative values come from the download itself, such as -153
// after a failed write.
float CLumiraViewCtrl::GetDownloadPercent() { return m_pSearch ? m_pSearch->downloadPercent() : -1.0f; }

void CLumiraViewCtrl::SetStreamType(int32_t iType) {
  // Callers count stream types from 0, the player from 1: type 0 is passed on as 1, and stateOf
  // subtracts it again.
  if (WmPhoneRemoteLivePlayer* pPlayer = currentPlayer()) pPlayer->setStreamType(iType + 1);
}

int32_t CLumiraViewCtrl::OpenDevice(const std::string& strDeviceId, int32_t iChannel, const std::string& strUser,
                                    const std::string& strPassword, const std::string& strServer, int32_t iPort,
                                    const std::string& strToken) {
  // As in OpenSearch, the previous session ends first, even if the new login then turns out not to
  // fit.
  m_config.close();
  Technic::DeviceLoginRecord login;
  if (!fillSessionLogin(login, strDeviceId, strUser, strPassword, strServer, iPort, "")) return kNoSession;
  return m_config.open(login, iChannel, &strToken);
}

void CLumiraViewCtrl::CloseDevice() { m_config.close(); }

std::string CLumiraViewCtrl::GetDeviceConfig(int32_t iType, int32_t iChannel) {
  if (iType != 2) return std::string();
  return m_config.videoAudioInfo(iChannel);
}

int32_t CLumiraViewCtrl::SetDeviceConfig(int32_t iType, const std::string& strValue) {
  // Type 1 is answered as if no session were open, other unknown types with -1; only type 2
  // reaches the device session.
  if (iType == 1) return kNoSession;
  if (iType != 2) return -1;
  return m_config.setVideoAudioInfo(strValue);
}

void CLumiraViewCtrl::StopVideoEx(const std::string& strDeviceId, int32_t iChannel) {
  if (m_pGrid != nullptr) m_pGrid->stopByDevice(strDeviceId, iChannel);
}

// Type 1 asks for playing, type 2 for recording. 0 means the pane was found but is not doing it;
// -1 means another type, no grid or no pane with this device and channel.
int32_t CLumiraViewCtrl::GetDeviceState(int32_t iType, const std::string& strDeviceId, int32_t iChannel) {
  if ((iType != 1 && iType != 2) || m_pGrid == nullptr) return -1;
  CPlayerWindow* pPane = m_pGrid->paneOfDevice(strDeviceId, iChannel);
  if (pPane == nullptr) return -1;
  if (iType == 1) return pPane->isPlaying() ? 1 : 0;
  WmPhoneRemoteLivePlayer* pPlayer = pPane->player();
  return pPlayer != nullptr && pPlayer->isRecording() ? 1 : 0;
}

// Can only remove the script callback, with the value 0. Other values change nothing and still
// return 0; setting one goes through setScriptStateCallback.
int32_t CLumiraViewCtrl::SetStateCallBack(int32_t, int32_t iValue) {
  if (iValue == 0) LumiraViewModule::instance().setScriptFunction(nullptr);
  return 0;
}

int32_t CLumiraViewCtrl::StopDownloadRecFile() {
  // A missing session gives -1 here, the same as a failed stop, not kNoSession.
  if (!m_pSearch || !m_pSearch->hasSession()) return -1;
  return m_pSearch->stopDownload();
}

}  // namespace LumiraView
