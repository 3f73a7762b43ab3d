/*
 * Builds the PTZ panel from plain child widgets and turns their use into calls on m_panel, whose
 * state the widget reads back to decide what to show. Buttons are known by numeric id: the
 * constructor puts them in m_mapButtons, and skinning, visibility and speed display look them up
 * there. Direction and lens buttons work by press and release, with m_nHeldButton making sure that
 * one press is released once, while the others mostly act on a click. The panel starts disabled,
 * and SetPtz enables it once there is a command object and the user has the right for the channel.
 */
#include "CCameraPtzPanelWidget.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "CCameraDevice.h"
#include "CameraRules.h"
#include "CameraSkin.h"
#include "ShellTexts.h"
#include "UserRights.h"

namespace CameraShell {

namespace {
constexpr int32_t kPtzRight = 8;
using NvrShell::ShellText;
// The PTZ type box has a line of its own under its label, as wide as the page: beside the label
// its entries ("Traditional PTZ", "Электронный PTZ") were cut. The groups below move down by it.
constexpr int kTypeBoxTop = 145;
// Without this shift the zoom row would start at 150, inside the type box, which covers 145 to
// 167; with it the row starts at 174.
constexpr int kBelowType = 24;

// A button's tool tip in words: its faces are pictures or signs (arrows, "+", "-").
QString ButtonTip(int32_t nId) {
  const auto text = [](const char* pszKey, const char* pszDefault) { return ShellText(pszKey, pszDefault); };
  const auto pair = [&](const char* pszKey, const char* pszDefault, const QString& strWhat) {
    return text(pszKey, pszDefault) + QStringLiteral(": ") + strWhat;
  };
  const QString strRun = text("IDS_PTZ_RUN", "Run");
  const QString strStop = text("IDS_PTZ_STOP", "Stop");
  switch (nId) {
    case 1200: return text("IDS_PTZ_LEFT", "Left");
    case 1201: return text("IDS_PTZ_UP", "Up");
    case 1202: return text("IDS_PTZ_RIGHT", "Right");
    case 1203: return text("IDS_PTZ_DOWN", "Down");
    case 1204: return text("IDS_TRADPTZ_AUTOSCAN1", "Auto scan");
    // Zoom has its minus on the higher id, unlike iris and focus, so the ids cannot be paired by a
    // common rule.
    case 1217: return text("IDS_ZOOM", "Zoom") + QStringLiteral(" -");
    case 1216: return text("IDS_ZOOM", "Zoom") + QStringLiteral(" +");
    case 1220: return text("IDS_IRIS", "Iris") + QStringLiteral(" -");
    case 1221: return text("IDS_IRIS", "Iris") + QStringLiteral(" +");
    case 1218: return text("IDS_FOCUS", "Focus") + QStringLiteral(" -");
    case 1219: return text("IDS_FOCUS", "Focus") + QStringLiteral(" +");
    case 1222: return pair("IDS_AUXPART", "Auxiliary", text("IDS_PTZ_ON", "On"));
    case 1223: return pair("IDS_AUXPART", "Auxiliary", text("IDS_PTZ_OFF", "Off"));
    case 1224: return pair("IDS_PRESETPOINT", "Preset", text("IDS_PTZ_GOTO", "Go to"));
    case 1225: return pair("IDS_PRESETPOINT", "Preset", text("IDS_PTZ_SET", "Set"));
    case 1227: return pair("IDS_CRUISE", "Cruise", text("IDS_USER_PAGE_EDIT", "Edit"));
    case 1228: return pair("IDS_CRUISE", "Cruise", strRun);
    case 1229: return pair("IDS_CRUISE", "Cruise", strStop);
    case 1230: return pair("IDS_TRACK", "Track", text("IDS_ALARM_PAGE_RECORD", "Record"));
    case 1231: return pair("IDS_TRACK", "Track", strRun);
    case 1232: return pair("IDS_TRACK", "Track", strStop);
    case 1309: return text("IDS_OSD_MENU", "OSD menu");
    default: break;
  }
  // The speed buttons: 1205 is speed 0, 1206 (lowest) to 1215 (top) speeds 1 to 10.
  if (nId >= 1205 && nId <= 1215) return text("IDS_PTZ_SPEED", "Speed") + QStringLiteral(" %1").arg(nId - 1205);
  // An id without words gets an empty tip, which lets ShowSkinButton use the caption instead.
  return {};
}
}  // namespace

// The order matters: all buttons must be in the map before the skin loop, ShowModeControls and
// ShowSpeed, because the last two use the result of Button() without a null check.
CCameraPtzPanelWidget::CCameraPtzPanelWidget(int32_t nModel, QWidget* pParent) : QWidget(pParent) {
  setObjectName("CameraPtzPanel");
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 238));
  setPalette(palette);
  AddPressButton(1200, "\u25C0", QRect(20, 48, 30, 30));
  AddPressButton(1201, "\u25B2", QRect(55, 13, 30, 30));
  AddPressButton(1202, "\u25B6", QRect(90, 48, 30, 30));
  AddPressButton(1203, "\u25BC", QRect(55, 83, 30, 30));
  // The centre does not go through AddPressButton because it has two behaviours, chosen by
  // IsCentreLatching at the time of use: a toggle on click, or a press and release pair.
  QPushButton* pCentre = AddButton(1204, "\u25CF", QRect(55, 48, 30, 30));
  pCentre->setCheckable(true);
  // Qt has already flipped a checkable button when clicked arrives, so the check mark is kept only
  // in latching mode and cleared otherwise.
  connect(pCentre, &QPushButton::clicked, this, [this, pCentre] {
    if (m_panel.IsCentreLatching()) m_panel.ClickCentre();
    pCentre->setChecked(m_panel.IsCentreLatching() && pCentre->isChecked());
  });
  connect(pCentre, &QPushButton::pressed, this, [this] {
    if (!m_panel.IsCentreLatching()) m_panel.Press(1204, CameraCore::CCameraPtzPanel::kRemoteMarker, true);
  });
  connect(pCentre, &QPushButton::released, this, [this] {
    if (!m_panel.IsCentreLatching()) m_panel.Release(1204, CameraCore::CCameraPtzPanel::kRemoteMarker);
  });
  for (int32_t nId = 1205; nId <= 1215; ++nId) {
    const int nLevel = nId - 1205;
    // Speed 0 is a square at the foot and the flags climb in steps of 8 pixels: 1206 is at y 87
    // and 1215 at y 15, each 7 high with a gap of one.
    QPushButton* pSpeed = AddButton(nId, nId == 1205 ? "0" : QString(),
                                    nId == 1205 ? QRect(139, 95, 22, 22) : QRect(145, 95 - 8 * nLevel, 10, 7));
    // The flags are redrawn from the speed the panel reports, not from the id clicked.
    connect(pSpeed, &QPushButton::clicked, this, [this, nId] {
      m_panel.SetSpeedButton(nId);
      ShowSpeed();
    });
  }
  struct tagPair {
    int32_t nLeft, nRight;
    const char* pszKey;
    const char* pszDefault;
    int y;
  };
  for (const tagPair& p : {tagPair{1217, 1216, "IDS_ZOOM", "Zoom", 150 + kBelowType},
                           tagPair{1220, 1221, "IDS_IRIS", "Iris", 190 + kBelowType},
                           tagPair{1218, 1219, "IDS_FOCUS", "Focus", 230 + kBelowType}}) {
    AddPressButton(p.nLeft, "-", QRect(20, p.y, 28, 27));
    AddPressButton(p.nRight, "+", QRect(140, p.y, 28, 27));
    auto* pLabel = new QLabel(ShellText(p.pszKey, p.pszDefault), this);
    pLabel->setGeometry(52, p.y + 5, 84, 18);
    pLabel->setAlignment(Qt::AlignCenter);
    // Both buttons must have been added by now, since operator[] would otherwise insert a null
    // pointer that ShowModeControls later dereferences.
    m_vecLensGroups.insert(m_vecLensGroups.end(), {m_mapButtons[p.nLeft], m_mapButtons[p.nRight], pLabel});
  }
  // The box pointer is taken by reference so that the member itself is set. Label and box join
  // m_vecLensGroups and are shown or hidden with the lens buttons.
  auto AddBox = [this](const char* pszKey, const char* pszDefault, int y, QComboBox*& pBox) {
    auto* pLabel = new QLabel(ShellText(pszKey, pszDefault) + ":", this);
    pLabel->setGeometry(5, y, 160, 16);
    pBox = new QComboBox(this);
    pBox->setGeometry(5, y + 16, 88, 22);
    m_vecLensGroups.insert(m_vecLensGroups.end(), {pLabel, pBox});
  };
  AddBox("IDS_AUXPART", "Auxiliary", 280 + kBelowType, m_pAux);
  for (const char* pszKey : {"IDS_ALL", "IDS_VIDICON", "IDS_LIGHT", "IDS_RAINBRUSH", "IDS_FAN", "IDS_HEATER", "IDS_AUXPART2"}) {
    // The fallback text is the key without its first four characters, so "IDS_FAN" falls back to
    // "FAN".
    m_pAux->addItem(ShellText(pszKey, pszKey + 4));
  }
  AddBox("IDS_PRESETPOINT", "Preset", 320 + kBelowType, m_pPreset);
  // The entries count from 1 but handlers pass the index, which counts from 0: choosing "5" passes
  // 4. The cruise and track boxes work the same way.
  for (int i = 1; i <= 128; ++i) m_pPreset->addItem(QString::number(i));
  AddBox("IDS_CRUISE", "Cruise", 360 + kBelowType, m_pCruise);
  for (int i = 1; i <= 6; ++i) m_pCruise->addItem(QString::number(i));
  AddBox("IDS_TRACK", "Track", 400 + kBelowType, m_pTrack);
  for (int i = 1; i <= 16; ++i) m_pTrack->addItem(QString::number(i));
  struct tagSmall {
    int32_t nId;
    const char* pszText;
    int x, y;
  };
  // Three columns of small buttons beside the boxes, inside the side tab's page (176 pixels).
  for (const tagSmall& b : {tagSmall{1222, "On", 97, 294}, tagSmall{1223, "Off", 123, 294}, tagSmall{1224, "Go", 97, 334},
                            tagSmall{1225, "Set", 123, 334}, tagSmall{1227, "Ed", 97, 374}, tagSmall{1228, "\u25B6", 123, 374},
                            tagSmall{1229, "\u25A0", 149, 374}, tagSmall{1230, "\u25CF", 97, 414},
                            tagSmall{1231, "\u25B6", 123, 414}, tagSmall{1232, "\u25A0", 149, 414}}) {
    QPushButton* pButton = AddButton(b.nId, QString::fromUtf8(b.pszText), QRect(b.x, b.y + kBelowType, 25, 22));
    // The frame's padding would cut a word of three letters.
    pButton->setStyleSheet("QPushButton { padding: 0px; }");
    m_vecLensGroups.push_back(pButton);
    const int32_t nId = b.nId;
    connect(pButton, &QPushButton::clicked, this, [this, nId, pButton] {
      if (nId == 1222 || nId == 1223) {
        m_panel.Aux(m_pAux->currentIndex(), nId == 1222);
      } else if (nId == 1224 || nId == 1225) {
        m_panel.PresetButton(nId, m_pPreset->currentIndex());
      } else if (nId >= 1227 && nId <= 1229) {
        // The editor is read at the time of the click, so one set through SetCruiseEditor after
        // construction is used.
        m_panel.CruiseButton(nId, m_pCruise->currentIndex(), m_fnCruiseEditor);
      } else {
        m_panel.TrackButton(nId, m_pTrack->currentIndex());
        // The track choice is locked while a recording runs, so that it cannot change under it.
        m_pTrack->setEnabled(!m_panel.IsTrackRecording());
        if (nId == 1230 && !ShowSkinPictures(1230, m_panel.IsTrackRecording())) {
          pButton->setText(m_panel.IsTrackRecording() ? "\u25C9" : "\u25CF");
        }
      }
    });
  }
  QPushButton* pOsd = AddButton(1309, "OSD", QRect(145, 88, 30, 20));
  connect(pOsd, &QPushButton::clicked, this, [this] { m_panel.OsdMenu(); });

  // The flags 1206 to 1215 are left out because their picture depends on the speed, and ShowSpeed
  // draws them. The result is ignored: a button without skin pictures keeps its text.
  for (const auto& [nId, pButton] : m_mapButtons) {
    if (nId < 1206 || nId > 1215) ShowSkinPictures(nId);
  }

  // The panel's type is initialised even for models that get no type box. In that case m_pType
  // stays null, so its users must check it.
  const std::optional<int32_t> selection = m_panel.InitialiseType(nModel);
  const std::optional<CameraCore::tagPtzTypeBox> box = CameraCore::PtzTypeBoxOf(nModel);
  if (selection && box) {
    m_pTypeLabel = new QLabel(ShellText("IDS_PTZ_TYPE", "PTZ type"), this);
    m_pTypeLabel->setGeometry(5, 126, 166, 18);
    m_pType = new QComboBox(this);
    m_pType->setObjectName("PtzType");
    m_pType->setGeometry(5, kTypeBoxTop, 166, 22);
    m_pType->addItem(ShellText("IDS_PTZ_ELC", "Electronic PTZ"));
    m_pType->addItem(ShellText("IDS_PTZ_TRA", "Traditional PTZ"));
    if (box->nEntries == 3) m_pType->addItem(ShellText("IDS_OSD_MENU", "OSD menu"));
    // Its list opens as wide as its longest entry.
    QAbstractItemView* pList = m_pType->view();
    pList->setMinimumWidth(pList->sizeHintForColumn(0) + 2 * pList->frameWidth());
    // Its tool tip names the chosen entry.
    connect(m_pType, &QComboBox::currentTextChanged, m_pType, &QComboBox::setToolTip);
    m_pType->setCurrentIndex(*selection);
    // Set by hand because the first addItem already made entry 0 current: a selection of 0 changes
    // nothing and sends no signal.
    m_pType->setToolTip(m_pType->currentText());
    m_pTypeLabel->setVisible(box->bShown);
    m_pType->setVisible(box->bShown);
    // activated is sent only for a choice by the user, so the setCurrentIndex in SelectType does
    // not call back into it.
    connect(m_pType, &QComboBox::activated, this, [this](int nIndex) { SelectType(nIndex); });
  }
  ShowModeControls();
  ShowSpeed();
  setEnabled(false);
}

