#pragma once

// The device manager without its widgets: LAN discovery in two stages and the list of devices
// found, binding found devices to window slots (">", ">>", manual add, recorder channels,
// re-addressing a device of another network) and removing them ("<", "<<"), and the device
// settings of its buttons (clock, network settings, rename, firmware upgrade, diagnosis). Every
// change of a binding writes its operation-log row and saves DeviceInfo.xml.
//
// Threads: everything runs on the UI thread except OnResultsChanged and OnDetectOver, which
// come from the collector's and the adapter's threads and only arm the 50 ms rebuild (timer
// 35326, through the view) or start the stage worker. No thread other than the UI thread reads
// the dialog's boxes: a round copies its account when it starts.
//
// Sound behaviour where a plain reading would fail:
// - a slot is free when no device is bound to it (its address is empty), not when its MAC is
//   empty: a device added by hand has no MAC and would be overwritten;
// - devices are bound with the account typed into the dialog (the one a recorder's login check
//   used), not with the default account;
// - the ONVIF stage is skipped when no ONVIF library can report its end;
// - the probe port of a discovery-protocol settings change is the record's 16-bit port, 8060
//   when it is 0;
// - ">>" removes bound rows by identity, so re-addressed and recorder rows leaving the list on
//   the way shift nothing.

#include <array>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CDiscoveryDialog.h"
#include "CFirmwareUpgradeController.h"
#include "CLocalNetworks.h"
#include "CNetworkSettingsController.h"
#include "DetectedRow.h"
#include "ManageServices.h"

namespace Orvane {

// What the device manager's widgets do for the controller (besides IDiscoveryView's timers and
// queued calls, all on the UI thread).
class IDeviceManagerView : public IDiscoveryView {
 public:
  virtual void DetectedListChanged() = 0;
  virtual void SlotListChanged() = 0;
  // A message box with the resource name's text (caption IDS_PROMPT).
  virtual void MessageBox(const std::string& strTextId) = 0;
  // A confirmation (CPromptDlg) with the texts of the two resource names; true when confirmed.
  virtual bool Prompt(const std::string& strTextId, const std::string& strTitleId) = 0;
  // The modify address dialog; true with the entered address when confirmed.
  virtual bool RunModifyAddress(const std::string& strTitleId, const std::string& strAddress,
                                const std::string& strPromptId, std::string& strNewAddress) = 0;
  // The modify name dialog; true with the entered name when confirmed.
  virtual bool RunModifyName(const std::string& strTitleId, const std::string& strName,
                             std::string& strNewName) = 0;
  // The add NVR channels dialog: it calls AddDiscoveredChannel per checked channel and returns 1
  // when it called it at least once, else 0.
  virtual int32_t RunAddNvrChannels(const std::string& strTitleId, int32_t nChannelCount) = 0;
  // The add device dialog: it calls AddManualDevice per device.
  virtual void RunAddDevice(const std::string& strTitleId) = 0;
  // The network settings dialog over the controller; 1 after its save.
  virtual int32_t RunNetworkSettings(CNetworkSettingsController& settings) = 0;
  virtual void RunDiagnosis() = 0;
  // Shows the modeless upgrade dialog over the controller (it keeps it alive).
  virtual void ShowUpgrade(std::shared_ptr<CFirmwareUpgradeController> pUpgrade,
                           const std::string& strTitle) = 0;
};

class CDeviceManagerController : public CDiscoveryDialog {
 public:
  static constexpr int32_t kProtocolPrivate = 0;
  static constexpr int32_t kProtocolOnvif = 1;
  static constexpr int32_t kProtocolP2P = 2;

  CDeviceManagerController(ManageServices& services, IDeviceManagerView& view);

  // The dialog's inputs, set by its widgets as they change.
  void SetAccount(const std::string& strUser, const std::string& strPassword);
  const std::string& AccountUser() const { return m_strUser; }
  const std::string& AccountPassword() const { return m_strPassword; }
  void SetDiscoveryKinds(bool bOnvif, bool bPrivate, bool bP2P);
  void SetSelectedSlot(int32_t nWindow) { m_nSelectedSlot = nWindow; }
  // The selected rows of the detected list, by index.
  void SetSelectedDetected(const std::vector<std::size_t>& vecRows);
  void SetSlotChecked(int32_t nWindow, bool bChecked);
  bool IsSlotChecked(int32_t nWindow) const;

