#pragma once

// What the device management tests share: a scripted adapter (results by call, logins by
// account, configuration blocks by device, the discovery and upload callbacks kept so that a test
// can deliver replies and statuses), a shell that writes down what it was asked, views that keep
// their timers and queued calls for the test to run as the UI thread, and the services over a
// slot table, a log and a collector in a temporary data root.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "CDeviceListFile.h"
#include "CDeviceManagerController.h"
#include "CDiscoveryCollector.h"
#include "CFirmwareUpgradeController.h"
#include "CLogStore.h"
#include "CQuickAddController.h"
#include "CRuntimeSettings.h"
#include "CSecretBox.h"
#include "CWindowSlotTable.h"
#include "DesktopTestSupport.h"
#include "IDeviceAdapter.h"
#include "IManageShell.h"
#include "ManageServices.h"

namespace ManageTest {

using Record = Orvane::CDiscoveryCollector::Record;

// A private-protocol discovery record (96 bytes, the SDK's).
DeviceProbeInfo PrivateReply(uint8_t byKind, uint8_t byChannels, uint8_t byMacLast,
                             const char* pszAddress, uint16_t wCommandPort = 5050);
// An ONVIF reply as the ONVIF library gives it: kind 0, origin 1001, only the address and port.
DeviceProbeInfo OnvifReply(const char* pszAddress, uint16_t wCommandPort = 80);
// A network block (configuration 101) with mask, gateway, MAC text and the three ports.
std::vector<uint8_t> NetworkBlock(const char* pszMask, const char* pszGateway, const char* pszMac);
// A device information block (configuration 123): device number, version, channels.
std::vector<uint8_t> DeviceInfoBlock(uint32_t dwNumber, const char* pszVersion, uint8_t byChannels);

class CScriptedAdapter : public Orvane::IDeviceAdapter {
 public:
  struct Login {
    std::string strAddress;
    uint32_t dwPort = 0;
    int32_t nProtocol = 0;
    std::string strUser;
    std::string strPassword;
  };
  struct SetDeviceConfig {
    std::array<uint8_t, 6> abyMac{};
    int32_t nPort = 0;
    DeviceProbeInfo stInfo{};
  };
  struct ConfigWrite {
    int32_t hUser = -1;
    uint32_t dwCommand = 0;
    uint32_t dwAssist = 0;
    std::vector<uint8_t> vecData;
  };

  // The account a device at that address accepts (any other login answers 22).
  void AcceptLogin(const std::string& strAddress, const std::string& strUser,
                   const std::string& strPassword);
  // Blocks (configuration 101, 123) a device at that address answers; a missing one answers 1.
  void SetBlock(const std::string& strAddress, uint32_t dwCommand, std::vector<uint8_t> vecBlock);
  // A login to that address waits until Release() is called.
  void HoldLogins(const std::string& strAddress);
  void Release();
  // The result of a function by its name ("RegisterDetectOver", "DeviceProbeStop",
  // "DeviceProbeSetDeviceConfig", "FileUploadConnect"); 0 unless set.
  void SetResult(const std::string& strFunction, int32_t nResult);

  // What was called, in order ("UserLogin 10.0.0.5 1", "DeviceProbeExStart", ...).
  std::vector<std::string> Calls() const;
  std::size_t CountOf(const std::string& strPrefix) const;
  void ClearCalls();
  std::vector<Login> Logins() const;
  std::vector<int32_t> Logouts() const;
  std::vector<SetDeviceConfig> SetDeviceConfigs() const;
  std::vector<ConfigWrite> ConfigWrites() const;
  // The upload callbacks given, by upload handle, and the connects' user handles.
  std::vector<int32_t> UploadUsers() const;
  // The upload opened on a user handle (-1: none).
  int32_t UploadOfUser(int32_t hUser) const;
  void DeliverUploadStatus(int32_t hUpload, uint32_t dwStatus, uint32_t dwBytes);
  std::vector<int32_t> UploadsClosed() const;

