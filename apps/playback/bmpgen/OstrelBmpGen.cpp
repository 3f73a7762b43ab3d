// OstrelBmpGen <folder>: draws the record player's own pictures as BMP files into the folder (the
// program folder's config/bmp): the control bar's buttons and background, the time dialog's
// background and legend swatches, and the program's icon. Run at build time; the pictures are
// plain shapes on a 24 x 24 grid, so they look the same on every machine.
//
// Button states: _1 normal, _2 pressed (darker, the glyph a pixel lower), _3 mouse over
// (lighter), _4 disabled (grey, the glyph faint). The step button's files have no underscore
// (screen_step1 .. screen_step4).

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <string>

#include "PictureGenerator.h"

namespace {

using WindowKit::Polygon;

WindowKit::CPictureFolder* g_pFolder = nullptr;

void Write(const QImage& image, const std::string& strName) { g_pFolder->Write(image, strName + ".bmp"); }

enum class eShape { eRound, eSquare };

// The colours of one state: face top, face bottom, rim, glyph.
struct Look {
  QColor top, bottom, rim, glyph;
};

Look LookOf(const QColor& face, int nState) {
  switch (nState) {
    case 2: return {face.darker(115), face.darker(165), QColor(20, 30, 40), QColor(235, 240, 245)};
    case 3: return {face.lighter(150), face.lighter(105), QColor(210, 230, 250), Qt::white};
    case 4: return {QColor(112, 118, 126), QColor(84, 90, 98), QColor(60, 64, 70), QColor(150, 154, 160)};
    default: return {face.lighter(125), face.darker(125), QColor(120, 150, 180), Qt::white};
  }
}

QImage Band(int nWidth, int nHeight, const QColor& top, const QColor& bottom) {
  QImage image = WindowKit::VerticalGradient(nWidth, nHeight, top, bottom);
  QPainter p(&image);
  p.setPen(QColor(70, 100, 130));
  p.drawLine(0, 0, nWidth - 1, 0);
  return image;
}

// The control bar's background; a button's corners show the same band, so they blend in.
QImage BarBand(int nWidth) { return Band(nWidth, 24, QColor(36, 54, 74), QColor(20, 32, 46)); }

// A glyph drawn into a 24 x 24 box (pen and brush set to the glyph colour).
using GlyphFn = void (*)(QPainter&);

QImage Button(const QColor& face, eShape eFace, int nState, GlyphFn fnGlyph) {
  QImage image = BarBand(24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const Look look = LookOf(face, nState);
  QLinearGradient gradient(0, 1, 0, 23);
  gradient.setColorAt(0, look.top);
  gradient.setColorAt(1, look.bottom);
  p.setPen(QPen(look.rim, 1));
  p.setBrush(gradient);
  const QRectF box(1.5, 1.5, 21, 21);
  if (eFace == eShape::eRound) p.drawEllipse(box); else p.drawRoundedRect(box, 4, 4);
  if (nState == 2) p.translate(0, 1);
  p.setPen(QPen(look.glyph, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(look.glyph);
  fnGlyph(p);
  return image;
}

void Buttons(const std::string& strStem, int nStates, const QColor& face, eShape eFace, GlyphFn fnGlyph) {
  for (int nState = 1; nState <= nStates; ++nState) {
    Write(Button(face, eFace, nState, fnGlyph), strStem + std::to_string(nState));
  }
}

void PlayGlyph(QPainter& p) { p.drawPath(Polygon({{9.5, 7}, {17.5, 12}, {9.5, 17}})); }
void PauseGlyph(QPainter& p) {
  p.drawRect(QRectF(8.5, 7.5, 2.5, 9));
  p.drawRect(QRectF(13, 7.5, 2.5, 9));
}
void StopGlyph(QPainter& p) { p.drawRect(QRectF(8, 8, 8, 8)); }
void StepGlyph(QPainter& p) {
  p.drawPath(Polygon({{7.5, 7.5}, {14, 12}, {7.5, 16.5}}));
  p.drawRect(QRectF(15, 7.5, 2, 9));
}
void DownGlyph(QPainter& p) {
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({{7.5, 10}, {12, 14.5}, {16.5, 10}}));
}
void UpGlyph(QPainter& p) {
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({{7.5, 14}, {12, 9.5}, {16.5, 14}}));
}
void MinimiseGlyph(QPainter& p) { p.drawLine(QPointF(8, 16), QPointF(16, 16)); }
void CloseGlyph(QPainter& p) {
  p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
  p.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
}
void CameraGlyph(QPainter& p) {
  const QBrush glyph = p.brush();
  p.drawRoundedRect(QRectF(6, 9, 12, 8), 1.5, 1.5);
  p.drawRect(QRectF(9, 7, 4, 2));
  p.setBrush(QColor(30, 60, 90));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(12, 13), 2.4, 2.4);
  p.setBrush(glyph);
}
void DownloadGlyph(QPainter& p) {
  p.drawLine(QPointF(12, 6.5), QPointF(12, 13));
  p.drawPath(Polygon({{8.5, 11}, {12, 14.5}, {15.5, 11}}));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({{7, 15}, {7, 17.5}, {17, 17.5}, {17, 15}}));
}
void ScissorsGlyph(QPainter& p) {
  p.drawLine(QPointF(8, 6.5), QPointF(14.5, 14));
  p.drawLine(QPointF(16, 6.5), QPointF(9.5, 14));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(8.5, 16), 2.2, 2.2);
  p.drawEllipse(QPointF(15.5, 16), 2.2, 2.2);
}

