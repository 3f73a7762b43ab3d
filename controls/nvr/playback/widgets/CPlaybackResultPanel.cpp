/*
 * Draws a time bar with its ticks, coloured stripes, legend and buttons from the state held in
 * m_model, and turns mouse, wheel and button input into calls on that model. The widget itself
 * keeps little more than the legend texts and the look each button last had. An input handler
 * changes the model first and then asks for a repaint, so paintEvent reads the new state later.
 * LegendRect serves both the painting and the hit test, which keeps a click in step with what is
 * on screen. Places are written in dialog units and become pixels by whole-number arithmetic.
 */
#include "CPlaybackResultPanel.h"

#include <algorithm>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWheelEvent>

#include "CDialogTextMap.h"
#include "CWidgetTextTarget.h"
#include "LanguageDoc.h"
#include "PlayerButtonImages.h"

namespace NvrPlayback {

namespace {

// Dialog units of the 8-point dialog font in pixels: 3/2 across, 13/8 down.
QRect FromDialogUnits(int32_t x, int32_t y, int32_t iWidth, int32_t iHeight) {
  // Each product is cut to a whole pixel: a button at y 21 with height 15 lands at pixel 34 and is
  // 24 pixels high.
  return QRect(x * 3 / 2, y * 13 / 8, iWidth * 3 / 2, iHeight * 13 / 8);
}

// The model's colours hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0xFF8000
// becomes (255, 128, 0).
QColor FromRgb(uint32_t dwColor) {
  return QColor((dwColor >> 16) & 0xFF, (dwColor >> 8) & 0xFF, dwColor & 0xFF);
}

struct SButton {
  int32_t nId;
  const char* pszText;
  int32_t x, y, iWidth;
  EPlayerGlyph eGlyph;
};
// Each id here needs its case in the constructor's switch, or the button repaints the panel and
// does nothing else.
constexpr SButton kButtons[] = {
    {572, "normal", 5, 21, 20, EPlayerGlyph::eSourceNormal},
    {566, "alarm", 5, 35, 20, EPlayerGlyph::eSourceAlarm},
    {571, "redun", 5, 49, 20, EPlayerGlyph::eSourceRedundant},
    {313, "+", 510, 21, 20, EPlayerGlyph::eZoomIn},
    {314, "", 510, 35, 20, EPlayerGlyph::eZoomDay},
    {315, "-", 510, 49, 20, EPlayerGlyph::eZoomOut},
    {307, "|<", 27, 49, 16, EPlayerGlyph::eFirstPage},
    {308, "<", 47, 49, 16, EPlayerGlyph::ePreviousPage},
    {309, ">", 472, 49, 16, EPlayerGlyph::eNextPage},
    {310, ">|", 491, 49, 16, EPlayerGlyph::eLastPage}};

// The legend pictures' places (dialog units) and their texts, all first.
struct SLegend {
  int32_t x;
  const char* pszText;
};
constexpr SLegend kLegend[] = {{154, "所有"}, {201, "普通"}, {246, "手动"}, {297, "报警"}, {345, "移动"}};

// The button property that holds whether its image shows the chosen look.
constexpr const char* kChosenProperty = "kestoChosen";

// The bar's place: one dialog-unit button width right of the source buttons, two fifths down.
int32_t BarLeft() { return FromDialogUnits(5, 21, 20, 15).right() + 1 + 2; }
// 123 * 2 / 5 puts the bar at pixel 49; the ticks and their labels are drawn in the room above it.
int32_t BarTop() { return CPlaybackResultPanel::kHeight * 2 / 5; }

}  // namespace

CPlaybackResultPanel::CPlaybackResultPanel(ITimeBarOwner& owner, QWidget* pParent)
    : QWidget(pParent), m_model(owner, BarLeft(), BarTop()) {
  resize(kWidth, kHeight);
  for (int32_t i = 0; i < 5; ++i) m_astrLegend[i] = QString::fromUtf8(kLegend[i].pszText);
  // Without tracking, Qt sends move events only while a button is held, and the model would not
  // see plain hovering.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  for (const SButton& button : kButtons) {
    auto* pButton = new QPushButton(QString::fromUtf8(button.pszText), this);
    NvrCommon::SetControlId(pButton, button.nId);
    pButton->setGeometry(FromDialogUnits(button.x, button.y, button.iWidth, 15));
    // The lambda outlives the loop, so it takes its own copy of the id.
    const int32_t nId = button.nId;
    connect(pButton, &QPushButton::clicked, this, [this, nId] {
      switch (nId) {
        case 572: m_model.SetRecordSource(CTimeBarModel::eNormal); break;
        case 566: m_model.SetRecordSource(CTimeBarModel::eAlarm); break;
        case 571: m_model.SetRecordSource(CTimeBarModel::eRedundant); break;
        case 313: m_model.ZoomIn(); break;
        case 314: m_model.ZoomDay(); break;
        case 315: m_model.ZoomOut(); break;
        case 307: m_model.FirstPage(); break;
        case 308: m_model.PreviousPage(); break;
        case 309: m_model.NextPage(); break;
        case 310: m_model.LastPage(); break;
        default: break;
      }
      // The click may have moved the choice to another button of the group, so all looks are
      // compared again, not just this one's.
      ShowButtonImages();
      update();
    });
  }
  // The legend labels' texts (576, 578, .. 584) from the language file; they are drawn, so they
  // are taken by id. The buttons show pictures and keep their own texts.
  NvrCommon::CDialogTextMap texts;
  NvrCommon::LanguageDoc().ApplyDialogTexts(NvrCommon::kNvrTextModule, "IDD_PLAYBACK_RESULT_PANEL", texts);
  for (int32_t i = 0; i < 5; ++i) {
    // The label ids go up in twos: item 3 is looked up as 582. A missing or empty entry leaves the
    // built-in text in place.
    auto it = texts.Texts().find(576 + 2 * i);
    if (it != texts.Texts().end() && !it->second.empty()) m_astrLegend[i] = QString::fromStdString(it->second);
  }
  ShowButtonImages();
  // The record source pictures are named in their tool tips in the session's language.
  const std::pair<int32_t, const char*> kSourceTips[] = {
      {572, "IDS_NORMALRECORD"}, {566, "IDS_ALARMRECORD"}, {571, "IDS_REDUNDANTRECORD"}};
  for (const auto& [nId, pszKey] : kSourceTips) {
    // An empty result leaves the button without a tool tip. Button() is used unchecked below
    // because the three ids are in kButtons.
    const std::string strTip = NvrCommon::LanguageDoc().GetString(pszKey, NvrCommon::kNvrTextModule);
    if (!strTip.empty()) Button(nId)->setToolTip(QString::fromStdString(strTip));
  }
}

