/*
 * Builds the PTZ panel's controls in the constructor and ties each button to m_controller by a
 * numeric id. That id is also part of the button's object name, and Button() uses it to find a
 * button again later. Direction and lens buttons send both their press and their release, while
 * the other buttons act on a click. The speed and the recording state are held by the controller,
 * and ShowSpeed and ShowPatternRecording redraw their buttons from it after a change. SetPtz moves
 * the panel to another channel and resets its controls; the constructor ends with it, so the panel
 * starts without a device.
 */
#include "CPtzPanelWidget.h"

#include <QBitmap>
#include <QComboBox>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include "CNCToolBar.h"
#include "PtzPanelPictures.h"
#include "ShellTexts.h"

namespace NvrShell {

namespace {

// The panel's margin: the direction pad's places below are the panel's own coordinates.
constexpr int kMargin = 6;

// The ids run on from the icon to the ten bars, so an id minus kSpeedIcon is the speed it stands
// for: 1205 gives 0, 1206 gives 1 and 1215 gives 10.
constexpr int32_t kSpeedIcon = 1205;
constexpr int32_t kFirstSpeedBar = 1206;
constexpr int32_t kPatternRecord = 1230;

// Four neighbouring pictures in the order of CBmpBtn's looks (normal, pushed, mouse over,
// disabled): Group(4) is {4, 5, 6, 7}.
std::array<int, 4> Group(int nFirst) { return {nFirst, nFirst + 1, nFirst + 2, nFirst + 3}; }

}  // namespace

CBmpBtn::CBmpBtn(QWidget* pParent) : QAbstractButton(pParent) {
  // Not a tab stop, and a click leaves the keyboard where it was (in a list or the preset field).
  setFocusPolicy(Qt::NoFocus);
}

// Cuts the four looks out of the strip as copies, so the caller's strip need not outlive the call.
// It may be called again at any time to change the pictures of a button already shown.
void CBmpBtn::SetImages(const QPixmap& strip, int nWidth, const std::array<int, 4>& anImages) {
  for (size_t i = 0; i < m_aLooks.size(); ++i) {
    const int nImage = anImages[i];
    // A picture counts only if its right edge lies within the strip. With a width of 20 and a
    // strip of 80, index 3 ends at 80 and fits, while index 4 would end at 100 and gives a null
    // look. Each look is tested by itself, so one bad index does not cost the other three.
    m_aLooks[i] = strip.isNull() || nImage < 0 || (nImage + 1) * nWidth > strip.width()
                      ? QPixmap()
                      : strip.copy(nImage * nWidth, 0, nWidth, strip.height());
  }
  update();
}

// The order of the tests is the priority: a disabled button never looks pushed, and a pushed or
// latched one does not change under the mouse.
int CBmpBtn::ShownLook() const {
  if (!isEnabled()) return eDisabled;
  if (isDown() || isChecked()) return ePushed;
  if (m_bHover) return eHover;
  return eNormal;
}

// The fallback size keeps a button without pictures large enough to see and click.
QSize CBmpBtn::sizeHint() const { return m_aLooks[eNormal].isNull() ? QSize(20, 20) : m_aLooks[eNormal].size(); }

void CBmpBtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPixmap& picture = m_aLooks.at(static_cast<size_t>(ShownLook()));
  if (picture.isNull()) {
    // Without its strip the button is a frame that still takes the mouse.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // A one-pixel pen draws the right and bottom edges one pixel outside the given rectangle, so
    // it is shrunk by one to keep them inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    return;
  }
  // Centred; a picture larger than the button gets a negative offset and is cut on both sides.
  painter.drawPixmap((width() - picture.width()) / 2, (height() - picture.height()) / 2, picture);
}

void CBmpBtn::enterEvent(QEnterEvent* pEvent) {
  m_bHover = true;
  update();
  QAbstractButton::enterEvent(pEvent);
}

void CBmpBtn::leaveEvent(QEvent* pEvent) {
  m_bHover = false;
  update();
  QAbstractButton::leaveEvent(pEvent);
}

