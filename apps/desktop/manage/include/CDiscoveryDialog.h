#pragma once

// What the two discovery dialogs (device manager, quick add) share without their widgets: the
// registration with the discovery hub for the dialog's whole life, the dialog's rounds, and the
// rebuild of its list 50 ms after the latest result (timer 35326 of the dialog, so that a burst of
// replies is one rebuild), with the list's rows built from the discovery records.

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "CDiscoveryHub.h"
#include "CDiscoveryRound.h"
#include "DetectedRow.h"
#include "ManageServices.h"

namespace Orvane {

// What a discovery dialog's widgets do for its controller.
class IDiscoveryView {
 public:
  virtual ~IDiscoveryView() = default;
  // Any thread, returns at once: (re)arms a timer of the dialog, which then calls the
  // controller's OnTimer on the UI thread; runs a function on the UI thread.
  virtual void SetTimer(uint32_t nTimerId, uint32_t dwMs) = 0;
  virtual void QueueCall(std::function<void()> fnCall) = 0;
  // UI thread.
  virtual void KillTimer(uint32_t nTimerId) = 0;
  virtual void EnableDetect(bool bEnable) = 0;
  // The dialog's search line changed (SearchStatusText).
  virtual void SearchStatusChanged() {}
  // A tip of the dialog's own commands, shown in the dialog until its next command.
  virtual void ShowTip(const std::string& /*strTextId*/) {}
};

class CDiscoveryDialog : public IDiscoveryDialog {
 public:
  static constexpr uint32_t kResultsTimer = 35326;
  static constexpr uint32_t kResultsDelayMs = 50;
  // The private and P2P searches listen on after their start: the replies of the devices there
  // arrive within this time, after which the search line says what was found.
  static constexpr uint32_t kSearchSettleTimer = 35328;
  static constexpr uint32_t kSearchSettleMs = 3000;

  // The hub's calls (any thread).
  void OnResultsChanged() override;
  void OnDetectOver() override;
  // The dialog's timer (UI thread).
  void OnTimer(uint32_t nTimerId);
  bool IsProbing() const { return m_round.IsProbing(); }
  // The search line: empty before the first search, "searching" with the devices found so far,
  // then how many were found or that none was.
  std::string SearchStatusText() const;

 protected:
  CDiscoveryDialog(ManageServices& services, IDiscoveryView& view, CDiscoveryHub::eRole role);
  // Unregisters first, so the hub reaches nothing of the dialog while its members go.
  ~CDiscoveryDialog() override;
  CDiscoveryDialog(const CDiscoveryDialog&) = delete;
  CDiscoveryDialog& operator=(const CDiscoveryDialog&) = delete;

  // The list from the results (UI thread, at the timer).
  virtual void Rebuild() = 0;
  // The devices the dialog's list shows (for the search line).
  virtual std::size_t FoundCount() const = 0;
  // A tip: in the control panel's tip window, and in the dialog where the user acted.
  void Tip(const std::string& strTextId);
  // A row of a discovery record: "Onvif" or the board type, address, MAC, device id, version,
  // command port and channel count; a serial of its own.
  DetectedRow RowOf(const CDiscoveryCollector::Record& stRecord);
  DetectedRow NewRow();
  // Sends a found device its new address over the discovery protocol (port 8060): its record
  // (the first, or the last, with the row's MAC) with the address replaced and bit 5 of the change
  // mask set. Its result is not shown; a later round lists the device under the new address.
  void SendNewAddress(const DetectedRow& stRow, const std::string& strAddress, bool bLastRecord);
  // A click on a column header: the direction flips (one flag per dialog class, for the program's
  // run; the first click sorts ascending) and the rows are sorted.
  static void SortOnClick(std::vector<DetectedRow>& vecRows, int nColumn, std::atomic<bool>& bAscending);

  ManageServices& m_services;
  IDiscoveryView& m_discoveryView;
  const CDiscoveryHub::eRole m_role;
  CDiscoveryRound m_round;

 private:
  enum class eSearch { eNone, eSearching, eListening, eDone };
  void SearchStep(eSearch eStep);

  uint64_t m_qwNextSerial = 0;
  eSearch m_eSearch = eSearch::eNone;
};

}  // namespace Orvane
