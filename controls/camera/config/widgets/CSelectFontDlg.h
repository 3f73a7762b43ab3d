#pragma once

// The font dialog of one title line (template 356): the text, a face and a size with a preview;
// OK only when the text fits the camera's lattice (OsdFontModel.h).

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

#include "ClientApiTypes.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace CameraConfig {

class CSelectFontDlg : public QDialog {
  Q_OBJECT

 public:
  // stFont: the start font (face and size in m_nHeight); nDeviceType chooses the size list.
  CSelectFontDlg(const std::string& strText, const LatticeFont& stFont, int32_t nDeviceType, QWidget* pParent = nullptr);
  std::string Text() const;
  LatticeFont Font() const;
  // Where the refusals go (a message box by default).
  void SetMessageHandler(std::function<void(const std::string&)> fn) { m_fnMessage = std::move(fn); }
  void accept() override;

  QComboBox* m_pFaces = nullptr;
  QComboBox* m_pSizes = nullptr;
  QLineEdit* m_pText = nullptr;

 private:
  void ShowPreview();
  QLabel* m_pPreview = nullptr;
  std::function<void(const std::string&)> m_fnMessage;
};

// The name-and-font step of the pages: the dialog over the active window; empty on cancel.
struct tagChosenName {
  std::string strText;
  LatticeFont stFont;
};
std::optional<tagChosenName> ChooseNameAndFont(QWidget* pParent, const std::string& strText, const LatticeFont& stFont,
                                               int32_t nDeviceType);

}  // namespace CameraConfig