bool CCameraPtzPanelWidget::ShowSkinPictures(int32_t nId, bool bActive) {
  QPushButton* pButton = Button(nId);
  return pButton != nullptr && ShowSkinButton(*pButton, CameraCore::PtzButtonImages(nId, bActive));
}

// Creates the button as a child of the panel, which owns it, and registers it under its id. The
// tip is set here, before any skinning, so that ShowSkinButton does not turn an arrow caption into
// the tip. Without a focus policy, a click leaves the keyboard focus where it was.
QPushButton* CCameraPtzPanelWidget::AddButton(int32_t nId, const QString& strText, const QRect& rect) {
  auto* pButton = new QPushButton(strText, this);
  pButton->setObjectName(QString("Ptz%1").arg(nId));
  pButton->setGeometry(rect);
  pButton->setFocusPolicy(Qt::NoFocus);
  pButton->setToolTip(ButtonTip(nId));
  m_mapButtons[nId] = pButton;
  return pButton;
}

void CCameraPtzPanelWidget::AddPressButton(int32_t nId, const QString& strText, const QRect& rect) {
  QPushButton* pButton = AddButton(nId, strText, rect);
  // eventFilter recognises the press/release buttons by this property.
  pButton->setProperty("ptzPressId", nId);
  pButton->installEventFilter(this);
  connect(pButton, &QPushButton::pressed, this, [this, nId, pButton] {
    m_nHeldButton = nId;
    // A button that is down counts as hit even when the cursor has already moved off it.
    m_panel.Press(nId, CameraCore::CCameraPtzPanel::kPressMarker, pButton->rect().contains(pButton->mapFromGlobal(QCursor::pos())) ||
                                                                    pButton->isDown());
  });
  // The button reports its release when the mouse is let go on it or leaves it while held.
  connect(pButton, &QPushButton::released, this, [this, nId] { ReleaseHeld(nId); });
}