QPixmap CPtzPanelWidget::LoadStrip(const tagPtzStrip& strip) {
  const QImage image(QString::fromStdString(CNCToolBar::PictureFolder() + "/" + strip.pszFile));
  // A missing or unreadable file leaves a null image of size 0 x 0, so this one test catches it
  // together with a strip of the wrong size.
  if (image.width() != strip.nWidth * strip.nPictures || image.height() != strip.nHeight) return {};
  QPixmap pixmap = QPixmap::fromImage(image);
  if (strip.bMasked) {
    // The mask colour is packed as 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0.
    const QColor mask((strip.uMask >> 16) & 0xFF, (strip.uMask >> 8) & 0xFF, strip.uMask & 0xFF);
    // Pixels of exactly this colour become transparent; a shade next to it stays visible.
    pixmap.setMask(pixmap.createMaskFromColor(mask));
  }
  return pixmap;
}

CPtzPanelWidget::CPtzPanelWidget(QWidget* pParent)
    : QWidget(pParent), m_speedBar(LoadStrip(kPtzSpeedBar)), m_small(LoadStrip(kPtzSmall)) {
  setObjectName("PtzPanel");
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 238));
  setPalette(palette);
  auto* pLayout = new QGridLayout(this);
  pLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  pLayout->setSpacing(3);

  // These strips can be locals because SetImages copies what it needs. m_speedBar and m_small are
  // members because their buttons get new pictures after construction too.
  const QPixmap sides = LoadStrip(kPtzPadSides);
  const QPixmap ends = LoadStrip(kPtzPadEnds);
  const QPixmap centre = LoadStrip(kPtzPadCentre);
  const QPixmap lens = LoadStrip(kPtzLens);
  const auto fnButton = [](CBmpBtn* pButton, int32_t nId, const QString& strTip) {
    // The object name is the key for Button(), and the preset buttons read their id back from it,
    // so the "Ptz" prefix must stay the same in all three places.
    pButton->setObjectName(QString("Ptz%1").arg(nId));
    pButton->setToolTip(strTip);
    // The button draws no text, so the tooltip's text also serves as its name for screen readers.
    pButton->setAccessibleName(strTip);
    return pButton;
  };
  const auto fnAction = [this, &fnButton](QWidget* pParent, int32_t nId, const QString& strTip) {
    auto* pButton = new CActionButton(pParent);
    fnButton(pButton, nId, strTip);
    // The inner lambdas run long after the constructor has returned, so they take the id by value;
    // only the helper lambdas used within the constructor are held by reference.
    connect(pButton, &QAbstractButton::pressed, this, [this, nId] { m_controller.Press(nId); });
    connect(pButton, &QAbstractButton::released, this, [this, nId] { m_controller.Release(nId); });
    return pButton;
  };
  // A picture button in its fixed place of the direction pad (the panel's coordinates).
  const auto fnPlace = [](CBmpBtn* pButton, int nLeft, int nTop, int nRight, int nBottom) {
    // The places are given in the panel's coordinates, but the pad itself starts at the margin.
    // The left arrow at (20, 30) therefore sits at (14, 24) within the pad.
    pButton->setGeometry(nLeft - kMargin, nTop - kMargin, nRight - nLeft, nBottom - nTop);
  };

  // The direction pad with the speed beside it: pictures only, in their fixed places.
  auto* pPad = new QWidget(this);
  pPad->setObjectName("PtzPad");
  // 161 is the right edge of the speed icon and 119 the bottom edge of the down arrow (82 + 37),
  // so the pad just holds its outermost buttons.
  pPad->setFixedSize(161 - kMargin, 119 - kMargin);
  const struct {
    int32_t nId;
    const char* pszKey;
    const char* pszDefault;
    const QPixmap* pStrip;
    const tagPtzStrip* pTable;
    int nFirst;
    QRect place;  // left, top, right, bottom as QRect(left, top, width, height)
  } aPad[] = {{1200, "IDS_PTZ_LEFT", "Left", &sides, &kPtzPadSides, kPtzArrowLeft, QRect(20, 30, 37, 71)},
              {1201, "IDS_PTZ_UP", "Up", &ends, &kPtzPadEnds, kPtzArrowUp, QRect(40, 13, 70, 29)},
              {1202, "IDS_PTZ_RIGHT", "Right", &sides, &kPtzPadSides, kPtzArrowRight, QRect(91, 30, 37, 71)},
              {1203, "IDS_PTZ_DOWN", "Down", &ends, &kPtzPadEnds, kPtzArrowDown, QRect(40, 82, 71, 37)},
              {1204, "IDS_PTZ_AUTO", "Auto pan", &centre, &kPtzPadCentre, 0, QRect(57, 49, 35, 34)}};
  for (const auto& stPad : aPad) {
    CBmpBtn* pButton = fnAction(pPad, stPad.nId, ShellText(stPad.pszKey, stPad.pszDefault));
    pButton->SetImages(*stPad.pStrip, stPad.pTable->nWidth, Group(stPad.nFirst));
    // The edges are computed from width and height because QRect::right() and bottom() lie one
    // pixel short: the left arrow ends at 20 + 37 = 57, where right() would give 56.
    fnPlace(pButton, stPad.place.left(), stPad.place.top(), stPad.place.left() + stPad.place.width(),
            stPad.place.top() + stPad.place.height());
  }
  // The centre latches: pushed from its first press to the next.
  Button(1204)->setCheckable(true);

  // The speed: the running figure stops (0), bar i gives speed i + 1.
  const QString strSpeed = ShellText("IDS_PTZ_SPEED", "Speed");
  for (int32_t nId = kSpeedIcon; nId <= kFirstSpeedBar + 9; ++nId) {
    auto* pButton = fnButton(new CBmpBtn(pPad), nId, QString("%1: %2").arg(strSpeed).arg(nId - kSpeedIcon));
    if (nId == kSpeedIcon) {
      pButton->SetImages(LoadStrip(kPtzSpeedIcon), kPtzSpeedIcon.nWidth, Group(0));
      fnPlace(pButton, 139, 95, 161, 117);
    } else {
      const int i = nId - kFirstSpeedBar;
      // Bars are 5 pixels high and 7 apart, stacked upwards: bar 0 spans 88 to 93 and bar 9 spans
      // 25 to 30.
      fnPlace(pButton, 145, 88 - 7 * i, 155, 93 - 7 * i);
    }
    // The bars are redrawn from the controller's speed and not from the id clicked, so they show
    // what the controller holds.
    connect(pButton, &QAbstractButton::clicked, this, [this, nId] {
      m_controller.SetSpeedButton(nId);
      ShowSpeed();
    });
  }
  // The bars have been given no pictures so far; this call sets them for the first time.
  ShowSpeed();
  pLayout->addWidget(pPad, 0, 0, 1, 3, Qt::AlignLeft | Qt::AlignTop);

  // Each caption on a row of its own above its controls, across the panel, so that a long text
  // of a language is not cut to a column's width.
  const auto fnRow = [pLayout](int nRow) {
    auto* pRow = new QHBoxLayout;
    pRow->setSpacing(pLayout->horizontalSpacing());
    pLayout->addLayout(pRow, nRow, 0, 1, 3);
    return pRow;
  };

  const struct {
    const char* pszKey;
    const char* pszDefault;
    int32_t nMinus;
    int nMinusPicture;
    const char* pszMinusKey;
    const char* pszMinusDefault;
    int32_t nPlus;
    int nPlusPicture;
    const char* pszPlusKey;
    const char* pszPlusDefault;
  } aLens[] = {
      {"IDS_ZOOM", "Zoom", 1216, kPtzMagnifierMinus, "IDS_PTZ_ZOOMOUT", "Zoom out", 1217, kPtzMagnifierPlus,
       "IDS_PTZ_ZOOMIN", "Zoom in"},
      {"IDS_FOCUS", "Focus", 1218, kPtzFocusSmall, "IDS_PTZ_FOCUSNEAR", "Focus near", 1219, kPtzFocusLarge,
       "IDS_PTZ_FOCUSFAR", "Focus far"},
      {"IDS_IRIS", "Iris", 1220, kPtzIrisBladed, "IDS_PTZ_IRISCLOSE", "Close the iris", 1221, kPtzIrisHexagonal,
       "IDS_PTZ_IRISOPEN", "Open the iris"}};
  // [-][caption][+]: zoom out (11) and in (12), focus near (14) and far (13), iris closed (16)
  // and open (15).
  int nRow = 1;
  // nRow counts the grid's rows from here to the end of the constructor, with the pad in row 0.
  // The lens rows take 1 to 3, and each list below takes three rows for caption, field and
  // buttons, up to row 15. A new control must advance it too, or the next one lands on top.
  for (const auto& stLens : aLens) {
    QHBoxLayout* pRow = fnRow(nRow);
    CBmpBtn* pMinus = fnAction(this, stLens.nMinus, ShellText(stLens.pszMinusKey, stLens.pszMinusDefault));
    CBmpBtn* pPlus = fnAction(this, stLens.nPlus, ShellText(stLens.pszPlusKey, stLens.pszPlusDefault));
    for (const auto& [pButton, nPicture] : {std::pair{pMinus, stLens.nMinusPicture}, std::pair{pPlus, stLens.nPlusPicture}}) {
      pButton->SetImages(lens, kPtzLens.nWidth, Group(nPicture));
      pButton->setFixedSize(kPtzLens.nWidth, kPtzLens.nHeight);
    }
    pRow->addWidget(pMinus);
    // The stretch gives the caption all the spare width, which pushes the two buttons to the
    // panel's edges.
    pRow->addWidget(new QLabel(ShellText(stLens.pszKey, stLens.pszDefault), this), 1, Qt::AlignCenter);
    pRow->addWidget(pPlus);
    ++nRow;
  }

  // A small picture button of the lists' rows; a row's buttons stand at its left.
  const auto fnSmall = [this, &fnButton](int32_t nId, int nPicture, const char* pszKey, const char* pszDefault) {
    auto* pButton = fnButton(new CBmpBtn(this), nId, ShellText(pszKey, pszDefault));
    pButton->SetImages(m_small, kPtzSmall.nWidth, Group(nPicture));
    pButton->setFixedSize(kPtzSmall.nWidth, kPtzSmall.nHeight);
    return pButton;
  };
  const auto fnSmallRow = [&fnRow](int nRow, std::initializer_list<CBmpBtn*> buttons) {
    QHBoxLayout* pRow = fnRow(nRow);
    for (CBmpBtn* pButton : buttons) pRow->addWidget(pButton);
    // The trailing stretch takes the spare width and so keeps the buttons together at the left.
    pRow->addStretch(1);
  };

  pLayout->addWidget(new QLabel(ShellText("IDS_TRADPTZ_FUNC", "Function"), this), nRow, 0, 1, 3);
  ++nRow;
  m_pFunction = new QComboBox(this);
  m_pFunction->setObjectName("PtzFunction");
  // The item's index is what SwitchFunction receives (0 OSD, 1 wiper, 2 auto scan), so the order
  // here must match the controller's.
  m_pFunction->addItems({ShellText("IDS_TRADPTZ_OSD", "OSD"), ShellText("IDS_TRADPTZ_WIPER", "Wiper"),
                         ShellText("IDS_TRADPTZ_AUTOSCAN1", "Auto scan")});
  pLayout->addWidget(m_pFunction, nRow, 0, 1, 3);
  ++nRow;
  CBmpBtn* pOn = fnSmall(1222, kPtzGreenLight, "IDS_PTZ_ON", "On");
  CBmpBtn* pOff = fnSmall(1223, kPtzRedLight, "IDS_PTZ_OFF", "Off");
  connect(pOn, &QAbstractButton::clicked, this, [this] { m_controller.SwitchFunction(m_pFunction->currentIndex(), true); });
  connect(pOff, &QAbstractButton::clicked, this, [this] { m_controller.SwitchFunction(m_pFunction->currentIndex(), false); });
  fnSmallRow(nRow, {pOn, pOff});
  ++nRow;

  m_pPreset = new QLineEdit("1", this);
  m_pPreset->setObjectName("PtzPreset");
  // This only limits what can be typed; a text the controller turns down is answered with the
  // message below.
  m_pPreset->setValidator(new QIntValidator(0, 9999, m_pPreset));
  pLayout->addWidget(new QLabel(ShellText("IDS_PRESETPOINT", "Preset"), this), nRow, 0, 1, 3);
  ++nRow;
  pLayout->addWidget(m_pPreset, nRow, 0, 1, 3);
  ++nRow;
  // The pencil sets the preset (40), the eye goes to it (42).
  std::vector<CBmpBtn*> vecPreset{fnSmall(1224, kPtzPencil, "IDS_PTZ_SET", "Set"),
                                  fnSmall(1225, kPtzEye, "IDS_PTZ_GOTO", "Go to")};
  for (CBmpBtn* pButton : vecPreset) {
    // Drops the three characters of the prefix: "Ptz1224" becomes 1224.
    const int32_t nId = pButton->objectName().mid(3).toInt();
    connect(pButton, &QAbstractButton::clicked, this, [this, nId] {
      // The controller is asked first, so the command is carried out even when no message sink is
      // set; with the two tests swapped, a panel without a sink would do nothing.
      if (!m_controller.PresetButton(nId, m_pPreset->text().toStdString()) && m_fnMessage) {
        m_fnMessage(ShellText("IDS_TRADPTZ_PRESETSCOPE", "The preset lies between 1 and 256."));
      }
    });
  }
  fnSmallRow(nRow, {vecPreset[0], vecPreset[1]});
  ++nRow;

  // The sequence list: run (1228) and stop (1229) the chosen sequence; its set-up button (1227)
  // only tells that sequences are set up on the device. The list waits for a channel.
  m_pSequence = new QComboBox(this);
  m_pSequence->setObjectName("PtzSequence");
  // The labels count from 1, but the controller is given the index: sequence 1 goes out as 0 and
  // sequence 8 as 7.
  for (int i = 1; i <= 8; ++i) m_pSequence->addItem(QString::number(i));
  m_pSequence->setEnabled(false);
  pLayout->addWidget(new QLabel(ShellText("IDS_TRADPTZ_SEQUENCE", "Sequence"), this), nRow, 0, 1, 3);
  ++nRow;
  pLayout->addWidget(m_pSequence, nRow, 0, 1, 3);
  ++nRow;
  // Not const, because the pattern's buttons below use the same table with its first entry
  // replaced.
  struct {
    int nPicture;
    const char* pszKey;
    const char* pszDefault;
  } aListButtons[] = {{kPtzPencil, "IDS_PTZ_SETUP", "Set up"},
                      {kPtzEye, "IDS_PTZ_RUN", "Run"},
                      {kPtzRedCross, "IDS_PTZ_STOP", "Stop"}};
  std::vector<CBmpBtn*> vecSequence;
  for (int i = 0; i < 3; ++i) {
    const int32_t nId = 1227 + i;
    CBmpBtn* pButton = fnSmall(nId, aListButtons[i].nPicture, aListButtons[i].pszKey, aListButtons[i].pszDefault);
    connect(pButton, &QAbstractButton::clicked, this, [this, nId] {
      if (!m_controller.SequenceButton(nId, m_pSequence->currentIndex()) && m_fnMessage) {
        m_fnMessage(ShellText("IDS_TRADPTZ_SEQUENCE_PRO", "Sequences are set up on the device."));
      }
    });
    vecSequence.push_back(pButton);
  }
  fnSmallRow(nRow, {vecSequence[0], vecSequence[1], vecSequence[2]});
  ++nRow;

  m_pPattern = new QComboBox(this);
  m_pPattern->setObjectName("PtzPattern");
  for (int i = 1; i <= 4; ++i) m_pPattern->addItem(QString::number(i));
  pLayout->addWidget(new QLabel(ShellText("IDS_TRADPTZ_PATTERN", "Pattern"), this), nRow, 0, 1, 3);
  ++nRow;
  pLayout->addWidget(m_pPattern, nRow, 0, 1, 3);
  ++nRow;
  // The pencil records the pattern (and ends its recording), the eye runs it, the cross stops it.
  aListButtons[0] = {kPtzPencil, "IDS_PTZ_RECORD", "Record"};
  std::vector<CBmpBtn*> vecPattern;
  for (int i = 0; i < 3; ++i) {
    // 1230 records, 1231 runs and 1232 stops, in the order of the table.
    const int32_t nId = kPatternRecord + i;
    CBmpBtn* pButton = fnSmall(nId, aListButtons[i].nPicture, aListButtons[i].pszKey, aListButtons[i].pszDefault);
    connect(pButton, &QAbstractButton::clicked, this, [this, nId] {
      // The controller's answer decides whether another pattern can be chosen now. The pencil is
      // redrawn after each of the three buttons, so that it follows the recording state whichever
      // one was clicked.
      m_pPattern->setEnabled(m_controller.PatternButton(nId, m_pPattern->currentIndex()));
      ShowPatternRecording();
    });
    vecPattern.push_back(pButton);
  }
  fnSmallRow(nRow, {vecPattern[0], vecPattern[1], vecPattern[2]});
  // An empty last row takes the spare height, so the controls stay together at the top.
  pLayout->setRowStretch(nRow + 1, 1);
  // Must come last: it writes to the lists, the preset field and the buttons made above.
  SetPtz(nullptr, -1);
}

