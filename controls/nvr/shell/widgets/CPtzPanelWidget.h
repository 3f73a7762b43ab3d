#pragma once

// The PTZ panel: direction pad with a latching centre, speed 0..10, zoom, focus and iris, the
// function switches, presets and patterns, over CPtzController. Disabled without a PTZ the user
// may steer.

#include <QWidget>

#include "CPtzController.h"

class QComboBox;
class QLineEdit;
class QSlider;

namespace NvrShell {

class CPtzPanelWidget : public QWidget {
 public:
  using MessageSink = std::function<void(const QString& strText)>;

  explicit CPtzPanelWidget(QWidget* pParent = nullptr);
  CPtzController& Controller() { return m_controller; }
  void SetPtz(NCL::Ptz* pPtz, int32_t nChannel);
  void SetMessageSink(MessageSink fnSink) { m_fnMessage = std::move(fnSink); }
  // The grid's mouse edges: 1141 left, 1142 up, 1143 right, 1144 down.
  void PtzEdge(int32_t nMessage, bool bStart);

 private:
  CPtzController m_controller;
  MessageSink m_fnMessage;
  QSlider* m_pSpeed = nullptr;
  QComboBox* m_pFunction = nullptr;
  QLineEdit* m_pPreset = nullptr;
  QComboBox* m_pSequence = nullptr;
  QComboBox* m_pPattern = nullptr;
};

// The name of the PTZ panel elsewhere in the suite.
using CPtzPanel = CPtzPanelWidget;

}  // namespace NvrShell
