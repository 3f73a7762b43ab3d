// Which window each page of the dialog gets, by dialog number. One line per page.

#include "CAlarmWidgets.h"
#include "CCameraImagePageWidget.h"
#include "CConfigPage.h"
#include "CNetworkPageWidget.h"
#include "CPtzPageWidget.h"
#include "CRecordPageWidget.h"
#include "CScheduleWidgets.h"
#include "CSubStreamAndFunctionPages.h"
#include "CSystemCommonPageWidget.h"
#include "CUserPageWidget.h"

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
    {412, &Make<CRecordBasePage>},
    {413, &Make<CRecordManualPage>},
    {414, &Make<CRecordEventPage>},
    {354, &Make<CRecordSchedulePage>},
    {361, &Make<CAlarmInPage>},
    {362, &Make<CAlarmOutPage>},
    {360, &Make<CExceptionPage>},
    {415, &Make<CSubStreamPage>},
    {370, &Make<CCustomFunctionPage>},
    {365, &Make<CCameraImagePageWidget>},
    {369, &Make<CPtzPageWidget>},
    {407, &Make<CUserPageWidget>},
    {398, &Make<CSystemCommonPageWidget>},
};

}  // namespace

CConfigPage* CreateConfigPage(int32_t nDialog, QWidget* pParent) {
  for (const tagPageFactory& stFactory : kFactories)
    if (stFactory.nDialog == nDialog) return stFactory.pfnCreate(pParent);
  return nullptr;
}

}  // namespace NvrConfig
