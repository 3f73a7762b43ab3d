// NvrSkinGen <folder>: draws the pictures of the NVR control's skin table (language/BMPPRC.xml)
// into the BMP folder beside the control module. Run at build time.
//
// The arming schedule's tool legend: the arm tool shows the armed cell's blue ("record_normal"),
// the disarm tool the not-armed cell's white ("record_all"); the "_sel" picture of each is its
// chosen look, framed dark with a tick.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <string>

#include "PictureGenerator.h"

namespace {

// The legend's size: the cell colour in a frame, 13 x 12 as the record type legends elsewhere.
constexpr int kLegendWidth = 13;
constexpr int kLegendHeight = 12;

QImage LegendPicture(const QColor& cell, bool bChosen) {
  QImage image(kLegendWidth, kLegendHeight, QImage::Format_RGB32);
  image.fill(QColor(255, 255, 238));
  QPainter p(&image);
  p.fillRect(QRect(1, 1, kLegendWidth - 2, kLegendHeight - 2), cell);
  p.setPen(bChosen ? QColor(32, 32, 32) : QColor(150, 150, 150));
  p.drawRect(0, 0, kLegendWidth - 1, kLegendHeight - 1);
  if (bChosen) WindowKit::DrawLegendTick(p);
  return image;
}

void DrawAll(WindowKit::CPictureFolder& folder) {
  // The arming grid's cell colours: armed blue, not armed white.
  const struct {
    const char* pszName;
    QColor cell;
  } aTools[] = {{"record_normal", QColor(0, 0, 255)}, {"record_all", QColor(255, 255, 255)}};
  for (const auto& tool : aTools) {
    folder.Write(LegendPicture(tool.cell, false), std::string(tool.pszName) + ".bmp");
    folder.Write(LegendPicture(tool.cell, true), std::string(tool.pszName) + "_sel.bmp");
  }
}

}  // namespace

int main(int argc, char** argv) { return WindowKit::RunPictureGenerator(argc, argv, "NvrSkinGen", DrawAll); }
