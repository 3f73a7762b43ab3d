#include "ManageServices.h"

#include "CDiscoveryHub.h"
#include "CLanguageRes.h"
#include "COrvaneCore.h"
#include "CProgramFolder.h"

namespace Orvane {

ManageServices ManageServices::Of(COrvaneCore& core, IDeviceAdapter& adapter, IManageShell& shell) {
  CDiscoveryHub::Instance().Attach(&core.Discovery());
  auto pLanguage = std::make_shared<CLanguageRes>(KestoPlatform::CProgramFolder::Path());
  return ManageServices{
      core.Slots(),
      core.Settings(),
      core.OperationLog(),
      core.Discovery(),
      core.Clock(),
      adapter,
      shell,
      [pLanguage](const std::string& strModule, const std::string& strId) {
        return pLanguage->GetString(strModule, strId);
      },
      [&core](bool bReloadDisks) {
        const bool bSaved = core.SaveDeviceInfo();
        if (bReloadDisks) core.Storage().DiskMapChanged().store(true);
        return bSaved;
      },
      [] { return CLocalNetworks::ReadSystem(); },
  };
}

void ManageServices::Log(int32_t nOption, const std::string& strInfo) const {
  operationLog.Write(settings.CurrentUser(), clock.Now(), nOption, strInfo);
}

}  // namespace Orvane
