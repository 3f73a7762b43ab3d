// QuillonBmpGen <folder>: draws the camera control's skin bitmaps (the files that BMPPRC.xml names
// under "BMP") into the folder: the tool bar's strips and logo, the channel tree's pictures, the
// live cells' tool strip, the PTZ panel's buttons and speed flags, the playback windows' buttons,
// the time bar's paging, zoom and record-source buttons, the record-type legend, the calendar's
// today marker, the disk view's pictures and the configuration dialog's group buttons. Run at
// build time; plain shapes (the buttons on a 24 x 24 design grid), so they look the same on every
// machine.
//
// White (255, 255, 255) is the mask colour of every strip: the pictures never use it, their ground
// is white. A strip holds its buttons side by side, four pictures each, in the order its users
// read them (given with each strip below).

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PictureGenerator.h"

namespace {

using WindowKit::Polygon;

WindowKit::CPictureFolder* g_pFolder = nullptr;

void Write(const QImage& image, const std::string& strName) { g_pFolder->Write(image, strName + ".bmp"); }

const QColor kMask(255, 255, 255);
// The lightest ink: white itself would be cut out by the mask.
const QColor kInk(250, 250, 250);

enum class eLook { eNormal, ePressed, eHover, eDisabled, eOn };

struct Colours {
  QColor top, bottom, rim, ink;
};

Colours ColoursOf(const QColor& face, eLook look) {
  switch (look) {
    case eLook::ePressed: return {face.darker(135), face.darker(175), QColor(20, 30, 45), QColor(230, 236, 244)};
    case eLook::eHover: return {face.lighter(145), face.lighter(110), QColor(200, 225, 250), kInk};
    case eLook::eDisabled: return {QColor(186, 188, 192), QColor(160, 162, 168), QColor(130, 132, 138), QColor(222, 222, 224)};
    case eLook::eOn: return {QColor(236, 150, 40), QColor(196, 96, 20), QColor(120, 60, 10), kInk};
    default: return {face.lighter(120), face.darker(125), QColor(40, 60, 90), kInk};
  }
}

// A glyph drawn on the 24 x 24 design grid; pen and brush are set to the ink.
using GlyphFn = void (*)(QPainter&);

// One picture: a rounded face in the look's colours with the glyph fitted in the middle.
QImage Face(int nWidth, int nHeight, const QColor& face, eLook look, GlyphFn fnGlyph) {
  QImage image(nWidth, nHeight, QImage::Format_RGB32);
  image.fill(kMask);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const Colours c = ColoursOf(face, look);
  QLinearGradient gradient(0, 1, 0, nHeight - 1);
  gradient.setColorAt(0, c.top);
  gradient.setColorAt(1, c.bottom);
  p.setPen(QPen(c.rim, 1));
  p.setBrush(gradient);
  const qreal dRadius = std::min(nWidth, nHeight) / 5.0;
  p.drawRoundedRect(QRectF(0.5, 0.5, nWidth - 1.0, nHeight - 1.0), dRadius, dRadius);
  const qreal dScale = std::min(nWidth, nHeight) / 24.0;
  p.translate((nWidth - 24 * dScale) / 2, (nHeight - 24 * dScale) / 2);
  if (look == eLook::ePressed) p.translate(0.5, 0.5 + dScale * 0.5);
  p.scale(dScale, dScale);
  p.setPen(QPen(c.ink, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(c.ink);
  fnGlyph(p);
  return image;
}

struct Group {
  GlyphFn fnGlyph;
  std::array<eLook, 4> aLooks;  // the four pictures of the button, left to right
};

constexpr std::array<eLook, 4> kNormalFirst = {eLook::eNormal, eLook::ePressed, eLook::eHover, eLook::eDisabled};

QImage Strip(int nWidth, int nHeight, const QColor& face, const std::vector<Group>& vecGroups) {
  QImage strip(nWidth * 4 * static_cast<int>(vecGroups.size()), nHeight, QImage::Format_RGB32);
  strip.fill(kMask);
  QPainter p(&strip);
  int x = 0;
  for (const Group& group : vecGroups) {
    for (const eLook look : group.aLooks) {
      p.drawImage(x, 0, Face(nWidth, nHeight, face, look, group.fnGlyph));
      x += nWidth;
    }
  }
  return strip;
}

// ----- glyphs ---------------------------------------------------------------------------------

void Plus(QPainter& p, qreal cx, qreal cy, qreal r) {
  p.drawLine(QPointF(cx - r, cy), QPointF(cx + r, cy));
  p.drawLine(QPointF(cx, cy - r), QPointF(cx, cy + r));
}
void Minus(QPainter& p, qreal cx, qreal cy, qreal r) { p.drawLine(QPointF(cx - r, cy), QPointF(cx + r, cy)); }

// Contrast: a disc, half filled.
void ContrastDisc(QPainter& p) {
  const QBrush ink = p.brush();
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(10, 13), 6, 6);
  p.setBrush(ink);
  p.drawPie(QRectF(4, 7, 12, 12), 90 * 16, 180 * 16);
}
// Brightness: a small sun.
void Sun(QPainter& p) {
  p.drawEllipse(QPointF(10, 13), 3, 3);
  for (int i = 0; i < 8; ++i) {
    p.save();
    p.translate(10, 13);
    p.rotate(45 * i);
    p.drawLine(QPointF(5, 0), QPointF(7, 0));
    p.restore();
  }
}
void ContrastUp(QPainter& p) { ContrastDisc(p); Plus(p, 19, 5.5, 3); }
void ContrastDown(QPainter& p) { ContrastDisc(p); Minus(p, 19, 5.5, 3); }
void BrightUp(QPainter& p) { Sun(p); Plus(p, 19, 5.5, 3); }
void BrightDown(QPainter& p) { Sun(p); Minus(p, 19, 5.5, 3); }
void Speaker(QPainter& p) {
  p.drawPath(Polygon({{4, 9.5}, {8, 9.5}, {13, 5}, {13, 19}, {8, 14.5}, {4, 14.5}}));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(11, 7, 8, 10), -50 * 16, 100 * 16);
  p.drawArc(QRectF(10, 4, 12, 16), -50 * 16, 100 * 16);
}
void RecordDot(QPainter& p) { p.drawEllipse(QPointF(12, 12), 6, 6); }
void Camera(QPainter& p) {
  const QBrush ink = p.brush();
  p.drawRoundedRect(QRectF(4, 8, 16, 11), 2, 2);
  p.drawRect(QRectF(8, 5.5, 6, 2.5));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 50, 70));
  p.drawEllipse(QPointF(12, 13.5), 3.2, 3.2);
  p.setBrush(ink);
}
void Cross(QPainter& p) {
  p.drawLine(QPointF(7, 7), QPointF(17, 17));
  p.drawLine(QPointF(17, 7), QPointF(7, 17));
}
void Play(QPainter& p) { p.drawPath(Polygon({{8, 5}, {18, 12}, {8, 19}})); }
void Pause(QPainter& p) {
  p.drawRect(QRectF(7, 6, 3, 12));
  p.drawRect(QRectF(14, 6, 3, 12));
}
void Stop(QPainter& p) { p.drawRect(QRectF(7, 7, 10, 10)); }
void Step(QPainter& p) {
  p.drawPath(Polygon({{6, 6}, {14, 12}, {6, 18}}));
  p.drawRect(QRectF(16, 6, 2.5, 12));
}
void Faster(QPainter& p) {
  p.drawPath(Polygon({{4, 7}, {11, 12}, {4, 17}}));
  p.drawPath(Polygon({{12, 7}, {19, 12}, {12, 17}}));
}
void Slower(QPainter& p) {
  p.drawPath(Polygon({{20, 7}, {13, 12}, {20, 17}}));
  p.drawPath(Polygon({{12, 7}, {5, 12}, {12, 17}}));
}
void PreviousFile(QPainter& p) {
  p.drawRect(QRectF(5, 6, 2.5, 12));
  p.drawPath(Polygon({{19, 6}, {10, 12}, {19, 18}}));
}
void NextFile(QPainter& p) {
  p.drawPath(Polygon({{5, 6}, {14, 12}, {5, 18}}));
  p.drawRect(QRectF(16.5, 6, 2.5, 12));
}
void Enlarge(QPainter& p) {
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({{5, 10}, {5, 5}, {10, 5}}));
  p.drawPolyline(QPolygonF({{14, 5}, {19, 5}, {19, 10}}));
  p.drawPolyline(QPolygonF({{19, 14}, {19, 19}, {14, 19}}));
  p.drawPolyline(QPolygonF({{10, 19}, {5, 19}, {5, 14}}));
}
void Download(QPainter& p) {
  p.drawLine(QPointF(12, 4), QPointF(12, 12));
  p.drawPath(Polygon({{7.5, 10}, {12, 15}, {16.5, 10}}));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({{5, 15}, {5, 19}, {19, 19}, {19, 15}}));
}
void FirstPage(QPainter& p) {
  p.drawRect(QRectF(5, 6, 2.5, 12));
  p.drawPath(Polygon({{18, 6}, {10, 12}, {18, 18}}));
}
void PreviousPage(QPainter& p) { p.drawPath(Polygon({{16, 6}, {8, 12}, {16, 18}})); }
void NextPage(QPainter& p) { p.drawPath(Polygon({{8, 6}, {16, 12}, {8, 18}})); }
void LastPage(QPainter& p) {
  p.drawPath(Polygon({{6, 6}, {14, 12}, {6, 18}}));
  p.drawRect(QRectF(16.5, 6, 2.5, 12));
}
void Magnifier(QPainter& p) {
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(10, 10), 5.5, 5.5);
  p.setPen(QPen(p.pen().color(), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(14.5, 14.5), QPointF(19.5, 19.5));
  p.setPen(QPen(p.pen().color(), 2, Qt::SolidLine, Qt::RoundCap));
}
void ZoomIn(QPainter& p) { Magnifier(p); Plus(p, 10, 10, 2.5); }
void ZoomOut(QPainter& p) { Magnifier(p); Minus(p, 10, 10, 2.5); }
void ZoomDay(QPainter& p) {
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(12, 12), 7, 7);
  p.drawLine(QPointF(12, 12), QPointF(12, 7.5));
  p.drawLine(QPointF(12, 12), QPointF(15.5, 13.5));
}
void Disk(QPainter& p) {
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(4, 7, 16, 10), 2, 2);
  p.setBrush(p.pen().color());
  p.drawEllipse(QPointF(16, 12), 1.5, 1.5);
}
void DiskNormal(QPainter& p) { Disk(p); }
void DiskBackup(QPainter& p) {
  Disk(p);
  p.drawLine(QPointF(7, 4), QPointF(17, 4));
}
void DiskRedundant(QPainter& p) {
  p.save();
  p.translate(0, -3);
  Disk(p);
  p.restore();
  p.save();
  p.translate(0, 4);
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(4, 16), QPointF(20, 16));
  p.restore();
}
void ArrowLeft(QPainter& p) { p.drawPath(Polygon({{16, 5}, {7, 12}, {16, 19}})); }
void ArrowRight(QPainter& p) { p.drawPath(Polygon({{8, 5}, {17, 12}, {8, 19}})); }
void ArrowUp(QPainter& p) { p.drawPath(Polygon({{5, 16}, {12, 7}, {19, 16}})); }
void ArrowDown(QPainter& p) { p.drawPath(Polygon({{5, 8}, {12, 17}, {19, 8}})); }
void Centre(QPainter& p) {
  const QBrush ink = p.brush();
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(12, 12), 7, 7);
  p.setBrush(ink);
  p.drawEllipse(QPointF(12, 12), 3, 3);
}
void SpeedZero(QPainter& p) {
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(12, 12), 5, 6.5);
}
void MinusGlyph(QPainter& p) { Minus(p, 12, 12, 6); }
void PlusGlyph(QPainter& p) { Plus(p, 12, 12, 6); }
void LampOn(QPainter& p) {
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(5, 5, 14, 14), 120 * 16, 300 * 16);
  p.drawLine(QPointF(12, 3.5), QPointF(12, 11));
}
void LampOff(QPainter& p) {
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
}
void PresetGo(QPainter& p) {
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(12, 12), 7, 7);
  p.setBrush(p.pen().color());
  p.drawEllipse(QPointF(12, 12), 2.2, 2.2);
}
void PresetSet(QPainter& p) {
  p.drawPath(Polygon({{7, 4}, {17, 4}, {17, 20}, {12, 15.5}, {7, 20}}));
}
void Pencil(QPainter& p) {
  p.drawPath(Polygon({{5, 19}, {6, 15}, {16, 5}, {19, 8}, {9, 18}}));
}
void Menu(QPainter& p) {
  for (int y : {7, 12, 17}) p.drawLine(QPointF(6, y), QPointF(18, y));
}
void Folder(QPainter& p) {
  p.drawPath(Polygon({{4, 7}, {10, 7}, {12, 9}, {20, 9}, {20, 18}, {4, 18}}));
}
void Tab(QPainter& p, int nGroup) {
  // The configuration groups: system, camera, alarm, record, device, storage, users, information, save.
  switch (nGroup) {
    case 0: p.drawRoundedRect(QRectF(4, 5, 16, 11), 1.5, 1.5); p.drawRect(QRectF(9, 16, 6, 3)); break;
    case 1: Camera(p); break;
    case 2: p.drawPath(Polygon({{12, 4}, {20, 19}, {4, 19}})); break;
    case 3: RecordDot(p); break;
    case 4: Disk(p); break;
    case 5: Folder(p); break;
    case 6: p.drawEllipse(QPointF(12, 8), 4, 4); p.drawPie(QRectF(5, 12, 14, 14), 0, 180 * 16); break;
    case 7: p.drawEllipse(QPointF(12, 6), 1.8, 1.8); p.drawRect(QRectF(10.5, 10, 3, 9)); break;
    default: PresetSet(p); break;
  }
}

