/*
 * Opens the file management, remote playback and local settings windows, and offers the Tab key to
 * the open playback windows. The two playback windows are kept in a holder of the caller: an empty
 * holder gets a new dialog, a filled one is shown again. Both then go through ShowPlaybackWindow,
 * which centres the dialog, adds it to the Tab hook and tells the owner. Owner, main view and
 * watched windows are called by method name, so their classes need not be known here.
 */
#include "PlaybackWindows.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QMetaObject>

#include "CFileManagementDialog.h"
#include "CLocalSettingsDialog.h"
#include "CRemotePlaybackDialog.h"
#include "CUserFolders.h"
#include "ControlUtilities.h"
#include "DVSADevice.h"
#include "LanguageDoc.h"
#include "StorageManager.h"
#include "UserRights.h"

namespace NvrShell {

namespace {

constexpr int32_t kRemotePlaybackRight = 6;
constexpr uint32_t kAnyChannel = 255;

}  // namespace

void ShowHeld(QWidget* pOwner, QDialog* pDialog) {
  // Measured at the size it shows with: once polished, its layout may widen it beyond the size it
  // was given.
  pDialog->ensurePolished();
  if (QLayout* pLayout = pDialog->layout()) pLayout->activate();
  if (pOwner != nullptr && pOwner->window() != nullptr) {
    // The window's inner area and the dialog's, so that frames of either kind do not shift it.
    QRect rcDialog(QPoint(), pDialog->size());
    rcDialog.moveCenter(pOwner->window()->geometry().center());
    pDialog->setGeometry(rcDialog);
  }
  // show() does nothing for a dialog that is already visible; raise and activate bring it back
  // from behind other windows.
  pDialog->show();
  pDialog->raise();
  pDialog->activateWindow();
}

void ShowPlaybackWindow(QWidget* pOwner, QDialog* pDialog, CDialogTabHook* pHook) {
  ShowHeld(pOwner, pDialog);
  if (pHook != nullptr) pHook->AddHookWindow(pDialog);
  SendPlaybackOpened(pOwner);
}

NvrPlayback::tagLocalStore LocalStoreFor(NCL::DVSADevice* pDevice) {
  NvrStorage::StorageManager& store = NvrStorage::StorageManager::Instance();
  NvrPlayback::tagLocalStore local;
  local.query = [&store](int32_t nChannel, int32_t nKind, const NCL::QueryTime& stBegin, const NCL::QueryTime& stEnd,
                         std::vector<NCL::PlaybackFileItem>& vecRows) {
    return store.QueryFiles(nChannel, nKind, stBegin, stEnd, vecRows);
  };
  local.currentDisk = [&store] { return store.GetCurrentDisk(); };
  local.askSettings = [] { return SendLocalSettingsRequest(); };
  // The callback keeps the bare device pointer, so the device must outlive the window that is
  // given this store.
  local.snapshotPath = [&store, pDevice] { return store.MakePlaybackSnapshotPath(pDevice); };
  return local;
}

// A window still open is only shown again; a closed one is replaced.
CDialogTabHook::CDialogTabHook(QObject* pParent) : QObject(pParent) {
  // Installed on the application, the filter sees the events of every widget before the widget
  // does, so it must turn away what does not concern it early.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
}

CDialogTabHook::~CDialogTabHook() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(this);
}

void CDialogTabHook::AddHookWindow(QWidget* pWindow) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  // Windows gone since are dropped; a window is listed once.
  std::erase_if(m_vecWindows, [](const QPointer<QWidget>& p) { return p.isNull(); });
  for (const QPointer<QWidget>& p : m_vecWindows) {
    if (p == pWindow) return;
  }
  m_vecWindows.emplace_back(pWindow);
}

void CDialogTabHook::RemoveHookWindow(QWidget* pWindow) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  std::erase_if(m_vecWindows, [pWindow](const QPointer<QWidget>& p) { return p.isNull() || p == pWindow; });
}

bool CDialogTabHook::IsWatched(const QWidget* pWindow) const {
  const std::lock_guard<std::mutex> lock(m_mutex);
  for (const QPointer<QWidget>& p : m_vecWindows) {
    if (!p.isNull() && p == pWindow) return true;
  }
  return false;
}

bool CDialogTabHook::eventFilter(QObject* pObject, QEvent* pEvent) {
  if (pEvent->type() != QEvent::KeyPress) return QObject::eventFilter(pObject, pEvent);
  const auto* pKey = static_cast<const QKeyEvent*>(pEvent);
  if (pKey->key() != Qt::Key_Tab && pKey->key() != Qt::Key_Backtab) return false;
  QWidget* pFocus = QApplication::focusWidget();
  if (pFocus == nullptr) return false;
  // The key reaches the hook once, for the widget it is addressed to.
  if (pObject != pFocus) return false;
  std::vector<QPointer<QWidget>> vecWindows;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The copy holds guarded pointers, so a window deleted by an earlier answer reads as null in
    // the loop below and is skipped.
    vecWindows = m_vecWindows;
  }
  // The answers run outside the lock: a window may open or close others while it answers.
  for (const QPointer<QWidget>& pWindow : vecWindows) {
    if (pWindow.isNull() || !pWindow->isAncestorOf(pFocus)) continue;
    // Climbs from the focus to the direct child of the watched window; this ends because the
    // window was just found to be an ancestor.
    QWidget* pChild = pFocus;
    while (pChild->parentWidget() != pWindow) pChild = pChild->parentWidget();
    // With the focus on a button placed directly in the window, the window itself is asked. With
    // the focus on a field within a page, the page is asked.
    QObject* pTarget = pChild == pFocus ? static_cast<QObject*>(pWindow.data()) : pChild;
    // A nonzero answer swallows the key, so Qt does not move the focus as well. Zero passes the
    // question to the next watched window and, in the end, leaves the key to Qt.
    if (SendForwardMessage(pTarget, pKey->key(), static_cast<int>(pKey->modifiers())) != 0) return true;
  }
  return false;
}

