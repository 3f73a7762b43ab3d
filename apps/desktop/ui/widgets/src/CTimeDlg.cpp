#include "CTimeDlg.h"

#include <QPainter>
#include <algorithm>
#include <ctime>

#include "BitmapFiles.h"
#include "CLanguageRes.h"
#include "CScreenWnd.h"
#include "OrvaneLanguageNames.h"
#include "CaptionBox.h"
#include "ShellIds.h"
#include "ShellButtons.h"
#include "ShellPaths.h"
#include "WindowKit.h"

namespace OrvaneUi {

namespace {

const ButtonImages kButtons[] = {
    {kBtnFullScreen, {"preview_hint_1.bmp", "preview_hint_2.bmp", "preview_hint_3.bmp"}},
    {kBtnNormalScreen, {"preview_show_1.bmp", "preview_show_2.bmp", "preview_show_3.bmp"}},
    {1028, {"screen4_1.bmp", "screen4_2.bmp", "screen4_3.bmp"}},
    {1029, {"screen9_1.bmp", "screen9_2.bmp", "screen9_3.bmp"}},
    {1030, {"screen12_1.bmp", "screen12_2.bmp", "screen12_3.bmp"}},
    {1031, {"screen16_1.bmp", "screen16_2.bmp", "screen16_3.bmp"}},
    {1032, {"screen25_1.bmp", "screen25_2.bmp", "screen25_3.bmp"}},
    {1033, {"screen36_1.bmp", "screen36_2.bmp", "screen36_3.bmp"}},
    {1034, {"screen42_1.bmp", "screen42_2.bmp", "screen42_3.bmp"}},
    {1035, {"screen64_1.bmp", "screen64_2.bmp", "screen64_3.bmp"}},
    {kBtnPreviousPage, {"screen_pre1.bmp", "screen_pre2.bmp", "screen_pre3.bmp"}},
    {kBtnNextPage, {"screen_next1.bmp", "screen_next2.bmp", "screen_next3.bmp"}},
    {kBtnResetOrder, {"screen_reset1.bmp", "screen_reset2.bmp", "screen_reset3.bmp"}},
};

const QColor kWarning(255, 0, 0);

}  // namespace

CTimeDlg::CTimeDlg(QWidget* pParent, eScreenClass eClass, int32_t nDesktopWidth,
                   const ITextSource& texts, Host stHost)
    : QWidget(pParent),
      m_eClass(eClass),
      m_texts(texts),
      m_stHost(std::move(stHost)),
      m_mapRects(CBarLayout::SplitBarButtons(eClass, nDesktopWidth)),
      m_figures(CLoadFigures::Prefixes{texts.Text("IDS_CPU_RATE"), texts.Text("IDS_MEMORY_RATE"),
                                       texts.Text("IDS_DOWNLOAD_SPEED"), texts.Text("IDS_UPLOAD_SPEED")}),
      m_timers(this, [this](uint32_t) { OnTick(); }) {
  WindowKit::SetControlId(this, kTemplateId);
  m_figures.Start();
  m_imageBackground = WindowKit::LoadBitmap(BmpPath("timebar.bmp"));
  m_imageLogin = WindowKit::LoadBitmap(BmpPath("login_state.bmp"));
  m_mapButtons = MakeImageButtons(this, kButtons, [this](int32_t nId) { OnCommand(nId); });
  for (auto& [nId, pButton] : m_mapButtons) {
    pButton->setGeometry(RectOf(m_mapRects[nId]));
    // The pictures are small; the tooltip says what each button does ("25 windows").
    if (const char* pszTooltip = SplitBarTooltipName(nId)) {
      pButton->setToolTip(QString::fromStdString(texts.Text(pszTooltip)));
    }
  }
  m_timers.SetTimer(kTimerSplitBar, 1000);
  m_strClock = QString::fromStdString(ClockText(std::time(nullptr)));
  m_strDiskFault = QString::fromStdString(texts.Text("IDS_DISK_WRITE_FAULT"));
  m_strLogin = QString::fromStdString(texts.Text("IDS_HAVE_LOCK"));
}

WindowKit::CImageButton* CTimeDlg::Button(int32_t nControlId) const {
  auto it = m_mapButtons.find(nControlId);
  return it != m_mapButtons.end() ? it->second : nullptr;
}

void CTimeDlg::showEvent(QShowEvent* pEvent) {
  QWidget::showEvent(pEvent);
  m_mapButtons[kBtnFullScreen]->setGeometry(RectOf(m_mapRects[kBtnFullScreen]));
  m_mapButtons[kBtnNormalScreen]->setGeometry(RectOf(m_mapRects[kBtnNormalScreen]));
  ShowScreenButtons(m_bFullScreen);
}

void CTimeDlg::ShowScreenButtons(bool bFullScreen) {
  m_bFullScreen = bFullScreen;
  m_mapButtons[kBtnFullScreen]->setVisible(!bFullScreen);
  m_mapButtons[kBtnNormalScreen]->setVisible(bFullScreen);
}

void CTimeDlg::OnCommand(int32_t nControlId) {
  CScreenWnd* pGrid = m_stHost.pGrid;
  if (nControlId >= kBtnScreen4 && nControlId <= kBtnScreen64) {
    m_pager.Reset();
    pGrid->SetSplit(kSplitCounts[nControlId - kBtnScreen4]);
    return;
  }
  switch (nControlId) {
    case kBtnFullScreen:
      if (m_stHost.fnUserCheckWhenLocked && !m_stHost.fnUserCheckWhenLocked()) return;
      ShowScreenButtons(true);
      if (m_stHost.fnFullScreenLayout) m_stHost.fnFullScreenLayout();
      return;
    case kBtnNormalScreen:
      ShowScreenButtons(false);
      if (m_stHost.fnNormalLayout) m_stHost.fnNormalLayout();
      return;
    case kBtnPreviousPage:
    case kBtnNextPage: {
      const int32_t nSplit = pGrid->GetSplit();
      const bool bSingle = pGrid->Model().IsSingleWindow();
      const int32_t nPage = nControlId == kBtnPreviousPage ? m_pager.Previous(nSplit, bSingle)
                                                           : m_pager.Next(nSplit, bSingle);
      if (nPage >= 0) pGrid->ShowPage(m_pager.FirstWindow(nSplit));
      return;
    }
    case kBtnResetOrder:
      pGrid->ResetOrder();
      return;
    default:
      return;
  }
}

void CTimeDlg::SetLoginUser(const QString& strText) {
  m_strLogin = strText;
  update();
}

QString CTimeDlg::ClockOrWarningText() const {
  return m_stHost.fnDiskWriteFault && m_stHost.fnDiskWriteFault() ? m_strDiskFault : m_strClock;
}

void CTimeDlg::OnTick() {
  m_figures.Tick();
  m_strClock = QString::fromStdString(ClockText(std::time(nullptr)));
  update();
}

void CTimeDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  WindowKit::DrawStretched(painter, rect(), m_imageBackground);
  const GridRect stArea = CBarLayout::LoginPictureArea(m_eClass, width(), height());
  if (!m_imageLogin.isNull() && m_imageLogin.width() > 4) {
    // The picture without its two outermost pixel columns on each side.
    WindowKit::DrawStretched(painter, RectOf(stArea), m_imageLogin,
                             QRect(2, 0, m_imageLogin.width() - 4, m_imageLogin.height()));
  }
  painter.setFont(WindowKit::ChromeFont(12));
  const bool bFault = m_stHost.fnDiskWriteFault && m_stHost.fnDiskWriteFault();
  const QColor colourClock = bFault ? kWarning : QColor(Qt::white);
  auto Draw = [&](CBarLayout::eSplitText eText, const std::string& strText, const QColor& colour) {
    painter.setPen(colour);
    painter.drawText(RectOf(CBarLayout::SplitBarText(m_eClass, width(), eText)),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QString::fromStdString(strText));
  };
  // The clock and the disk-write warning are wider than their place at this font: the text grows
  // to the left, and ends before the first split-bar button, so that none of it is covered.
  {
    const QString strClock = ClockOrWarningText();
    QRect rectClock = RectOf(CBarLayout::SplitBarText(m_eClass, width(), CBarLayout::eSplitText::eClock));
    const int nText = painter.fontMetrics().horizontalAdvance(strClock);
    int nRightEdge = width();
    for (const auto& [nId, stRect] : m_mapRects) nRightEdge = std::min(nRightEdge, stRect.nLeft - 4);
    if (rectClock.left() + nText > nRightEdge) {
      rectClock.setRight(nRightEdge);
      rectClock.setLeft(nRightEdge - nText);
    }
    painter.setPen(colourClock);
    painter.drawText(rectClock, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, strClock);
  }
  const LoadTexts& stFigures = m_figures.Texts();
  // The upload and the login text take the colour of the clock or the warning.
  Draw(CBarLayout::eSplitText::eUpload, stFigures.strUpload, colourClock);
  const std::string strLogin = m_strLogin.toStdString();
  const GridRect stLogin = CBarLayout::LoginTextRect(width(), height(), WindowKit::CharacterCount(strLogin),
                                                     Orvane::CLanguageRes::IsChineseLanguage());
  painter.setPen(colourClock);
  painter.drawText(RectOf(stLogin), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, m_strLogin);
  Draw(CBarLayout::eSplitText::eCpu, stFigures.strCpu, stFigures.bCpuWarning ? kWarning : QColor(Qt::white));
  Draw(CBarLayout::eSplitText::eMemory, stFigures.strMemory,
       stFigures.bMemoryWarning ? kWarning : QColor(Qt::white));
  Draw(CBarLayout::eSplitText::eDownload, stFigures.strDownload,
       stFigures.bDownloadWarning ? kWarning : QColor(Qt::white));
}

}  // namespace OrvaneUi
