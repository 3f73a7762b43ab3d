/*
 * Forms the control bar under the playback windows: a table describes the buttons, and their
 * clicks meet in one dispatcher that calls the engine or the owning window. The bar does not
 * change its play, pause, stop and step looks on a click; those follow when the state is reported
 * back through ShowLook, and the speed caption likewise through ShowSpeed. Buttons are kept by id
 * in a map that must be filled before looks or positions are set. Positions are worked out again
 * at each resize.
 */
#include "CReplyStateDlg.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QScreen>

#include "BitmapFiles.h"
#include "COstrelDlg.h"
#include "CImageButton.h"
#include "CLanguageRes.h"
#include "CScreenWnd.h"
#include "WindowKit.h"

namespace OstrelUi {

namespace {

struct ButtonRow {
  int nId;
  const char* pszCaption;     // shown only when the button has no picture
  const char* pszTipId;       // the tool tip's text in the language table
  // A row may give fewer than four names; the rest are null, which the constructor turns into
  // empty paths.
  const char* apszPictures[4];  // normal, pressed, mouse over, disabled
};

const ButtonRow kButtons[] = {
    {CReplyStateDlg::kHidePanel, "v", "IDS_REPLY_TIP_HIDE_PANEL", {"hint_1", "hint_2", "hint_3"}},
    {CReplyStateDlg::kShowPanel, "^", "IDS_REPLY_TIP_SHOW_PANEL", {"show_1", "show_2", "show_3"}},
    {CReplyStateDlg::kMinimise, "_", "IDS_REPLY_TIP_MINIMISE", {"min_1", "min_2", "min_3"}},
    {CReplyStateDlg::kClose, "X", "IDS_REPLY_TIP_CLOSE", {"reply_close_1", "reply_close_2", "reply_close_3"}},
    {CReplyStateDlg::kPlay, ">", "IDS_REPLY_TIP_PLAY", {"play_1", "play_2", "play_3", "play_4"}},
    {CReplyStateDlg::kPause, "||", "IDS_REPLY_TIP_PAUSE", {"pause_1", "pause_2", "pause_3", "pause_4"}},
    {CReplyStateDlg::kStop, "[]", "IDS_REPLY_TIP_STOP", {"stop_1", "stop_2", "stop_3", "stop_4"}},
    {CReplyStateDlg::kStep, "|>", "IDS_REPLY_TIP_STEP", {"screen_step1", "screen_step2", "screen_step3", "screen_step4"}},
    {CReplyStateDlg::kSlower, "<<", "IDS_REPLY_TIP_SLOWER", {"prev_1", "prev_3", "prev_3"}},
    {CReplyStateDlg::kFaster, ">>", "IDS_REPLY_TIP_FASTER", {"next_1", "next_2", "next_3"}},
    {1016, "4", "IDS_SREEN_NUM4", {"screen4_1", "screen4_2", "screen4_3"}},
    {1017, "9", "IDS_SREEN_NUM9", {"screen9_1", "screen9_2", "screen9_3"}},
    {1018, "12", "IDS_SREEN_NUM12", {"screen12_1", "screen12_2", "screen12_3"}},
    {1019, "16", "IDS_SREEN_NUM16", {"screen16_1", "screen16_2", "screen16_3"}},
    {1020, "25", "IDS_SREEN_NUM25", {"screen25_1", "screen25_2", "screen25_3"}},
    {1021, "36", "IDS_SREEN_NUM36", {"screen36_1", "screen36_2", "screen36_3"}},
    {CReplyStateDlg::kSnapshot, "Pic", "IDS_REPLY_TIP_SNAPSHOT", {"capture_1", "capture_2", "capture_3"}},
    {CReplyStateDlg::kDownload, "Get", "IDS_REPLY_TIP_DOWNLOAD", {"load_1", "load_2", "load_3"}},
    {CReplyStateDlg::kCut, "Cut", "IDS_REPLY_TIP_CUT", {"edit_1", "edit_2", "edit_3"}},
};

// Captions counted 6 pixels a character on a Chinese system too.
const std::vector<std::string> kNarrowCaptions = {"1/16X", "1/8X", "1/4X", "1/2X", "1X", "2X",
                                                  "4X",    "8X",   "16X",  "P"};

}  // namespace

CReplyStateDlg::CReplyStateDlg(COstrelDlg& owner, Ostrel::CPlaybackEngine& engine, const COstrelTexts& texts)
    : QWidget(&owner), m_owner(owner), m_engine(engine) {
  const bool bChinese = Orvane::CLanguageRes::IsChineseLanguage();
  auto Picture = [&texts](const char* pszName) {
    return pszName == nullptr ? std::string() : texts.Picture(pszName);
  };
  // Creates the button without a caption or a click handler; the table loop and the speed button
  // each add what they need.
  auto Make = [&](int nId, const ButtonRow& stRow) {
    auto* pButton = new WindowKit::CImageButton(this, nId);
    pButton->SetBitmaps(Picture(stRow.apszPictures[0]), Picture(stRow.apszPictures[1]),
                        Picture(stRow.apszPictures[2]), Picture(stRow.apszPictures[3]));
    pButton->SetChineseLanguage(bChinese);
    pButton->SetNarrowCaptions(kNarrowCaptions);
    return pButton;
  };
  for (const ButtonRow& stRow : kButtons) {
    WindowKit::CImageButton* pButton = Make(stRow.nId, stRow);
    // The picture says what the button does and the tool tip names it; without its picture the
    // button falls back to a short caption.
    if (WindowKit::LoadBitmap(Picture(stRow.apszPictures[0])).isNull()) {
      pButton->SetButtonText(QString::fromLatin1(stRow.pszCaption));
    }
    pButton->setToolTip(texts.Text(stRow.pszTipId));
    pButton->resize(24, 24);
    // Copied into a local because the click handler captures it by value and runs long after this
    // loop.
    const int nId = stRow.nId;
    QObject::connect(pButton, &QAbstractButton::clicked, this, [this, nId] { Click(nId); });
    m_mapButtons[nId] = pButton;
  }
  // Stays out of the map and has no click handler, so it only displays the speed, and
  // Button(kSpeed) returns null.
  m_pSpeed = Make(kSpeed, ButtonRow{kSpeed, "1X", nullptr, {"mouse_1", "mouse_2", "mouse_3"}});
  m_pSpeed->SetButtonText(Ostrel::SpeedText(Ostrel::kNormalSpeed));
  m_background = WindowKit::LoadBitmap(texts.Picture("replystatebar"));
  // The show and hide buttons share one position, so only one of them may be visible. The panel
  // starts open, which leaves the hide button.
  m_mapButtons[kShowPanel]->hide();
  ShowLook(Ostrel::ePlayState::eStopped);
  Place();
}

// Uses find because operator[] would add a null entry for an unknown id.
WindowKit::CImageButton* CReplyStateDlg::Button(int nId) const {
  const auto it = m_mapButtons.find(nId);
  return it == m_mapButtons.end() ? nullptr : it->second;
}

// A button's look is its picture and its enabled flag together: disabled, it shows its fourth
// picture and is latched there.
void CReplyStateDlg::SetLook(int nId, bool bEnabled) {
  // The id must belong to a button of the table, since the map entry is used without a check.
  WindowKit::CImageButton* pButton = m_mapButtons[nId];
  pButton->setEnabled(bEnabled);
  pButton->ShowImage(bEnabled ? 1 : 4);
  pButton->SetEffects(bEnabled);
}

// Paused and stepping set only some of the buttons and leave the others as the previous state had
// them. Going from playing to paused, for instance, step is not touched and stays enabled.
void CReplyStateDlg::ShowLook(Ostrel::ePlayState eState) {
  switch (eState) {
    case Ostrel::ePlayState::eStopped:
      SetLook(kPlay, true);
      SetLook(kPause, false);
      SetLook(kStop, false);
      SetLook(kStep, false);
      break;
    case Ostrel::ePlayState::ePlaying:
      SetLook(kPlay, false);
      SetLook(kPause, true);
      SetLook(kStop, true);
      SetLook(kStep, true);
      break;
    case Ostrel::ePlayState::ePaused:
      SetLook(kPlay, true);
      SetLook(kPause, false);
      SetLook(kStop, true);
      break;
    case Ostrel::ePlayState::eStepping:
      SetLook(kPlay, true);
      SetLook(kPause, false);
      break;
  }
}

void CReplyStateDlg::ShowSpeed(int nSpeedIndex) { m_pSpeed->SetButtonText(Ostrel::SpeedText(nSpeedIndex)); }

QString CReplyStateDlg::SpeedText() const { return m_pSpeed->text(); }

// Serves both the buttons and PlayOrPause, so the space key takes the same path as a mouse click.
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
      // The ids run in step with the counts: 1018 gives index 2, which is 12 windows. An id
      // outside the range does nothing.
      if (nId >= 1016 && nId <= 1021) m_owner.Screen().SetWindowCount(kCounts[nId - 1016]);
    }
  }
}

