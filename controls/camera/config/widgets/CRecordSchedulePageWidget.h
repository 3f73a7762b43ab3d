#pragma once

// The record schedule page (354): the week grid of channel 1 painted in the record types' colours
// (white none, blue timed, green motion), the legend that chooses the type to paint with, and the
// copy row (hidden on the one-channel camera). A thin window over CRecordSchedulePageModel.

#include <QWidget>

#include <functional>
#include <string>

#include "RecordSchedulePageModel.h"

class QComboBox;
class QPushButton;

namespace CameraConfig {

class CRecordScheduleGrid : public QWidget {
  Q_OBJECT

 public:
  CRecordScheduleGrid(CRecordSchedulePageModel& model, QWidget* pParent);
  QSize sizeHint() const override { return {576, 175}; }

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;

 private:
  CRecordSchedulePageModel& m_model;
};

class CRecordSchedulePageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit CRecordSchedulePageWidget(CCameraTabModel& tabs, QWidget* pParent = nullptr);
  void Refresh();
  CRecordSchedulePageModel& Model() { return m_model; }
  void SetMessageHandler(std::function<void(const std::string&)> fn) { m_fnMessage = std::move(fn); }

  CRecordScheduleGrid* m_pGrid = nullptr;  // 3101
  QPushButton* m_apLegend[3] = {};          // 348, 344, 345
  QComboBox* m_pCopy = nullptr;             // 3102 (hidden)
  QPushButton* m_pCopyButton = nullptr;     // 301 (hidden)

 private:
  void ChooseType(int32_t nType);
  CRecordSchedulePageModel m_model;
  std::function<void(const std::string&)> m_fnMessage;
};

}  // namespace CameraConfig
