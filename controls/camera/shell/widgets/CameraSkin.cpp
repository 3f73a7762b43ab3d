#include "CameraSkin.h"

#include <QAbstractButton>
#include <QBitmap>
#include <QVariant>

#include <string>

#include "LanguageDoc.h"

namespace CameraShell {

QPixmap LoadSkinBitmap(const char* pszKey, bool bWhiteMask) {
  if (pszKey == nullptr) return {};
  std::string strPath;
  if (!NvrCommon::LanguageDoc().GetBitmapPath(pszKey, NvrCommon::kNvrTextModule, strPath)) return {};
  QPixmap bitmap(QString::fromStdString(strPath));
  if (bWhiteMask && !bitmap.isNull()) bitmap.setMask(bitmap.createMaskFromColor(Qt::white));
  return bitmap;
}

QPixmap SkinPicture(const QPixmap& strip, int32_t nImageWidth, int32_t nIndex) {
  if (strip.isNull() || nImageWidth <= 0 || nIndex < 0 || (nIndex + 1) * nImageWidth > strip.width()) return {};
  return strip.copy(nIndex * nImageWidth, 0, nImageWidth, strip.height());
}

namespace {

constexpr const char* kRestIconProperty = "skinRestIcon";
constexpr const char* kPressedIconProperty = "skinPressedIcon";
constexpr const char* kPressHookProperty = "skinPressHook";

bool AddPictures(QIcon& icon, const CameraCore::tagToolButtonImages& stImages, bool bPressed, QIcon::State eState) {
  const QPixmap strip = LoadSkinBitmap(stImages.pszStrip);
  const int32_t nWidth = stImages.nImageWidth;
  const QPixmap normal = SkinPicture(strip, nWidth, bPressed ? stImages.nPressed : stImages.nNormal);
  const QPixmap hover = SkinPicture(strip, nWidth, bPressed ? stImages.nPressed : stImages.nHover);
  const QPixmap disabled = SkinPicture(strip, nWidth, stImages.nDisabled);
  if (normal.isNull() || hover.isNull() || disabled.isNull()) return false;
  icon.addPixmap(normal, QIcon::Normal, eState);
  icon.addPixmap(hover, QIcon::Active, eState);
  icon.addPixmap(disabled, QIcon::Disabled, eState);
  return true;
}

}  // namespace

QIcon SkinButtonIcon(const CameraCore::tagToolButtonImages& stImages, bool bPressed,
                     const CameraCore::tagToolButtonImages& stOn) {
  if (stImages.pszStrip == nullptr) return {};
  QIcon icon;
  if (!AddPictures(icon, stImages, bPressed, QIcon::Off)) return {};
  if (stOn.pszStrip != nullptr && !AddPictures(icon, stOn, false, QIcon::On)) return {};
  return icon;
}

bool ShowSkinButton(QAbstractButton& button, const CameraCore::tagToolButtonImages& stImages) {
  const QIcon icon = SkinButtonIcon(stImages);
  if (icon.isNull()) return false;
  // The caption becomes the tool tip unless the owner gave the button one (a caption that was a
  // sign, such as an arrow, says nothing in a tool tip).
  if (button.toolTip().isEmpty() && !button.text().isEmpty()) button.setToolTip(button.text());
  button.setText(QString());
  button.setIcon(icon);
  // While held down the button shows its pressed picture; the pictures of the last call count.
  button.setProperty(kRestIconProperty, QVariant::fromValue(icon));
  button.setProperty(kPressedIconProperty, QVariant::fromValue(SkinButtonIcon(stImages, true)));
  if (!button.property(kPressHookProperty).toBool()) {
    button.setProperty(kPressHookProperty, true);
    QAbstractButton* pButton = &button;
    QObject::connect(pButton, &QAbstractButton::pressed, pButton,
                     [pButton] { pButton->setIcon(pButton->property(kPressedIconProperty).value<QIcon>()); });
    QObject::connect(pButton, &QAbstractButton::released, pButton,
                     [pButton] { pButton->setIcon(pButton->property(kRestIconProperty).value<QIcon>()); });
  }
  const QSize picture = icon.availableSizes().value(0, button.size());
  button.setIconSize(picture.boundedTo(button.size()));
  // The rules name the button's class: a tool tip takes its style from the widget it tells of, so
  // rules without a selector would paint the tip transparent too (a black box where no compositor
  // draws what lies below).
  button.setStyleSheet(QStringLiteral("QAbstractButton { border: none; padding: 0px; background: transparent; }"));
  return true;
}

}  // namespace CameraShell
