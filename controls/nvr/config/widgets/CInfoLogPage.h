#pragma once

// The device log page: log class and time range, the query, 20 rows to a page with four paging
// buttons and a counter, and the export of the whole result as an HTML file.

#include "CConfigPage.h"
#include "LogPage.h"

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace NvrConfig {

class CInfoLogPage : public CConfigPage {
  Q_OBJECT

 public:
  explicit CInfoLogPage(QWidget* pParent = nullptr);
  // After each load: no rows, no result, type 0, today from 00:00:00 to 23:59:59.
  void LoadPage() override { ResetQuery(); }
  void ResetQuery();
  void OnQuery();
  void OnExport();

  const CLogQuery& Query() const { return m_query; }
  QComboBox* m_pType = nullptr;
  QDateTimeEdit* m_pStart = nullptr;
  QDateTimeEdit* m_pStop = nullptr;
  QPushButton* m_pQuery = nullptr;
  QPushButton* m_pExport = nullptr;
  QTableWidget* m_pList = nullptr;
  QPushButton* m_apPaging[4] = {};  // "<<", "<", ">", ">>"
  QLineEdit* m_pCounter = nullptr;

 private:
  void ShowPage();

  CLogQuery m_query;
};

}  // namespace NvrConfig
