/*
 * Paints the pictures of the playback buttons and of the record types in code, with QPainter.
 * DrawGlyph holds the shapes on one fixed layout, PlayerGlyphImage scales them and adds the look,
 * PlayerGlyphIcon gathers the looks into an icon, and the Set functions put it on a button. The
 * stroke helpers leave no pen behind, so that shapes drawn after them are plain fills.
 * RecordTypeImage first asks a replaceable source, held once for the process, and paints its own
 * picture when that gives none.
 */
#include "PlayerButtonImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

#include "CTimeBarModel.h"

namespace NvrPlayback {

namespace {

QColor InkOf(EGlyphLook eLook) {
  switch (eLook) {
    case EGlyphLook::eHover:
      return QColor(0x2E, 0x7D, 0xD2);
    case EGlyphLook::eDisabled:
      return QColor(0xA0, 0xA0, 0xA0);
    case EGlyphLook::ePushed:
      return QColor(0x0E, 0x22, 0x3C);
    case EGlyphLook::eNormal:
      break;
  }
  return QColor(0x1F, 0x3A, 0x5F);
}

// The triangle fills the box x, y, w, h, its tip halfway down the side it points to. Play passes
// 8, 5, 10, 13 and gets the corners (8, 5), (18, 11.5) and (8, 18).
void Triangle(QPainter& p, qreal x, qreal y, qreal w, qreal h, bool bRight) {
  QPainterPath path;
  if (bRight) {
    path.moveTo(x, y);
    path.lineTo(x + w, y + h / 2);
    path.lineTo(x, y + h);
  } else {
    path.moveTo(x + w, y);
    path.lineTo(x, y + h / 2);
    path.lineTo(x + w, y + h);
  }
  path.closeSubpath();
  p.drawPath(path);
}

// A small "+" or "-" in the lower right corner.
void Sign(QPainter& p, const QColor& ink, bool bPlus) {
  p.setPen(QPen(ink, 2));
  p.drawLine(QPointF(15, 18), QPointF(22, 18));
  if (bPlus) p.drawLine(QPointF(18.5, 14.5), QPointF(18.5, 21.5));
  p.setPen(Qt::NoPen);
}

// A paging chevron, "<" or ">", drawn as a stroke.
void Chevron(QPainter& p, const QColor& ink, qreal x, bool bRight) {
  p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const qreal xTip = bRight ? x + 7 : x;
  const qreal xEnds = bRight ? x : x + 7;
  p.drawPolyline(QPolygonF({QPointF(xEnds, 5), QPointF(xTip, 11.5), QPointF(xEnds, 18)}));
  // Back to a plain ink fill: the last-page glyph draws its bar after the chevron and relies on
  // it.
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
}

// A magnifying glass, with "+" or "-" in its lens.
void Magnifier(QPainter& p, const QColor& ink, bool bPlus) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ink, 2));
  p.drawEllipse(QPointF(10, 10), 6, 6);
  p.setPen(QPen(ink, 3.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(14.8, 14.8), QPointF(20, 20));
  p.setPen(QPen(ink, 1.8));
  p.drawLine(QPointF(7, 10), QPointF(13, 10));
  if (bPlus) p.drawLine(QPointF(10, 7), QPointF(10, 13));
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
}

// A disk drawn as a cylinder, its top rim outlined in white.
void Cylinder(QPainter& p, const QColor& ink, qreal x, qreal y, qreal w, qreal h) {
  // The rims are ellipses a third as high as the disk is wide, and the body spans from the middle
  // of one to the middle of the other. With y 3, w 14, h 17 the rim is 4.67 and the body runs from
  // 5.33 to 17.67.
  const qreal rim = w / 3;
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawRect(QRectF(x, y + rim / 2, w, h - rim));
  p.drawEllipse(QRectF(x, y + h - rim, w, rim));
  p.drawEllipse(QRectF(x, y, w, rim));
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(x + 1, y + 0.5, w - 2, rim - 1));
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
}

