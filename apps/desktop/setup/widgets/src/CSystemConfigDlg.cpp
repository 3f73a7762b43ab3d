/*
 * Hosts four settings pages in a tab sheet inside a modal dialog with a title band. A page is
 * registered as a caption, a factory that builds it for a given parent, and its template id, and
 * the factories pass the same m_services to each. The sheet is shown after the pages are
 * registered and the size is set.
 */
#include "CSystemConfigDlg.h"

#include <QLabel>

#include "CImageButton.h"
#include "CLinkSetDlg.h"
#include "CRecordConfigDlg.h"
#include "CStorageConfigDlg.h"
#include "CSystemParamDlg.h"
#include "ShellPaths.h"
#include "WindowKit.h"

namespace OrvaneSetup {

CSystemConfigDlg::CSystemConfigDlg(const SetupServices& services, const QString& strTitle,
                                   QWidget* pParent)
    : CTitleDlg(kTemplateId, strTitle, pParent), m_services(services) {
  setModal(true);
  auto* pClose = new WindowKit::CImageButton(this, 1009);
  pClose->SetBitmaps(OrvaneUi::BmpPath("close_1.bmp"), OrvaneUi::BmpPath("close_2.bmp"),
                     OrvaneUi::BmpPath("close_3.bmp"));
  // Closing saves nothing itself; the parameter and storage pages write through their own Save
  // buttons.
  connect(pClose, &WindowKit::CImageButton::clicked, this, [this] { done(0); });
  m_pClose = pClose;

  m_pTabs = new OrvaneUi::CTabSheet(this);
  WindowKit::SetControlId(m_pTabs, 1089);
  // The factories use the member m_services, not the constructor's parameter, so they can also run
  // after the constructor has returned.
  m_pTabs->AppendPage(services.Text("IDS_PARAM_SET"),
                      [this](QWidget* pParent) { return new CSystemParamDlg(m_services, pParent); },
                      CSystemParamDlg::kTemplateId);
  m_pTabs->AppendPage(services.Text("IDS_RECORD_SET"),
                      [this](QWidget* pParent) { return new CRecordConfigDlg(m_services, pParent); },
                      CRecordConfigDlg::kTemplateId);
  m_pTabs->AppendPage(services.Text("IDS_LINK_SET"),
                      [this](QWidget* pParent) { return new CLinkSetDlg(m_services, pParent); },
                      CLinkSetDlg::kTemplateId);
  m_pTabs->AppendPage(services.Text("IDS_STORAGE_SET"),
                      [this](QWidget* pParent) { return new CStorageConfigDlg(m_services, pParent); },
                      CStorageConfigDlg::kTemplateId);
  resize(700, 490);
  m_pTabs->Show();
}

void CSystemConfigDlg::resizeEvent(QResizeEvent* pEvent) {
  CTitleDlg::resizeEvent(pEvent);
  // 28 is the button's 24 plus a margin of 4: at width 700 it covers 672 to 695.
  m_pClose->setGeometry(width() - 28, 4, 24, 24);
  m_pTabs->setGeometry(0, BandHeight(), width(), height() - BandHeight());
}

}  // namespace OrvaneSetup
