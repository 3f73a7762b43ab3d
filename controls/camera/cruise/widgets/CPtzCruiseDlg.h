#pragma once

// The PTZ cruise editor's window: preset list, dwell-time picker (0 to 99 s as " mm : ss"), the
// disabled speed list, Add, Clear and Close, and the programmed points in the grid control. A
// thin layer over CPtzCruiseEditor. The dialog can be dragged from anywhere inside it.

#include <QDialog>

#include <functional>

#include "CPtzCruiseEditor.h"

class QComboBox;
class QTimeEdit;

namespace CameraGrid {
class CGridCtrlWidget;
}
namespace CameraShell {
struct tagCameraDialogs;
}

namespace CameraCruise {

class CPtzCruiseDlg : public QDialog {
  Q_OBJECT

 public:
  CPtzCruiseDlg(PtzSender fnSend, int32_t nCruise, QWidget* pParent);
  CPtzCruiseDlg(NCL::Ptz& ptz, int32_t nCruise, QWidget* pParent);

  // Where the failure texts go (caption, text); a message box unless replaced (tests).
  using MessageSink = std::function<void(const QString& strCaption, const QString& strText)>;
  void SetMessageSink(MessageSink fnSink) { m_fnMessage = std::move(fnSink); }

  CameraGrid::CGridCtrlWidget* GridWidget() const { return m_pGrid; }
  CPtzCruiseEditor& Editor() { return m_editor; }

  // The buttons' actions (also what the buttons call).
  void OnAdd();
  void OnClear();
  // Escape ends the dialog with the cancel id (2), as the Close button does with its own (1).
  void reject() override;

 protected:
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;

 private:
  void ShowMessage(const QString& strText);

  CameraGrid::CGridCtrlWidget* m_pGrid = nullptr;  // before the editor: it holds the grid
  CPtzCruiseEditor m_editor;
  QComboBox* m_pPreset = nullptr;
  QTimeEdit* m_pDwell = nullptr;
  QComboBox* m_pSpeed = nullptr;
  MessageSink m_fnMessage;
  QPoint m_ptDragOffset;
  bool m_bDragging = false;
};

// Runs the editor modally for a channel's command object and cruise.
void RunCruiseEditor(NCL::Ptz& ptz, int32_t nCruise, QWidget* pOwner);
// Makes the PTZ panel's cruise-edit button open this editor.
void WireCruiseEditor(CameraShell::tagCameraDialogs& dialogs);

}  // namespace CameraCruise
