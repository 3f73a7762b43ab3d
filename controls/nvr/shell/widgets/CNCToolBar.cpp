/*
 * Builds picture buttons from a fixed table of places and cuts their pictures out of two strips
 * loaded once in the constructor. AddButton makes a button and hooks up its press, toggle and
 * mouse-over changes; these end in ShowLook, which asks Picture for the matching cut and sets it
 * as the icon. The pressed and mouse-over states live on the button itself as dynamic properties,
 * so the tool bar keeps only the map from id to button. A picture folder must be set before a tool
 * bar is constructed to have an effect on it.
 */
#include "CNCToolBar.h"

#include <QBitmap>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPushButton>
#include <QVariant>
#include <utility>

#include "LanguageDoc.h"
#include "ToolBarPictures.h"

namespace NvrShell {

namespace {

constexpr int32_t kButtonHeight = 34;

struct tagToolButton {
  int32_t nId;
  int32_t x;
  int32_t nWidth;
  // The group of its pictures in its strip: pressed 4g, normal 4g + 1, mouse over 4g + 2,
  // disabled 4g + 3.
  int32_t nGroup;
  bool bFileStrip;
};

// The places adjoin without gaps: five buttons of 105 pixels fill 0 to 524, then six of 40 run
// from 525 to 764. Changing one width means moving every button after it. Groups count within
// their own strip, so 1000 and 1002 can both have group 0.
constexpr tagToolButton kButtons[] = {
    {1000, 0, 105, 0, false},  {1001, 105, 105, 1, false}, {1002, 210, 105, 0, true}, {3000, 315, 105, 2, false},
    {1010, 420, 105, 10, false}, {1004, 525, 40, 4, false}, {1005, 565, 40, 5, false}, {1006, 605, 40, 6, false},
    {1007, 645, 40, 7, false}, {1008, 685, 40, 8, false},  {1009, 725, 40, 9, false}};

const tagToolButton* Find(int32_t nId) {
  for (const tagToolButton& button : kButtons) {
    if (button.nId == nId) return &button;
  }
  return nullptr;
}

// One override for the whole process; empty means that none is set.
std::string& PictureFolderOverride() {
  static std::string s_strFolder;
  return s_strFolder;
}

// A strip beside the control module, white cut out; null when missing or of another size.
QPixmap LoadStrip(const char* pszFile, int nPictures) {
  QImage image(QString::fromStdString(CNCToolBar::PictureFolder() + "/" + pszFile));
  // A file that could not be read gives a null image of width 0, so this one check covers missing
  // files as well as wrong sizes.
  if (image.width() != kToolPictureWidth * nPictures || image.height() != kToolPictureHeight) return {};
  QPixmap strip = QPixmap::fromImage(image);
  strip.setMask(strip.createMaskFromColor(Qt::white));
  return strip;
}

// A property never set reads as false, so a new button starts at rest.
constexpr const char* kIdProperty = "toolId";
constexpr const char* kPressedProperty = "toolPressed";
constexpr const char* kHoverProperty = "toolHover";

}  // namespace

std::string CNCToolBar::PictureFolder() {
  return PictureFolderOverride().empty() ? NvrCommon::LanguageDoc::ModuleFolder() : PictureFolderOverride();
}

void CNCToolBar::SetPictureFolder(std::string strFolder) { PictureFolderOverride() = std::move(strFolder); }

// Button 1010 has group 10, so its first index is 40: pressed 40, normal 41, mouse over 42,
// disabled 43. An unknown id keeps the -1 defaults, which Picture turns into a null pixmap.
CNCToolBar::tagButtonImages CNCToolBar::ImagesOf(int32_t nId, bool bTalking) {
  const tagToolButton* pButton = Find(nId);
  if (pButton == nullptr) return {};
  const int32_t nFirst = 4 * pButton->nGroup;
  tagButtonImages stImages{pButton->bFileStrip, nFirst + 1, nFirst, nFirst + 2, nFirst + 3};
  if (nId == 1001 && bTalking) std::swap(stImages.nNormal, stImages.nPressed);
  return stImages;
}

CNCToolBar::CNCToolBar(QWidget* pParent)
    : QWidget(pParent),
      m_toolStrip(LoadStrip(kToolStripFile, kToolStripPictures)),
      m_fileStrip(LoadStrip(kFileManagementStripFile, kFileManagementStripPictures)) {
  setObjectName("ToolBar");
}

QPushButton* CNCToolBar::AddButton(int32_t nId, const QString& strText) {
  const tagToolButton* pPlace = Find(nId);
  if (pPlace == nullptr) return nullptr;
  auto* pButton = new QPushButton(strText, this);
  pButton->setObjectName(QString("Tool%1").arg(nId));
  pButton->setProperty(kIdProperty, nId);
  pButton->setGeometry(pPlace->x, 0, pPlace->nWidth, kButtonHeight);
  pButton->setIconSize(QSize(kToolPictureWidth, kToolPictureHeight));
  // The picture stands at the left, the text after it on one line; a layout button is its
  // picture alone.
  if (!strText.isEmpty()) {
    pButton->setToolTip(strText);
    pButton->setStyleSheet("QPushButton { text-align: left; padding-left: 3px; }");
  }
  // Enter and Leave have no signal on a push button, so the filter is what tracks the mouse.
  pButton->installEventFilter(this);
  connect(pButton, &QPushButton::pressed, this, [this, pButton] {
    pButton->setProperty(kPressedProperty, true);
    ShowLook(*pButton);
  });
  connect(pButton, &QPushButton::released, this, [this, pButton] {
    pButton->setProperty(kPressedProperty, false);
    ShowLook(*pButton);
  });
  // The talk button's pictures follow the talk.
  connect(pButton, &QPushButton::toggled, this, [this, pButton] { ShowLook(*pButton); });
  // Entered before the first ShowLook, because Picture finds the button's checked state through
  // this map.
  m_mapButtons[nId] = pButton;
  ShowLook(*pButton);
  return pButton;
}

QPushButton* CNCToolBar::Button(int32_t nId) const {
  const auto it = m_mapButtons.find(nId);
  return it == m_mapButtons.end() ? nullptr : it->second;
}

QPixmap CNCToolBar::Picture(int32_t nId, int32_t nLook) const {
  const QPushButton* pButton = Button(nId);
  // The checked state stands for a running talk; ImagesOf ignores it for ids other than 1001.
  const tagButtonImages stImages = ImagesOf(nId, pButton != nullptr && pButton->isChecked());
  const QPixmap& strip = stImages.bFileStrip ? m_fileStrip : m_toolStrip;
  const int32_t anIndex[4] = {stImages.nNormal, stImages.nPressed, stImages.nHover, stImages.nDisabled};
  if (strip.isNull() || nLook < 0 || nLook > 3 || anIndex[nLook] < 0) return {};
  // The cut must lie wholly inside the strip: index 43 needs a strip at least 44 pictures wide.
  if ((anIndex[nLook] + 1) * kToolPictureWidth > strip.width()) return {};
  return strip.copy(anIndex[nLook] * kToolPictureWidth, 0, kToolPictureWidth, kToolPictureHeight);
}

void CNCToolBar::ShowLook(QPushButton& button) {
  const int32_t nId = button.property(kIdProperty).toInt();
  // Pressed wins over mouse over, since both are usually set during a click.
  const int32_t nLook = button.property(kPressedProperty).toBool() ? 1 : button.property(kHoverProperty).toBool() ? 2 : 0;
  const QPixmap shown = Picture(nId, nLook);
  // The disabled picture goes into the icon each time, so Qt switches to it by itself when the
  // button is disabled, without another ShowLook.
  const QPixmap disabled = Picture(nId, 3);
  if (shown.isNull() || disabled.isNull()) {
    // Without its strip the button keeps its text alone.
    button.setIcon(QIcon());
    return;
  }
  QIcon icon;
  icon.addPixmap(shown, QIcon::Normal);
  icon.addPixmap(shown, QIcon::Active);
  icon.addPixmap(disabled, QIcon::Disabled);
  button.setIcon(icon);
}

bool CNCToolBar::eventFilter(QObject* pObject, QEvent* pEvent) {
  auto* pButton = qobject_cast<QPushButton*>(pObject);
  if (pButton != nullptr && (pEvent->type() == QEvent::Enter || pEvent->type() == QEvent::Leave)) {
    pButton->setProperty(kHoverProperty, pEvent->type() == QEvent::Enter);
    ShowLook(*pButton);
  }
  // The base filter returns false, so the button still handles the event itself.
  return QWidget::eventFilter(pObject, pEvent);
}

}  // namespace NvrShell
