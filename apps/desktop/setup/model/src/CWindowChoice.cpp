/*
 * Keeps the windows that have a device as a list of boxes under one root box. The mode decides
 * whether a click replaces the choice or toggles a box.
 */
#include "CWindowChoice.h"

namespace OrvaneSetup {

void CWindowChoice::Fill(const Orvane::CWindowSlotTable& slots, int32_t nPreselected) {
  m_vecEntries.clear();
  m_bRoot = false;
  for (int32_t nWindow = 0; nWindow < Orvane::kWindowCount; ++nWindow) {
    const Orvane::ChannelRecord stSlot = slots.Get(nWindow);
    if (!stSlot.HasDevice()) continue;
    // A preselected number that matches no listed window, such as -1, leaves all boxes clear.
    m_vecEntries.push_back({nWindow, stSlot.m_strName, nWindow == nPreselected});
  }
}

void CWindowChoice::ClickRootBox() {
  if (m_mode == eOneWindow) {
    // The root stands for no window: checking it checks the first window instead.
    ClearAll();
    if (!m_vecEntries.empty()) m_vecEntries[0].bChecked = true;
    return;
  }
  m_bRoot = !m_bRoot;
  for (WindowEntry& entry : m_vecEntries) entry.bChecked = m_bRoot;
}

void CWindowChoice::ClickBox(std::size_t nEntry) {
  if (nEntry >= m_vecEntries.size()) return;
  if (m_mode == eOneWindow) {
    ClearAll();
    m_vecEntries[nEntry].bChecked = true;
    return;
  }
  // The root mark does not follow single boxes; it changes again at the next root click or clear.
  m_vecEntries[nEntry].bChecked = !m_vecEntries[nEntry].bChecked;
}

void CWindowChoice::ClickText() {
  if (m_mode == eOneWindow) ClearAll();
}

void CWindowChoice::ClearAll() {
  m_bRoot = false;
  for (WindowEntry& entry : m_vecEntries) entry.bChecked = false;
}

bool CWindowChoice::Check(int32_t nWindow) {
  for (WindowEntry& entry : m_vecEntries) {
    if (entry.nWindow != nWindow) continue;
    // Cleared only once the window is found, so an unknown number keeps the present choice.
    if (m_mode == eOneWindow) ClearAll();
    entry.bChecked = true;
    return true;
  }
  return false;
}

// The windows come in ascending order, as Fill lists them.
std::vector<int32_t> CWindowChoice::Chosen() const {
  std::vector<int32_t> vecChosen;
  for (const WindowEntry& entry : m_vecEntries) {
    if (entry.bChecked) vecChosen.push_back(entry.nWindow);
  }
  return vecChosen;
}

}  // namespace OrvaneSetup
