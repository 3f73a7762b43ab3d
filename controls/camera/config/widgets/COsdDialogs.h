#pragma once

// The OSD position dialog (template 451) and the custom-text font dialog (template 6625) that the
// camera image page opens: thin windows over OsdFontModel.h.

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "ClientApiTypes.h"
#include "OsdFontModel.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace CameraConfig {

class COsdPositionDlg : public QDialog {
  Q_OBJECT

 public:
  // Copies of the channel's 36-byte position record and the 96-byte option block.
  COsdPositionDlg(std::vector<uint8_t> vecRecord, std::vector<uint8_t> vecOptionBlock, QWidget* pParent = nullptr);
  const std::vector<uint8_t>& Record() const { return m_vecRecord; }
  const std::vector<uint8_t>& OptionBlock() const { return m_vecOptionBlock; }
  void SetMessageHandler(std::function<void(const std::string&)> fn) { m_fnMessage = std::move(fn); }
  void accept() override;

  QLineEdit* m_apValues[8] = {};  // name X, Y, time X, Y, first X, Y, second X, Y

 private:
  std::vector<uint8_t> m_vecRecord, m_vecOptionBlock;
  std::function<void(const std::string&)> m_fnMessage;
};

class CCustomTextDlg : public QDialog {
  Q_OBJECT

 public:
  CCustomTextDlg(const std::string& strText, const LatticeFont& stFont, int32_t nDeviceType, QWidget* pParent = nullptr);
  const std::vector<std::string>& Lines() const { return m_vecLines; }
  LatticeFont Font() const;
  void SetMessageHandler(std::function<void(const std::string&)> fn) { m_fnMessage = std::move(fn); }
  void accept() override;

  QComboBox* m_pFaces = nullptr;
  QComboBox* m_pSizes = nullptr;
  QPlainTextEdit* m_pText = nullptr;

 private:
  std::vector<std::string> m_vecLines;
  std::function<void(const std::string&)> m_fnMessage;
};

// The OSD text and font dialog elsewhere in the suite.
using CSelectFontAddInfoDlg = CCustomTextDlg;

}  // namespace CameraConfig
