#pragma once

// The engine's observer for the shell: every engine call (from the adapter's, the reconnect and
// the worker threads) is handed to the main window's thread as a queued call and returns at
// once; no engine thread touches a widget. The video surfaces are known here so that the
// reconnect threads can ask for them without the UI thread.
//
// Detach before the main window goes (after the core's shutdown): calls made after it are dropped.

#include <array>
#include <atomic>
#include <functional>
#include <mutex>

#include "IEngineObserver.h"
#include "ChannelRecord.h"

namespace OrvaneUi {

class COrvaneDlg;

class CShellObserver : public Orvane::IEngineObserver {
 public:
  void Attach(COrvaneDlg* pDialog);
  void Detach();
  void SetSurface(int32_t nWindow, uintptr_t hSurface);

  void OnLinkStatus(int32_t nWindow, int32_t nStatus) override;
  void OnWindowHoldsDevice(int32_t nWindow) override;
  void OnConnectedMark(int32_t nWindow, bool bConnected) override;
  void OnReconnectTip(int32_t nWindow, bool bShow) override;
  void OnPicture(int32_t nWindow, int32_t nPicture) override;
  void OnRepaint(int32_t nWindow) override;
  void OnStartupCheckDone() override;
  void OnShowMainWindow() override;
  uintptr_t VideoSurfaceOf(int32_t nWindow) override;

 private:
  void Post(std::function<void(COrvaneDlg&)> fnCall);

  std::mutex m_lock;
  COrvaneDlg* m_pDialog = nullptr;
  std::array<std::atomic<uintptr_t>, Orvane::kWindowCount> m_ahSurfaces{};
};

}  // namespace OrvaneUi
