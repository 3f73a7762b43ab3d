#pragma once

// The daylight-saving dialog: the start and end of summer time as dates or as the n-th weekday of
// a month, and the adjustment in minutes. It edits a copy of the 60-byte record; the system page
// copies it back after OK.

#include <QDialog>

#include "ClientConfigTypes.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace NvrConfig {

class CDaylightSavingDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CDaylightSavingDialog(const DSTStruct& stRecord, QWidget* pParent = nullptr);
  const DSTStruct& Record() const { return m_stRecord; }

  QComboBox* m_pForm = nullptr;
  QLineEdit* m_pStartMonth = nullptr;
  QLineEdit* m_pStartNumber = nullptr;
  QComboBox* m_pStartWeekday = nullptr;
  QLineEdit* m_pStartHour = nullptr;
  QLineEdit* m_pStartMinute = nullptr;
  QLineEdit* m_pEndMonth = nullptr;
  QLineEdit* m_pEndNumber = nullptr;
  QComboBox* m_pEndWeekday = nullptr;
  QLineEdit* m_pEndHour = nullptr;
  QLineEdit* m_pEndMinute = nullptr;
  QComboBox* m_pDirection = nullptr;
  QLineEdit* m_pMinutes = nullptr;
  QLabel* m_pStartUnit = nullptr;
  QLabel* m_pEndUnit = nullptr;

  void accept() override;

 private:
  void ShowInForm(int nForm);

  DSTStruct m_stRecord;
};

// The name of the daylight-saving dialog elsewhere in the suite.
using CSysCommonParamXSZDlg = CDaylightSavingDialog;

}  // namespace NvrConfig