// ----- pictures -------------------------------------------------------------------------------

// A record-type legend picture (13 x 12): the type's colour in a frame, full with a tick when the
// type is shown, faded without.
void RecordType(const std::string& strName, const std::vector<QColor>& vecColours, bool bShown) {
  QImage image(13, 12, QImage::Format_RGB32);
  image.fill(QColor(255, 255, 238));
  QPainter p(&image);
  const auto shown = [bShown](QColor colour) {
    if (!bShown) colour = QColor((colour.red() + 3 * 236) / 4, (colour.green() + 3 * 236) / 4, (colour.blue() + 3 * 236) / 4);
    return colour == kMask ? QColor(254, 254, 254) : colour;
  };
  const QRect field(1, 1, 11, 10);
  const int nParts = static_cast<int>(vecColours.size());
  for (int i = 0; i < nParts; ++i) {
    const int x0 = field.left() + field.width() * i / nParts;
    const int x1 = field.left() + field.width() * (i + 1) / nParts;
    p.fillRect(QRect(x0, field.top(), x1 - x0, field.height()), shown(vecColours[static_cast<std::size_t>(i)]));
  }
  p.setPen(bShown ? QColor(32, 32, 32) : QColor(150, 150, 150));
  p.drawRect(0, 0, 12, 11);
  if (bShown) WindowKit::DrawLegendTick(p);
  Write(image, strName);
}

