/*
 * Opens the camera's two playback windows from the tool bar and keeps them as children of the
 * owner, which is the only record of them. Each opener looks for a living window among those
 * children, builds one if there is none, and then shows it with the owner's Tab hook.
 * WirePlaybackWindows puts the openers into the dialog table through which the main view calls
 * them.
 */
#include "CameraPlaybackWindows.h"

#include <QMessageBox>

#include "CCameraFileManagementDialog.h"
#include "CCameraMainView.h"
#include "CameraDialogs.h"
#include "CCameraRemotePlaybackDialog.h"
#include "LanguageDoc.h"
#include "PlaybackWindows.h"
#include "UserRights.h"

namespace CameraPlayback {

namespace {

constexpr int32_t kRemotePlaybackRight = 6;
constexpr uint32_t kAnyChannel = 255;

template <typename TDialog>
TDialog* HeldBy(QWidget* pOwner) {
  // Without an owner nothing can be found, so such a call builds a new window each time.
  return pOwner != nullptr ? pOwner->findChild<TDialog*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The owner's Tab hook: the camera main view's, none over another owner.
NvrShell::CDialogTabHook* TabHookOf(QWidget* pOwner) {
  const auto* pView = qobject_cast<const CameraShell::CCameraMainView*>(pOwner);
  return pView != nullptr ? pView->TabHook() : nullptr;
}

// Deletion on close takes the window out of its owner's children, so the next press builds a fresh
// one. It also means the dialog must come from new.
void Hold(QDialog* pDialog) {
  pDialog->setWindowFlag(Qt::Window);
  pDialog->setAttribute(Qt::WA_DeleteOnClose);
}

}  // namespace

int OpenCameraFileManagement(NCL::DVSADevice& device, QWidget* pOwner) {
  CCameraFileManagementDialog* pDialog = HeldBy<CCameraFileManagementDialog>(pOwner);
  if (pDialog == nullptr) {
    pDialog = new CCameraFileManagementDialog(&device, NvrShell::LocalStoreFor(&device), {}, pOwner);
    Hold(pDialog);
  }
  NvrShell::ShowPlaybackWindow(pOwner, pDialog, TabHookOf(pOwner));
  return 1;
}

int OpenCameraRemotePlayback(NCL::DVSADevice& device, QWidget* pOwner) {
  // Asked before the lookup, so a window already open is not shown again either once the right is
  // gone. The function given to the dialog below asks for the same right channel by channel.
  if (!NvrCommon::UserRights::Instance().HasRight(kRemotePlaybackRight, kAnyChannel, true)) {
    const NvrCommon::LanguageDoc language;
    auto* pBox = new QMessageBox(QMessageBox::Information,
                                 QString::fromStdString(language.GetString("IDS_PROMPT", NvrCommon::kNvrTextModule)),
                                 QString::fromStdString(language.GetString("IDS_NORIGHT", NvrCommon::kNvrTextModule)),
                                 QMessageBox::Ok, pOwner);
    pBox->setObjectName(QStringLiteral("IDS_NORIGHT"));
    pBox->setAttribute(Qt::WA_DeleteOnClose);
    // Does not block: 0 is returned while the box is still on the screen, and the box deletes
    // itself when closed.
    pBox->open();
    return 0;
  }
  CCameraRemotePlaybackDialog* pDialog = HeldBy<CCameraRemotePlaybackDialog>(pOwner);
  if (pDialog == nullptr) {
    // The dialog keeps a reference to the device and must go first; the main view deletes its
    // child dialogs before it logs the device out.
    pDialog = new CCameraRemotePlaybackDialog(
        device,
        [](int32_t nChannel) {
          return NvrCommon::UserRights::Instance().HasRight(kRemotePlaybackRight, static_cast<uint32_t>(nChannel), false);
        },
        {}, pOwner);
    // The snapshot button needs the store's disk, its settings request and its snapshot names.
    pDialog->SetLocalStore(NvrShell::LocalStoreFor(&device));
    Hold(pDialog);
  }
  NvrShell::ShowPlaybackWindow(pOwner, pDialog, TabHookOf(pOwner));
  return 1;
}

void WirePlaybackWindows(CameraShell::tagCameraDialogs& dialogs) {
  dialogs.fnFileManagement = &OpenCameraFileManagement;
  dialogs.fnRemotePlayback = &OpenCameraRemotePlayback;
}

}  // namespace CameraPlayback
