// Which window each page of the dialog gets, by dialog number. One line per page.

#include "CChannelBindPage.h"
#include "CConfigPage.h"
#include "CDiskGroupPage.h"
#include "CDiskListPage.h"
#include "CDeviceSysPage.h"
#include "CInfoLogPage.h"
#include "CInfoPages.h"
#include "CMaintainPage.h"
#include "CNetworkPageWidget.h"
#include "CPartitionPage.h"
#include "CServerPage.h"

namespace NvrConfig {

namespace {

template <class TPage>
CConfigPage* Make(QWidget* pParent) {
  return new TPage(pParent);
}

struct tagPageFactory {
  int32_t nDialog;
  CConfigPage* (*pfnCreate)(QWidget* pParent);
};

const tagPageFactory kFactories[] = {
    {401, &Make<CNetworkPageWidget>},
    {384, &Make<CDeviceSysPage>},
    {382, &Make<CServerPage>},
    {379, &Make<CMaintainPage>},
    {389, &Make<CInfoBasePage>},
    {391, &Make<CInfoStatusPage>},
    {390, &Make<CInfoLogPage>},
    {6002, &Make<CChannelBindPage>},
    {372, &Make<CDiskListPage>},
    {376, &Make<CPartitionPage>},
    {377, &Make<CDiskGroupPage>},
};

}  // namespace

CConfigPage* CreateConfigPage(int32_t nDialog, QWidget* pParent) {
  for (const tagPageFactory& stFactory : kFactories)
    if (stFactory.nDialog == nDialog) return stFactory.pfnCreate(pParent);
  return nullptr;
}

}  // namespace NvrConfig
