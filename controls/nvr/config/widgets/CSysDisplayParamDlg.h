#pragma once

// The system display page (menu background, main display resolution, screen-saver time). The
// frame lists no tab for it: the page object exists with its own behaviour, reads and writes no
// settings block and stores nothing.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace NvrConfig {

class CSysDisplayParamDlg : public QWidget {
  Q_OBJECT

 public:
  explicit CSysDisplayParamDlg(QWidget* pParent = nullptr);

  QComboBox* m_pBackground = nullptr;  // 225
  QComboBox* m_pResolution = nullptr;  // 578
  QLineEdit* m_pMinutes = nullptr;     // 735
  QCheckBox* m_pDisable = nullptr;     // 736

 private:
  // 736 clicked: checked disables the minutes and resets them to 10; unchecked enables them.
  void OnDisableClicked();
};

}  // namespace NvrConfig
