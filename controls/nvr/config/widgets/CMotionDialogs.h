#pragma once

// The motion detection dialog with its area dialog, and the video-loss dialog: thin windows over
// MotionDetection.h, each on a copy of one channel's record that the image page takes back on OK.

#include <QDialog>

#include <functional>

#include "CAreaWindows.h"
#include "MotionDetection.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace NCL {
class Channel;
}

namespace NvrConfig {

// The arming schedule and linkage dialogs these dialogs open: the alarm pages' own (arming
// schedule, PTZ, record channels, monitors). Each edits its argument and answers true on OK; an
// unset one leaves its button without effect.
struct tagLinkageDialogs {
  std::function<bool(QWidget*, TimeSchedule&)> fnSchedule;
  std::function<bool(QWidget*, HandleExceptionStruct&, TimeSchedule&)> fnPtz;
  std::function<bool(QWidget*, int32_t& nRecordMask)> fnRecordChannels;
  std::function<bool(QWidget*, int32_t& nMonitorMask)> fnMonitors;
};
tagLinkageDialogs& LinkageDialogs();

// The linked actions' check boxes and the eight alarm output boxes over one HandleException.
class CActionBoxes : public QWidget {
  Q_OBJECT

 public:
  struct tagAction {
    uint32_t dwBit;
    int32_t nControlId;
    const char* pszText;
  };
  // The control ids of the alarm output switch and of the eight output boxes.
  struct tagOutputIds {
    int32_t nSwitch;
    int32_t anOutputs[8];
  };
  CActionBoxes(HandleExceptionStruct& stActions, std::initializer_list<tagAction> actions,
               const tagOutputIds& stOutputIds, QWidget* pParent);
  QCheckBox* Box(uint32_t dwBit) const;
  QCheckBox* m_apOutputs[8] = {};
  QCheckBox* m_pOutputSwitch = nullptr;
  // Shows and checks the output boxes from the record.
  void ShowOutputs();

 signals:
  void ActionChanged(uint32_t dwBit, bool bOn);

 private:
  HandleExceptionStruct& m_stActions;
  std::vector<std::pair<uint32_t, QCheckBox*>> m_vecBoxes;
};

class CMotionAreaDialog : public QDialog {
  Q_OBJECT

 public:
  // The record's scope must have passed CMotionGrid::CheckScope.
  CMotionAreaDialog(NCL::Channel* pChannel, const MotionStruct& stMotion, QWidget* pParent = nullptr);
  CMotionAreaWindow* Window() const { return m_pWindow; }

 private:
  CMotionAreaWindow* m_pWindow = nullptr;
};

// The name of the motion area dialog elsewhere in the suite.
using CCamerMoveAreaDlg = CMotionAreaDialog;

class CMotionSetDialog : public QDialog {
  Q_OBJECT

 public:
  CMotionSetDialog(NCL::Channel* pChannel, MotionStruct& stMotion, QWidget* pParent = nullptr);
  void accept() override;
  // The area button: refuses a scope that cannot be laid out, else the area dialog.
  void OpenArea();

  QComboBox* m_pArming = nullptr;
  QPushButton* m_pSchedule = nullptr;
  QPushButton* m_pArea = nullptr;
  CActionBoxes* m_pActions = nullptr;
  QPushButton* m_pPtz = nullptr;
  QPushButton* m_pRecord = nullptr;
  QPushButton* m_pMonitor = nullptr;

 private:
  NCL::Channel* m_pChannel;
  MotionStruct& m_stMotion;
};

class CVideoLossDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CVideoLossDialog(VILostStruct& stLoss, QWidget* pParent = nullptr);

  QComboBox* m_pArming = nullptr;
  QPushButton* m_pSchedule = nullptr;
  CActionBoxes* m_pActions = nullptr;
  QPushButton* m_pPtz = nullptr;

 private:
  VILostStruct& m_stLoss;
};

// The name of the video-loss dialog elsewhere in the suite.
using CCamerLoseSetLog = CVideoLossDialog;

}  // namespace NvrConfig
