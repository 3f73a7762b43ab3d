// OrvaneBmpGen <folder>: draws the desktop program's shipped pictures (the button states, bars,
// title band, idle video background) as BMP files into the folder. Run at build time; the
// pictures are plain shapes, so they look the same on every machine.
//
// Button states: _1 normal, _2 pressed (darker, shifted by a pixel), _3 mouse over (lighter), and
// for the dialogs' text buttons _4 disabled (flat grey); the pan-tilt pad's states are <name>,
// <name>_Focus and <name>_Press.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "PictureGenerator.h"

namespace {

using Glyph = std::function<void(QPainter&, const QRectF&)>;

WindowKit::CPictureFolder* g_pFolder = nullptr;

void Save(const QImage& image, const std::string& strName) { g_pFolder->Write(image, strName); }

// State 0 normal, 1 pressed, 2 mouse over.
QColor Shade(const QColor& colour, int nState) {
  return nState == 1 ? colour.darker(140) : nState == 2 ? colour.lighter(135) : colour;
}

QImage Gradient(int nWidth, int nHeight, const QColor& top, const QColor& bottom) {
  return WindowKit::VerticalGradient(nWidth, nHeight, top, bottom);
}

// A rounded button face with a glyph in the middle.
QImage ButtonFace(int nWidth, int nHeight, int nState, const QColor& face, const Glyph& glyph) {
  QImage image = Gradient(nWidth, nHeight, QColor(24, 52, 82), QColor(14, 34, 56));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal dShift = nState == 1 ? 1.0 : 0.0;
  const QRectF rect = QRectF(1.5 + dShift, 1.5 + dShift, nWidth - 3.0, nHeight - 3.0);
  QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
  gradient.setColorAt(0, Shade(face, nState).lighter(120));
  gradient.setColorAt(1, Shade(face, nState).darker(120));
  painter.setPen(QPen(Shade(QColor(150, 190, 230), nState), 1.2));
  painter.setBrush(gradient);
  painter.drawRoundedRect(rect, nHeight / 6.0, nHeight / 6.0);
  painter.setPen(QPen(Qt::white, std::max(1.5, nHeight / 16.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  const qreal dInset = std::min(nWidth, nHeight) * 0.22;
  glyph(painter, rect.adjusted(dInset, dInset, -dInset, -dInset));
  return image;
}

void Button3(const std::string& strStem, int nWidth, int nHeight, const QColor& face, const Glyph& glyph,
             const char* pszSep = "_") {
  for (int nState = 0; nState < 3; ++nState) {
    Save(ButtonFace(nWidth, nHeight, nState, face, glyph),
         strStem + pszSep + std::to_string(nState + 1) + ".bmp");
  }
}

// Split buttons: the count of windows in bold figures over a faint grid of rows x cols cells. At
// 24 x 24 pixels a grid of 5 x 5 cells or more is a grey blur, so the figures tell the counts
// apart; the grid shows the shape (6 x 7 for 42).
Glyph SplitGlyph(int nCount, int nRows, int nCols) {
  return [nCount, nRows, nCols](QPainter& p, const QRectF& r) {
    p.save();
    const QRectF rectGrid = r.adjusted(-2, -2, 2, 2);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    const qreal w = rectGrid.width() / nCols;
    const qreal h = rectGrid.height() / nRows;
    for (int y = 0; y < nRows; ++y) {
      for (int x = 0; x < nCols; ++x) p.drawRect(QRectF(rectGrid.left() + x * w, rectGrid.top() + y * h, w, h));
    }
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(rectGrid.adjusted(-3, 0, 3, 0), Qt::AlignCenter, QString::number(nCount));
    p.restore();
  };
}

Glyph Arrow(qreal dAngleDegrees) {
  return [dAngleDegrees](QPainter& p, const QRectF& r) {
    p.save();
    p.translate(r.center());
    p.rotate(dAngleDegrees);
    const qreal s = std::min(r.width(), r.height()) / 2;
    QPainterPath path;
    path.moveTo(0, -s);
    path.lineTo(s * 0.9, s * 0.5);
    path.lineTo(-s * 0.9, s * 0.5);
    path.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.restore();
  };
}

void Text(QPainter& p, const QRectF& r, const QString& strText, int nPixels) {
  QFont font("DejaVu Sans");
  font.setPixelSize(nPixels);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, strText);
}

void DrawAll() {
  const QColor blue(40, 96, 150), red(170, 40, 40), green(40, 130, 80), grey(70, 90, 110);
  // The idle video window's background: a camera on dark blue (one flat colour, since the
  // window fills what the picture does not cover with its top-left pixel).
  {
    QImage image(352, 288, QImage::Format_RGB32);
    image.fill(QColor(18, 40, 66));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 130, 170), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRoundedRect(QRectF(106, 104, 110, 76), 12, 12);
    QPainterPath lens;
    lens.moveTo(216, 128);
    lens.lineTo(256, 108);
    lens.lineTo(256, 176);
    lens.lineTo(216, 156);
    p.drawPath(lens);
    p.drawEllipse(QPointF(161, 142), 20, 20);
    Save(image, "background.bmp");
  }
  // Add-device button (32 x 32).
  for (int s = 0; s < 3; ++s) {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(QColor(22, 48, 78));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Shade(green, s));
    p.setPen(QPen(Qt::white, 1.5));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 9), QPointF(16, 23));
    p.drawLine(QPointF(9, 16), QPointF(23, 16));
    Save(image, "add_" + std::to_string(s + 1) + ".bmp");
  }
  // Bars and the title band.
  Save(Gradient(1080, 72, QColor(30, 66, 104), QColor(16, 38, 62)), "buttonbar.bmp");
  Save(Gradient(1080, 24, QColor(34, 74, 114), QColor(22, 52, 84)), "timebar.bmp");
  Save(Gradient(1080, 24, QColor(18, 42, 68), QColor(10, 26, 44)), "statebar.bmp");
  Save(Gradient(400, 40, QColor(44, 100, 156), QColor(24, 60, 100)), "dialogtitle.bmp");
  Save(Gradient(164, 24, QColor(60, 110, 160), QColor(36, 76, 118)), "login_state.bmp");
  // The unlock area of the control panel (188 x 75): the program's name plate.
  for (int s = 0; s < 3; ++s) {
    QImage image = Gradient(188, 75, QColor(30, 66, 104), QColor(16, 38, 62));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Text(p, QRectF(0, 0, 188, 75), "Orvane", 26);
    p.setPen(QPen(Shade(QColor(120, 170, 220), s), 2));
    p.drawLine(QPointF(30, 58), QPointF(158, 58));
    Save(image, "0_" + std::to_string(s + 1) + ".bmp");
  }
  // Command buttons (48 x 48).
  Button3("1", 48, 48, blue, [](QPainter& p, const QRectF& r) {  // device manager: a monitor
    p.drawRect(r.adjusted(0, 0, 0, -r.height() * 0.3));
    p.drawLine(QPointF(r.center().x(), r.bottom() - r.height() * 0.3), QPointF(r.center().x(), r.bottom()));
    p.drawLine(QPointF(r.left() + r.width() * 0.25, r.bottom()), QPointF(r.right() - r.width() * 0.25, r.bottom()));
  });
  Button3("2", 48, 48, blue, [](QPainter& p, const QRectF& r) {  // system settings: a gear
    p.drawEllipse(r.center(), r.width() * 0.22, r.width() * 0.22);
    for (int i = 0; i < 8; ++i) {
      const qreal a = i * M_PI / 4;
      p.drawLine(QPointF(r.center().x() + std::cos(a) * r.width() * 0.32, r.center().y() + std::sin(a) * r.width() * 0.32),
                 QPointF(r.center().x() + std::cos(a) * r.width() * 0.5, r.center().y() + std::sin(a) * r.width() * 0.5));
    }
  });
  Button3("3", 48, 48, blue, [red](QPainter& p, const QRectF& r) {  // record all: a red dot
    p.setBrush(red.lighter(130));
    p.drawEllipse(r);
  });
  Button3("8", 48, 48, blue, [](QPainter& p, const QRectF& r) {  // stop all: a square
    p.setBrush(Qt::white);
    p.drawRect(r.adjusted(r.width() * 0.1, r.height() * 0.1, -r.width() * 0.1, -r.height() * 0.1));
  });
  Button3("4", 48, 48, blue, Arrow(90));  // record player: play
  Button3("5", 48, 48, blue, [](QPainter& p, const QRectF& r) {  // snapshot: a camera
    p.drawRoundedRect(r.adjusted(0, r.height() * 0.2, 0, 0), 3, 3);
    p.drawEllipse(QPointF(r.center().x(), r.center().y() + r.height() * 0.1), r.width() * 0.2, r.width() * 0.2);
  });
  Button3("6", 48, 48, blue, [](QPainter& p, const QRectF& r) {  // user check: a person
    p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.25), r.width() * 0.2, r.width() * 0.2);
    p.drawArc(QRectF(r.left(), r.top() + r.height() * 0.55, r.width(), r.height() * 0.9), 0, 180 * 16);
  });
  Button3("7", 48, 48, blue, [](QPainter& p, const QRectF& r) {  // log query: lines
    for (int i = 0; i < 4; ++i) p.drawLine(QPointF(r.left(), r.top() + i * r.height() / 3), QPointF(r.right(), r.top() + i * r.height() / 3));
  });
  Button3("9", 48, 48, green, [](QPainter& p, const QRectF& r) {  // reopen the P2P channel: a circle arrow
    p.drawArc(r, 30 * 16, 300 * 16);
  });
  Button3("preview_min", 24, 24, grey, [](QPainter& p, const QRectF& r) {
    p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()));
  });
  Button3("close", 24, 24, red, [](QPainter& p, const QRectF& r) {
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
  });
  // The pan-tilt pad.
  struct Pad {
    const char* pszName;
    int nWidth, nHeight;
    Glyph glyph;
  };
  const Pad apads[] = {{"Top", 52, 24, Arrow(0)},    {"Bottom", 52, 24, Arrow(180)},
                       {"Left", 24, 40, Arrow(270)}, {"Right", 24, 40, Arrow(90)},
                       {"Center", 24, 24, [](QPainter& p, const QRectF& r) { p.drawEllipse(r); }}};
  for (const Pad& pad : apads) {
    const std::string strName = pad.pszName;
    Save(ButtonFace(pad.nWidth, pad.nHeight, 0, grey, pad.glyph), strName + ".bmp");
    Save(ButtonFace(pad.nWidth, pad.nHeight, 2, grey, pad.glyph), strName + "_Focus.bmp");
    Save(ButtonFace(pad.nWidth, pad.nHeight, 1, grey, pad.glyph), strName + "_Press.bmp");
  }
  // The split bar's buttons (24 x 24; 42 is 29 wide at 800 x 600, stretched from these).
  Button3("preview_hint", 24, 24, grey, [](QPainter& p, const QRectF& r) {  // full screen
    p.drawRect(r);
    p.drawLine(r.topLeft(), r.center());
    p.drawLine(r.bottomRight(), r.center());
  });
  Button3("preview_show", 24, 24, grey, [](QPainter& p, const QRectF& r) {  // back
    p.drawRect(r.adjusted(r.width() * 0.25, r.height() * 0.25, -r.width() * 0.25, -r.height() * 0.25));
  });
  const int anSplits[8][3] = {{4, 2, 2}, {9, 3, 3}, {12, 3, 4}, {16, 4, 4}, {25, 5, 5}, {36, 6, 6}, {42, 6, 7}, {64, 8, 8}};
  for (const auto& anSplit : anSplits) {
    Button3("screen" + std::to_string(anSplit[0]), 24, 24, grey, SplitGlyph(anSplit[0], anSplit[1], anSplit[2]));
  }
  Button3("screen_pre", 24, 24, grey, Arrow(270), "");
  Button3("screen_next", 24, 24, grey, Arrow(90), "");
  // The snapshot viewer's previous and next buttons (prev_1 to prev_3, next_1 to next_3).
  Button3("prev", 24, 24, grey, Arrow(270), "_");
  Button3("next", 24, 24, grey, Arrow(90), "_");
  Button3("screen_reset", 24, 24, grey, [](QPainter& p, const QRectF& r) { p.drawArc(r, 60 * 16, 300 * 16); }, "");
  // The prompt's and the login dialog's buttons and pictures.
  for (int s = 0; s < 3; ++s) {
    QImage image = Gradient(72, 23, Shade(QColor(210, 220, 232), s), Shade(QColor(160, 176, 196), s));
    QPainter p(&image);
    p.setPen(QColor(80, 100, 120));
    p.drawRect(0, 0, 71, 22);
    Save(image, "mouse_" + std::to_string(s + 1) + ".bmp");
  }
  // The disabled look of the same buttons: flat and grey, its frame faded, so that a button the
  // dialog keeps disabled never looks as if it could be pressed.
  {
    QImage image(72, 23, QImage::Format_RGB32);
    image.fill(QColor(206, 208, 212));
    QPainter p(&image);
    p.setPen(QColor(168, 172, 178));
    p.drawRect(0, 0, 71, 22);
    Save(image, "mouse_4.bmp");
  }
  Save(ButtonFace(24, 24, 0, blue, [](QPainter& p, const QRectF& r) {
         p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.3), r.width() * 0.25, r.width() * 0.25);
         p.drawArc(QRectF(r.left(), r.top() + r.height() * 0.6, r.width(), r.height()), 0, 180 * 16);
       }), "login_user.bmp");
  Save(ButtonFace(24, 24, 0, blue, [](QPainter& p, const QRectF& r) {
         p.drawRect(r.adjusted(0, r.height() * 0.45, 0, 0));
         p.drawArc(QRectF(r.left() + r.width() * 0.2, r.top(), r.width() * 0.6, r.height() * 0.9), 0, 180 * 16);
       }), "login_password.bmp");
}

}  // namespace

int main(int argc, char** argv) {
  return WindowKit::RunPictureGenerator(argc, argv, "OrvaneBmpGen", [](WindowKit::CPictureFolder& folder) {
    g_pFolder = &folder;
    DrawAll();
  });
}
