// Which window each page of the dialog gets, by dialog number. One line per page.

#include "CConfigPage.h"
#include "CNetworkPageWidget.h"
#include "CSystemCommonPageWidget.h"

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
    {398, &Make<CSystemCommonPageWidget>},
};

}  // namespace

CConfigPage* CreateConfigPage(int32_t nDialog, QWidget* pParent) {
  for (const tagPageFactory& stFactory : kFactories)
    if (stFactory.nDialog == nDialog) return stFactory.pfnCreate(pParent);
  return nullptr;
}

}  // namespace NvrConfig