void Legends() {
  // The time bar's colours of the record types: normal blue, manual yellow, alarm red, motion green.
  const QColor blue(0, 0, 255), yellow(255, 255, 0), red(255, 0, 0), green(0, 255, 0);
  const struct {
    const char* pszName;
    std::vector<QColor> vecColours;
    bool bScheduleType;  // also a type of the record schedule's legend
  } aTypes[] = {{"record_all", {blue, yellow, red, green}, true}, {"record_normal", {blue}, true},
                {"record_manual", {yellow}, false}, {"record_alarm", {red}, false}, {"record_move", {green}, true}};
  for (const auto& type : aTypes) {
    RecordType(type.pszName, type.vecColours, false);
    // "selex": the playback windows' chosen look; "sel": the record schedule's chosen type.
    RecordType(std::string(type.pszName) + "_selex", type.vecColours, true);
    if (type.bScheduleType) RecordType(std::string(type.pszName) + "_sel", type.vecColours, true);
  }
}

// The today marker of the calendar: a red ring, 15 x 15.
void TodayMarker() {
  QImage image(15, 15, QImage::Format_RGB32);
  image.fill(kMask);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(220, 30, 30), 2));
  p.drawEllipse(QRectF(1.5, 1.5, 12, 12));
  Write(image, "calendar_today");
}

