#pragma once

// The windows the tool bar opens for the logged-in device: the file management and remote
// playback windows (modeless, one of each per main view: a second click shows the one still
// open) and the local storage settings (modal; also the main view's answer to a local settings
// request, message 1157, of the live-view cells and the playback windows).

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <mutex>
#include <vector>

class QDialog;
class QWidget;

namespace NCL {
class DVSADevice;
}

namespace NvrPlayback {
struct tagLocalStore;
}

namespace NvrShell {

// The tool bar's keyboard hook for the modeless windows it opened: a Tab key pressed inside a
// watched window is sent to it as message 1147 (OnForwardDialogMessage), or to the window's
// direct child that holds the focus when the focus lies deeper; a non-zero answer uses the key
// up, otherwise it goes on as usual. The hook lives from its creation (installed on the
// application) to its destruction; windows leave the list when they go.
class CDialogTabHook : public QObject {
 public:
  explicit CDialogTabHook(QObject* pParent = nullptr);
  ~CDialogTabHook() override;

  void AddHookWindow(QWidget* pWindow);
  void RemoveHookWindow(QWidget* pWindow);
  bool IsWatched(const QWidget* pWindow) const;

  // The hook itself, for every event of the application (public so that tests can hand it a key):
  // true when a watched window used the key up.
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;

 private:
  mutable std::mutex m_mutex;
  std::vector<QPointer<QWidget>> m_vecWindows;
};

// Message 1147 to a window: its OnForwardDialogMessage answer, 0 when it has none.
int32_t SendForwardMessage(QObject* pTarget, int nKey, int nModifiers);

// The file management window's view of the local store (the device may be null).
NvrPlayback::tagLocalStore LocalStoreFor(NCL::DVSADevice* pDevice);
// Shows a window the tool bar opens (a playback window, the configuration dialog) centred over
// its owner's window and brings it to the front.
void ShowHeld(QWidget* pOwner, QDialog* pDialog);
// Shows a playback window as ShowHeld, puts it on the hook's list when a hook is given, and tells
// the owner that playback opened (SendPlaybackOpened). The NVR's and the camera's tool bars open
// their playback windows through it.
void ShowPlaybackWindow(QWidget* pOwner, QDialog* pDialog, CDialogTabHook* pHook);

// Shows the window held, or a new one over the owner (the device may be null: local files only).
// The window shown is added to the hook's list when a hook is given.
void OpenFileManagement(QWidget* pOwner, NCL::DVSADevice* pDevice, QPointer<QDialog>& pHolder,
                        CDialogTabHook* pHook = nullptr);
// The same for the remote playback window; for a user without right 6 on any channel nothing
// opens (false: the caller says "IDS_NORIGHT").
bool OpenRemotePlayback(QWidget* pOwner, NCL::DVSADevice& device, QPointer<QDialog>& pHolder,
                        CDialogTabHook* pHook = nullptr);
// Runs the local storage settings modally over the owner: 1 when the user confirmed them.
int32_t ShowLocalSettings(QWidget* pOwner, int32_t nChannelCount);
// Message 1154 (wParam 1, lParam 0) to the owner after a playback window was shown: the live
// cells fall silent while playback runs. The owner's answer, 0 when it has no handler.
int32_t SendPlaybackOpened(QWidget* pOwner);
// Message 1157 to the main view (GetMainViewWindow): its answer, 0 without a main view.
int32_t SendLocalSettingsRequest();

}  // namespace NvrShell
