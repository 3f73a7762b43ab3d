#pragma once

// The images of the playback windows' player buttons, drawn here (there is no bitmap resource
// module): one 24 x 23 glyph per button in three looks, normal, hover (lighter) and disabled
// (grey), on a transparent ground.

#include <QIcon>
#include <QImage>

#include <cstdint>

class QPushButton;

namespace NvrPlayback {

enum class EPlayerGlyph {
  ePlay,
  ePause,
  eStop,
  eStep,
  eFaster,
  eSlower,
  eContrastUp,
  eContrastDown,
  eBrightnessUp,
  eBrightnessDown,
  eSound,
  eSnapshot,
  eEnlarge,
  eDownload,
  ePreviousFile,
  eNextFile,
};

constexpr int32_t kPlayerButtonWidth = 24;
constexpr int32_t kPlayerButtonHeight = 23;
// The distance from one button of the row to the next.
constexpr int32_t kPlayerButtonPitch = 29;

enum class EGlyphLook { eNormal, eHover, eDisabled };

// The glyph as drawn for one look.
QImage PlayerGlyphImage(EPlayerGlyph eGlyph, EGlyphLook eLook);
QIcon PlayerGlyphIcon(EPlayerGlyph eGlyph);
// Gives the button its image: the caption it had (or was given by the language file) becomes
// its tool tip, and the button takes the row's size.
void SetPlayerGlyph(QPushButton& button, EPlayerGlyph eGlyph);

}  // namespace NvrPlayback
