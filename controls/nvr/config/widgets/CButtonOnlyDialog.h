#pragma once

// A modal dialog that only its own OK and Cancel buttons end: no close box, and Escape does
// nothing (the arming schedule and linkage dialogs).

#include <QDialog>
#include <QKeyEvent>

namespace NvrConfig {

class CButtonOnlyDialog : public QDialog {
 public:
  explicit CButtonOnlyDialog(QWidget* pParent = nullptr) : QDialog(pParent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  }

 protected:
  void keyPressEvent(QKeyEvent* pEvent) override {
    if (pEvent->key() == Qt::Key_Escape) {
      pEvent->accept();
      return;
    }
    QDialog::keyPressEvent(pEvent);
  }
};

}  // namespace NvrConfig