// A padlock: the body with its key hole and the shackle, closed or with one leg lifted out.
void Padlock(QPainter& p, const QColor& ink, bool bLocked) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::FlatCap));
  QPainterPath shackle;
  if (bLocked) {
    shackle.moveTo(8, 11);
    shackle.lineTo(8, 7);
    // Qt counts angles counter-clockwise from the right: starting at 180 with a sweep of -180 goes
    // from the left leg over the top to the right one.
    shackle.arcTo(QRectF(8, 3, 8, 8), 180, -180);
    shackle.lineTo(16, 11);
  } else {
    // The shackle sits 3 units higher and its left leg ends at 6, above the body that starts at
    // 10; the right leg still reaches into it.
    shackle.moveTo(8, 6);
    shackle.lineTo(8, 4);
    shackle.arcTo(QRectF(8, 0, 8, 8), 180, -180);
    shackle.lineTo(16, 11);
  }
  p.drawPath(shackle);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawRoundedRect(QRectF(5, 10, 14, 10), 1.5, 1.5);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(12, 14), 1.6, 1.6);
  p.drawRect(QRectF(11.4, 14, 1.2, 3.5));
  p.setBrush(ink);
}

void DrawGlyph(QPainter& p, EPlayerGlyph eGlyph, const QColor& ink) {
  // Each glyph starts without a pen and with the ink as brush. A case that sets others need not
  // put them back, as PlayerGlyphImage uses its painter for one glyph only.
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  switch (eGlyph) {
    case EPlayerGlyph::ePlay:
      Triangle(p, 8, 5, 10, 13, true);
      break;
    case EPlayerGlyph::ePause:
      p.drawRect(QRectF(7, 5, 3.5, 13));
      p.drawRect(QRectF(13.5, 5, 3.5, 13));
      break;
    case EPlayerGlyph::eStop:
      p.drawRect(QRectF(7, 6, 11, 11));
      break;
    case EPlayerGlyph::eStep:
      Triangle(p, 6, 5, 9, 13, true);
      p.drawRect(QRectF(16, 5, 3, 13));
      break;
    case EPlayerGlyph::eFaster:
      Triangle(p, 4, 6, 8, 11, true);
      Triangle(p, 12, 6, 8, 11, true);
      break;
    case EPlayerGlyph::eSlower:
      Triangle(p, 4, 6, 8, 11, false);
      Triangle(p, 12, 6, 8, 11, false);
      break;
    case EPlayerGlyph::eContrastUp:
    case EPlayerGlyph::eContrastDown: {
      // A disc half filled: the left half ink, the right half only outlined.
      const QRectF disc(2.5, 2.5, 12, 12);
      p.setPen(QPen(ink, 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(disc);
      p.setBrush(ink);
      // drawPie counts in sixteenths of a degree, counter-clockwise: from 90 (the top) over 180
      // degrees is the left half.
      p.drawPie(disc, 90 * 16, 180 * 16);
      Sign(p, ink, eGlyph == EPlayerGlyph::eContrastUp);
      break;
    }
    case EPlayerGlyph::eBrightnessUp:
    case EPlayerGlyph::eBrightnessDown: {
      // A sun: a disc with eight rays.
      const QPointF centre(8.5, 8.5);
      p.drawEllipse(centre, 3.5, 3.5);
      p.setPen(QPen(ink, 1.5));
      for (int i = 0; i < 8; ++i) {
        // save and restore keep the turns from adding up. Ray 2 is turned by 90 degrees and runs
        // from x 14 to 16 at the height of the centre.
        p.save();
        p.translate(centre);
        p.rotate(45.0 * i);
        p.drawLine(QPointF(0, -5.5), QPointF(0, -7.5));
        p.restore();
      }
      p.setPen(Qt::NoPen);
      Sign(p, ink, eGlyph == EPlayerGlyph::eBrightnessUp);
      break;
    }
    case EPlayerGlyph::eSound: {
      QPainterPath speaker;
      speaker.moveTo(4, 9);
      speaker.lineTo(8, 9);
      speaker.lineTo(13, 4);
      speaker.lineTo(13, 19);
      speaker.lineTo(8, 14);
      speaker.lineTo(4, 14);
      speaker.closeSubpath();
      p.drawPath(speaker);
      p.setPen(QPen(ink, 1.5));
      p.setBrush(Qt::NoBrush);
      // From -60 over 120 degrees: both waves open evenly around the speaker's axis at y 11.5.
      p.drawArc(QRectF(11, 7.5, 6, 8), -60 * 16, 120 * 16);
      p.drawArc(QRectF(11, 4.5, 10, 14), -60 * 16, 120 * 16);
      break;
    }
    case EPlayerGlyph::eSnapshot: {
      // A camera: body, lens and the viewfinder bump.
      p.drawRoundedRect(QRectF(3, 7, 18, 12), 2, 2);
      p.drawRect(QRectF(8, 4.5, 7, 3));
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(12, 13), 4, 4);
      p.setBrush(ink);
      p.drawEllipse(QPointF(12, 13), 2, 2);
      break;
    }
    case EPlayerGlyph::eEnlarge: {
      // Four corners pointing outwards.
      p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(QPolygonF({QPointF(4, 9), QPointF(4, 4), QPointF(9, 4)}));
      p.drawPolyline(QPolygonF({QPointF(15, 4), QPointF(20, 4), QPointF(20, 9)}));
      p.drawPolyline(QPolygonF({QPointF(20, 14), QPointF(20, 19), QPointF(15, 19)}));
      p.drawPolyline(QPolygonF({QPointF(9, 19), QPointF(4, 19), QPointF(4, 14)}));
      break;
    }
    case EPlayerGlyph::eDownload: {
      // An arrow down onto a tray.
      p.drawRect(QRectF(10, 3, 4, 8));
      QPainterPath head;
      head.moveTo(6, 10);
      head.lineTo(18, 10);
      head.lineTo(12, 16);
      head.closeSubpath();
      p.drawPath(head);
      p.drawRect(QRectF(4, 18, 16, 2));
      break;
    }
    case EPlayerGlyph::ePreviousFile:
      p.drawRect(QRectF(5, 5, 3, 13));
      Triangle(p, 9, 5, 10, 13, false);
      break;
    case EPlayerGlyph::eNextFile:
      Triangle(p, 5, 5, 10, 13, true);
      p.drawRect(QRectF(16, 5, 3, 13));
      break;
    case EPlayerGlyph::eFirstPage:
      p.drawRect(QRectF(5, 5, 2.5, 13));
      Chevron(p, ink, 11, false);
      break;
    case EPlayerGlyph::ePreviousPage:
      Chevron(p, ink, 8, false);
      break;
    case EPlayerGlyph::eNextPage:
      Chevron(p, ink, 9, true);
      break;
    case EPlayerGlyph::eLastPage:
      Chevron(p, ink, 6, true);
      p.drawRect(QRectF(16.5, 5, 2.5, 13));
      break;
    case EPlayerGlyph::eZoomIn:
      Magnifier(p, ink, true);
      break;
    case EPlayerGlyph::eZoomOut:
      Magnifier(p, ink, false);
      break;
    case EPlayerGlyph::eZoomDay: {
      // A clock face: the whole day.
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(ink, 2));
      p.drawEllipse(QPointF(12, 11.5), 8, 8);
      p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(12, 11.5), QPointF(12, 6));
      p.drawLine(QPointF(12, 11.5), QPointF(16, 11.5));
      p.setPen(Qt::NoPen);
      break;
    }
    case EPlayerGlyph::eSourceNormal:
      Cylinder(p, ink, 5, 3, 14, 17);
      break;
    case EPlayerGlyph::eSourceAlarm:
      // The disk with an exclamation mark.
      Cylinder(p, ink, 2, 3, 13, 17);
      p.drawRect(QRectF(18, 3, 3, 11));
      p.drawRect(QRectF(18, 16, 3, 3));
      break;
    case EPlayerGlyph::eSourceRedundant:
      // Two disks, the copy behind.
      Cylinder(p, ink, 11, 2, 10, 13);
      // A clear gap around the front disk parts the two.
      p.setCompositionMode(QPainter::CompositionMode_Clear);
      // Clear makes the pixels transparent, which shows as a gap because the glyph has an image of
      // its own with an alpha channel. The field is 1.5 wider than the front disk on each side:
      // 2.5 to 15.5 against 4 to 14.
      p.drawRoundedRect(QRectF(2.5, 6.5, 13, 16), 3, 3);
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      Cylinder(p, ink, 4, 8, 10, 13);
      break;
    case EPlayerGlyph::eLocked:
      Padlock(p, ink, true);
      break;
    case EPlayerGlyph::eUnlocked:
      Padlock(p, ink, false);
      break;
  }
}

