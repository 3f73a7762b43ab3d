#include "PlayerButtonImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

namespace NvrPlayback {

namespace {

QColor InkOf(EGlyphLook eLook) {
  switch (eLook) {
    case EGlyphLook::eHover:
      return QColor(0x2E, 0x7D, 0xD2);
    case EGlyphLook::eDisabled:
      return QColor(0xA0, 0xA0, 0xA0);
    case EGlyphLook::eNormal:
      break;
  }
  return QColor(0x1F, 0x3A, 0x5F);
}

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

void DrawGlyph(QPainter& p, EPlayerGlyph eGlyph, const QColor& ink) {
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
  }
}

}  // namespace

QImage PlayerGlyphImage(EPlayerGlyph eGlyph, EGlyphLook eLook) {
  QImage image(kPlayerButtonWidth - 4, kPlayerButtonHeight - 4, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // The glyphs are laid out on 24 x 23; the image leaves the button's frame free.
  painter.scale((kPlayerButtonWidth - 4) / 24.0, (kPlayerButtonHeight - 4) / 23.0);
  DrawGlyph(painter, eGlyph, InkOf(eLook));
  return image;
}

QIcon PlayerGlyphIcon(EPlayerGlyph eGlyph) {
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(PlayerGlyphImage(eGlyph, EGlyphLook::eNormal)), QIcon::Normal);
  icon.addPixmap(QPixmap::fromImage(PlayerGlyphImage(eGlyph, EGlyphLook::eHover)), QIcon::Active);
  icon.addPixmap(QPixmap::fromImage(PlayerGlyphImage(eGlyph, EGlyphLook::eDisabled)), QIcon::Disabled);
  return icon;
}

void SetPlayerGlyph(QPushButton& button, EPlayerGlyph eGlyph) {
  if (!button.text().isEmpty()) button.setToolTip(button.text());
  button.setText(QString());
  button.setIcon(PlayerGlyphIcon(eGlyph));
  button.setIconSize(QSize(kPlayerButtonWidth - 4, kPlayerButtonHeight - 4));
  button.resize(kPlayerButtonWidth, kPlayerButtonHeight);
}

}  // namespace NvrPlayback
