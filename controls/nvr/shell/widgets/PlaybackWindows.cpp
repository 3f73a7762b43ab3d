#include "PlaybackWindows.h"

#include <QDialog>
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
  if (pOwner != nullptr && pOwner->window() != nullptr) {
    const QRect area = pOwner->window()->geometry();
    pDialog->move(area.center() - QPoint(pDialog->width() / 2, pDialog->height() / 2));
  }
  pDialog->show();
  pDialog->raise();
  pDialog->activateWindow();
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
  local.snapshotPath = [&store, pDevice] { return store.MakePlaybackSnapshotPath(pDevice); };
  return local;
}

// A window still open is only shown again; a closed one is replaced.
void OpenFileManagement(QWidget* pOwner, NCL::DVSADevice* pDevice, QPointer<QDialog>& pHolder) {
  if (pHolder == nullptr) {
    auto* pDialog = new NvrPlayback::CFileManagementDialog(pDevice, LocalStoreFor(pDevice), {}, pOwner);
    pDialog->setWindowFlag(Qt::Window);
    pDialog->setAttribute(Qt::WA_DeleteOnClose);
    pHolder = pDialog;
  }
  ShowHeld(pOwner, pHolder);
  SendPlaybackOpened(pOwner);
}

bool OpenRemotePlayback(QWidget* pOwner, NCL::DVSADevice& device, QPointer<QDialog>& pHolder) {
  if (!NvrCommon::UserRights::Instance().HasRight(kRemotePlaybackRight, kAnyChannel, true)) return false;
  if (pHolder == nullptr) {
    auto* pDialog = new NvrPlayback::CRemotePlaybackDialog(
        device,
        [](int32_t nChannel) {
          return NvrCommon::UserRights::Instance().HasRight(kRemotePlaybackRight, static_cast<uint32_t>(nChannel), false);
        },
        {}, pOwner);
    pDialog->setWindowFlag(Qt::Window);
    pDialog->setAttribute(Qt::WA_DeleteOnClose);
    pHolder = pDialog;
  }
  ShowHeld(pOwner, pHolder);
  SendPlaybackOpened(pOwner);
  return true;
}

int32_t ShowLocalSettings(QWidget* pOwner, int32_t nChannelCount) {
  NvrStorage::StorageManager& store = NvrStorage::StorageManager::Instance();
  NvrStorage::LocalStorageSettings stStored;
  store.GetSettings(stStored);
  const NvrCommon::LanguageDoc language;
  NvrLocalSettings::CLocalSettingsDialog dialog(
      NvrLocalSettings::CLocalSettingsController::ForThisMachine(KestoPlatform::CUserFolders::DataHome()), stStored,
      nChannelCount, [&store](const NvrStorage::LocalStorageSettings& stSettings) { return store.SetSettings(stSettings); },
      [&language](const std::string& strKey) { return language.GetString(strKey, NvrCommon::kNvrTextModule); }, pOwner);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

int32_t SendPlaybackOpened(QWidget* pOwner) {
  int nResult = 0;
  if (pOwner == nullptr || !QMetaObject::invokeMethod(pOwner, "OnPlaybackOpened", Qt::DirectConnection,
                                                      Q_RETURN_ARG(int, nResult), Q_ARG(int, 1), Q_ARG(int, 0))) {
    return 0;
  }
  return nResult;
}

int32_t SendLocalSettingsRequest() {
  const QPointer<QObject> pMainView = NvrCommon::GetMainViewWindow();
  int nResult = 0;
  if (pMainView == nullptr ||
      !QMetaObject::invokeMethod(pMainView, "OnLocalSettings", Qt::DirectConnection, Q_RETURN_ARG(int, nResult))) {
    return 0;
  }
  return nResult;
}

}  // namespace NvrShell
