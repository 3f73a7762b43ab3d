#pragma once

// The pane's skinned push button: a picture of four equal frames side by side (normal, hover,
// pressed, disabled). The button takes the size of one frame and keeps only the pixels whose
// alpha is not 0; the mouse counts as over it only above such pixels. A caption, when set, is
// drawn centred in Arial 13 pixels. The record button also shows the record indicator: while it
// is 1 the button blinks between its pressed and its normal frame, half a second each.

#include <QAbstractButton>
#include <QImage>

namespace LumiraView {

// The pane buttons' own pictures (four frames of 30 x 27 pixels): 204 the snapshot button,
// 205 the record button; an empty picture for any other id.
QImage PaneButtonPicture(int32_t iResourceId);

class CButtonEx : public QAbstractButton {
 public:
  CButtonEx(const QImage& picture, QWidget* pParent);

  // The frame the button draws now: 2 pressed, 3 disabled, 1 mouse over, else 0.
  int32_t currentFrame() const;
  bool isHovered() const { return m_bHover; }
  // Called at each tick of the pane's record timer with the recording flag.
  void setIndicator(int32_t iIndicator);
  int32_t indicator() const { return m_iIndicator; }

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;
  void leaveEvent(QEvent* pEvent) override;
  bool hitButton(const QPoint& point) const override;

 private:
  bool opaqueAt(const QPoint& point) const;

  QImage m_picture;
  int32_t m_iFrameWidth = 0;
  bool m_bHover = false;
  int32_t m_iIndicator = 0;
  int32_t m_iIndicatorTicks = 0;
};

}  // namespace LumiraView