// The search goes through all levels, so it finds the pad's buttons as well, which are children of
// the pad and not of the panel. It returns null for an id without a button.
CBmpBtn* CPtzPanelWidget::Button(int32_t nId) const { return findChild<CBmpBtn*>(QString("Ptz%1").arg(nId)); }

void CPtzPanelWidget::ShowSpeed() {
  for (int i = 0; i < 10; ++i) {
    CBmpBtn* pBar = Button(kFirstSpeedBar + i);
    if (pBar == nullptr) continue;
    // Bar i stands for speed i + 1, so speed 3 lights bars 0, 1 and 2, and speed 0 lights none.
    const bool bGreen = i < m_controller.Speed();
    // A lit bar swaps the normal and the pushed picture, so pressing it shows the unlit one for a
    // moment, and the other way round. The mouse-over and disabled pictures are the same for both.
    pBar->SetImages(m_speedBar, kPtzSpeedBar.nWidth, bGreen ? std::array<int, 4>{1, 0, 2, 3} : std::array<int, 4>{0, 1, 2, 3});
    // Paints at once, where the update() in SetImages would wait for the event loop.
    pBar->repaint();
  }
}

void CPtzPanelWidget::ShowPatternRecording() {
  if (CBmpBtn* pRecord = Button(kPatternRecord)) {
    const int nFirst = kPtzPencil;
    // While recording, the mouse-over picture serves as the normal and the pushed look, and the
    // normal picture takes its place under the mouse, so the button still reacts to pointing.
    pRecord->SetImages(m_small, kPtzSmall.nWidth,
                       m_controller.IsRecordingPattern() ? std::array<int, 4>{nFirst + 2, nFirst + 2, nFirst, nFirst + 3}
                                                         : Group(nFirst));
    pRecord->setToolTip(m_controller.IsRecordingPattern() ? ShellText("IDS_PTZ_RECORDEND", "End the recording")
                                                          : ShellText("IDS_PTZ_RECORD", "Record"));
  }
}