// ShowLook enables exactly one of play and pause in each state, so the enabled flags tell which
// action is due. When paused, pause is disabled and play enabled, and the call becomes
// Click(kPlay).
void CReplyStateDlg::PlayOrPause() {
  if (m_mapButtons[kPause]->isEnabled()) {
    Click(kPause);
  } else if (m_mapButtons[kPlay]->isEnabled()) {
    Click(kPlay);
  }
}

void CReplyStateDlg::Place() {
  const int W = width();
  // The size of the whole screen, not of the window, picks the offset. Without a screen the height
  // is 0, which matches neither size below and keeps 190.
  const QSize stScreen = screen() ? screen()->size() : QSize(W, 0);
  // The offset moves the play group clear of the buttons counted from the right edge. With 190 the
  // faster button covers 536 to 560, while the snapshot button starts at W - 488, or 312 on a
  // window 800 wide; with -100 it covers 246 to 270 and fits.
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
  // Each id here must already be in the map, so the constructor calls Place only after its loop.
  for (const auto& [nId, nX] : kPlaces) m_mapButtons[nId]->move(nX, 0);
  // Fills the gap between slower, which ends at o + 304, and faster, which starts at o + 346.
  m_pSpeed->setGeometry(o + 304, 0, 42, 24);
}

void CReplyStateDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(196, 204, 214));
  WindowKit::DrawStretched(painter, rect(), m_background);
}

// Many positions are counted from the right edge, so a new width moves those buttons.
void CReplyStateDlg::resizeEvent(QResizeEvent*) { Place(); }

void CReplyStateDlg::contextMenuEvent(QContextMenuEvent* pEvent) { m_owner.ShowSystemMenu(pEvent->globalPos()); }

}  // namespace OstrelUi