int32_t SendForwardMessage(QObject* pTarget, int nKey, int nModifiers) {
  int nResult = 0;
  // The method is looked up first because invokeMethod logs a warning for an unknown name, and not
  // every target has to offer it. The direct connection runs it in place, which is needed to get
  // its answer back.
  if (pTarget == nullptr ||
      pTarget->metaObject()->indexOfMethod("OnForwardDialogMessage(int,int)") < 0 ||
      !QMetaObject::invokeMethod(pTarget, "OnForwardDialogMessage", Qt::DirectConnection, Q_RETURN_ARG(int, nResult),
                                 Q_ARG(int, nKey), Q_ARG(int, nModifiers))) {
    return 0;
  }
  return nResult;
}

void OpenFileManagement(QWidget* pOwner, NCL::DVSADevice* pDevice, QPointer<QDialog>& pHolder, CDialogTabHook* pHook) {
  // The dialog deletes itself on closing, which empties the guarded holder, so the next call
  // builds a new one.
  if (pHolder == nullptr) {
    auto* pDialog = new NvrPlayback::CFileManagementDialog(pDevice, LocalStoreFor(pDevice), {}, pOwner);
    pDialog->setWindowFlag(Qt::Window);
    pDialog->setAttribute(Qt::WA_DeleteOnClose);
    pHolder = pDialog;
  }
  ShowPlaybackWindow(pOwner, pHolder, pHook);
}

bool OpenRemotePlayback(QWidget* pOwner, NCL::DVSADevice& device, QPointer<QDialog>& pHolder, CDialogTabHook* pHook) {
  // Without the right nothing is created or shown, not even a window that is still open.
  if (!NvrCommon::UserRights::Instance().HasRight(kRemotePlaybackRight, kAnyChannel, true)) return false;
  if (pHolder == nullptr) {
    auto* pDialog = new NvrPlayback::CRemotePlaybackDialog(
        device,
        [](int32_t nChannel) {
          // The right for a single channel is looked up when the dialog asks, not when it is
          // opened.
          return NvrCommon::UserRights::Instance().HasRight(kRemotePlaybackRight, static_cast<uint32_t>(nChannel), false);
        },
        {}, pOwner);
    // The snapshot button's record disk, settings request and picture names.
    pDialog->SetLocalStore(LocalStoreFor(&device));
    pDialog->setWindowFlag(Qt::Window);
    pDialog->setAttribute(Qt::WA_DeleteOnClose);
    pHolder = pDialog;
  }
  ShowPlaybackWindow(pOwner, pHolder, pHook);
  return true;
}

int32_t ShowLocalSettings(QWidget* pOwner, int32_t nChannelCount) {
  NvrStorage::StorageManager& store = NvrStorage::StorageManager::Instance();
  NvrStorage::LocalStorageSettings stStored;
  store.GetSettings(stStored);
  const NvrCommon::LanguageDoc language;
  // The callbacks refer to locals of this function, which is sound because exec() returns only
  // after the dialog has closed.
  NvrLocalSettings::CLocalSettingsDialog dialog(
      NvrLocalSettings::CLocalSettingsController::ForThisMachine(KestoPlatform::CUserFolders::DataHome()), stStored,
      nChannelCount, [&store](const NvrStorage::LocalStorageSettings& stSettings) { return store.SetSettings(stSettings); },
      [&language](const std::string& strKey) { return language.GetString(strKey, NvrCommon::kNvrTextModule); }, pOwner);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

int32_t SendPlaybackOpened(QWidget* pOwner) {
  int nResult = 0;
  // A result of 0 can mean no owner, an owner without this method, or the method's own answer; the
  // caller cannot tell them apart.
  if (pOwner == nullptr || !QMetaObject::invokeMethod(pOwner, "OnPlaybackOpened", Qt::DirectConnection,
                                                      Q_RETURN_ARG(int, nResult), Q_ARG(int, 1), Q_ARG(int, 0))) {
    return 0;
  }
  return nResult;
}

int32_t SendLocalSettingsRequest() {
  // The main view is looked up on each call, so a request made after it has gone returns 0.
  const QPointer<QObject> pMainView = NvrCommon::GetMainViewWindow();
  int nResult = 0;
  if (pMainView == nullptr ||
      !QMetaObject::invokeMethod(pMainView, "OnLocalSettings", Qt::DirectConnection, Q_RETURN_ARG(int, nResult))) {
    return 0;
  }
  return nResult;
}

}  // namespace NvrShell
