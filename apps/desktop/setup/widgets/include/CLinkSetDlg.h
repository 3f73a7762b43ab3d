#pragma once

// The linkage list page (template 157) over CLinkageController: Edit (1067), Delete (1095,
// after a yes), Start (1096), Stop (1006), the select-all box (1097) and the list (1104: tick,
// window, seconds, state). It owns the editor's two steps, made at their first use and kept:
// the record step (CAddLinkRecordDlg, template 170) and the area step (CAddLinkConfigDlg,
// template 169), both modeless.

#include <QCheckBox>
#include <QDialog>
#include <QTreeWidget>
#include <QWidget>
#include <memory>

#include "CLinkageController.h"
#include "CTitleDlg.h"
#include "SetupServices.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace OrvaneSetup {

class CAddLinkRecordDlg;
class CAddLinkConfigDlg;
class CMoveAreaDlg;
class CWindowTree;

class CLinkSetDlg : public QWidget {
 public:
  static constexpr int32_t kTemplateId = 157;
  CLinkSetDlg(const SetupServices& services, QWidget* pParent = nullptr);
  ~CLinkSetDlg() override;

  CLinkageController& Controller() { return *m_pController; }
  QTreeWidget* List() const { return m_pList; }
  CAddLinkRecordDlg* RecordStep() const { return m_pRecordStep; }
  CAddLinkConfigDlg* AreaStep() const { return m_pAreaStep; }

  void OnEdit();
  void OnDelete();
  // The editor's calls.
  void ShowRecordStep();
  void ShowAreaStep(int32_t nWindow);
  void SaveLinkage();
  PendingLinkage& Pending() { return m_stPending; }

 protected:
  void resizeEvent(QResizeEvent* pEvent) override;

 private:
  void Refill();

  const SetupServices& m_services;
  std::unique_ptr<CLinkageController> m_pController;
  QCheckBox* m_pSelectAll;
  QTreeWidget* m_pList;
  CAddLinkRecordDlg* m_pRecordStep = nullptr;
  CAddLinkConfigDlg* m_pAreaStep = nullptr;
  PendingLinkage m_stPending;
};

// Both steps are the shell's popups (a title band, moved by a press anywhere off the controls,
// centred at every showing); their controls lie below the band.
//
// The editor's first step: the source window (1115, one at most), automatic (1117) or timed
// (1118) end with the seconds (1116), enable at once (1120); Next (1111), Cancel (1039).
class CAddLinkRecordDlg : public OrvaneUi::CTitleDlg {
 public:
  static constexpr int32_t kTemplateId = 170;
  CAddLinkRecordDlg(const SetupServices& services, CLinkSetDlg& page);
  CLinkRecordStep& Step() { return m_step; }
  void ShowWithTitle(const QString& strTitle);
  // The controls afresh from the step.
  void ShowStep();
  void OnNext();

 private:
  const SetupServices& m_services;
  CLinkSetDlg& m_page;
  CLinkRecordStep m_step;
  CWindowTree* m_pTree;
  QLineEdit* m_pSeconds;
  QRadioButton* m_pAuto;
  QRadioButton* m_pTimed;
  QCheckBox* m_pEnable;
};

// The editor's second step: the sensitivity (1113), the preview frame (1114) with the area grid
// over it while the preview runs; Previous (1073), OK (1074), Cancel (1039).
class CAddLinkConfigDlg : public OrvaneUi::CTitleDlg {
 public:
  static constexpr int32_t kTemplateId = 169;
  CAddLinkConfigDlg(const SetupServices& services, CLinkSetDlg& page);
  ~CAddLinkConfigDlg() override;
  CLinkAreaStep& Step() { return m_step; }
  CMoveAreaDlg* AreaPopup() const { return m_pArea; }
  QComboBox* Sensitivity() const { return m_pSensitivity; }
  QWidget* Frame() const { return m_pFrame; }
  bool PreviewRunning() const { return m_bPreview; }
  void ShowWithTitle(const QString& strTitle, int32_t nWindow);
  void OnOK();
  void OnPrev();
  void OnCancel();

 protected:
  void moveEvent(QMoveEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;
  void closeEvent(QCloseEvent* pEvent) override;

 private:
  void StartShowing();
  void StopPreview();
  void PlaceArea();

  const SetupServices& m_services;
  CLinkSetDlg& m_page;
  CLinkAreaStep m_step;
  QComboBox* m_pSensitivity;
  QWidget* m_pFrame;
  CMoveAreaDlg* m_pArea;
  bool m_bPreview = false;
};

}  // namespace OrvaneSetup