// A release can be reported twice, by the event filter and by the button's released signal. The
// filter sees the mouse event first and clears m_nHeldButton, so the signal that follows finds 0
// and sends nothing.
void CCameraPtzPanelWidget::ReleaseHeld(int32_t nId) {
  if (m_nHeldButton != nId) return;
  m_nHeldButton = 0;
  OnActionRelease(nId, CameraCore::CCameraPtzPanel::kPressMarker);
}

bool CCameraPtzPanelWidget::eventFilter(QObject* pObject, QEvent* pEvent) {
  if (pEvent->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(pEvent)->button() == Qt::LeftButton) {
    // An object without the property yields 0, which is no button id.
    const int32_t nId = pObject->property("ptzPressId").toInt();
    if (nId != 0) ReleaseHeld(nId);
  }
  // The event is passed on, since the button still needs it to come up again.
  return QWidget::eventFilter(pObject, pEvent);
}

QPushButton* CCameraPtzPanelWidget::Button(int32_t nId) const {
  const auto it = m_mapButtons.find(nId);
  return it == m_mapButtons.end() ? nullptr : it->second;
}

// Without the right the panel receives null, just as without a command object, so presses arriving
// through OnActionPress have no object to steer either. The channel is looked at only when pPtz is
// set.
void CCameraPtzPanelWidget::SetPtz(NCL::Ptz* pPtz, int32_t nChannel) {
  const bool bAllowed = pPtz != nullptr &&
                        NvrCommon::UserRights::Instance().HasRight(kPtzRight, static_cast<uint32_t>(nChannel), false);
  m_panel.SetPtz(bAllowed ? pPtz : nullptr);
  setEnabled(bAllowed);
  for (QComboBox* pBox : {m_pAux, m_pPreset, m_pCruise, m_pTrack}) {
    pBox->setCurrentIndex(0);
    // The track box may still be locked by a recording on the previous cell.
    pBox->setEnabled(true);
  }
  // setChecked does not send clicked, so clearing the mark issues no command.
  Button(1204)->setChecked(false);
}

