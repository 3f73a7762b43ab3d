#pragma once

// The PTZ panel: direction pad with a latching centre, speed 0..10, zoom, focus and iris, the
// function switches, presets, sequences and patterns, over CPtzController. Disabled without a PTZ
// the user may steer. Its buttons show the pictures of the strips beside the control module
// (PtzPanelPictures.h) and name their action in their tooltips.

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>
#include <array>

#include "CPtzController.h"

class QComboBox;
class QLineEdit;

namespace NvrShell {

struct tagPtzStrip;

// A picture button: four pictures (normal, pushed, mouse over, disabled) and nothing else drawn.
// A checkable one shows its pushed picture while checked. Not a tab stop.
class CBmpBtn : public QAbstractButton {
  Q_OBJECT

 public:
  enum { eNormal = 0, ePushed = 1, eHover = 2, eDisabled = 3 };

  explicit CBmpBtn(QWidget* pParent = nullptr);
  // The pictures of the strip with these indexes; a strip without them leaves the button a frame.
  void SetImages(const QPixmap& strip, int nWidth, const std::array<int, 4>& anImages);
  const QPixmap& Picture(int nLook) const { return m_aLooks.at(static_cast<size_t>(nLook)); }
  // The look drawn now.
  int ShownLook() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void enterEvent(QEnterEvent* pEvent) override;
  void leaveEvent(QEvent* pEvent) override;

 private:
  std::array<QPixmap, 4> m_aLooks;
  bool m_bHover = false;
};

// The panel's press-and-hold buttons (direction pad, lens rows): the panel acts on their press and
// release; the pad's centre latches (checkable).
class CActionButton : public CBmpBtn {
  Q_OBJECT

 public:
  using CBmpBtn::CBmpBtn;
};

class CPtzPanelWidget : public QWidget {
 public:
  using MessageSink = std::function<void(const QString& strText)>;

  explicit CPtzPanelWidget(QWidget* pParent = nullptr);
  CPtzController& Controller() { return m_controller; }
  void SetPtz(NCL::Ptz* pPtz, int32_t nChannel);
  void SetMessageSink(MessageSink fnSink) { m_fnMessage = std::move(fnSink); }
  // The grid's mouse edges: 1141 left, 1142 up, 1143 right, 1144 down.
  void PtzEdge(int32_t nMessage, bool bStart);
  // A strip beside the control module with its mask cut out; null when missing or of another size.
  static QPixmap LoadStrip(const tagPtzStrip& strip);

 private:
  CBmpBtn* Button(int32_t nId) const;
  // The speed bars: green up to the speed, dark blue above it.
  void ShowSpeed();
  // The pattern's pencil: highlighted while a pattern is recorded.
  void ShowPatternRecording();

  CPtzController m_controller;
  MessageSink m_fnMessage;
  QComboBox* m_pFunction = nullptr;
  QLineEdit* m_pPreset = nullptr;
  QComboBox* m_pSequence = nullptr;
  QComboBox* m_pPattern = nullptr;
  QPixmap m_speedBar;
  QPixmap m_small;
};

// The name of the PTZ panel elsewhere in the suite.
using CPtzPanel = CPtzPanelWidget;

}  // namespace NvrShell
