// Which window each page of the dialog gets, by dialog number. One line per page.

#include "CAlarmWidgets.h"
#include "CCameraImagePageWidget.h"
#include "CChannelBindPage.h"
#include "CConfigPage.h"
#include "CDeviceSysPage.h"
#include "CDiskGroupPage.h"
#include "CDiskListPage.h"
#include "CInfoLogPage.h"
#include "CInfoPages.h"
#include "CMaintainPage.h"
#include "CNetworkPageWidget.h"
#include "CPartitionPage.h"
#include "CPtzPageWidget.h"
#include "CRecordPageWidget.h"
#include "CScheduleWidgets.h"
#include "CServerPage.h"
#include "CSubStreamAndFunctionPages.h"
#include "CSystemCommonPageWidget.h"
#include "CUserPageWidget.h"

namespace NvrConfig {

namespace {

// Gives every page class a creator of one and the same signature, so that a plain function pointer
// can stand in the table. TPage must derive from CConfigPage and take the parent in its
// constructor.
template <class TPage>
CConfigPage* Make(QWidget* pParent) {
  return new TPage(pParent);
}

struct tagPageFactory {
  int32_t nDialog;
  CConfigPage* (*pfnCreate)(QWidget* pParent);
};

// The order of the rows matters only for a repeated dialog number: the search stops at the first
// match, so a second row with that number would never be used.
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

// Each call builds a new page: 407 gives a CUserPageWidget. A number without a row, such as 400,
// gives null, so the caller must test the result before using the page.
CConfigPage* CreateConfigPage(int32_t nDialog, QWidget* pParent) {
  for (const tagPageFactory& stFactory : kFactories)
    if (stFactory.nDialog == nDialog) return stFactory.pfnCreate(pParent);
  return nullptr;
}

}  // namespace NvrConfig