// An id without a button here is still forwarded, with the cursor reported as not on it.
bool CCameraPtzPanelWidget::OnActionPress(int32_t nButton, int32_t nValue) {
  QPushButton* pButton = Button(nButton);
  const bool bOnButton = pButton != nullptr && pButton->rect().contains(pButton->mapFromGlobal(QCursor::pos()));
  return m_panel.Press(nButton, nValue, bOnButton);
}

bool CCameraPtzPanelWidget::OnActionRelease(int32_t nButton, int32_t nValue) {
  return m_panel.Release(nButton, nValue);
}

// The panel must change first, because ShowModeControls reads the selection back from it. The box
// is adjusted only when the call did not come from the box itself.
void CCameraPtzPanelWidget::SelectType(int32_t nSelection) {
  m_panel.SelectType(nSelection);
  if (m_pType != nullptr && m_pType->currentIndex() != nSelection) m_pType->setCurrentIndex(nSelection);
  ShowModeControls();
}

void CCameraPtzPanelWidget::ShowModeControls() {
  const std::optional<CameraCore::tagPtzGroups> groups = CameraCore::PtzGroupsOf(m_panel.TypeSelection());
  // A selection without groups leaves the controls as they were.
  if (!groups) return;
  Button(1204)->setVisible(groups->bCentreShown);
  Button(1204)->setCheckable(groups->bCentreLatching);
  for (int32_t nId = 1205; nId <= 1215; ++nId) Button(nId)->setVisible(groups->bSpeedShown);
  Button(1309)->setVisible(groups->bOsdButtonShown);
  for (QWidget* pWidget : m_vecLensGroups) pWidget->setVisible(groups->bLensGroupsShown);
  // This branch only shows the arrows; nothing here hides them.
  if (groups->bDirectionShownAlways) {
    for (int32_t nId = 1200; nId <= 1203; ++nId) Button(nId)->setVisible(true);
  }
  update();
}

void CCameraPtzPanelWidget::ShowSpeed() {
  for (int32_t nId = 1206; nId <= 1215; ++nId) {
    // Speed 3 fills 1206, 1207 and 1208; speed 0 fills none.
    const bool bFilled = nId - 1206 < m_panel.Speed();
    // With pictures the colours below must be skipped, as they would replace the style sheet
    // ShowSkinButton has just set.
    if (ShowSkinPictures(nId, bFilled)) continue;
    // The rule names the button alone, so that its tool tip keeps the tips' own colours.
    Button(nId)->setStyleSheet(bFilled ? "QPushButton { background-color: rgb(40, 120, 220); }"
                                       : "QPushButton { background-color: rgb(220, 220, 220); }");
  }
}

}  // namespace CameraShell
