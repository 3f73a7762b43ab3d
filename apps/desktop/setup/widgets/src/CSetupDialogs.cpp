#include "CSetupDialogs.h"

#include "CMountPoints.h"
#include "CSystemConfigDlg.h"

namespace OrvaneSetup {

SetupServices ServicesOf(Orvane::COrvaneCore& core, const OrvaneUi::CLanguageTexts& texts,
                         KestoPlatform::IFreeSpace& freeSpace) {
  SetupServices services;
  services.pSettings = &core.Settings();
  services.pOperationLog = &core.OperationLog();
  services.pClock = &core.Clock();
  services.pFreeSpace = &freeSpace;
  services.fnMounts = [] { return KestoPlatform::CMountPoints::Read(); };
  services.strConfigFolder = core.DataRoot() + "/config";
  services.pDiskListChanged = &core.Storage().DiskMapChanged();
  services.pTexts = &texts;
  services.pLanguage = &texts.Language();
  return services;
}

CSetupDialogs::CSetupDialogs(Orvane::COrvaneCore& core, const OrvaneUi::CLanguageTexts& texts,
                             std::function<void()> fnConfirmed)
    : CPlaceholderDialogs(std::move(fnConfirmed)), m_services(ServicesOf(core, texts, m_freeSpace)) {}

void CSetupDialogs::SystemSettings() {
  CSystemConfigDlg dialog(m_services, m_services.Text("IDS_SYSTEM_PARAM"), m_pOwner.data());
  dialog.exec();
}

}  // namespace OrvaneSetup
