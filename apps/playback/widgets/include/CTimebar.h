#pragma once

// The time bar: paints CTimeBarModel's 24-hour scale over one row per channel with the day's
// spans by record type, the label time and the red play cursor; wheel zooms, dragging shifts,
// hover shows the time under the pointer, a double click seeks.

#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "CTimeBarModel.h"
#include "DaySpans.h"

namespace OstrelUi {

class CTimebar : public QWidget {
 public:
  explicit CTimebar(QWidget* pParent = nullptr);

  Ostrel::CTimeBarModel& Model() { return m_model; }
  void SetSpans(int nType, const std::vector<Ostrel::RecordSpan>& vecSpans);
  const std::vector<Ostrel::RecordSpan>& Spans(int nType) const { return m_arrSpans[nType - 1]; }
  void OnSeek(std::function<void(const Ostrel::BarTime&)> fnSeek) { m_fnSeek = std::move(fnSeek); }

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void wheelEvent(QWheelEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseReleaseEvent(QMouseEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
  void enterEvent(QEnterEvent* pEvent) override;
  void leaveEvent(QEvent* pEvent) override;

 private:
  void EnsureGeometry();

  Ostrel::CTimeBarModel m_model;
  std::array<std::vector<Ostrel::RecordSpan>, 4> m_arrSpans;
  std::function<void(const Ostrel::BarTime&)> m_fnSeek;
};

}  // namespace OstrelUi
