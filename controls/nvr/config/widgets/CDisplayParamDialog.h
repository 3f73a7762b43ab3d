#pragma once

// The picture display parameters dialog: brightness, hue, saturation and contrast of the first
// section and of three time sections of the day, on a copy of one channel's colour record.

#include <QDialog>

#include "DisplayParams.h"

class QComboBox;
class QLabel;
class QSlider;
class QTimeEdit;

namespace NvrConfig {

class CDisplayParamDialog : public QDialog {
  Q_OBJECT

 public:
  CDisplayParamDialog(const ChromaStruct& stChroma, QWidget* pParent = nullptr);
  const ChromaStruct& Chroma() const { return m_stChroma; }
  // OK: the sections are checked; a bad one keeps the dialog open with its message.
  void accept() override;

  QComboBox* m_pSection = nullptr;
  QTimeEdit* m_pStart = nullptr;
  QTimeEdit* m_pStop = nullptr;
  QSlider* m_apSliders[4] = {};  // brightness, hue, saturation, contrast
  QLabel* m_apValues[4] = {};

 private:
  void ShowSection();
  ChromaSecStruct* Section();

  ChromaStruct m_stChroma;
  bool m_bFilling = false;
};

}  // namespace NvrConfig
