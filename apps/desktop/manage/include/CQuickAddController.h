#pragma once

// The quick add dialog without its widgets: for one video window, LAN discovery (an ONVIF pass
// whose replies are checked with the default device account, then the private discovery), a
// list of the devices not bound to any window, and the binding of the chosen one to the window,
// re-addressed first when it lies outside the PC's networks. The device list file is saved and
// the dialog closes after an add.
//
// Threads: as the device manager (CDeviceManagerController): the UI thread, except
// OnResultsChanged and OnDetectOver.
//
// Sound behaviour where a plain reading would fail:
// - a window that holds a device has it released first (its stream, its recording and its plan
//   row) and gets a record of its own, so nothing of the old binding (a recorder's device type,
//   a running recording) stays with the new device;
// - Quit does not wait without limit for the login checks: their queued part is cancelled and
//   the ones under way are waited for with a bound; the checks never read the dialog, so Add may
//   close it while they run;
// - the ONVIF pass is skipped when no ONVIF library can report its end.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CDiscoveryDialog.h"
#include "CLocalNetworks.h"
#include "DetectedRow.h"
#include "ManageServices.h"

namespace Orvane {

// What the quick add's widgets do for the controller (besides IDiscoveryView's timers and
// queued calls, all on the UI thread).
class IQuickAddView : public IDiscoveryView {
 public:
  virtual void ListChanged() = 0;
  virtual bool RunModifyAddress(const std::string& strTitleId, const std::string& strAddress,
                                const std::string& strPromptId, std::string& strNewAddress) = 0;
  // Ends the dialog (its result is always 0).
  virtual void EndDialog() = 0;
};

class CQuickAddController : public CDiscoveryDialog {
 public:
  // How long Quit waits for the login checks under way, unless SetQuitWaitMs says otherwise.
  static constexpr uint32_t kQuitWaitMs = 3000;

  CQuickAddController(ManageServices& services, IQuickAddView& view, int32_t nWindow);

  int32_t Window() const { return m_nWindow; }
  // The dialog opens: the local networks are read and discovery starts.
  void OnOpen();
  void OnDetect();
  void OnColumnClick(int nColumn);
  // The selected row, by index (-1: none).
  void SetSelectedRow(int32_t nRow);
  const std::vector<DetectedRow>& Rows() const { return m_vecRows; }
  void OnAdd();
  // True when the login checks ended within the bound.
  bool OnQuit();
  // The bound of Quit's wait for the login checks under way (kQuitWaitMs unless set).
  void SetQuitWaitMs(uint32_t dwWaitMs) { m_dwQuitWaitMs = dwWaitMs; }
  // How many times Quit has dropped the checks not begun (read from any thread): once this
  // counts a Quit, the checks still to end are only those under way.
  uint32_t QuitCancels() const { return m_dwQuitCancels.load(); }

 private:
  void Rebuild() override;
  std::size_t FoundCount() const override { return m_vecRows.size(); }
  void BindSelected(const DetectedRow& stRow, const std::string& strAddress,
                    const std::string& strLogInfo);
  void Finish();

  IQuickAddView& m_view;
  const int32_t m_nWindow;
  CLocalNetworks m_localNetworks;
  std::vector<DetectedRow> m_vecRows;
  uint64_t m_qwSelected = 0;
  uint32_t m_dwQuitWaitMs = kQuitWaitMs;
  std::atomic<uint32_t> m_dwQuitCancels{0};
};

}  // namespace Orvane
