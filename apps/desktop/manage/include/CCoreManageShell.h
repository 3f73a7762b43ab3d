#pragma once

// The window operations of IManageShell done on the headless core (channel engine, local
// recording, record plans) and the P2P LAN search of its P2P path; the visible ones do nothing
// here and are the shell's to add.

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
  bool DeviceKeyChanged(const std::string& strOldKey, const std::string& strNewKey) override;
  void ResetWindowOverlays(int32_t) override {}
  void SetItemTipText(int32_t, const std::string&) override {}
  void ShowTip(const std::string&) override {}
  void TipDone() override {}
  // The core's P2P path's LAN search; none without a path.
  bool StartP2PLanSearch() override;
  void StopP2PLanSearch() override;

 protected:
  COrvaneCore& m_core;
};

}  // namespace Orvane