// The speed flags of the PTZ panel: filled (0) and empty (1), 10 x 7 each.
void SpeedFlags() {
  QImage strip(20, 7, QImage::Format_RGB32);
  strip.fill(kMask);
  QPainter p(&strip);
  p.fillRect(QRect(0, 0, 10, 7), QColor(30, 70, 120));
  p.fillRect(QRect(1, 1, 8, 5), QColor(40, 120, 220));
  p.fillRect(QRect(10, 0, 10, 7), QColor(120, 124, 130));
  p.fillRect(QRect(11, 1, 8, 5), QColor(224, 226, 230));
  Write(strip, "ptz_speedflag");
}

// The disk view's pictures, 20 x 20 on blue (its mask): disk, partition, group.
void DiskManager() {
  QImage strip(60, 20, QImage::Format_RGB32);
  strip.fill(QColor(0, 0, 255));
  for (int i = 0; i < 3; ++i) {
    QImage face = Face(20, 20, QColor(70, 110, 150), eLook::eNormal, i == 0 ? DiskNormal : i == 1 ? DiskBackup : DiskRedundant);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        if (face.pixelColor(x, y) != kMask) strip.setPixelColor(20 * i + x, y, face.pixelColor(x, y));
      }
    }
  }
  Write(strip, "diskmanager");
}