// The legend swatches in the order of their tool tips: no recording (the bar's white ground),
// plan, manual and alarm recording (the span colours of record types 1, 2 and 3), then the
// legend line's fifth picture, the pink of record type 4 (a type the index accepts beside the
// three the recorder writes); each in a light frame with a grey edge, so that the white one shows
// as well.
void Swatches() {
  const QColor kColours[5] = {QColor(255, 255, 255), QColor(0, 0, 255), QColor(0, 255, 0), QColor(128, 128, 0),
                              QColor(255, 128, 128)};
  for (int i = 0; i < 5; ++i) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(QColor(230, 236, 242));
    QPainter p(&image);
    p.fillRect(QRect(2, 2, 16, 16), QColor(96, 96, 96));
    p.fillRect(QRect(3, 3, 14, 14), kColours[i]);
    Write(image, "record_color" + std::to_string(i + 1));
  }
}

// The program's icon: a play triangle in a film frame.
void Icon() {
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(QColor(28, 69, 108));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(200, 220, 240), 2));
  p.setBrush(QColor(40, 96, 150));
  p.drawRoundedRect(QRectF(3, 5, 26, 22), 3, 3);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 220, 240));
  for (int i = 0; i < 4; ++i) {
    p.drawRect(QRectF(5.5 + 6 * i, 7, 3, 2));
    p.drawRect(QRectF(5.5 + 6 * i, 23, 3, 2));
  }
  p.setBrush(Qt::white);
  p.drawPath(Polygon({{13, 11.5}, {21, 16}, {13, 20.5}}));
  Write(image, "ostrel_icon");
}

void DrawAll() {
  const QColor play(40, 120, 80), window(60, 86, 112), close(160, 44, 44), tool(44, 92, 140);
  Buttons("play_", 4, play, eShape::eRound, PlayGlyph);
  Buttons("pause_", 4, play, eShape::eRound, PauseGlyph);
  Buttons("stop_", 4, play, eShape::eRound, StopGlyph);
  Buttons("screen_step", 4, play, eShape::eRound, StepGlyph);
  Buttons("hint_", 3, window, eShape::eSquare, DownGlyph);
  Buttons("show_", 3, window, eShape::eSquare, UpGlyph);
  Buttons("min_", 3, window, eShape::eSquare, MinimiseGlyph);
  Buttons("reply_close_", 3, close, eShape::eSquare, CloseGlyph);
  Buttons("capture_", 3, tool, eShape::eSquare, CameraGlyph);
  Buttons("load_", 3, tool, eShape::eSquare, DownloadGlyph);
  Buttons("edit_", 3, tool, eShape::eSquare, ScissorsGlyph);
  Write(BarBand(1024), "replystatebar");
  Write(Band(1024, 120, QColor(32, 76, 118), QColor(24, 60, 96)), "replytimebar");
  Swatches();
  Icon();
}

}  // namespace

int main(int argc, char** argv) {
  return WindowKit::RunPictureGenerator(argc, argv, "OstrelBmpGen", [](WindowKit::CPictureFolder& folder) {
    g_pFolder = &folder;
    DrawAll();
  });
}
