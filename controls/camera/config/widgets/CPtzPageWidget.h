#pragma once

// The PTZ page (template 369) and its idle action dialogs (6618 and the custom period, 6619):
// thin windows over PtzPageModel.h. The page edits channel 1; the channel and copy-to lists are
// created hidden.

#include <QDialog>
#include <QWidget>

#include <functional>

#include "PtzPageModel.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace CameraConfig {

class CPtzCycleDlg : public QDialog {
  Q_OBJECT

 public:
  CPtzCycleDlg(int32_t nSeconds, IConfigView& view, QWidget* pParent);
  void OnOk();
  int32_t Seconds() const { return m_model.Seconds(); }
  QLineEdit* m_pMinutes = nullptr;  // 235

 private:
  CPtzCycleModel m_model;
  IConfigView& m_view;
};

class CPtzActionDlg : public QDialog {
  Q_OBJECT

 public:
  CPtzActionDlg(CCameraTabModel& tabs, int32_t nChannel, QWidget* pParent);
  void OnCustom();
  void OnOk();
  const CPtzActionModel& Model() const { return m_model; }
  std::function<int(QDialog& dialog)> m_fnRunDialog;

  QComboBox* m_pPeriod = nullptr;     // 273
  QPushButton* m_pCustom = nullptr;   // 301
  QRadioButton* m_apTypes[4] = {};    // 7109 .. 7112
  QLineEdit* m_apNumbers[4] = {};     // 272, 274, 275, 276

 private:
  void ShowPeriod();
  void EnableNumbers();
  CCameraTabModel& m_tabs;
  CPtzActionModel m_model;
  QButtonGroup* m_pTypes = nullptr;
};

class CPtzPageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit CPtzPageWidget(CCameraTabModel& tabs, QWidget* pParent = nullptr);
  // The loader: the protocol list again, then the channel.
  void Refresh();
  void OnSetAction();
  std::function<int(QDialog& dialog)> m_fnRunDialog;

  QComboBox* m_pProtocol = nullptr;  // 435
  QLineEdit* m_pAddress = nullptr;   // 436
  QComboBox* m_pBaud = nullptr;      // 360
  QComboBox* m_pIdle = nullptr;      // 273
  QPushButton* m_pSet = nullptr;     // 301
  QComboBox* m_pChannel = nullptr;   // 434 (hidden)

 private:
  void ShowChannel();
  int32_t Channel() const;
  CCameraTabModel& m_tabs;
  CPtzPageModel m_model;
  bool m_bFilling = false;
};

}  // namespace CameraConfig
