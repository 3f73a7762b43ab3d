#pragma once

// The log query (template 176): log type, start and end pickers, query and save, the rows of the
// current page in a list (1104) and the page buttons with their selector. A thin widget over
// CLogQuery; save writes the HTML report of every row of the result.

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QTableWidget>
#include <functional>
#include <map>

#include "CImageButton.h"
#include "CLanguageRes.h"
#include "CLogQuery.h"
#include "CTitleDlg.h"
#include "DeviceDialogs.h"
#include "IClock.h"

namespace OrvaneUi {

class CLogQueryDlg : public CTitleDlg {
 public:
  static constexpr int32_t kTemplateId = 176;
  struct Options {
    // The save dialog: the chosen path, empty when cancelled (the default name given).
    std::function<std::string(const std::string& strDefaultName)> fnSaveFileName;
    // Runs a message box modally (tests answer it in place).
    std::function<int(QDialog&)> fnRunModal;
    // The language table's entry IDD_LOG_QUERY_DLG: its title and the labels' texts by control
    // id, applied over the built-in texts when found.
    Orvane::CLanguageRes::DialogTexts stDialogTexts;
  };
  CLogQueryDlg(std::array<const Orvane::CLogStore*, 3> apLogs, TextOfId fnText, Orvane::IClock& clock,
               Options stOptions, QWidget* pParent = nullptr);

  Orvane::CLogQuery& Query() { return m_query; }
  QTableWidget* List() const { return m_pList; }
  QComboBox* LogType() const { return m_pType; }
  QComboBox* PageSelector() const { return m_pPages; }
  QDateTimeEdit* StartPicker() const { return m_pStart; }
  QDateTimeEdit* EndPicker() const { return m_pEnd; }
  QWidget* Button(int32_t nId) const { return m_mapButtons.at(nId); }

  void OnQuery();
  void OnSave();

 protected:
  void changeEvent(QEvent* pEvent) override;

 private:
  void LayOutQueryRow();
  void ShowPage();
  void SetPagingState();
  void SetHeaders();
  void ClearResult();
  void Message(const std::string& strText);

  TextOfId m_fnText;
  Orvane::IClock& m_clock;
  Options m_stOptions;
  CServicesTextsOf m_textSource;
  Orvane::CLogQuery m_query;
  // The captions of the log type, the start and the end (1019, 1012, 1016).
  std::array<QLabel*, 3> m_apCaptions{};
  QComboBox* m_pType = nullptr;
  QDateTimeEdit* m_pStart = nullptr;
  QDateTimeEdit* m_pEnd = nullptr;
  QTableWidget* m_pList = nullptr;
  WindowKit::CImageButton* m_pClose = nullptr;
  QComboBox* m_pPages;
  std::map<int32_t, WindowKit::CImageButton*> m_mapButtons;
};

}  // namespace OrvaneUi
