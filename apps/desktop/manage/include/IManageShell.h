#pragma once

// What device management asks of the desktop shell: the main window's window operations, the
// video windows' hover tips and overlays, the control panel's tip window and the P2P LAN search.
// CCoreManageShell does the window operations on the core; the shell derives from it and adds
// what it shows. All on the UI thread.

#include <cstdint>
#include <string>

namespace Orvane {

class IManageShell {
 public:
  virtual ~IManageShell() = default;

  // The window connects anew from its slot (link status 8, its tip hidden).
  virtual void StartReconnect(int32_t nWindow) = 0;
  // Closes the window's streams, its share of the login and its player port, and repaints it.
  virtual void CloseWindowStream(int32_t nWindow) = 0;
  // A P2P window: closes its player port and its P2P channel.
  virtual void CloseP2PWindow(int32_t nWindow) = 0;
  // Stops the window's recording of that type (0: any), indexing its file.
  virtual void StopWindowRecord(int32_t nWindow, int32_t nType) = 0;
  // Removes the window's record plan row (while it records by plan or not at all) and has the
  // plan reloaded.
  virtual void DeleteRecordPlan(int32_t nWindow) = 0;
  // The name by which record plans and motion linkages know a device changed (a device added by
  // hand is named by its address and port, and the device was given another): their rows of the
  // old name take the new one, and the plan is reloaded. False when a file could not be changed.
  virtual bool DeviceKeyChanged(const std::string& strOldKey, const std::string& strNewKey) = 0;
  // Puts the window's overlays back into the state of a window without a device.
  virtual void ResetWindowOverlays(int32_t nWindow) = 0;
  // The hover tip text of the video window.
  virtual void SetItemTipText(int32_t nWindow, const std::string& strText) = 0;
  // Shows a short prompt (a resource name) in the control panel's tip window. A dialog's tip
  // stands there as it does in the dialog, until TipDone (the dialog's next command, or its end).
  virtual void ShowTip(const std::string& strTextId) = 0;
  virtual void TipDone() = 0;
  // The P2P LAN search of the main window (its listener appends to the collector's P2P list);
  // false when there is none.
  virtual bool StartP2PLanSearch() = 0;
  virtual void StopP2PLanSearch() = 0;
};

}  // namespace Orvane