// Compares each button's wanted look with the one stored in its property. The property is not yet
// valid on the constructor's call, so that call gives every button its first image.
void CPlaybackResultPanel::ShowButtonImages() {
  for (const SButton& button : kButtons) {
    QPushButton* pButton = Button(button.nId);
    const bool bChosen = button.nId == m_model.ChosenSourceButton() || button.nId == m_model.ChosenZoomButton();
    // The image is made again only when the button's look changes.
    if (pButton->property(kChosenProperty).isValid() && pButton->property(kChosenProperty).toBool() == bChosen) continue;
    pButton->setProperty(kChosenProperty, bChosen);
    SetButtonGlyph(*pButton, button.eGlyph, bChosen);
  }
}

// Searches the child buttons by their control id property; an unknown id gives null, which a
// caller has to expect.
QPushButton* CPlaybackResultPanel::Button(int32_t nControlId) const {
  for (QPushButton* pButton : findChildren<QPushButton*>()) {
    if (pButton->property(NvrCommon::kControlIdProperty).toInt() == nControlId) return pButton;
  }
  return nullptr;
}

QFont CPlaybackResultPanel::LabelFont() {
  QFont labelFont(QStringLiteral("Arial"));
  labelFont.setPixelSize(12);
  return labelFont;
}

// Walks from item 0 because each place depends on the widths before it. Item 0 starts at 231 and
// is at least 49 pixels wide, so the next may start at 288 and item 1 keeps its own place at 301;
// once item 0 is wider than 62 pixels, item 1 is pushed right. An index outside 0 to 4 gives the
// nearest end item.
QRect CPlaybackResultPanel::LegendRect(int32_t iItem) const {
  // The picture and its label together, as one click target; a label of the language may be
  // longer than the room to the next item's place, which then moves on past it.
  constexpr int32_t kLabelGap = 4;
  constexpr int32_t kItemGap = 8;
  const QFontMetrics metrics(LabelFont());
  QRect item;
  int32_t iFree = 0;
  for (int32_t i = 0; i <= std::clamp<int32_t>(iItem, 0, 4); ++i) {
    const QRect picture = FromDialogUnits(kLegend[i].x, 50, 13, 12);
    const int32_t iWidth =
        std::max(picture.width() + 30, kRecordTypeImageWidth + kLabelGap + metrics.horizontalAdvance(m_astrLegend[i]));
    item = QRect(std::max(picture.left(), iFree), picture.top(), iWidth, picture.height());
    iFree = item.right() + 1 + kItemGap;
  }
  return item;
}

void CPlaybackResultPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(255, 255, 238));
  const int32_t iLeft = m_model.BarLeft();
  const int32_t iTop = m_model.BarTop();
  painter.setPen(Qt::black);
  painter.drawLine(iLeft, iTop - 1, m_model.BarRight(), iTop - 1);
  const QFont labelFont = LabelFont();
  painter.setFont(labelFont);
  const QFontMetrics metrics(labelFont);
  for (const CTimeBarModel::STick& tick : m_model.ScaleTicks()) {
    // Ticks stand on the line just above the bar and grow upwards, 12 pixels with a label and 8
    // without.
    const int32_t y = iTop - 1;
    painter.drawLine(tick.x, y, tick.x, y - (tick.bLabelled ? 12 : 8));
    if (tick.bLabelled) {
      // drawText takes the baseline, so adding the ascent makes y - 35 the top of the text.
      painter.drawText(tick.iLabelX, y - 35 + metrics.ascent(), QString::fromStdString(tick.strLabel));
    }
  }

  // The bar: a black frame around a grey field, then what the model lists.
  const int32_t iBarWidth = CTimeBarModel::kBarWidth + 1;
  const QRect bar(iLeft, iTop, iBarWidth, CTimeBarModel::kBarHeight);
  painter.fillRect(bar, Qt::black);
  // Shrinking by one pixel on each side leaves the black fill visible as the frame.
  painter.fillRect(bar.adjusted(1, 1, -1, -1), FromRgb(CTimeBarModel::kGrey));
  // Stripes are painted in list order, so a later one covers an earlier one where they overlap.
  // Their x counts from the bar's left edge, and the reduced height spares the frame's top and
  // bottom.
  for (const CTimeBarModel::SStripe& stripe : m_model.BarStripes()) {
    painter.fillRect(QRect(iLeft + stripe.x, iTop + 1, stripe.iWidth, CTimeBarModel::kBarHeight - 2),
                     FromRgb(stripe.dwColor));
  }

  for (int32_t i = 0; i < 5; ++i) {
    const QRect item = LegendRect(i);
    const QRect box(item.left(), item.top(), kRecordTypeImageWidth, kRecordTypeImageHeight);
    painter.drawImage(box.topLeft(), RecordTypeImage(i, m_model.IsLegendChecked(i)));
    painter.setPen(Qt::black);
    painter.drawText(box.right() + 4, box.top() + metrics.ascent(), m_astrLegend[i]);
  }
}

void CPlaybackResultPanel::mousePressEvent(QMouseEvent* pEvent) {
  const QPoint point = pEvent->position().toPoint();
  setFocus();
  if (pEvent->button() == Qt::LeftButton) {
    for (int32_t i = 0; i < 5; ++i) {
      if (LegendRect(i).contains(point)) {
        m_model.LegendClick(i);
        break;
      }
    }
  } else if (pEvent->button() == Qt::RightButton) {
    m_model.RightClick(point.x(), point.y());
  }
  update();
}

// Qt delivers the second press of a double click here instead of to mousePressEvent, so the first
// press has already been handled there.
void CPlaybackResultPanel::mouseDoubleClickEvent(QMouseEvent* pEvent) {
  if (pEvent->button() != Qt::LeftButton) return;
  const QPoint point = pEvent->position().toPoint();
  m_model.DoubleClick(point.x(), point.y());
  update();
}

void CPlaybackResultPanel::mouseMoveEvent(QMouseEvent* pEvent) {
  const QPoint point = pEvent->position().toPoint();
  m_model.MouseMove(point.x(), point.y());
  update();
}

void CPlaybackResultPanel::leaveEvent(QEvent*) {
  m_model.MouseLeave();
  update();
}

void CPlaybackResultPanel::wheelEvent(QWheelEvent* pEvent) {
  // The model gets the turn, usually 120 for one wheel notch, and the pointer's x in panel pixels.
  m_model.Wheel(pEvent->angleDelta().y(), static_cast<int32_t>(pEvent->position().x()));
  update();
  // Accepting the event keeps the parent from also acting on the same turn.
  pEvent->accept();
}

// The reference to an array of five makes the compiler refuse any other count. No legend rectangle
// is stored, so the next paint or click already uses the new widths.
void CPlaybackResultPanel::SetLegendTexts(const QString (&astrTexts)[5]) {
  for (int32_t i = 0; i < 5; ++i) m_astrLegend[i] = astrTexts[i];
  update();
}

}  // namespace NvrPlayback