  // Delivers a discovery reply through the callback given at the last probe start.
  void Deliver(const DeviceProbeInfo& stInfo);
  // The ONVIF library's end of round through the registered callback.
  void DetectOver();

  int32_t UserLogin(int32_t* phUser, int32_t nProtocol, const UserLoginPara* pPara) override;
  int32_t UserLogout(int32_t hUser) override;
  int32_t SetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) override;
  int32_t GetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) override;
  int32_t SetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) override;
  int32_t DeviceProbeExStart(const ProbePortRange* pPorts, DeviceProbeCallBack pfnCallBack) override;
  int32_t DeviceProbeExStart2(const ProbePortRange* pPorts, DeviceProbeCallBack pfnCallBack) override;
  int32_t RegisterDetectOver(DetectOverCallBack pfnCallBack) override;
  int32_t DeviceProbeStop() override;
  int32_t DeviceProbeSetDeviceConfig(const uint8_t* pbyMacAddress, int32_t nPort,
                                     const DeviceProbeInfo* pInfo) override;
  int32_t FileUploadConnect(int32_t* phUpload, int32_t hUser, const FileUploadPara* pPara) override;
  int32_t FileUploadCB(int32_t hUpload, FileUploadCallBack pfnCallBack, void* pUser) override;
  int32_t FileUploadControl(int32_t hUpload, int32_t nCommand) override;
  int32_t FileUploadDisconnect(int32_t hUpload) override;

 private:
  int32_t Result(const std::string& strFunction) const;
  void Note(const std::string& strCall);

  mutable std::mutex m_lock;
  std::condition_variable m_cvRelease;
  std::set<std::string> m_setHeld;
  std::map<std::string, std::pair<std::string, std::string>> m_mapAccounts;
  std::map<std::string, std::map<uint32_t, std::vector<uint8_t>>> m_mapBlocks;
  std::map<int32_t, std::string> m_mapHandles;
  std::map<std::string, int32_t> m_mapResults;
  std::vector<std::string> m_vecCalls;
  std::vector<Login> m_vecLogins;
  std::vector<int32_t> m_vecLogouts;
  std::vector<SetDeviceConfig> m_vecSetDeviceConfigs;
  std::vector<ConfigWrite> m_vecWrites;
  std::vector<int32_t> m_vecUploadUsers;
  std::map<int32_t, std::pair<FileUploadCallBack, void*>> m_mapUploads;
  std::vector<int32_t> m_vecUploadsClosed;
  std::map<int32_t, int32_t> m_mapUploadOfUser;
  DeviceProbeCallBack m_pfnProbe = nullptr;
  DetectOverCallBack m_pfnDetectOver = nullptr;
  int32_t m_hNext = 100;
};

class CFakeShell : public Orvane::IManageShell {
 public:
  void StartReconnect(int32_t nWindow) override { Note("StartReconnect", nWindow); }
  void CloseWindowStream(int32_t nWindow) override { Note("CloseWindowStream", nWindow); }
  void CloseP2PWindow(int32_t nWindow) override { Note("CloseP2PWindow", nWindow); }
  void StopWindowRecord(int32_t nWindow, int32_t nType) override {
    Note("StopWindowRecord", nWindow, std::to_string(nType));
  }
  void DeleteRecordPlan(int32_t nWindow) override { Note("DeleteRecordPlan", nWindow); }
  bool DeviceKeyChanged(const std::string& strOldKey, const std::string& strNewKey) override {
    Note("DeviceKeyChanged", -1, strOldKey + " " + strNewKey);
    return true;
  }
  void ResetWindowOverlays(int32_t nWindow) override { Note("ResetWindowOverlays", nWindow); }
  void SetItemTipText(int32_t nWindow, const std::string& strText) override {
    Note("SetItemTipText", nWindow, strText);
  }
  void ShowTip(const std::string& strTextId) override { Note("ShowTip", -1, strTextId); }
  void TipDone() override {}
  bool StartP2PLanSearch() override {
    Note("StartP2PLanSearch", -1);
    return true;
  }
  void StopP2PLanSearch() override { Note("StopP2PLanSearch", -1); }