// Reads 0xRRGGBB and ignores the top byte: 0xFF8000 gives 255, 128, 0.
QColor RgbColour(uint32_t dwColor) { return QColor((dwColor >> 16) & 0xFF, (dwColor >> 8) & 0xFF, dwColor & 0xFF); }

// A colour faded towards white, for the unchecked look.
QColor Faded(const QColor& colour) {
  // Keeps three tenths of each channel's distance to white. The product comes before the division,
  // so integer arithmetic does not lose it: 0 gives 255 - 765 / 10 = 179, and 255 stays 255.
  return QColor(255 - (255 - colour.red()) * 3 / 10, 255 - (255 - colour.green()) * 3 / 10,
                255 - (255 - colour.blue()) * 3 / 10);
}

}  // namespace

QImage PlayerGlyphImage(EPlayerGlyph eGlyph, EGlyphLook eLook, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The block ends this painter before the image is returned or drawn into another.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The glyphs are laid out on 24 x 23: scaled to the smaller side and centred.
    const qreal scale = std::min(size.width() / 24.0, size.height() / 23.0);
    // The spare room of the longer side is halved: at 48 x 23 the scale is min(2, 1) = 1 and the
    // glyph moves 12 to the right.
    painter.translate((size.width() - 24 * scale) / 2, (size.height() - 23 * scale) / 2);
    painter.scale(scale, scale);
    DrawGlyph(painter, eGlyph, InkOf(eLook));
  }
  if (eLook != EGlyphLook::ePushed) return image;
  // A sunken field: darker edges above and left, the glyph one pixel down and right.
  QImage pushed(size, QImage::Format_ARGB32_Premultiplied);
  pushed.fill(QColor(0xC4, 0xD3, 0xE6));
  QPainter painter(&pushed);
  painter.setPen(QColor(0x6E, 0x80, 0x98));
  painter.drawLine(0, 0, size.width() - 1, 0);
  painter.drawLine(0, 0, 0, size.height() - 1);
  painter.drawImage(1, 1, image);
  return pushed;
}