// ----- the tool bar, the channel tree and the logo: pictures drawn pixel by pixel --------------

// A shape on the pixel grid: whether the pixel (x, y) belongs to it.
using PixelShape = std::function<bool(int, int)>;

PixelShape Disc(double cx, double cy, double r) {
  return [=](int x, int y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
PixelShape Ring(double cx, double cy, double r1, double r2) {
  return [=](int x, int y) {
    const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return r1 * r1 <= d && d <= r2 * r2;
  };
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

bool Gear(int x, int y) {
  const double dx = x - 15.5, dy = y - 15.5;
  const double r = std::hypot(dx, dy);
  const double dTeeth = std::cos(8 * std::atan2(dy, dx)) > 0.2 ? 11.5 : 9.0;
  return 4.0 <= r && r <= dTeeth;
}
bool PlayTriangle(int x, int y) { return 10 <= x && x <= 24 && std::abs(y - 15.5) <= (24 - x) * 0.55; }

// A strip of 32 x 32 pictures, four per button (pressed, normal, hover, disabled), each glyph in
// the state's one colour on white; a group without a glyph stays white.
QImage ToolStrip(const std::map<int, PixelShape>& mapGlyphs, int nPictures) {
  static const QColor kShades[4] = {QColor(0, 70, 140), QColor(20, 110, 200), QColor(70, 160, 240), QColor(150, 150, 150)};
  QImage strip(32 * nPictures, 32, QImage::Format_RGB32);
  strip.fill(kMask);
  for (int x = 0; x < strip.width(); ++x) {
    const int nPicture = x / 32, gx = x % 32;
    const auto it = mapGlyphs.find(nPicture / 4);
    if (it == mapGlyphs.end()) continue;
    for (int y = 0; y < 32; ++y) {
      if (it->second(gx, y)) strip.setPixelColor(x, y, kShades[nPicture % 4]);
    }
  }
  return strip;
}

// The tool bar's strip (configuration, talk, remote playback, layout, local storage, record
// control in groups 0, 1, 2, 4, 10, 11 of 12), the file management button and the logo.
void ToolBar() {
  std::vector<PixelShape> vecLayout;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) vecLayout.push_back(Box(4 + 9 * i, 4 + 9 * j, 10 + 9 * i, 10 + 9 * j));
  }
  const std::map<int, PixelShape> mapGlyphs = {
      {0, Gear},
      {1, Union({Box(12, 4, 19, 19), Ring(15.5, 14, 8, 10), Box(14, 22, 17, 26), Box(10, 26, 21, 28)})},
      {2, Union({Minus(Box(4, 6, 27, 25), Box(7, 9, 24, 22)), PlayTriangle})},
      {4, Union(vecLayout)},
      {10, Union({Minus(Box(4, 8, 27, 24), Box(6, 10, 25, 22)), Disc(21, 16, 3), Box(8, 19, 16, 20)})},
      {11, Union({Minus(Disc(15.5, 15.5, 11), Disc(15.5, 15.5, 8)), Disc(15.5, 15.5, 4)})}};
  Write(ToolStrip(mapGlyphs, 48), "tbarbtns");
  Write(ToolStrip({{0, Union({Box(4, 9, 27, 25), Box(4, 6, 13, 9)})}}, 4), "fileman");

  // A lens in a round frame beside three bars of falling height.
  QImage logo(80, 34, QImage::Format_RGB32);
  logo.fill(kMask);
  for (int y = 0; y < 34; ++y) {
    for (int x = 0; x < 80; ++x) {
      if (Disc(17, 17, 13)(x, y)) {
        logo.setPixelColor(x, y, Disc(17, 17, 5)(x, y)   ? QColor(230, 240, 255)
                                 : Disc(17, 17, 9)(x, y) ? QColor(0, 50, 110)
                                                         : QColor(20, 110, 200));
        continue;
      }
      for (int i = 0; i < 3; ++i) {
        const int nHeight = 22 - 6 * i;
        if (Box(36 + 12 * i, 29 - nHeight, 43 + 12 * i, 29)(x, y)) logo.setPixelColor(x, y, QColor(20, 110, 200));
      }
    }
  }
  Write(logo, "logo");
}

// The channel tree's pictures, 13 x 13 each: the device, a closed and an open channel.
void Tree() {
  QImage strip(39, 13, QImage::Format_RGB32);
  strip.fill(kMask);
  QPainter p(&strip);
  p.fillRect(QRect(1, 3, 11, 8), QColor(48, 96, 192));
  p.fillRect(QRect(3, 5, 7, 4), kMask);
  // A camera: its body and the lens hood at its right.
  const auto camera = [&p](int x, const QColor& colour) {
    p.fillRect(QRect(x, 3, 10, 8), colour);
    p.fillRect(QRect(x + 10, 5, 1, 5), colour);
    p.fillRect(QRect(x + 11, 4, 1, 7), colour);
  };
  camera(14, QColor(112, 112, 112));
  camera(27, QColor(32, 160, 64));
  Write(strip, "device");
}

void DrawAll() {
  ToolBar();
  Tree();
  const QColor cell(52, 62, 112), ptz(44, 100, 160), player(40, 110, 80), bar(60, 90, 130), tab(50, 96, 150);
  // The live cell's tool strip, 32 x 30: contrast up and down, brightness up and down, sound,
  // record, snapshot, close; each button's pictures are on (also its disabled look), pressed,
  // hover and normal.
  constexpr std::array<eLook, 4> kCellLooks = {eLook::eOn, eLook::ePressed, eLook::eHover, eLook::eNormal};
  Write(Strip(32, 30, cell,
              {{ContrastUp, kCellLooks}, {ContrastDown, kCellLooks}, {BrightUp, kCellLooks}, {BrightDown, kCellLooks},
               {Speaker, kCellLooks}, {RecordDot, kCellLooks}, {Camera, kCellLooks}, {Cross, kCellLooks}}),
        "previewtoolbar");

  // The PTZ panel: normal, pressed, hover, disabled.
  Write(Strip(30, 30, ptz, {{ArrowLeft, kNormalFirst}, {ArrowRight, kNormalFirst}}), "ptz_hbtns");
  Write(Strip(30, 30, ptz, {{ArrowUp, kNormalFirst}, {ArrowDown, kNormalFirst}}), "ptz_vbtns");
  Write(Strip(30, 30, ptz, {{Centre, kNormalFirst}}), "ptz_center");
  Write(Strip(22, 22, ptz, {{SpeedZero, kNormalFirst}}), "ptz_speed");
  SpeedFlags();
  Write(Strip(28, 27, ptz, {{MinusGlyph, kNormalFirst}, {PlusGlyph, kNormalFirst}}), "ptz_mbtns");
  // Small buttons: auxiliary on, off, track record, preset go, preset set, cruise edit, run, stop, OSD menu.
  Write(Strip(25, 22, ptz,
              {{LampOn, kNormalFirst}, {LampOff, kNormalFirst}, {RecordDot, kNormalFirst}, {PresetGo, kNormalFirst},
               {PresetSet, kNormalFirst}, {Pencil, kNormalFirst}, {Play, kNormalFirst}, {Stop, kNormalFirst},
               {Menu, kNormalFirst}}),
        "ptz_sbtns");

  // The player buttons, 24 x 23: play, pause, stop, slower, faster, contrast up, contrast down,
  // brightness up, brightness down, sound, previous file, next file, snapshot, frame step. The
  // sound, snapshot and step buttons read their group as hover, normal, pressed, disabled.
  constexpr std::array<eLook, 4> kHoverFirst = {eLook::eHover, eLook::eNormal, eLook::ePressed, eLook::eDisabled};
  Write(Strip(24, 23, player,
              {{Play, kNormalFirst}, {Pause, kNormalFirst}, {Stop, kNormalFirst}, {Slower, kNormalFirst},
               {Faster, kNormalFirst}, {ContrastUp, kNormalFirst}, {ContrastDown, kNormalFirst}, {BrightUp, kNormalFirst},
               {BrightDown, kNormalFirst}, {Speaker, kHoverFirst}, {PreviousFile, kNormalFirst}, {NextFile, kNormalFirst},
               {Camera, kHoverFirst}, {Step, kHoverFirst}}),
        "pbbtns");
  Write(Strip(24, 23, player, {{Enlarge, kNormalFirst}}), "pbfullbtns");
  Write(Strip(24, 23, player, {{Download, kNormalFirst}}), "pbdownloadbtns");

  // The time bar's buttons: paging 24 wide, zoom and record source 30 wide.
  Write(Strip(24, 23, bar, {{FirstPage, kNormalFirst}}), "pbaxisfirst");
  Write(Strip(24, 23, bar, {{PreviousPage, kNormalFirst}}), "pbaxisprev");
  Write(Strip(24, 23, bar, {{NextPage, kNormalFirst}}), "pbaxisnext");
  Write(Strip(24, 23, bar, {{LastPage, kNormalFirst}}), "pbaxislast");
  Write(Strip(30, 23, bar, {{ZoomOut, kNormalFirst}}), "pbaxiszoomout");
  Write(Strip(30, 23, bar, {{ZoomDay, kNormalFirst}}), "pbaxiszoomno");
  Write(Strip(30, 23, bar, {{ZoomIn, kNormalFirst}}), "pbaxiszoomin");
  Write(Strip(30, 23, bar, {{DiskNormal, kNormalFirst}}), "pbdisknormal");
  Write(Strip(30, 23, bar, {{DiskBackup, kNormalFirst}}), "pbdiskbackup");
  Write(Strip(30, 23, bar, {{DiskRedundant, kNormalFirst}}), "pbdiskredundant");

  Legends();
  TodayMarker();
  DiskManager();

  // The configuration dialog's nine group buttons, 32 x 32 each.
  static constexpr GlyphFn kTabs[9] = {
      [](QPainter& p) { Tab(p, 0); }, [](QPainter& p) { Tab(p, 1); }, [](QPainter& p) { Tab(p, 2); },
      [](QPainter& p) { Tab(p, 3); }, [](QPainter& p) { Tab(p, 4); }, [](QPainter& p) { Tab(p, 5); },
      [](QPainter& p) { Tab(p, 6); }, [](QPainter& p) { Tab(p, 7); }, [](QPainter& p) { Tab(p, 8); }};
  for (int i = 0; i < 9; ++i) Write(Face(32, 32, tab, eLook::eNormal, kTabs[i]), "tabs" + std::to_string(i + 1));
}

}  // namespace

int main(int argc, char** argv) {
  return WindowKit::RunPictureGenerator(argc, argv, "QuillonBmpGen", [](WindowKit::CPictureFolder& folder) {
    g_pFolder = &folder;
    DrawAll();
  });
}
