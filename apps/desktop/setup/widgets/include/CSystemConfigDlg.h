#pragma once

// The system settings dialog (template 155): the shell's title band, the close button (1009) and
// the tab control (1089) with its four pages: system parameters, record plans, linkages and
// storage. Every page saves on its own Save button.

#include "CTabSheet.h"
#include "CTitleDlg.h"
#include "SetupServices.h"

namespace OrvaneSetup {

class CSystemConfigDlg : public OrvaneUi::CTitleDlg {
 public:
  static constexpr int32_t kTemplateId = 155;
  CSystemConfigDlg(const SetupServices& services, const QString& strTitle,
                   QWidget* pParent = nullptr);
  OrvaneUi::CTabSheet* Tabs() const { return m_pTabs; }

 protected:
  void resizeEvent(QResizeEvent* pEvent) override;

 private:
  const SetupServices& m_services;
  QWidget* m_pClose;
  OrvaneUi::CTabSheet* m_pTabs;
};

}  // namespace OrvaneSetup
