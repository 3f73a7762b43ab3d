// NvrToolBarGen <folder>: draws the NVR control's tool bar strips, channel tree pictures (the
// files of ToolBarPictures.h) and the PTZ panel's button strips (PtzPanelPictures.h) into the
// BMP folder beside the control module. Run at build time; the glyphs are shapes on the pixel
// grid, drawn without smoothing so that a mask colour never leaves a fringe, and look the same on
// every machine.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "PictureGenerator.h"
#include "PtzPanelPictures.h"
#include "ToolBarPictures.h"

namespace {

using NvrShell::kToolPictureHeight;
using NvrShell::kToolPictureWidth;

const QColor kMask(255, 255, 255);

// A shape on the pixel grid: whether the pixel (x, y) belongs to it.
using PixelShape = std::function<bool(int, int)>;

PixelShape Disc(double cx, double cy, double r) {
  return [=](int x, int y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
PixelShape Box(int x0, int y0, int x1, int y1) {
  return [=](int x, int y) { return x0 <= x && x <= x1 && y0 <= y && y <= y1; };
}
PixelShape Union(std::vector<PixelShape> vecParts) {
  return [vecParts = std::move(vecParts)](int x, int y) {
    return std::any_of(vecParts.begin(), vecParts.end(), [x, y](const PixelShape& part) { return part(x, y); });
  };
}
PixelShape Minus(PixelShape a, PixelShape b) { return [=](int x, int y) { return a(x, y) && !b(x, y); }; }

// Device parameters: a gear.
bool Gear(int x, int y) {
  const double dx = x - 15.5, dy = y - 14.5;
  const double r = std::hypot(dx, dy);
  const double dTeeth = std::cos(8 * std::atan2(dy, dx)) > 0.2 ? 12.5 : 10.0;
  return 4.5 <= r && r <= dTeeth;
}

// Talk: a microphone on its stand.
PixelShape Microphone() {
  const PixelShape cup = [](int x, int y) {
    const double d = std::hypot(x - 15.5, y - 13.0);
    return y >= 13 && 8.5 <= d && d <= 10.5;
  };
  return Union({Box(12, 5, 19, 15), Disc(15.5, 5.5, 3.6), Disc(15.5, 15, 3.6), cup, Box(14, 23, 17, 25),
                Box(9, 26, 22, 27)});
}

// Remote playback: a screen with a play mark, on its foot.
PixelShape ScreenWithPlay() {
  const PixelShape play = [](int x, int y) { return 12 <= x && x <= 20 && std::abs(y - 13.5) <= (20 - x) * 0.6; };
  return Union({Minus(Box(3, 3, 28, 23), Box(5, 5, 26, 21)), play, Box(13, 24, 18, 25), Box(9, 26, 22, 27)});
}

// The full-width switch: a double arrow across.
PixelShape DoubleArrow() {
  const PixelShape left = [](int x, int y) { return 2 <= x && x <= 10 && std::abs(y - 14.5) <= (x - 2) * 0.9; };
  const PixelShape right = [](int x, int y) { return 21 <= x && x <= 29 && std::abs(y - 14.5) <= (29 - x) * 0.9; };
  return Union({Box(8, 13, 23, 16), left, right});
}

// A layout of n x n cells in a 24 x 24 square, each a filled box with a white seam; bMerged joins
// the top-left (n - 1) x (n - 1) cells into one large cell (the 8-window layout).
PixelShape Cells(int n, bool bMerged = false) {
  std::vector<PixelShape> vecCells;
  const int nCell = 24 / n;
  const int x0 = 4, y0 = 3;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      if (bMerged && i < n - 1 && j < n - 1) continue;
      vecCells.push_back(Box(x0 + i * nCell, y0 + j * nCell, x0 + (i + 1) * nCell - 2, y0 + (j + 1) * nCell - 2));
    }
  }
  if (bMerged) vecCells.push_back(Box(x0, y0, x0 + (n - 1) * nCell - 2, y0 + (n - 1) * nCell - 2));
  return Union(vecCells);
}

// Local storage: a hard disk with its light and label.
PixelShape HardDisk() {
  return Union({Minus(Box(3, 8, 28, 22), Box(5, 10, 26, 20)), Disc(22, 15, 2.5), Box(7, 17, 15, 18)});
}

// File management: a folder.
PixelShape Folder() { return Union({Minus(Box(3, 9, 28, 25), Box(5, 12, 26, 23)), Box(3, 6, 13, 9), Box(5, 14, 26, 15)}); }

// The four looks of a group, in the strip's order: pressed, normal, mouse over, disabled.
const QColor kLooks[4] = {QColor(0, 64, 128), QColor(20, 110, 200), QColor(70, 160, 240), QColor(150, 150, 150)};

QImage ToolStrip(const std::map<int, std::pair<PixelShape, QColor>>& mapGroups, int nPictures) {
  QImage strip(kToolPictureWidth * nPictures, kToolPictureHeight, QImage::Format_RGB32);
  strip.fill(kMask);
  for (int nPicture = 0; nPicture < nPictures; ++nPicture) {
    const auto it = mapGroups.find(nPicture / 4);
    if (it == mapGroups.end()) continue;
    const int nLook = nPicture % 4;
    // A group's own colour for its pressed look (the talk button's "talking").
    const QColor colour = nLook == 0 && it->second.second.isValid() ? it->second.second : kLooks[nLook];
    for (int y = 0; y < kToolPictureHeight; ++y) {
      for (int x = 0; x < kToolPictureWidth; ++x) {
        if (it->second.first(x, y)) strip.setPixelColor(nPicture * kToolPictureWidth + x, y, colour);
      }
    }
  }
  return strip;
}

// The channel tree: the device (a recorder box with its lights), a channel not shown (a grey
// camera), a channel shown (a green camera) and a fourth (a red camera), on the window colour.
QImage TreePictures() {
  using NvrShell::kTreePictureHeight;
  using NvrShell::kTreePictureWidth;
  QImage strip(kTreePictureWidth * NvrShell::kTreePictures, kTreePictureHeight, QImage::Format_RGB32);
  strip.fill(QColor(255, 255, 238));
  QPainter p(&strip);
  p.fillRect(QRect(1, 4, 11, 7), QColor(48, 96, 192));
  p.fillRect(QRect(2, 5, 9, 2), QColor(150, 180, 230));
  p.fillRect(QRect(8, 8, 2, 2), QColor(40, 220, 80));
  p.fillRect(QRect(2, 11, 2, 1), QColor(48, 96, 192));
  p.fillRect(QRect(9, 11, 2, 1), QColor(48, 96, 192));
  const auto camera = [&p](int nPicture, const QColor& colour) {
    const int x = nPicture * kTreePictureWidth;
    p.fillRect(QRect(x + 1, 5, 8, 6), colour);
    p.fillRect(QRect(x + 9, 6, 1, 4), colour);
    p.fillRect(QRect(x + 10, 5, 2, 6), colour);
    p.fillRect(QRect(x + 4, 11, 2, 2), colour);
    p.fillRect(QRect(x + 2, 13, 6, 1), colour);
  };
  camera(1, QColor(112, 112, 112));
  camera(2, QColor(32, 160, 64));
  camera(3, QColor(200, 40, 40));
  return strip;
}

// The PTZ panel's strips. Each group of four: normal, pushed (darker, one pixel down and right),
// mouse over (lighter), disabled (grey).
const QColor kPtzLooks[4] = {QColor(30, 100, 190), QColor(10, 60, 130), QColor(70, 160, 240), QColor(150, 150, 150)};

QColor PtzRgb(unsigned int uColour) { return QColor((uColour >> 16) & 0xFF, (uColour >> 8) & 0xFF, uColour & 0xFF); }

// A strip of the table's size, filled with its mask colour (or the panel's colour when it has
// none); fnDraw paints group g's look l with the painter's origin at the picture's corner.
QImage PtzStrip(const NvrShell::tagPtzStrip& strip, const std::function<void(QPainter&, int, int)>& fnDraw) {
  QImage image(strip.nWidth * strip.nPictures, strip.nHeight, QImage::Format_RGB32);
  image.fill(strip.bMasked ? PtzRgb(strip.uMask) : QColor(255, 255, 238));
  QPainter p(&image);
  for (int nPicture = 0; nPicture < strip.nPictures; ++nPicture) {
    const int nLook = nPicture % 4;
    p.save();
    p.setClipRect(nPicture * strip.nWidth, 0, strip.nWidth, strip.nHeight);
    p.translate(nPicture * strip.nWidth + (nLook == 1 ? 1 : 0), nLook == 1 ? 1 : 0);
    fnDraw(p, nPicture / 4, nLook);
    p.restore();
  }
  return image;
}

QPolygon Triangle(QPoint a, QPoint b, QPoint c) { return QPolygon({a, b, c}); }

// An arrow head with a lighter inner head, so that it reads on the panel's pale colour.
void Arrow(QPainter& p, const QPolygon& outer, const QPolygon& inner, int nLook) {
  p.setPen(Qt::NoPen);
  p.setBrush(kPtzLooks[nLook]);
  p.drawPolygon(outer);
  p.setBrush(kPtzLooks[nLook].lighter(nLook == 3 ? 115 : 140));
  p.drawPolygon(inner);
}

void PadSides(QPainter& p, int nGroup, int nLook) {
  if (nGroup == 0) {
    Arrow(p, Triangle({5, 35}, {31, 12}, {31, 58}), Triangle({14, 35}, {27, 23}, {27, 47}), nLook);
  } else {
    Arrow(p, Triangle({31, 35}, {5, 12}, {5, 58}), Triangle({22, 35}, {9, 23}, {9, 47}), nLook);
  }
}

void PadEnds(QPainter& p, int nGroup, int nLook) {
  if (nGroup == 0) {
    Arrow(p, Triangle({35, 2}, {14, 26}, {56, 26}), Triangle({35, 10}, {24, 23}, {46, 23}), nLook);
  } else {
    Arrow(p, Triangle({35, 26}, {14, 2}, {56, 2}), Triangle({35, 18}, {24, 5}, {46, 5}), nLook);
  }
}

// The joystick: a ball on a stick over its base.
void PadCentre(QPainter& p, int, int nLook) {
  p.setPen(Qt::NoPen);
  p.setBrush(kPtzLooks[nLook].darker(130));
  p.drawEllipse(QRect(5, 24, 24, 8));
  p.setBrush(kPtzLooks[nLook]);
  p.drawRect(QRect(15, 12, 4, 15));
  p.drawEllipse(QRect(9, 2, 16, 16));
  p.setBrush(kPtzLooks[nLook].lighter(150));
  p.drawEllipse(QRect(12, 5, 5, 5));
}

// The slowest speed: a running figure.
void SpeedIcon(QPainter& p, int, int nLook) {
  p.setBrush(kPtzLooks[nLook]);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRect(12, 1, 5, 5));
  p.setPen(QPen(kPtzLooks[nLook], 2));
  p.drawLine(13, 7, 10, 13);    // body
  p.drawLine(12, 9, 17, 11);    // front arm
  p.drawLine(12, 9, 7, 10);     // back arm
  p.drawLine(10, 13, 14, 16);   // front thigh
  p.drawLine(14, 16, 13, 20);   // front shin
  p.drawLine(10, 13, 6, 16);    // back thigh
  p.drawLine(6, 16, 3, 15);     // back shin
}

