#include "CButtonControlDlg.h"

#include <QPainter>

#include "BitmapFiles.h"
#include "CControlPanelController.h"
#include "CTipDlg.h"
#include "ShellIds.h"
#include "ShellButtons.h"
#include "ShellPaths.h"
#include "WindowKit.h"

namespace OrvaneUi {

namespace {

const ButtonImages kButtons[] = {
    {kBtnUnlock, {"0_1.bmp", "0_2.bmp", "0_3.bmp"}},
    {kBtnDeviceManager, {"1_1.bmp", "1_2.bmp", "1_3.bmp"}},
    {kBtnSystemSettings, {"2_1.bmp", "2_2.bmp", "2_3.bmp"}},
    {kBtnRecordAll, {"3_1.bmp", "3_2.bmp", "3_3.bmp"}},
    {kBtnStopAll, {"8_1.bmp", "8_2.bmp", "8_3.bmp"}},
    {kBtnRecordPlayer, {"4_1.bmp", "4_2.bmp", "4_3.bmp"}},
    {kBtnSnapshot, {"5_1.bmp", "5_2.bmp", "5_3.bmp"}},
    {kBtnUserCheck, {"6_1.bmp", "6_2.bmp", "6_3.bmp"}},
    {kBtnLogQuery, {"7_1.bmp", "7_2.bmp", "7_3.bmp"}},
    {kBtnMinimise, {"preview_min_1.bmp", "preview_min_2.bmp", "preview_min_3.bmp"}},
    {kBtnExit, {"close_1.bmp", "close_2.bmp", "close_3.bmp"}},
    {kBtnPtzUp, {"Top.bmp", "Top_Focus.bmp", "Top_Press.bmp"}},
    {kBtnPtzLeft, {"Left.bmp", "Left_Focus.bmp", "Left_Press.bmp"}},
    {kBtnPtzStop, {"Center.bmp", "Center_Focus.bmp", "Center_Press.bmp"}},
    {kBtnPtzRight, {"Right.bmp", "Right_Focus.bmp", "Right_Press.bmp"}},
    {kBtnPtzDown, {"Bottom.bmp", "Bottom_Focus.bmp", "Bottom_Press.bmp"}},
    {kBtnReopenP2P, {"9_1.bmp", "9_2.bmp", "9_3.bmp"}},
};

bool IsPtzGroup(int32_t nId) { return (nId >= kBtnPtzUp && nId <= kBtnPtzDown) || nId == kBtnReopenP2P; }

}  // namespace

CButtonControlDlg::CButtonControlDlg(QWidget* pParent, eScreenClass eClass, int32_t nDesktopWidth)
    : QWidget(pParent),
      m_imageBackground(WindowKit::LoadBitmap(BmpPath("buttonbar.bmp"))),
      m_mapRects(CBarLayout::ControlPanelButtons(eClass, nDesktopWidth)) {
  WindowKit::SetControlId(this, kTemplateId);
  m_mapButtons = MakeImageButtons(this, kButtons, [this](int32_t nId) {
    if (m_pController != nullptr) m_pController->OnCommand(nId);
  });
  for (auto& [nId, pButton] : m_mapButtons) {
    if (IsPtzGroup(nId)) pButton->hide();
  }
}

WindowKit::CImageButton* CButtonControlDlg::Button(int32_t nControlId) const {
  auto it = m_mapButtons.find(nControlId);
  return it != m_mapButtons.end() ? it->second : nullptr;
}

void CButtonControlDlg::showEvent(QShowEvent* pEvent) {
  QWidget::showEvent(pEvent);
  for (auto& [nId, pButton] : m_mapButtons) {
    const GridRect& r = m_mapRects[nId];
    pButton->setGeometry(r.nLeft, r.nTop, r.Width(), r.Height());
  }
  SetRecordButtons(m_bRecordingAll);
}

void CButtonControlDlg::SetRecordButtons(bool bRecordingAll) {
  m_bRecordingAll = bRecordingAll;
  m_mapButtons[kBtnRecordAll]->setVisible(!bRecordingAll);
  m_mapButtons[kBtnStopAll]->setVisible(bRecordingAll);
}

void CButtonControlDlg::ShowPtzGroup(bool bShow) {
  for (auto& [nId, pButton] : m_mapButtons) {
    if (IsPtzGroup(nId)) pButton->setVisible(bShow);
  }
}

void CButtonControlDlg::ShowTip(const QString& strText, bool bStanding) {
  if (m_pTip == nullptr) m_pTip = new CTipDlg(strText, this);
  m_pTip->SetText(strText);
  m_pTip->ShowTip(bStanding);
}

void CButtonControlDlg::EndStandingTip() {
  if (m_pTip != nullptr) m_pTip->EndStanding();
}

void CButtonControlDlg::HideTip() {
  if (m_pTip != nullptr) m_pTip->hide();
}

void CButtonControlDlg::FadeTipNow() {
  if (m_pTip != nullptr) m_pTip->FadeNow();
}

void CButtonControlDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  WindowKit::DrawStretched(painter, rect(), m_imageBackground);
}

}  // namespace OrvaneUi
