#pragma once

// The automatic maintenance page: the mode box shows the rows that mode needs (the weekday row
// only for weekly; the layout closes the gap), the picker writes the time into copy A, and the
// next maintenance time is shown from the PC's clock.

#include <functional>

#include "CConfigPage.h"
#include "MaintainPage.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;

namespace NvrConfig {

class CMaintainPage : public CConfigPage {
  Q_OBJECT

 public:
  // The block the page edits: copy A of the NVR store by default; a block held elsewhere comes
  // with fnEdited, run after each edit of the user's.
  using FnBlock = std::function<MaintenanceStruct&()>;
  explicit CMaintainPage(QWidget* pParent = nullptr, FnBlock fnBlock = {}, std::function<void()> fnEdited = {});
  void LoadPage() override;
  // The rows, the picker and the next time for the mode box's position.
  void UpdateMode();
  // The PC's local time (tests give a fixed one).
  std::function<tagLocalTime()> m_fnNow;

  QComboBox* m_pMode = nullptr;
  QLabel* m_pWeekLabel = nullptr;
  QCheckBox* m_apDays[7] = {};
  QDateTimeEdit* m_pTime = nullptr;
  QLineEdit* m_pNext = nullptr;

 private:
  void OnTimeChanged();
  void OnWeekdayClicked();
  MaintenanceStruct& Block() { return m_fnBlock(); }
  void Edited() {
    if (m_fnEdited) m_fnEdited();
  }
  FnBlock m_fnBlock;
  std::function<void()> m_fnEdited;
  bool m_bUpdating = false;
};

// The automatic maintenance page elsewhere in the suite.
using CDeviceMaintainPage = CMaintainPage;

}  // namespace NvrConfig