  std::vector<std::string> Calls() const;
  void Clear();

 private:
  void Note(const std::string& strName, int32_t nWindow, const std::string& strText = "");
  mutable std::mutex m_lock;
  std::vector<std::string> m_vecCalls;
};

// Timers and queued calls kept for the test thread, which plays the UI thread.
class CUiQueue {
 public:
  void SetTimer(uint32_t nTimerId);
  void KillTimer(uint32_t nTimerId);
  void QueueCall(std::function<void()> fnCall);
  // Runs the queued calls and fires the armed timers (once each) until none is left; the number
  // of calls and timers run.
  std::size_t Pump(const std::function<void(uint32_t)>& fnTimer);
  // Pumps until the condition holds (or the bound passes).
  bool PumpUntil(const std::function<bool()>& fnCondition, const std::function<void(uint32_t)>& fnTimer,
                 uint32_t dwTimeoutMs = 60000);
  bool IsArmed(uint32_t nTimerId) const;

 private:
  mutable std::mutex m_lock;
  std::set<uint32_t> m_setTimers;
  std::deque<std::function<void()>> m_dequeCalls;
};

class CFakeManagerView : public Orvane::IDeviceManagerView {
 public:
  void SetTimer(uint32_t nTimerId, uint32_t) override { m_queue.SetTimer(nTimerId); }
  void QueueCall(std::function<void()> fnCall) override { m_queue.QueueCall(std::move(fnCall)); }
  void KillTimer(uint32_t nTimerId) override { m_queue.KillTimer(nTimerId); }
  void DetectedListChanged() override {}
  void SlotListChanged() override {}
  void EnableDetect(bool bEnable) override { m_vecEnable.push_back(bEnable); }
  void MessageBox(const std::string& strTextId) override { m_vecMessages.push_back(strTextId); }
  bool Prompt(const std::string& strTextId, const std::string&) override {
    m_vecMessages.push_back(strTextId);
    return m_bConfirm;
  }
  bool RunModifyAddress(const std::string&, const std::string& strAddress, const std::string&,
                        std::string& strNewAddress) override;
  bool RunModifyName(const std::string&, const std::string& strName, std::string& strNewName) override;
  int32_t RunAddNvrChannels(const std::string&, int32_t nChannelCount) override;
  void RunAddDevice(const std::string&) override { ++m_nAddDeviceRuns; }
  int32_t RunNetworkSettings(Orvane::CNetworkSettingsController& settings) override;
  void RunDiagnosis() override { ++m_nDiagnosisRuns; }
  void ShowUpgrade(std::shared_ptr<Orvane::CFirmwareUpgradeController> pUpgrade,
                   const std::string& strTitle) override {
    m_pUpgrade = std::move(pUpgrade);
    m_strUpgradeTitle = strTitle;
  }

  // Runs queued calls and timers on the test thread.
  std::size_t Pump();
  bool PumpUntil(const std::function<bool()>& fnCondition, uint32_t dwTimeoutMs = 60000);

  Orvane::CDeviceManagerController* m_pController = nullptr;
  CUiQueue m_queue;
  bool m_bConfirm = true;
  // The modify address dialog: confirmed with this address unless empty.
  std::string m_strNewAddress;
  std::string m_strNewName;
  bool m_bRenameConfirmed = true;
  // The channels the add NVR channels dialog hands to AddDiscoveredChannel.
  std::vector<int32_t> m_vecChannels;
  int32_t m_nNvrCount = -1;
  // The network settings dialog: the save's inputs, or no save (cancel) when empty.
  std::vector<std::string> m_vecNetworkInputs;
  Orvane::CNetworkSettingsController::eSave m_eNetworkSave = Orvane::CNetworkSettingsController::eSave::eSaved;
  Orvane::CDiscoveryCollector::Record m_stSettingsRecord{};
  int m_nAddDeviceRuns = 0;
  int m_nDiagnosisRuns = 0;
  int m_nAddressRuns = 0;
  std::vector<bool> m_vecEnable;
  std::vector<std::string> m_vecMessages;
  std::shared_ptr<Orvane::CFirmwareUpgradeController> m_pUpgrade;
  std::string m_strUpgradeTitle;
};

