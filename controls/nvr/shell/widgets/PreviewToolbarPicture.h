#pragma once

// The live-view cell's button pictures: one strip of 32 pictures of 16 x 15 pixels side by side,
// four for each button (1100 contrast up, 1101 contrast down, 1102 brightness up, 1103 brightness
// down, 1104 sound, 1105 local recording, 1106 snapshot, 1107 close), on the mask colour
// RGB (89, 97, 153). In a group: 0 normal, 1 pressed, 2 mouse over, 3 disabled; the sound and
// recording groups hold mouse over, off, on and disabled instead (16..19 and 20..23).
// NvrPreviewToolbarGen draws it at build time into BMP/preview.bmp beside the NVR control module;
// a cell draws the same picture itself when that file is missing. Qt Gui only.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace NvrShell {

inline constexpr int kPreviewPictureWidth = 16;
inline constexpr int kPreviewPictureHeight = 15;
inline constexpr int kPreviewPictureCount = 32;
inline constexpr const char* kPreviewToolbarFile = "BMP/preview.bmp";

inline QColor PreviewToolbarMaskColor() { return QColor(89, 97, 153); }

namespace PreviewPictureDetail {

enum class eLook { eNormal, ePressed, eHover, eDisabled };

inline void Contrast(QPainter& p, const QColor& glyph) {
  // A circle half filled: the contrast sign.
  p.setPen(QPen(glyph, 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(1.5, 2.5, 9, 9));
  QPainterPath half;
  half.moveTo(6, 3);
  half.arcTo(QRectF(1.5, 2.5, 9, 9), 90, 180);
  half.closeSubpath();
  p.fillPath(half, glyph);
}

inline void Brightness(QPainter& p, const QColor& glyph) {
  // A sun: a disc with eight short rays.
  p.setPen(QPen(glyph, 1));
  p.setBrush(glyph);
  p.drawEllipse(QRectF(3.5, 4.5, 5, 5));
  const QPointF centre(6, 7);
  for (int i = 0; i < 8; ++i) {
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(45.0 * i);
    p.drawLine(turn.map(QPointF(0, -4)), turn.map(QPointF(0, -5.5)));
  }
}

inline void Sign(QPainter& p, const QColor& glyph, bool bPlus) {
  p.setPen(QPen(glyph, 1.6));
  p.drawLine(QPointF(11, 7.5), QPointF(15, 7.5));
  if (bPlus) p.drawLine(QPointF(13, 5.5), QPointF(13, 9.5));
}

inline void Speaker(QPainter& p, const QColor& glyph, bool bOn) {
  QPainterPath body;
  body.moveTo(2, 5.5);
  body.lineTo(5, 5.5);
  body.lineTo(8.5, 2.5);
  body.lineTo(8.5, 12.5);
  body.lineTo(5, 9.5);
  body.lineTo(2, 9.5);
  body.closeSubpath();
  p.fillPath(body, glyph);
  p.setPen(QPen(glyph, 1.2));
  p.setBrush(Qt::NoBrush);
  if (bOn) {
    p.drawArc(QRectF(6.5, 4.5, 5, 6), -60 * 16, 120 * 16);
    p.drawArc(QRectF(6.5, 2.5, 8, 10), -60 * 16, 120 * 16);
  } else {
    p.drawLine(QPointF(10.5, 5), QPointF(14.5, 10));
    p.drawLine(QPointF(14.5, 5), QPointF(10.5, 10));
  }
}

inline void Record(QPainter& p, const QColor& glyph, bool bOn, bool bDisabled) {
  // A dot: red while recording, a ring while not.
  const QRectF dot(3.5, 3, 9, 9);
  if (bOn && !bDisabled) {
    p.setPen(QPen(QColor(255, 255, 255), 1));
    p.setBrush(QColor(230, 30, 30));
  } else {
    p.setPen(QPen(glyph, 1.4));
    p.setBrush(Qt::NoBrush);
  }
  p.drawEllipse(dot);
  if (!bOn) {
    p.setBrush(glyph);
    p.drawEllipse(QRectF(6.5, 6, 3, 3));
  }
}

inline void Camera(QPainter& p, const QColor& glyph) {
  QPainterPath body;
  body.addRoundedRect(QRectF(1.5, 4.5, 13, 8), 1.5, 1.5);
  body.addRect(QRectF(5, 2.5, 5, 2));
  p.fillPath(body, glyph);
  p.setPen(QPen(PreviewToolbarMaskColor(), 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
}

inline void Cross(QPainter& p, const QColor& glyph) {
  p.setPen(QPen(glyph, 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4, 3.5), QPointF(12, 11.5));
  p.drawLine(QPointF(12, 3.5), QPointF(4, 11.5));
}

// One picture: the glyph of the button (index 0..7) in the look's colours.
inline void DrawPicture(QPainter& p, int nButton, eLook eState, bool bOn) {
  const bool bDisabled = eState == eLook::eDisabled;
  const QColor glyph = bDisabled ? QColor(150, 152, 170) : eState == eLook::eHover ? QColor(255, 255, 200)
                                                                                     : QColor(240, 240, 240);
  if (eState == eLook::ePressed) {
    // Pressed: a darker face under the glyph, which sits a pixel lower.
    p.fillRect(QRect(0, 0, kPreviewPictureWidth, kPreviewPictureHeight), QColor(60, 66, 110));
    p.translate(0, 1);
  } else if (eState == eLook::eHover) {
    p.setPen(QPen(QColor(200, 205, 235), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, kPreviewPictureWidth - 1, kPreviewPictureHeight - 1));
  }
  switch (nButton) {
    case 0: case 1: Contrast(p, glyph); Sign(p, glyph, nButton == 0); break;
    case 2: case 3: Brightness(p, glyph); Sign(p, glyph, nButton == 2); break;
    case 4: Speaker(p, glyph, bOn); break;
    case 5: Record(p, glyph, bOn, bDisabled); break;
    case 6: Camera(p, glyph); break;
    default: Cross(p, glyph); break;
  }
}

}  // namespace PreviewPictureDetail

// The whole strip, 512 x 15, in the order above.
inline QImage DrawPreviewToolbarStrip() {
  using PreviewPictureDetail::eLook;
  QImage strip(kPreviewPictureWidth * kPreviewPictureCount, kPreviewPictureHeight, QImage::Format_RGB32);
  strip.fill(PreviewToolbarMaskColor());
  // The looks of the four pictures of each group, and whether the picture shows the "on" state.
  struct tagSlot {
    eLook eState;
    bool bOn;
  };
  const tagSlot plain[4] = {{eLook::eNormal, false}, {eLook::ePressed, false}, {eLook::eHover, false},
                            {eLook::eDisabled, false}};
  const tagSlot toggle[4] = {{eLook::eHover, false}, {eLook::eNormal, false}, {eLook::eNormal, true},
                             {eLook::eDisabled, false}};
  for (int nButton = 0; nButton < 8; ++nButton) {
    const tagSlot* pSlots = nButton == 4 || nButton == 5 ? toggle : plain;
    for (int i = 0; i < 4; ++i) {
      QPainter p(&strip);
      // Glyph edges stay hard: the mask colour must not blend into them.
      p.setRenderHint(QPainter::Antialiasing, false);
      p.translate((nButton * 4 + i) * kPreviewPictureWidth, 0);
      p.setClipRect(QRect(0, 0, kPreviewPictureWidth, kPreviewPictureHeight));
      PreviewPictureDetail::DrawPicture(p, nButton, pSlots[i].eState, pSlots[i].bOn);
    }
  }
  return strip;
}

}  // namespace NvrShell
