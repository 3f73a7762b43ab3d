#pragma once

// The device information page (what the device is) and the device status page (the bit rates of
// every channel, refreshed every 3 s while the page is on screen, read off the UI thread).

#include <thread>

#include "CConfigPage.h"
#include "InfoPages.h"

class QLabel;
class QLineEdit;
class QTableWidget;
class QTimer;

namespace NvrConfig {

class CInfoBasePage : public CConfigPage {
  Q_OBJECT

 public:
  explicit CInfoBasePage(QWidget* pParent = nullptr);
  void LoadPage() override;
  // Fields 670 to 682 in their order.
  QLineEdit* Field(int32_t nControlId) const;

 private:
  QLineEdit* m_apFields[13] = {};
};

class CInfoStatusPage : public CConfigPage {
  Q_OBJECT

 public:
  static constexpr int kRefreshMs = 3000;
  explicit CInfoStatusPage(QWidget* pParent = nullptr);
  // Waits for a read still running; its answer then reaches nothing.
  ~CInfoStatusPage() override;
  void LoadPage() override;
  // The timer's work (tests call it directly): starts a read of the status block on a thread of
  // its own; the rows follow when its answer arrives (a queued call).
  void OnTimer();
  QTableWidget* List() const { return m_pList; }
  QTimer* Timer() const { return m_pTimer; }
  const CStatusRefresh& Refresh() const { return m_refresh; }
  // The line under the list shown while the values are stale.
  QLabel* StaleLine() const { return m_pStale; }

 private:
  QTableWidget* m_pList = nullptr;
  QLabel* m_pStale = nullptr;
  QTimer* m_pTimer = nullptr;
  CStatusRefresh m_refresh;
  std::thread m_reader;  // the read in flight, or the last one
};

// The device status page elsewhere in the suite.
using CInfoDeviceStatusPage = CInfoStatusPage;

}  // namespace NvrConfig
