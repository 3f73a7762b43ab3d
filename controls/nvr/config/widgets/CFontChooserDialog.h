#pragma once

// The font chooser: a short text, a face from the system's fonts and a size 8 to 24, with a live
// sample. The caller's text is edited in place; after OK GetFont gives the chosen font.

#include <QDialog>

#include <string>

#include "FontChooser.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace NvrConfig {

class CFontChooserDialog : public QDialog {
  Q_OBJECT

 public:
  CFontChooserDialog(std::string& strText, QWidget* pParent = nullptr);
  void SetFont(const tagFontRecord& stFont);
  tagFontRecord GetFont() const { return m_model.GetFont(); }

  // The system's faces as font records: weight normal, the GB2312 character set for faces that
  // cover simplified Chinese, else the ANSI one; pitch from the face.
  static std::vector<tagFontRecord> SystemFaces();

  QListWidget* m_pFaces = nullptr;
  QListWidget* m_pSizes = nullptr;
  QLabel* m_pSample = nullptr;
  QLineEdit* m_pText = nullptr;

  void accept() override;

 protected:
  void showEvent(QShowEvent* pEvent) override;

 private:
  void FillFaces();
  void UpdatePreview();

  CFontChooserModel m_model;
  bool m_bFacesFilled = false;
};

// The chooser over a text and a font of the unit's form (the camera titles' and the alarm names'):
// both are written back only after OK. true after OK.
bool ChooseLatticeFont(QWidget* pOwner, std::string& strText, LatticeFont& stFont);

}  // namespace NvrConfig
