#pragma once

// The channel binding page: the list of the NVR's channels with their sources and states,
// refreshed every 5 s while shown, and one-key binding, delete and delete all.

#include "CConfigPage.h"
#include "ChannelBindPage.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace NvrConfig {

class CChannelBindPage : public CConfigPage {
  Q_OBJECT

 public:
  static constexpr int kRefreshMs = 5000;
  explicit CChannelBindPage(QWidget* pParent = nullptr);
  void LoadPage() override;
  void OnTimer();
  void OnOneKeyBind();
  void OnDelete();
  void OnDeleteAll();
  // A double click on the list: the channel-binding dialog on the working copies; after OK the
  // source devices and the changed bindings go to the device, after Cancel the copies are as
  // they were.
  void OpenBindDialog();
  // Where the one-key source is read (the user's key store by default; tests give their own).
  std::function<tagOneKeySource()> m_fnSource;

  QTableWidget* m_pList = nullptr;
  QPushButton* m_pOneKey = nullptr;
  QPushButton* m_pDelete = nullptr;
  QPushButton* m_pDeleteAll = nullptr;
  QTimer* m_pTimer = nullptr;
  QLabel* m_pStale = nullptr;  // shown while some rows are stale
  const CBindRefresh& Refresh() const { return m_refresh; }

 private:
  void ShowRow(int nRow, const tagBindRow& stRow);
  CBindRefresh m_refresh;
};

// The channel binding page elsewhere in the suite.
using CInfoCHBindPage = CChannelBindPage;

}  // namespace NvrConfig
