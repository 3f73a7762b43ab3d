#pragma once

// The window operations of IManageShell done on the headless core (channel engine, local
// recording, record plans); the visible ones do nothing here and are the shell's to add.

#include "COrvaneCore.h"
#include "IManageShell.h"

namespace Orvane {

class CCoreManageShell : public IManageShell {
 public:
  explicit CCoreManageShell(COrvaneCore& core) : m_core(core) {}

  void StartReconnect(int32_t nWindow) override;
  void CloseWindowStream(int32_t nWindow) override;
  void CloseP2PWindow(int32_t nWindow) override;
  void StopWindowRecord(int32_t nWindow, int32_t nType) override;
  void DeleteRecordPlan(int32_t nWindow) override;
  void ResetWindowOverlays(int32_t) override {}
  void SetItemTipText(int32_t, const std::string&) override {}
  void ShowTip(const std::string&) override {}
  bool StartP2PLanSearch() override { return false; }
  void StopP2PLanSearch() override {}

 protected:
  COrvaneCore& m_core;
};

}  // namespace Orvane