class CFakeQuickAddView : public Orvane::IQuickAddView {
 public:
  void SetTimer(uint32_t nTimerId, uint32_t) override { m_queue.SetTimer(nTimerId); }
  void QueueCall(std::function<void()> fnCall) override { m_queue.QueueCall(std::move(fnCall)); }
  void KillTimer(uint32_t nTimerId) override { m_queue.KillTimer(nTimerId); }
  void ListChanged() override {}
  void EnableDetect(bool bEnable) override { m_vecEnable.push_back(bEnable); }
  bool RunModifyAddress(const std::string&, const std::string&, const std::string&,
                        std::string& strNewAddress) override {
    strNewAddress = m_strNewAddress;
    return !m_strNewAddress.empty();
  }
  void EndDialog() override { ++m_nEnded; }

  std::size_t Pump();
  bool PumpUntil(const std::function<bool()>& fnCondition, uint32_t dwTimeoutMs = 60000);

  Orvane::CQuickAddController* m_pController = nullptr;
  CUiQueue m_queue;
  std::string m_strNewAddress;
  std::vector<bool> m_vecEnable;
  int m_nEnded = 0;
};

class CFakeUpgradeView : public Orvane::IUpgradeView {
 public:
  void QueueCall(std::function<void()> fnCall) override { m_queue.QueueCall(std::move(fnCall)); }
  void RowChanged(std::size_t) override {}
  void MessageBox(const std::string& strTextId) override { m_vecMessages.push_back(strTextId); }
  bool Ask(const std::string& strTextId) override {
    m_vecMessages.push_back(strTextId);
    return m_bAnswer;
  }
  void EndDialog() override { ++m_nEnded; }
  bool PumpUntil(const std::function<bool()>& fnCondition, uint32_t dwTimeoutMs = 60000) {
    return m_queue.PumpUntil(fnCondition, [](uint32_t) {}, dwTimeoutMs);
  }

  CUiQueue m_queue;
  bool m_bAnswer = false;
  std::vector<std::string> m_vecMessages;
  int m_nEnded = 0;
};

// The services over parts of their own in a temporary data root (config/DeviceInfo.xml), with
// texts that are their resource names, the local network 192.168.1.0/24 and a fixed clock.
class CManageFixture {
 public:
  CManageFixture();
  ~CManageFixture();

  std::string DeviceListPath() const { return m_folder.Sub("config/DeviceInfo.xml"); }
  // The operation log's rows of the fixture's day, as "code info".
  std::vector<std::string> LogRows() const;
  // Binds a slot directly (what a loaded device list does).
  void Bind(int32_t nWindow, const std::string& strIp, const std::string& strMAC,
            int32_t nPort = 5050);

  DesktopTest::CTempFolder m_folder;
  KestoPlatform::CSecretBox m_secrets{m_folder.Sub("key/secret.key")};
  DesktopTest::CFakeClock m_clock;
  Orvane::CWindowSlotTable m_slots;
  Orvane::CRuntimeSettings m_settings;
  Orvane::CLogStore m_log{m_folder.Sub("config/db/log")};
  Orvane::IEngineObserver m_observer;
  Orvane::CDiscoveryCollector m_collector{m_observer};
  CScriptedAdapter m_adapter;
  CFakeShell m_shell;
  std::vector<Orvane::LocalNetwork> m_vecNetworks;
  std::atomic<int> m_nSaves{0};
  std::atomic<int> m_nDiskReloads{0};
  Orvane::ManageServices m_services;
};

}  // namespace ManageTest
