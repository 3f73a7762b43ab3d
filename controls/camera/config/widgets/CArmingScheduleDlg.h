#pragma once

// The arming schedule dialog (template 387): a week of half-hour cells painted with the chosen
// legend value, over CArmingScheduleModel.

#include <QAbstractButton>
#include <QDialog>

#include "AlarmPagesModel.h"

namespace CameraConfig {

class CArmingScheduleDlg : public QDialog {
  Q_OBJECT

 public:
  CArmingScheduleDlg(std::vector<uint8_t> vecSchedule, QWidget* pParent = nullptr);
  CArmingScheduleModel& Model() { return m_model; }
  QWidget* Grid() const { return m_pGrid; }
  // The legend buttons: 0 armed, 1 not armed.
  QAbstractButton* Legend(int32_t n) const { return n == 0 || n == 1 ? m_apLegend[n] : nullptr; }

 private:
  CArmingScheduleModel m_model;
  QWidget* m_pGrid = nullptr;
  QAbstractButton* m_apLegend[2] = {};
};

// The name of the camera's arming schedule dialog elsewhere in the suite.
using CAlarmDefendTimeSetDlg = CArmingScheduleDlg;

}  // namespace CameraConfig
