#pragma once

// The window trees of the record plan editor and the linkage editor without widgets: a root
// entry ("all devices") over one entry per video window whose binding holds a device, in window
// order, named by the binding's device name.
//
// Two ways of checking: the plan editor's many windows (a click on the root's box gives every
// window the root's new state; a window never changes the root) and the linkage editor's one
// window (at most one checked: a click on a box checks only that window, a checked root gives
// way to the first window, a click on an entry's text clears every mark).

#include <cstdint>
#include <string>
#include <vector>

#include "CWindowSlotTable.h"

namespace OrvaneSetup {

struct WindowEntry {
  int32_t nWindow = 0;
  std::string strName;
  bool bChecked = false;
};

class CWindowChoice {
 public:
  enum eMode { eManyWindows, eOneWindow };
  explicit CWindowChoice(eMode mode) : m_mode(mode) {}

  // The windows with a device afresh, each unchecked but the preselected one (-1: none).
  void Fill(const Orvane::CWindowSlotTable& slots, int32_t nPreselected);
  const std::vector<WindowEntry>& Entries() const { return m_vecEntries; }
  bool RootChecked() const { return m_bRoot; }

  // A click on the root's check box, or on the box of entry nEntry.
  void ClickRootBox();
  void ClickBox(std::size_t nEntry);
  // A click on an entry's text (one-window mode: clears every mark).
  void ClickText();
  void ClearAll();
  // Checks the first entry of that window (nothing when none is offered).
  bool Check(int32_t nWindow);

  // The checked windows in tree order (the root's own box is not looked at).
  std::vector<int32_t> Chosen() const;

 private:
  const eMode m_mode;
  std::vector<WindowEntry> m_vecEntries;
  bool m_bRoot = false;
};

}  // namespace OrvaneSetup
