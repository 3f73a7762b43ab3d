#pragma once

// The schedule grids on screen: a grid window that paints a CScheduleGrid and hands it the mouse,
// the modal arming schedule dialog (armed / not armed) and the record schedule page (no record,
// timed record, motion record per channel, with its copy to other channels).

#include <QColor>
#include <QDialog>
#include <QWidget>

#include <functional>
#include <vector>

#include "CButtonOnlyDialog.h"
#include "CConfigPage.h"
#include "ScheduleGrid.h"

class QComboBox;
class QPushButton;

namespace NvrConfig {

class CScheduleGridWidget : public QWidget {
  Q_OBJECT

 public:
  // vecColours[v]: the colour of a cell of value v; values without a colour: armedColour when
  // set (every other value counts as armed), else not painted.
  // vecDays: the day names painted beside the rows, Sunday first; the hours are painted above.
  CScheduleGridWidget(eGridDivision eDivision, std::vector<QColor> vecColours, QColor armedColour,
                      std::vector<QString> vecDays, QWidget* pParent = nullptr);

  CScheduleGrid& Grid() { return m_grid; }
  QSize sizeHint() const override { return {540, 180}; }
  const std::vector<QString>& DayNames() const { return m_vecDays; }
  // Where the name of day nDay (0 Sunday) is painted, right-aligned beside its row.
  QRect DayNameRect(int32_t nDay) const;

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;

 private:
  // The room at the left for the day names: the widest of them in the widget's font, and never
  // less than the grid has always left.
  int DayMargin() const;

  CScheduleGrid m_grid;
  std::vector<QColor> m_vecColours;
  QColor m_armedColour;
  std::vector<QString> m_vecDays;
};

// The tool buttons of a legend: one checkable button per value, its colour as a swatch.
class CScheduleLegend : public QWidget {
  Q_OBJECT

 public:
  struct tagEntry {
    int32_t nValue;
    QColor colour;
    QString strText;
  };
  CScheduleLegend(std::vector<tagEntry> vecEntries, QWidget* pParent = nullptr);
  QPushButton* Button(int32_t nValue) const;
  // Shows nValue as the chosen tool (kNoTool: none).
  void Choose(int32_t nValue);
  // The skin's pictures for the entry of nValue instead of its swatch: the plain one while not
  // chosen, the chosen one while chosen. False, and the swatch kept, when the skin table lacks
  // either picture or a file does not load.
  bool ShowPictures(int32_t nValue, const char* pszPlainKey, const char* pszChosenKey);

 signals:
  void chosen(int nValue);

 private:
  std::vector<std::pair<int32_t, QPushButton*>> m_vecButtons;
};

// The arming schedule of one alarm input, output, motion or video-loss record: the caller hands
// in the record, runs the dialog and takes Schedule() back after OK.
class CArmingScheduleDialog : public CButtonOnlyDialog {
  Q_OBJECT

 public:
  explicit CArmingScheduleDialog(QWidget* pParent = nullptr);
  void SetSchedule(const TimeSchedule& stSchedule);
  const TimeSchedule& Schedule() const { return m_stSchedule; }
  CScheduleGridWidget* GridWidget() const { return m_pGrid; }
  CScheduleLegend* Legend() const { return m_pLegend; }
  QPushButton* OkButton() const { return m_pOk; }

 private:
  TimeSchedule m_stSchedule{};
  CScheduleGridWidget* m_pGrid = nullptr;
  CScheduleLegend* m_pLegend = nullptr;
  QPushButton* m_pOk = nullptr;
};

// The name of the arming schedule dialog elsewhere in the suite.
using CAlarmDefendTimeSetDlg = CArmingScheduleDialog;

class CRecordSchedulePage : public CConfigPage {
  Q_OBJECT

 public:
  explicit CRecordSchedulePage(QWidget* pParent = nullptr);
  void LoadPage() override;
  // Replaces the message box of a refused copy (tests).
  void SetErrorHandler(std::function<void(const std::string&)> fnHandler) { m_fnError = std::move(fnHandler); }

  QComboBox* m_pChannel = nullptr;
  QComboBox* m_pCopyTarget = nullptr;
  QPushButton* m_pCopy = nullptr;
  CScheduleGridWidget* m_pGrid = nullptr;
  CScheduleLegend* m_pLegend = nullptr;

 private:
  void ShowChannel(int32_t nChannel);
  void Copy();

  std::function<void(const std::string&)> m_fnError;
};

// The record schedule page elsewhere in the suite.
using CRecordScheduleTimeDlg = CRecordSchedulePage;

}  // namespace NvrConfig