void SpeedBar(QPainter& p, int, int nLook) {
  const QColor aBars[4] = {QColor(20, 40, 140), QColor(30, 190, 60), QColor(220, 40, 30), QColor(160, 160, 160)};
  // The bar's picture is its colour alone, the pushed one too.
  p.fillRect(QRect(-1, -1, 12, 7), aBars[nLook]);
}

// The lens rows: a magnifier with its sign, two apertures, a focus frame on a small and a large
// figure.
void Lens(QPainter& p, int nGroup, int nLook) {
  const QColor colour = kPtzLooks[nLook];
  if (nGroup <= 1) {
    p.setPen(QPen(colour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(3, 3, 15, 15));
    p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(18, 18, 23, 23);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(QRect(7, 10, 8, 2));
    if (nGroup == 0) p.drawRect(QRect(10, 7, 2, 8));
    return;
  }
  if (nGroup <= 3) {
    p.setPen(QPen(colour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(3, 2, 22, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    if (nGroup == 2) {
      // Bladed: six blade edges turning from the ring into a small opening.
      p.setPen(QPen(colour, 2));
      for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 3, b = a + 1.9;
        p.drawLine(QPoint(14 + std::lround(10 * std::cos(a)), 13 + std::lround(10 * std::sin(a))),
                   QPoint(14 + std::lround(4 * std::cos(b)), 13 + std::lround(4 * std::sin(b))));
      }
    } else {
      // Hexagonal: the ring filled, a wide hexagonal opening.
      p.drawEllipse(QRect(5, 4, 18, 18));
      p.setBrush(PtzRgb(NvrShell::kPtzLens.uMask));
      QPolygon hexagon;
      for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 3 + M_PI / 6;
        hexagon << QPoint(14 + std::lround(7 * std::cos(a)), 13 + std::lround(7 * std::sin(a)));
      }
      p.drawPolygon(hexagon);
    }
    return;
  }
  // Focus: the frame's four corners, a figure inside (small for near, large for far).
  p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap));
  for (const auto& [x, y, dx, dy] : {std::tuple{3, 3, 1, 1}, std::tuple{24, 3, -1, 1}, std::tuple{3, 23, 1, -1},
                                     std::tuple{24, 23, -1, -1}}) {
    p.drawLine(x, y, x + 5 * dx, y);
    p.drawLine(x, y, x, y + 5 * dy);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  if (nGroup == 4) {
    p.drawEllipse(QRect(12, 10, 4, 4));
    p.drawRect(QRect(11, 15, 6, 5));
  } else {
    p.drawEllipse(QRect(10, 6, 8, 7));
    p.drawRect(QRect(8, 14, 12, 8));
  }
}

// The small buttons on the panel's colour, each in a frame of its look.
void Small(QPainter& p, int nGroup, int nLook) {
  const bool bDisabled = nLook == 3;
  p.setPen(QPen(kPtzLooks[nLook], 1));
  p.setBrush(nLook == 2 ? QColor(232, 242, 252) : QColor(255, 255, 238));
  p.drawRect(QRect(0, 0, 18, 18));
  const QColor grey(150, 150, 150);
  switch (nGroup) {
    case 0:
    case 1: {
      const QColor light = bDisabled ? grey : nGroup == 0 ? QColor(220, 30, 30) : QColor(30, 180, 50);
      p.setPen(QPen(light.darker(140), 1));
      p.setBrush(light);
      p.drawEllipse(QRect(4, 4, 11, 11));
      p.setPen(Qt::NoPen);
      p.setBrush(light.lighter(160));
      p.drawRect(QRect(7, 6, 2, 2));
      break;
    }
    case 2: {
      // A pencil down to the left.
      const QColor wood = bDisabled ? grey : QColor(200, 130, 30);
      p.setPen(QPen(wood, 3, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(14, 4, 7, 11);
      p.setPen(Qt::NoPen);
      p.setBrush(bDisabled ? grey.darker(130) : QColor(60, 60, 60));
      p.drawPolygon(Triangle({4, 15}, {5, 10}, {9, 14}));
      break;
    }
    case 3: {
      const QColor iris = bDisabled ? grey : kPtzLooks[nLook];
      p.setPen(QPen(iris.darker(120), 1));
      p.setBrush(QColor(252, 252, 252));
      p.drawEllipse(QRect(2, 6, 15, 7));
      p.setPen(Qt::NoPen);
      p.setBrush(iris);
      p.drawEllipse(QRect(7, 6, 6, 7));
      break;
    }
    default: {
      p.setPen(QPen(bDisabled ? grey : QColor(210, 30, 30), 3, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(5, 5, 14, 14);
      p.drawLine(14, 5, 5, 14);
      break;
    }
  }
}

void DrawPtz(WindowKit::CPictureFolder& folder) {
  const struct {
    const NvrShell::tagPtzStrip* pStrip;
    void (*fnDraw)(QPainter&, int, int);
  } aStrips[] = {{&NvrShell::kPtzPadSides, PadSides}, {&NvrShell::kPtzPadEnds, PadEnds},
                 {&NvrShell::kPtzPadCentre, PadCentre}, {&NvrShell::kPtzSpeedIcon, SpeedIcon},
                 {&NvrShell::kPtzSpeedBar, SpeedBar},   {&NvrShell::kPtzLens, Lens},
                 {&NvrShell::kPtzSmall, Small}};
  for (const auto& stStrip : aStrips) {
    folder.Write(PtzStrip(*stStrip.pStrip, stStrip.fnDraw), std::string(stStrip.pStrip->pszFile).substr(4));
  }
}

void DrawAll(WindowKit::CPictureFolder& folder) {
  const QColor kTalking(220, 90, 20);
  // Groups of the tool strip: 0 device parameters, 1 talk, 2 remote playback, 4 to 9 the layout
  // buttons (full width, 1, 4, 8, 9 and 16 windows), 10 local storage; group 3 is not used.
  const std::map<int, std::pair<PixelShape, QColor>> mapGroups = {
      {0, {Gear, QColor()}},          {1, {Microphone(), kTalking}},  {2, {ScreenWithPlay(), QColor()}},
      {4, {DoubleArrow(), QColor()}}, {5, {Cells(1), QColor()}},      {6, {Cells(2), QColor()}},
      {7, {Cells(4, true), QColor()}}, {8, {Cells(3), QColor()}},     {9, {Cells(4), QColor()}},
      {10, {HardDisk(), QColor()}}};
  folder.Write(ToolStrip(mapGroups, NvrShell::kToolStripPictures), std::string(NvrShell::kToolStripFile).substr(4));
  folder.Write(ToolStrip({{0, {Folder(), QColor()}}}, NvrShell::kFileManagementStripPictures),
               std::string(NvrShell::kFileManagementStripFile).substr(4));
  folder.Write(TreePictures(), std::string(NvrShell::kChannelTreeFile).substr(4));
  DrawPtz(folder);
}

}  // namespace

int main(int argc, char** argv) {
  // The folder given is the BMP folder itself; the file names lose their "BMP/".
  return WindowKit::RunPictureGenerator(argc, argv, "NvrToolBarGen", DrawAll);
}
