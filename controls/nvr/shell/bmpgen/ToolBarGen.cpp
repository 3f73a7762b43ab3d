// NvrToolBarGen <folder>: draws the NVR control's tool bar strips and channel tree pictures (the
// files of ToolBarPictures.h) into the BMP folder beside the control module. Run at build time;
// the glyphs are shapes on the pixel grid, drawn without smoothing so that the white mask never
// leaves a fringe, and look the same on every machine.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PictureGenerator.h"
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
}

}  // namespace

int main(int argc, char** argv) {
  // The folder given is the BMP folder itself; the file names lose their "BMP/".
  return WindowKit::RunPictureGenerator(argc, argv, "NvrToolBarGen", DrawAll);
}
