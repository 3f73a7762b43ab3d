#include "CShellObserver.h"

#include "CMessageTarget.h"
#include "COrvaneDlg.h"

namespace OrvaneUi {

void CShellObserver::Attach(COrvaneDlg* pDialog) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_pDialog = pDialog;
}

void CShellObserver::Detach() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_pDialog = nullptr;
}

void CShellObserver::SetSurface(int32_t nWindow, uintptr_t hSurface) {
  if (nWindow >= 0 && nWindow < Orvane::kWindowCount) m_ahSurfaces[static_cast<std::size_t>(nWindow)].store(hSurface);
}

uintptr_t CShellObserver::VideoSurfaceOf(int32_t nWindow) {
  if (nWindow < 0 || nWindow >= Orvane::kWindowCount) return 0;
  return m_ahSurfaces[static_cast<std::size_t>(nWindow)].load();
}

void CShellObserver::Post(std::function<void(COrvaneDlg&)> fnCall) {
  // The lock keeps the window alive while the call is queued: Detach waits for it.
  std::lock_guard<std::mutex> guard(m_lock);
  COrvaneDlg* pDialog = m_pDialog;
  if (pDialog == nullptr) return;
  WindowKit::CMessageTarget::PostCall(pDialog, [pDialog, fnCall = std::move(fnCall)] { fnCall(*pDialog); });
}

void CShellObserver::OnWindowHoldsDevice(int32_t nWindow) {
  Post([nWindow](COrvaneDlg& dlg) { dlg.SetWindowHasDevice(nWindow, true); });
}

void CShellObserver::OnLinkStatus(int32_t nWindow, int32_t nStatus) {
  Post([nWindow, nStatus](COrvaneDlg& dlg) { dlg.SetWindowLinkStatus(nWindow, nStatus); });
}

void CShellObserver::OnConnectedMark(int32_t nWindow, bool bConnected) {
  Post([nWindow, bConnected](COrvaneDlg& dlg) { dlg.SetWindowVideoOn(nWindow, bConnected); });
}

void CShellObserver::OnPicture(int32_t nWindow, int32_t nPicture) {
  // The state the engine has when the call runs: the calls of two threads may come in any order.
  static_cast<void>(nPicture);
  Post([nWindow](COrvaneDlg& dlg) { dlg.RefreshWindowPicture(nWindow); });
}

void CShellObserver::OnReconnectTip(int32_t nWindow, bool bShow) {
  Post([nWindow, bShow](COrvaneDlg& dlg) { dlg.ShowWindowTip(nWindow, bShow); });
}

void CShellObserver::OnRepaint(int32_t nWindow) {
  Post([nWindow](COrvaneDlg& dlg) { dlg.RepaintWindow(nWindow); });
}

void CShellObserver::OnStartupCheckDone() {
  Post([](COrvaneDlg& dlg) { dlg.HidePrompt(); });
}

void CShellObserver::OnShowMainWindow() {
  Post([](COrvaneDlg& dlg) { dlg.ShowFromWakeUp(); });
}

}  // namespace OrvaneUi