  // The dialog is shown: the PC's local networks are read.
  void OnShow();
  const std::vector<DetectedRow>& DetectedRows() const { return m_vecRows; }
  // The twelve columns of a slot row (slot number, type, address, cloud id, state text, MAC,
  // version, name, record state text, port, device channel, channel count).
  std::array<std::string, 12> SlotColumns(int32_t nWindow) const;
  // The type column of a bound slot: the protocol's text for ONVIF, P2P and a private device
  // added by hand, else the type its discovery reply gave.
  std::string SlotTypeText(const ChannelRecord& stSlot) const;

  // Discovery.
  void OnDetectDevice();
  void OnColumnClick(int nColumn);

  // Binding and removing.
  void OnAddOne();
  void OnAddSelected();
  void OnRemoveOne();
  void OnRemoveAll();
  void OnManualAdd();
  // protocol: 0 private, 1 ONVIF, 2 P2P (the port text is then the device channel "0" to "15").
  void AddManualDevice(const std::string& strAddress, const std::string& strPort,
                       const std::string& strUser, const std::string& strPassword,
                       int32_t nProtocol);
  // The add NVR channels dialog's call per checked channel n (0 to 15).
  void AddDiscoveredChannel(int32_t nChannel);
  void AddChangedAddressDevice(const std::string& strOldAddress, const std::string& strNewAddress,
                               const std::string& strUser, const std::string& strPassword);

  // The device settings buttons.
  void OnCheckTime();
  void OnConfigDevice();
  void OnModifyName();
  void OnDeviceUpdate();
  void OnDiagnose();

 private:
  struct tagBinding {
    std::string strIp;
    std::string strName;
    std::string strUser;
    std::string strPassword;
    int32_t nDevChannel = 0;
    int32_t nChannels = 1;
    int32_t nDevType = 0;
  };
  struct tagRecorderContext {
    DetectedRow stRow;
    int32_t nNextSlot = 0;
    std::string strUser;
    std::string strPassword;
  };

  const DetectedRow* FirstSelected() const;
  std::vector<DetectedRow> Selected() const;
  bool IsLocal(const DetectedRow& stRow) const;
  int32_t FirstFreeSlot(int32_t nFrom) const;
  // Binds the slot to the row; the log row's info (empty: the name).
  void Bind(int32_t nWindow, const DetectedRow& stRow, const tagBinding& stBinding,
            const std::string& strLogInfo, bool bSetTip);
  tagBinding DefaultBinding(const DetectedRow& stRow) const;
  void RemoveRow(uint64_t qwSerial);
  const DetectedRow* RowByAddress(const std::string& strAddress) const;
  void ChangeAddress(const DetectedRow& stRow);
  // The network settings moved a device from one address and command port to others: the
  // windows bound to it by hand there follow it, with their record plans and motion linkages.
  void FollowReaddressedDevice(const std::string& strOldAddress, uint16_t wOldPort,
                               const std::string& strNewAddress, uint16_t wNewPort);
  void AddRecorder(const DetectedRow& stRow, int32_t nSlot);
  void RemoveSlot(int32_t nWindow);
  void Rebuild() override;
  std::size_t FoundCount() const override { return m_vecRows.size(); }
  void Save();

  IDeviceManagerView& m_view;
  std::string m_strUser;
  std::string m_strPassword;
  bool m_bOnvif = true;
  bool m_bPrivate = true;
  bool m_bP2P = true;
  int32_t m_nSelectedSlot = -1;
  std::set<uint64_t> m_setSelected;
  std::array<bool, kWindowCount> m_abChecked{};
  CLocalNetworks m_localNetworks;
  std::vector<DetectedRow> m_vecRows;
  tagRecorderContext m_stRecorder;
};

}  // namespace Orvane
