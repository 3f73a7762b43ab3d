#pragma once

// The device manager (template 133): the detected list (1011) and the 108 window slots (1017)
// side by side, the arrow buttons, the buttons of the device settings, the discovery boxes and
// account, and the record control button over column 8 of the selected slot row. A thin widget
// over CDeviceManagerController: its timers (35326 discovery results, 35327 the 1 s slot
// refresh, 35328 the search line) and queued calls come from any thread through the dialog's own
// queue; the boxes are handed to the controller as they change, on the UI thread. The line under
// the detected list (kStatusLine) says what the search does and found, or the tip of the last
// command until the next one.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <map>
#include <memory>

#include "CDeviceInputForms.h"
#include "CDeviceManagerController.h"
#include "CImageButton.h"
#include "CTitleDlg.h"
#include "CWindowTimers.h"
#include "DeviceDialogs.h"

namespace OrvaneUi {

class CDeviceManageDlg : public CTitleDlg, public Orvane::IDeviceManagerView {
 public:
  static constexpr int32_t kTemplateId = 133;
  static constexpr uint32_t kRefreshTimer = 35327;
  static constexpr int32_t kStatusLine = 1210;
  struct Options {
    // The manual recording start of a window (0 when it started).
    std::function<int32_t(int32_t)> fnStartManualRecord;
    // Runs a sub-dialog modally and returns its result (tests answer it in place).
    std::function<int(QDialog&)> fnRunModal;
  };

  CDeviceManageDlg(Orvane::ManageServices& services, Options stOptions, QWidget* pParent = nullptr);
  ~CDeviceManageDlg() override;

  Orvane::CDeviceManagerController& Controller() { return *m_pController; }
  QTableWidget* DetectedList() const { return m_pDetected; }
  QTableWidget* SlotList() const { return m_pSlots; }
  QPushButton* RecordButton() const { return m_pRecordButton; }
  const Orvane::CSlotRecordButton& RecordControl() const { return m_recordButton; }
  QWidget* Button(int32_t nId) const;
  // The upgrade dialog shown last (null when none or gone).
  QDialog* LastUpgrade() const { return m_pLastUpgrade; }

  // IDeviceManagerView.
  void SetTimer(uint32_t nTimerId, uint32_t dwMs) override;
  void QueueCall(std::function<void()> fnCall) override;
  void KillTimer(uint32_t nTimerId) override;
  void EnableDetect(bool bEnable) override;
  void SearchStatusChanged() override;
  void ShowTip(const std::string& strTextId) override;
  void DetectedListChanged() override;
  void SlotListChanged() override;
  void MessageBox(const std::string& strTextId) override;
  bool Prompt(const std::string& strTextId, const std::string& strTitleId) override;
  bool RunModifyAddress(const std::string& strTitleId, const std::string& strAddress,
                        const std::string& strPromptId, std::string& strNewAddress) override;
  bool RunModifyName(const std::string& strTitleId, const std::string& strName, std::string& strNewName) override;
  int32_t RunAddNvrChannels(const std::string& strTitleId, int32_t nChannelCount) override;
  void RunAddDevice(const std::string& strTitleId) override;
  int32_t RunNetworkSettings(Orvane::CNetworkSettingsController& settings) override;
  void RunDiagnosis() override;
  void ShowUpgrade(std::shared_ptr<Orvane::CFirmwareUpgradeController> pUpgrade,
                   const std::string& strTitle) override;

  // The 1 s refresh of the slot rows' state and record texts.
  void RefreshSlots();
  // Places the record control button over column 8 of the selected row.
  void PlaceRecordButton();

 protected:
  void showEvent(QShowEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;

 private:
  QString Text(const std::string& strId) const;
  int RunModal(QDialog& dialog);
  void SetCell(QTableWidget* pTable, int nRow, int nColumn, const std::string& strText);
  void PaintSlotRow(int nRow);
  void LayOut();
  void OnTimer(uint32_t nTimerId);

  Orvane::ManageServices& m_services;
  Options m_stOptions;
  CServicesTexts m_textSource;
  Orvane::SlotRowTexts m_stTexts;
  WindowKit::CWindowTimers m_timers;
  QTableWidget* m_pDetected;
  QTableWidget* m_pSlots;
  QPushButton* m_pRecordButton;
  QLineEdit* m_pUser;
  QLineEdit* m_pPassword;
  QCheckBox* m_pP2P;
  QCheckBox* m_pOnvif;
  QCheckBox* m_pPrivate;
  QCheckBox* m_pSelectAll;
  QLabel* m_pStatus;
  std::map<int32_t, WindowKit::CImageButton*> m_mapButtons;
  Orvane::CSlotRecordButton m_recordButton;
  QPointer<QDialog> m_pLastUpgrade;
  std::unique_ptr<Orvane::CDeviceManagerController> m_pController;
};

}  // namespace OrvaneUi
