#pragma once

// The camera control's skin pictures on Qt: a bitmap of the skin table (BMPPRC.xml beside the
// control module) by its key, and a button's icon cut from a strip of pictures.

#include <QIcon>
#include <QPixmap>

class QAbstractButton;

#include "CameraRules.h"

namespace CameraShell {

// A skin bitmap by its key, white as the mask when bWhiteMask; null when the skin table or the
// file lacks it.
QPixmap LoadSkinBitmap(const char* pszKey, bool bWhiteMask = true);

// One picture of a strip: picture nIndex of nImageWidth pixels; null when the strip is shorter.
QPixmap SkinPicture(const QPixmap& strip, int32_t nImageWidth, int32_t nIndex);

// A button's icon from its strip: the normal and hover pictures (or the pressed one for both while
// bPressed), the disabled one; null without the skin. A checkable button gets the pictures of
// stOn for its checked state when stOn names a strip.
QIcon SkinButtonIcon(const CameraCore::tagToolButtonImages& stImages, bool bPressed = false,
                     const CameraCore::tagToolButtonImages& stOn = {});

// Makes the skin's pictures the button's face: the icon at the picture's size, its caption as the
// tool tip when it has none, no frame of its own. False, and the button unchanged, without the skin's pictures.
bool ShowSkinButton(QAbstractButton& button, const CameraCore::tagToolButtonImages& stImages);

}  // namespace CameraShell