// Nothing chosen for the previous channel carries over: the lists go back to their first entry,
// the preset to 1 and the centre is unlatched. The controller decides whether the panel can be
// used, and disabling the panel disables its children with it.
void CPtzPanelWidget::SetPtz(NCL::Ptz* pPtz, int32_t nChannel) {
  setEnabled(m_controller.SetPtz(pPtz, nChannel));
  m_pFunction->setCurrentIndex(0);
  m_pPreset->setText("1");
  m_pSequence->setCurrentIndex(0);
  m_pSequence->setEnabled(m_controller.IsEnabled());
  m_pPattern->setCurrentIndex(0);
  // A recording on the previous channel may have left this list disabled. In a disabled panel it
  // stays unusable until the panel itself is enabled.
  m_pPattern->setEnabled(true);
  ShowPatternRecording();
  // setChecked emits neither pressed nor released, so unlatching sends no command to the
  // controller.
  if (CBmpBtn* pCentre = Button(1204)) pCentre->setChecked(false);
}

// Goes straight to the controller and not through the pad's button, so the button's picture does
// not change while the grid steers.
void CPtzPanelWidget::PtzEdge(int32_t nMessage, bool bStart) {
  if (!isEnabled() || nMessage < 1141 || nMessage > 1144) return;
  const int32_t nId = 1200 + (nMessage - 1141);  // 1141 left 1200, 1142 up 1201, 1143 right 1202, 1144 down 1203
  if (bStart) {
    m_controller.Press(nId);
  } else {
    m_controller.Release(nId);
  }
}

}  // namespace NvrShell
