#pragma once

// The images of the playback windows' buttons, drawn here (there is no bitmap resource module):
// one glyph per button, laid out on 24 x 23 and fitted to the button, in four looks: normal,
// hover (lighter), disabled (grey), all on a transparent ground, and pushed (darker, on a sunken
// field), which the chosen button of a radio group shows in every state. Also the record-type
// pictures of the time bar's legend and the download dialog (13 x 12, checked and unchecked).

#include <QIcon>
#include <QImage>

#include <cstdint>
#include <functional>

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
  // The time-bar panel: paging, zoom and the record source.
  eFirstPage,
  ePreviousPage,
  eNextPage,
  eLastPage,
  eZoomIn,
  eZoomDay,
  eZoomOut,
  eSourceNormal,
  eSourceAlarm,
  eSourceRedundant,
  // The picture lock button: the looks of a locked and of a not locked picture.
  eLocked,
  eUnlocked,
};
constexpr int32_t kPlayerGlyphCount = static_cast<int32_t>(EPlayerGlyph::eUnlocked) + 1;

constexpr int32_t kPlayerButtonWidth = 24;
constexpr int32_t kPlayerButtonHeight = 23;
// The distance from one button of the row to the next.
constexpr int32_t kPlayerButtonPitch = 29;

enum class EGlyphLook { eNormal, eHover, eDisabled, ePushed };

// The glyph as drawn for one look, fitted into the size (the player row's 20 x 19 unless given).
QImage PlayerGlyphImage(EPlayerGlyph eGlyph, EGlyphLook eLook,
                        QSize size = QSize(kPlayerButtonWidth - 4, kPlayerButtonHeight - 4));
// Normal, hover and disabled looks; a chosen button shows the pushed look in all three.
QIcon PlayerGlyphIcon(EPlayerGlyph eGlyph, bool bChosen = false,
                      QSize size = QSize(kPlayerButtonWidth - 4, kPlayerButtonHeight - 4));
// Gives the button its image: the caption it had (or was given by the language file) becomes
// its tool tip, and the button takes the row's size.
void SetPlayerGlyph(QPushButton& button, EPlayerGlyph eGlyph);
// The same for a button that keeps its own size (the image fits inside its frame); a chosen one
// shows the pushed look.
void SetButtonGlyph(QPushButton& button, EPlayerGlyph eGlyph, bool bChosen = false);
// A button that keeps its caption beside the image (the lock button shows the picture's state).
void SetCaptionedGlyph(QPushButton& button, EPlayerGlyph eGlyph);

// The record-type pictures: items all, normal, manual, alarm, motion, each in its colour of the
// time bar ("all" in the four). Checked: the colours full with a check mark; unchecked: faded,
// with a grey frame and no mark.
constexpr int32_t kRecordTypeImageWidth = 13;
constexpr int32_t kRecordTypeImageHeight = 12;
QImage RecordTypeImage(int32_t iItem, bool bChecked);
// Where the record-type pictures come from instead (an edition's skin); a null image from it, or
// no source, gives the drawn picture.
using RecordTypeImageSource = std::function<QImage(int32_t iItem, bool bChecked)>;
void SetRecordTypeImageSource(RecordTypeImageSource fnSource);

}  // namespace NvrPlayback