// A chosen icon gets the pushed picture in all three modes, so hovering over it or disabling it
// does not change it. Otherwise Active, the mode Qt uses under the mouse, gets the hover look.
QIcon PlayerGlyphIcon(EPlayerGlyph eGlyph, bool bChosen, QSize size) {
  QIcon icon;
  const auto look = [&](EGlyphLook eLook) {
    return QPixmap::fromImage(PlayerGlyphImage(eGlyph, bChosen ? EGlyphLook::ePushed : eLook, size));
  };
  icon.addPixmap(look(EGlyphLook::eNormal), QIcon::Normal);
  icon.addPixmap(look(EGlyphLook::eHover), QIcon::Active);
  icon.addPixmap(look(EGlyphLook::eDisabled), QIcon::Disabled);
  return icon;
}

// The caption becomes the tool tip before it is cleared. On a second call the text is empty and
// the tip stays, so the glyph can be changed later.
void SetPlayerGlyph(QPushButton& button, EPlayerGlyph eGlyph) {
  if (!button.text().isEmpty()) button.setToolTip(button.text());
  button.setText(QString());
  button.setIcon(PlayerGlyphIcon(eGlyph));
  button.setIconSize(QSize(kPlayerButtonWidth - 4, kPlayerButtonHeight - 4));
  button.resize(kPlayerButtonWidth, kPlayerButtonHeight);
}

