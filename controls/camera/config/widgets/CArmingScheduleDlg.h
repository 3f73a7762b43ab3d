#pragma once

// The arming schedule dialog (template 387): a week of half-hour cells painted with the chosen
// legend value, over CArmingScheduleModel.

#include <QDialog>

#include "AlarmPagesModel.h"

namespace CameraConfig {

class CArmingScheduleDlg : public QDialog {
  Q_OBJECT

 public:
  CArmingScheduleDlg(std::vector<uint8_t> vecSchedule, QWidget* pParent = nullptr);
  CArmingScheduleModel& Model() { return m_model; }
  QWidget* Grid() const { return m_pGrid; }

 private:
  CArmingScheduleModel m_model;
  QWidget* m_pGrid = nullptr;
};

}  // namespace CameraConfig
