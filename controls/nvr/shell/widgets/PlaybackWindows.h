#pragma once

// The windows the tool bar opens for the logged-in device: the file management and remote
// playback windows (modeless, one of each per main view: a second click shows the one still
// open) and the local storage settings (modal; also the main view's answer to a local settings
// request, message 1157, of the live-view cells and the playback windows).

#include <QPointer>

#include <cstdint>

class QDialog;
class QWidget;

namespace NCL {
class DVSADevice;
}

namespace NvrPlayback {
struct tagLocalStore;
}

namespace NvrShell {

// The file management window's view of the local store (the device may be null).
NvrPlayback::tagLocalStore LocalStoreFor(NCL::DVSADevice* pDevice);
// Shows a playback window centred over its owner's window and brings it to the front.
void ShowHeld(QWidget* pOwner, QDialog* pDialog);

// Shows the window held, or a new one over the owner (the device may be null: local files only).
void OpenFileManagement(QWidget* pOwner, NCL::DVSADevice* pDevice, QPointer<QDialog>& pHolder);
// The same for the remote playback window; for a user without right 6 on any channel nothing
// opens (false: the caller says "IDS_NORIGHT").
bool OpenRemotePlayback(QWidget* pOwner, NCL::DVSADevice& device, QPointer<QDialog>& pHolder);
// Runs the local storage settings modally over the owner: 1 when the user confirmed them.
int32_t ShowLocalSettings(QWidget* pOwner, int32_t nChannelCount);
// Message 1154 (wParam 1, lParam 0) to the owner after a playback window was shown: the live
// cells fall silent while playback runs. The owner's answer, 0 when it has no handler.
int32_t SendPlaybackOpened(QWidget* pOwner);
// Message 1157 to the main view (GetMainViewWindow): its answer, 0 without a main view.
int32_t SendLocalSettingsRequest();

}  // namespace NvrShell
