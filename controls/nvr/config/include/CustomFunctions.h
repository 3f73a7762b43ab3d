#pragma once

// The custom function page without Qt: the device's function switches (words of the custom block)
// as check boxes. A click stores 1 or 0 and names the refresh of the pages that read the switch.

#include <cstdint>
#include <vector>

namespace NvrConfig {

class CConfigStore;

struct tagCustomSwitch {
  int32_t nControl;
  uint32_t dwValueOffset;  // the value word in the custom block
  uint32_t dwRefresh;      // the tab control's refresh message
  const char* pszDefault;
};

// The switches in the page's order, top to bottom.
const std::vector<tagCustomSwitch>& CustomSwitches();

struct tagCustomSwitchView {
  const tagCustomSwitch* pSwitch;
  bool bChecked;
  bool bVisible;
};

class CCustomFunctionModel {
 public:
  explicit CCustomFunctionModel(CConfigStore& store) : m_store(store) {}
  // The NTP switch only for device types 146 and 148; the rows below it close the gap.
  std::vector<tagCustomSwitchView> View() const;
  // Stores 1 or 0; the refresh message the tab control runs next (0 for an unknown control).
  uint32_t Click(int32_t nControl, bool bChecked);
  // Whether the device has the codec-resource setting (its present word, at byte 84 of copy A),
  // which the resource distribution dialog edits, and a channel count the dialog has modes for.
  bool OffersResourceDistribution() const;

 private:
  CConfigStore& m_store;
};

}  // namespace NvrConfig
