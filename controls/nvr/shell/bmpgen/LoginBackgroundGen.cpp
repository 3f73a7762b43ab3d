// NvrLoginBackgroundGen <folder>: draws the login form's background picture, loginbkg.jpg, into
// the folder of a control module (the NVR and the camera control show the same form). Run at
// build time; the picture is plain shapes and gradients in the control's skin colours, so it
// looks the same on every machine. The form stretches it over its whole area, so it carries no
// text and nothing that must keep its shape.

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

#include "PictureGenerator.h"

namespace {

// Twice the form's 368 x 258 dialog units at the usual dialog font, so a larger control still
// gets a smooth picture.
constexpr int kWidth = 1104;
constexpr int kHeight = 840;

QImage Draw() {
  // From the window colour of the skin at the top to a pale blue at the bottom.
  QImage image = WindowKit::VerticalGradient(kWidth, kHeight, QColor(255, 255, 238), QColor(206, 226, 247));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // A band across the top in the label blue, fading out downwards.
  QLinearGradient band(0, 0, 0, kHeight / 5);
  band.setColorAt(0, QColor(27, 158, 255, 150));
  band.setColorAt(1, QColor(27, 158, 255, 0));
  p.fillRect(0, 0, kWidth, kHeight / 5, band);
  // Soft swells across the lower half.
  for (int i = 0; i < 3; ++i) {
    QPainterPath wave;
    const double dTop = kHeight * (0.62 + 0.09 * i);
    wave.moveTo(0, dTop);
    wave.cubicTo(kWidth * 0.3, dTop - 90 + 30 * i, kWidth * 0.65, dTop + 80 - 20 * i, kWidth, dTop - 40);
    wave.lineTo(kWidth, kHeight);
    wave.lineTo(0, kHeight);
    wave.closeSubpath();
    p.setBrush(QColor(120 - 25 * i, 175 - 20 * i, 235 - 10 * i, 55 + 25 * i));
    p.drawPath(wave);
  }
  // A thin rule under the band.
  p.setPen(QPen(QColor(255, 255, 255, 160), 2));
  p.drawLine(0, kHeight / 5, kWidth, kHeight / 5);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  // The form reads this picture as a JPEG.
  return WindowKit::RunPictureGenerator(argc, argv, "NvrLoginBackgroundGen", [](WindowKit::CPictureFolder& folder) {
    folder.Write(Draw(), "loginbkg.jpg", "JPG", 90);
  });
}
