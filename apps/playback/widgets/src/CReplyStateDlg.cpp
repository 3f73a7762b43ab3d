#include "CReplyStateDlg.h"

#include <QPainter>
#include <QScreen>

#include "COstrelDlg.h"
#include "CImageButton.h"
#include "CScreenWnd.h"
#include "WindowKit.h"

namespace OstrelUi {

namespace {

struct ButtonRow {
  int nId;
  const char* pszCaption;
};

const ButtonRow kButtons[] = {
    {CReplyStateDlg::kHidePanel, "v"}, {CReplyStateDlg::kShowPanel, "^"},
    {CReplyStateDlg::kMinimise, "_"},  {CReplyStateDlg::kClose, "X"},
    {CReplyStateDlg::kPlay, ">"},      {CReplyStateDlg::kPause, "||"},
    {CReplyStateDlg::kStop, "[]"},     {CReplyStateDlg::kStep, "|>"},
    {CReplyStateDlg::kSlower, "<<"},   {CReplyStateDlg::kFaster, ">>"},
    {CReplyStateDlg::kSnapshot, "Pic"}, {CReplyStateDlg::kDownload, "Get"},
    {CReplyStateDlg::kCut, "Cut"},
    {1016, "4"}, {1017, "9"}, {1018, "12"}, {1019, "16"}, {1020, "25"}, {1021, "36"},
};

}  // namespace

CReplyStateDlg::CReplyStateDlg(COstrelDlg& owner, Ostrel::CPlaybackEngine& engine)
    : QWidget(&owner), m_owner(owner), m_engine(engine) {
  for (const ButtonRow& stRow : kButtons) {
    auto* pButton = new WindowKit::CImageButton(this, stRow.nId);
    pButton->SetButtonText(QString::fromLatin1(stRow.pszCaption));
    pButton->resize(24, 24);
    const int nId = stRow.nId;
    QObject::connect(pButton, &QAbstractButton::clicked, this, [this, nId] { Click(nId); });
    m_mapButtons[nId] = pButton;
  }
  m_pSpeed = new QLabel(Ostrel::SpeedText(Ostrel::kNormalSpeed), this);
  m_pSpeed->setAlignment(Qt::AlignCenter);
  m_pSpeed->setStyleSheet("color: black");
  for (const int nId : {kSnapshot, kDownload, kCut}) m_mapButtons[nId]->resize(30, 24);  // room for captions
  m_mapButtons[kShowPanel]->hide();
  ShowLook(Ostrel::ePlayState::eStopped);
  Place();
}

QWidget* CReplyStateDlg::Button(int nId) const {
  const auto it = m_mapButtons.find(nId);
  return it == m_mapButtons.end() ? nullptr : it->second;
}

void CReplyStateDlg::ShowLook(Ostrel::ePlayState eState) {
  switch (eState) {
    case Ostrel::ePlayState::eStopped:
      m_mapButtons[kPlay]->setEnabled(true);
      m_mapButtons[kPause]->setEnabled(false);
      m_mapButtons[kStop]->setEnabled(false);
      m_mapButtons[kStep]->setEnabled(false);
      break;
    case Ostrel::ePlayState::ePlaying:
      m_mapButtons[kPlay]->setEnabled(false);
      m_mapButtons[kPause]->setEnabled(true);
      m_mapButtons[kStop]->setEnabled(true);
      m_mapButtons[kStep]->setEnabled(true);
      break;
    case Ostrel::ePlayState::ePaused:
      m_mapButtons[kPlay]->setEnabled(true);
      m_mapButtons[kPause]->setEnabled(false);
      m_mapButtons[kStop]->setEnabled(true);
      break;
    case Ostrel::ePlayState::eStepping:
      m_mapButtons[kPlay]->setEnabled(true);
      m_mapButtons[kPause]->setEnabled(false);
      break;
  }
}

void CReplyStateDlg::ShowSpeed(int nSpeedIndex) { m_pSpeed->setText(Ostrel::SpeedText(nSpeedIndex)); }

void CReplyStateDlg::Click(int nId) {
  switch (nId) {
    case kHidePanel:
      m_mapButtons[kHidePanel]->hide();
      m_mapButtons[kShowPanel]->show();
      m_owner.LayoutWithoutPanel();
      break;
    case kShowPanel:
      m_mapButtons[kShowPanel]->hide();
      m_mapButtons[kHidePanel]->show();
      m_owner.LayoutWithPanel();
      break;
    case kMinimise: m_owner.MinimiseWindow(); break;
    case kClose: m_owner.close(); break;
    case kPlay: m_engine.OnPlay(); break;
    case kPause: m_engine.OnPause(); break;
    case kStop: m_engine.StopAll(); break;
    case kStep: m_engine.OnStep(); break;
    case kSlower: m_engine.OnSlower(); break;
    case kFaster: m_engine.OnFaster(); break;
    case kSnapshot: m_owner.TakeSnapshot(); break;
    case kDownload: m_owner.OpenExportDialog(Ostrel::eExportMode::eDownload); break;
    case kCut: m_owner.OpenExportDialog(Ostrel::eExportMode::eCut); break;
    default: {
      static const int kCounts[] = {4, 9, 12, 16, 25, 36};
      if (nId >= 1016 && nId <= 1021) m_owner.Screen().SetWindowCount(kCounts[nId - 1016]);
    }
  }
}

void CReplyStateDlg::Place() {
  const int W = width();
  const QSize stScreen = screen() ? screen()->size() : QSize(W, 0);
  int o = 190;
  if (stScreen == QSize(800, 600)) o = -100;
  if (stScreen == QSize(1024, 768)) o = 100;
  const std::pair<int, int> kPlaces[] = {
      {kHidePanel, W - 78}, {kShowPanel, W - 78}, {kMinimise, W - 54}, {kClose, W - 30},
      {kPlay, o + 140},     {kPause, o + 170},    {kStop, o + 200},    {kStep, o + 230},
      {kSlower, o + 280},   {kFaster, o + 346},   {1016, W - 328},     {1017, W - 298},
      {1018, W - 268},      {1019, W - 238},      {1020, W - 208},     {1021, W - 178},
      {kSnapshot, W - 488}, {kDownload, W - 458}, {kCut, W - 428},
  };
  for (const auto& [nId, nX] : kPlaces) m_mapButtons[nId]->move(nX, 0);
  m_pSpeed->setGeometry(o + 304, 0, 42, 24);
}

void CReplyStateDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(196, 204, 214));
}

void CReplyStateDlg::resizeEvent(QResizeEvent*) { Place(); }

}  // namespace OstrelUi
