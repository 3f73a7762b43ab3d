#pragma once

// The record control dialog (6023) the tool bar opens: automatic, manual or off for channel 1,
// over CRecordControlModel. Each showing reads the camera's state again.

#include <QDialog>

#include <functional>
#include <string>

#include "RecordControlModel.h"

class QRadioButton;

namespace CameraConfig {

class CRecordControlDlg : public QDialog {
  Q_OBJECT

 public:
  CRecordControlDlg(IConfigLink& link, int32_t hUser, QWidget* pParent = nullptr);
  CRecordControlModel& Model() { return m_model; }
  // Where the failure message goes (a message box by default; tests record it).
  void SetMessageHandler(std::function<void(const std::string& strTextKey)> fn) { m_fnMessage = std::move(fn); }
  // The mirror of a configuration dialog open on the same login, asked at OK (nullptr: none).
  void SetMirrorSource(std::function<CCameraMirror*()> fn) { m_fnMirror = std::move(fn); }
  void OnOk();

  QRadioButton* m_pAutomatic = nullptr;  // 7109
  QRadioButton* m_pManual = nullptr;     // 7110
  QRadioButton* m_pOff = nullptr;        // 7111

 protected:
  void showEvent(QShowEvent* pEvent) override;

 private:
  void ShowState(int32_t nState);
  CRecordControlModel m_model;
  std::function<void(const std::string&)> m_fnMessage;
  std::function<CCameraMirror*()> m_fnMirror;
};

// The name of the record-control dialog elsewhere in the suite.
using CRecordRemoteControl = CRecordControlDlg;

// The tool bar's record control of a logged-in camera: modeless, one window per parent, hidden
// when ended and shown again by the next opening (another login makes a new one); fnMirror as
// SetMirrorSource.
CRecordControlDlg* OpenRecordControlDialog(IConfigLink& link, int32_t hUser, std::function<CCameraMirror*()> fnMirror,
                                           QWidget* pParent);

}  // namespace CameraConfig
