#pragma once

// CommandInfo::CUpgradeProgress: the progress reports of a firmware upgrade. ONVIF reports no
// progress of its own, so while the upgrade request runs a thread of its own reports, once a
// second, a tenth more of the image (10 %, 20 %, ... 90 %, then 99 % at the tenth second, then
// nothing more until the end). The reports run on that thread; Stop ends them.

#include <cstdint>
#include <functional>
#include <memory>

namespace CommandInfo {

class CUpgradeProgress {
 public:
  using Report = std::function<void(uint32_t dwBytes)>;

  // Starts the thread for an image of that length.
  CUpgradeProgress(uint64_t nLength, Report report);
  // Stop.
  ~CUpgradeProgress();
  CUpgradeProgress(const CUpgradeProgress&) = delete;
  CUpgradeProgress& operator=(const CUpgradeProgress&) = delete;

  // Ends the reports: once it returns, no report is made (one under way is waited for), and the
  // thread is given up to 2000 ms to end.
  void Stop();

  // The byte count of step i (1 to 10).
  static uint32_t BytesAtStep(uint64_t nLength, int nStep);

  // For tests: the 1-second steps come from GiveStep instead of the clock, so that a test sees
  // every step whatever the machine's load. Steps given while no thread waits are kept.
  static void UseGivenSteps(bool bGiven);
  static void GiveStep();

  struct tagShared;

 private:
  std::shared_ptr<tagShared> m_pShared;
};

}  // namespace CommandInfo