// Draws at the button's present size less 2 pixels a side, so the button must have its geometry
// first. 26 x 22 gives 22 x 18; below 12 the icon stays at 8, which keeps the size positive.
void SetButtonGlyph(QPushButton& button, EPlayerGlyph eGlyph, bool bChosen) {
  if (!button.text().isEmpty()) button.setToolTip(button.text());
  button.setText(QString());
  const QSize size(std::max(button.width() - 4, 8), std::max(button.height() - 4, 8));
  button.setIcon(PlayerGlyphIcon(eGlyph, bChosen, size));
  button.setIconSize(size);
}

// Unlike the two above, keeps the caption, the tool tip and the size of the button.
void SetCaptionedGlyph(QPushButton& button, EPlayerGlyph eGlyph) {
  button.setIcon(PlayerGlyphIcon(eGlyph));
  button.setIconSize(QSize(kPlayerButtonWidth - 4, kPlayerButtonHeight - 4));
}

namespace {
RecordTypeImageSource& RecordTypeSource() {
  static RecordTypeImageSource s_fnSource;  // UI thread
  return s_fnSource;
}
}  // namespace

// An empty function makes RecordTypeImage paint its own pictures again.
void SetRecordTypeImageSource(RecordTypeImageSource fnSource) { RecordTypeSource() = std::move(fnSource); }

// 1 to 4 pick one colour; any other number, 0 included, gives the picture of all four. The source
// goes first and can leave single pictures out by returning a null image.
QImage RecordTypeImage(int32_t iItem, bool bChecked) {
  if (RecordTypeSource()) {
    QImage picture = RecordTypeSource()(iItem, bChecked);
    if (!picture.isNull()) return picture;
  }
  QImage image(kRecordTypeImageWidth, kRecordTypeImageHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  const QColor aColours[4] = {RgbColour(CTimeBarModel::kBlue), RgbColour(CTimeBarModel::kYellow),
                              RgbColour(CTimeBarModel::kRed), RgbColour(CTimeBarModel::kGreen)};
  const auto shown = [bChecked](const QColor& colour) { return bChecked ? colour : Faded(colour); };
  QPainter painter(&image);
  const QRect field(1, 1, kRecordTypeImageWidth - 2, kRecordTypeImageHeight - 2);
  if (iItem >= 1 && iItem <= 4) {
    painter.fillRect(field, shown(aColours[iItem - 1]));
  } else {
    // "All": the four colours in the four quarters.
    const int32_t xMid = field.left() + field.width() / 2;
    const int32_t yMid = field.top() + field.height() / 2;
    // QRect takes both corners as included, so the left and upper quarters end at the middle minus
    // one: a field 9 wide from 1 splits into 1 to 4 and 5 to 9.
    painter.fillRect(QRect(QPoint(field.left(), field.top()), QPoint(xMid - 1, yMid - 1)), shown(aColours[0]));
    painter.fillRect(QRect(QPoint(xMid, field.top()), QPoint(field.right(), yMid - 1)), shown(aColours[1]));
    painter.fillRect(QRect(QPoint(field.left(), yMid), QPoint(xMid - 1, field.bottom())), shown(aColours[2]));
    painter.fillRect(QRect(QPoint(xMid, yMid), field.bottomRight()), shown(aColours[3]));
  }
  painter.setPen(bChecked ? QColor(0x20, 0x20, 0x20) : QColor(0x90, 0x90, 0x90));
  // A one pixel pen adds a pixel to the right and below, so the size less one fills the picture
  // exactly.
  painter.drawRect(0, 0, kRecordTypeImageWidth - 1, kRecordTypeImageHeight - 1);
  if (bChecked) {
    // A white check mark with a dark edge, readable on every colour.
    painter.setRenderHint(QPainter::Antialiasing);
    const QPolygonF mark({QPointF(3, 6), QPointF(5.5, 8.5), QPointF(10, 3)});
    painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // 3.2 wide under 1.4 leaves a dark edge of 0.9 on each side; in the other order the dark
    // stroke would hide the white one.
    painter.drawPolyline(mark);
    painter.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(mark);
  }
  return image;
}

}  // namespace NvrPlayback
