#pragma once

// The device manager's status dialogs: the diagnosis (template 174, the windows' link states
// as they were when it opened, coloured by the live state) and the modeless firmware upgrade
// (template 154) over CFirmwareUpgradeController. The upgrade dialog lives on after the device
// manager closes, until it is hidden and its last upload has ended (or the program ends). While
// the device manager runs it is the manager's child, so that the manager's modal loop does not
// block it; the manager hands it over to the desktop when it closes.

#include <QDialog>
#include <QLineEdit>
#include <QTableWidget>
#include <functional>
#include <memory>
#include <set>

#include "CDeviceInputForms.h"
#include "CFirmwareUpgradeController.h"
#include "CTitleDlg.h"
#include "DeviceDialogs.h"
#include "ManageServices.h"

namespace OrvaneUi {

class CDeviceStateDlg : public QDialog {
 public:
  static constexpr int32_t kCloseButton = 1009;
  static constexpr int32_t kTemplateId = 174;
  explicit CDeviceStateDlg(Orvane::ManageServices& services, QWidget* pParent = nullptr);
  QTableWidget* List() const { return m_pList; }
  // Colours the rows by the windows' link states now.
  void Recolour();

 protected:
  void keyPressEvent(QKeyEvent* pEvent) override;
  void paintEvent(QPaintEvent* pEvent) override;

 private:
  Orvane::ManageServices& m_services;
  QTableWidget* m_pList;
};

class CDeviceUpdateDlg : public CTitleDlg, public Orvane::IUpgradeView {
 public:
  static constexpr int32_t kTemplateId = 154;
  CDeviceUpdateDlg(Orvane::ManageServices& services, std::shared_ptr<Orvane::CFirmwareUpgradeController> pUpgrade,
                   const QString& strTitle, std::function<int(QDialog&)> fnRunModal = {},
                   QWidget* pParent = nullptr);
  ~CDeviceUpdateDlg() override;

  // The upgrade dialogs that still live; ended at program exit.
  static const std::set<CDeviceUpdateDlg*>& Open();
  static void CloseAll();

  Orvane::CFirmwareUpgradeController& Controller() { return *m_pUpgrade; }
  QTableWidget* List() const { return m_pList; }
  QLineEdit* PathEdit() const { return m_pPath; }
  void ChooseFile(const QString& strPath);
  void OnStart();
  void OnQuit();

  // IUpgradeView.
  void QueueCall(std::function<void()> fnCall) override;
  void RowChanged(std::size_t nRow) override;
  void MessageBox(const std::string& strTextId) override;
  bool Ask(const std::string& strTextId) override;
  void EndDialog() override;

 protected:
  void reject() override { OnQuit(); }

 private:
  // Hidden and no upload running: the dialog goes.
  void DeleteWhenDone();

  Orvane::ManageServices& m_services;
  std::shared_ptr<Orvane::CFirmwareUpgradeController> m_pUpgrade;
  std::function<int(QDialog&)> m_fnRunModal;
  CServicesTexts m_textSource;
  QLineEdit* m_pPath;
  QTableWidget* m_pList;
};

}  // namespace OrvaneUi
