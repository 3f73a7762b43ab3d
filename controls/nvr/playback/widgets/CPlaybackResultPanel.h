#pragma once

// The time-bar panel at the bottom of the remote playback dialog: the scale, the bar with the
// searched day's sections, the record-source, zoom and paging buttons and the record-type
// legend, drawn with QPainter from a CTimeBarModel. Mouse and buttons go to the model; what the
// dialog must do (seek, show the clock, search again) reaches it through ITimeBarOwner.

#include <QRect>
#include <QFont>
#include <QWidget>

#include "CTimeBarModel.h"

class QPushButton;

namespace NvrPlayback {

class CPlaybackResultPanel : public QWidget {
  Q_OBJECT

 public:
  // 540 x 76 dialog units of the dialog font: 810 x 123 pixels.
  static constexpr int32_t kWidth = 810;
  static constexpr int32_t kHeight = 123;

  CPlaybackResultPanel(ITimeBarOwner& owner, QWidget* pParent);

  CTimeBarModel& Model() { return m_model; }
  QPushButton* Button(int32_t nControlId) const;
  // The client rectangle of legend item 0..4 (all, normal, manual, alarm, motion): its picture
  // and its label. An item stands at its own place unless the label before it reaches there; then
  // it follows that label.
  QRect LegendRect(int32_t iItem) const;
  // The font the legend's labels and the scale's hours are drawn in.
  static QFont LabelFont();
  // The legend's texts (all, normal, manual, alarm, motion); built-in ones until then.
  void SetLegendTexts(const QString (&astrTexts)[5]);
  QString LegendText(int32_t iItem) const { return iItem >= 0 && iItem < 5 ? m_astrLegend[iItem] : QString(); }
  // Redraws the bar (the dialog calls it on each play-position report).
  void RedrawTimeBar() { update(); }

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;
  void leaveEvent(QEvent* pEvent) override;
  void wheelEvent(QWheelEvent* pEvent) override;

 private:
  // Each button's drawn image; the chosen button of the record-source and of the zoom group
  // shows its pushed look in every state.
  void ShowButtonImages();

  CTimeBarModel m_model;
  QString m_astrLegend[5];
};

}  // namespace NvrPlayback
