#pragma once

// The viewer control's dispatch surface without its window: the 51 methods that pages and hosts
// call by dispatch id or name, the settings in config.dat, the record-search and configuration
// sessions and the interface safety options. The pane grid exists while the control's window
// does (setGrid); methods that need it answer -54, -1 or do nothing without it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CDlgVideoShow.h"
#include "IComponentObject.h"
#include "LumiraViewModule.h"
#include "WmRemoteRec.h"

namespace LumiraView {

// HRESULT values of the safety options.
inline constexpr uint32_t kS_OK = 0;
inline constexpr uint32_t kE_NOINTERFACE = 0x80004002u;
inline constexpr uint32_t kE_POINTER = 0x80004003u;
inline constexpr uint32_t kE_FAIL = 0x80004005u;
inline constexpr uint32_t kSafeForUntrustedCaller = 1;
inline constexpr uint32_t kSafeForUntrustedData = 2;

// The interfaces a container asks about, by their names.
enum class eControlInterface { eDispatch, ePersistPropertyBag, ePersistStreamInit, ePersistStorage, ePersistMemory,
                               eOleObject, eNotImplemented };

// The settings file: "$XDG_DATA_HOME/LumiraView/config.dat" (~/.local/share when unset), an INI
// file with the section [Path] and the keys RecPath, SnapshotPath and Download.
class CViewerSettingsFile {
 public:
  static std::string baseFolder();
  static std::string path();
  // The value, or the default "<base>/LumiraView/<defaultName>" when absent.
  static std::string read(const std::string& strKey, const std::string& strDefaultName);
  // Rewrites the file whole (temporary file renamed over it); false when it cannot.
  static bool write(const std::string& strKey, const std::string& strValue);
};

class CLumiraViewCtrl : public Component::IComponentObject {
 public:
  using FolderPicker = std::function<std::optional<std::string>()>;

  CLumiraViewCtrl();
  ~CLumiraViewCtrl() override;

  // The grid of the control's window; null when the window is gone.
  void setGrid(CDlgVideoShow* pGrid);
  CDlgVideoShow* grid() { return m_pGrid; }
  void setFolderPicker(FolderPicker picker) { m_folderPicker = std::move(picker); }
  // The window is destroyed: the search session is closed.
  void onWindowDestroyed();

  // In-process hosts register their native state callback with this call, never through
  // dispatch; refused (false) once a container made the control safe for untrusted callers.
  bool setNativeStateCallback(LumiraStateCallBack callback);
  // A scripting host's function for the state (null removes it).
  void setScriptStateCallback(ScriptStateFunction function);

  uint32_t getInterfaceSafetyOptions(eControlInterface eInterface, uint32_t* pdwSupported, uint32_t* pdwEnabled) const;
  uint32_t setInterfaceSafetyOptions(eControlInterface eInterface, uint32_t dwMask, uint32_t dwOptions);
  bool servesUntrustedCallers() const { return m_bUntrustedCaller; }

  // The dispatch methods (DISPID in the member table).
  int32_t StartVideo(const std::string& strDeviceId, int32_t iChannel, const std::string& strUser,
                     const std::string& strPassword, const std::string& strServer, int32_t iPort,
                     const std::string& strDeviceName, const std::string& strToken);
  void StopVideo();
  int32_t StartSound();
  void StopSound();
  int32_t StartInterPhone();
  void StopInterPhone();
  int32_t Snapshot();
  int32_t StartRecord();
  void StopRecord();
  void SetCurLanguage(int32_t iLanguage);
  void SetPtzSpeed(int32_t iSpeed);
  void PtzCtrlUp();
  void PtzCtrlDown();
  void PtzCtrlLeft();
  void PtzCtrlRight();
  void PtzCtrlStop();
  void PtzCtrlReset();
  void PtzCtrlZoomIn();
  void PtzCtrlZoomOut();
  void PtzCtrlIrisDecrease();
  void PtzCtrlIrisIncrease();
  void PtzCtrlFocusNear();
  void PtzCtrlFocusFar();
  void SetCurWndIndex(int32_t iIndex);
  int32_t GetCurWndIndex();
  void SetPlayWndModel(int32_t iModel);
  int32_t GetPlayWndModel();
  void SetSnapshotPath();
  void SetRecordPath();
  void SetFullScreen(bool bFullScreen);
  void StopAllVideo();
  void SetConnectMaxCount(int32_t iCount);
  int32_t OpenSearch(const std::string& strDeviceId, int32_t iChannel, const std::string& strUser,
                     const std::string& strPassword, const std::string& strServer, int32_t iPort,
                     const std::string& strToken);
  int32_t CloseSearch(const std::string& strDeviceId, int32_t iChannel);
  int32_t SearchRecFile(const std::string& strBegin, const std::string& strEnd, int32_t iRecordType);
  std::string GetRecFileList();
  int32_t DownloadRecFile(const std::string& strName);
  void SetDownloadPath();
  std::string GetSnapshotPath();
  std::string GetRecordPath();
  std::string GetDownloadPath();
  // -1 without search session; -153 once the download file could not be written (the download
  // ended there); 100 after the record end; else the bytes received over the record's length.
  float GetDownloadPercent();
  void SetStreamType(int32_t iType);
  int32_t OpenDevice(const std::string& strDeviceId, int32_t iChannel, const std::string& strUser,
                     const std::string& strPassword, const std::string& strServer, int32_t iPort,
                     const std::string& strToken);
  void CloseDevice();
  std::string GetDeviceConfig(int32_t iType, int32_t iChannel);
  int32_t SetDeviceConfig(int32_t iType, const std::string& strValue);
  void StopVideoEx(const std::string& strDeviceId, int32_t iChannel);
  int32_t GetDeviceState(int32_t iType, const std::string& strDeviceId, int32_t iChannel);
  // Through dispatch only 0 is taken, which removes the script function; an address is never
  // taken from a page (hosts use setNativeStateCallback). Always 0.
  int32_t SetStateCallBack(int32_t iType, int32_t iValue);
  int32_t StopDownloadRecFile();

 private:
  WmPhoneRemoteLivePlayer* currentPlayer();
  void ptz(const std::function<int32_t(WmPhoneRemotePTZ&, int32_t)>& command);

  CDlgVideoShow* m_pGrid = nullptr;
  std::unique_ptr<WmRemoteRec> m_pSearch;
  DeviceConfigSession m_config;
  std::string m_strDownloadFolder;
  FolderPicker m_folderPicker;
  bool m_bUntrustedCaller = false;
};

}  // namespace LumiraView
