#pragma once

// The system common page: device name (rendered with a chosen font), device number, screen-lock
// minutes, menu language, date and time formats, daylight saving and the video standard, all on
// copy A of the device settings block; and the device clock, ticking once a second while the page
// shows, with a button that sets it to the PC's clock.

#include <QPointer>

#include <ctime>
#include <functional>

#include "CConfigPage.h"
#include "SystemCommonPage.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace NvrConfig {

class CSystemCommonPageWidget : public CConfigPage {
  Q_OBJECT

 public:
  explicit CSystemCommonPageWidget(QWidget* pParent = nullptr);
  void LoadPage() override;

  // One clock tick (the timer's; tests call it with their own PC time).
  void Tick(std::time_t tNow);
  void SyncClock(std::time_t tNow);
  // The name button: the font chooser, then the rendering.
  void ChooseName();
  void EditDaylightSaving();
  // Tests: the PC clock the timer and the sync button read.
  void SetClockSource(std::function<std::time_t()> fnNow) { m_fnNow = std::move(fnNow); }
  const CDeviceClock& Clock() const { return m_clock; }

  QLineEdit* m_pName = nullptr;
  QPushButton* m_pNameButton = nullptr;
  QLineEdit* m_pNumber = nullptr;
  QLineEdit* m_pLockMinutes = nullptr;
  QComboBox* m_pLanguage = nullptr;
  QLineEdit* m_pClock = nullptr;
  QPushButton* m_pSync = nullptr;
  QComboBox* m_pDateFormat = nullptr;
  QComboBox* m_pTimeFormat = nullptr;
  QComboBox* m_pDst = nullptr;
  QPushButton* m_pDstButton = nullptr;
  QComboBox* m_pVideoStandard = nullptr;
  QComboBox* m_pTimeZone = nullptr;
  QTimer* m_pTimer = nullptr;

 private:
  void ShowValues();

  CDeviceClock m_clock;
  std::function<std::time_t()> m_fnNow;
  bool m_bFilling = false;
};

// The general device settings page elsewhere in the suite.
using CSysCommonParamDlg = CSystemCommonPageWidget;

}  // namespace NvrConfig
