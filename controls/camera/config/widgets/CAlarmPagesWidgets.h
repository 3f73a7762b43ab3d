#pragma once

// The alarm group's pages (alarm input 361, alarm output 362, exceptions 360): thin windows over
// the models of AlarmPagesModel.h.

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "AlarmPagesModel.h"
#include "CSelectFontDlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace CameraConfig {

// The name-and-font step (the font dialog by default; tests answer themselves).
using FnChooseName = std::function<std::optional<tagChosenName>(const std::string& strText, const LatticeFont& stFont)>;

// The snapshot linkage (395) and PTZ linkage (393) dialogs, modal over pParent: true on OK, the
// model then holds the result (the motion dialog of the image page opens them too).
bool RunSnapshotDialog(QWidget* pParent, CSnapLinkageModel& model);
bool RunPtzDialog(QWidget* pParent, CPtzLinkageModel& model);

class CAlarmInPageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit CAlarmInPageWidget(CCameraTabModel& tabs, QWidget* pParent = nullptr);
  void Refresh();
  void SetNameChooser(FnChooseName fn) { m_fnChoose = std::move(fn); }
  CAlarmInPageModel& Model() { return *m_pModel; }

  QComboBox* m_pInput = nullptr;    // 595
  QComboBox* m_pType = nullptr;     // 596
  QLineEdit* m_pName = nullptr;     // 597
  QPushButton* m_pNameSet = nullptr;  // 609
  QComboBox* m_pArming = nullptr;   // 598
  QPushButton* m_pSchedule = nullptr;  // 599
  QComboBox* m_pScreen = nullptr;      // the screen display linkage
  QPushButton* m_pScreenSet = nullptr;  // 608: the screen display dialog
  QComboBox* m_pRecord = nullptr;   // 232
  QComboBox* m_pSnapshot = nullptr;  // 361
  QPushButton* m_pSnapshotSet = nullptr;  // 601
  QComboBox* m_pOutput = nullptr;   // 602
  QComboBox* m_pCentre = nullptr;   // 604
  QComboBox* m_pPtz = nullptr;      // 233
  QPushButton* m_pPtzSet = nullptr;  // 605
  QComboBox* m_pEmail = nullptr;    // 606

 private:
  void ShowModel();
  CCameraTabModel& m_tabs;
  std::unique_ptr<CAlarmInPageModel> m_pModel;
  FnChooseName m_fnChoose;
};

class CAlarmOutPageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit CAlarmOutPageWidget(CCameraTabModel& tabs, QWidget* pParent = nullptr);
  void Refresh();
  void SetNameChooser(FnChooseName fn) { m_fnChoose = std::move(fn); }
  CAlarmOutPageModel& Model() { return *m_pModel; }

  QLineEdit* m_pName = nullptr;      // 609
  QPushButton* m_pNameSet = nullptr;  // 613
  QComboBox* m_pArming = nullptr;    // 359
  QPushButton* m_pSchedule = nullptr;  // 610
  QComboBox* m_pHold = nullptr;      // 611
  QLineEdit* m_pMinutes = nullptr;   // 856
  QLabel* m_pMinutesLabel = nullptr;  // 857

 private:
  void ShowModel();
  CCameraTabModel& m_tabs;
  std::unique_ptr<CAlarmOutPageModel> m_pModel;
  FnChooseName m_fnChoose;
};

class CExceptionPageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit CExceptionPageWidget(CCameraTabModel& tabs, QWidget* pParent = nullptr);
  void Refresh();
  CExceptionPageModel& Model() { return *m_pModel; }

  QComboBox* m_pTypes = nullptr;   // 613
  QCheckBox* m_pRecord = nullptr;  // 7261
  QCheckBox* m_pCentre = nullptr;  // 616
  QCheckBox* m_pEmail = nullptr;   // 617
  QCheckBox* m_pOutputs = nullptr;  // 618
  QCheckBox* m_pAll = nullptr;     // 619
  QCheckBox* m_apOutput[8] = {};   // 620 ..

 private:
  void ShowModel();
  std::unique_ptr<CExceptionPageModel> m_pModel;
  bool m_bFilling = false;
};

}  // namespace CameraConfig
