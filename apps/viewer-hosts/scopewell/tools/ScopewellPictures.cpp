// Draws Scopewell's own pictures into a program folder: the 48 x 48 images of the live view's
// buttons in NetworkConfig/bmp (a normal image and an active one per button, both with per-pixel
// alpha), the program icon config/bmp/scopewell.png and the live view tree's three 16 x 16 node
// pictures in config/bmp (all devices, a device, a channel: the tree's image list 137, 134, 135).
// Run by the build after the program is linked.
// Usage: ScopewellPictures <program folder>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

namespace {

// Each value picks one branch of the switch in Draw. That switch has no default, so a value added
// here without a branch there yields a bare plate and no error.
enum class eGlyph { eText, eArrowUp, eArrowDown, eArrowLeft, eArrowRight, eDot, eCamera, eRecord, eRecordStop, eCross,
                    eSpeaker, eSpeakerOff, eMicrophone, eMicrophoneOff, eCrossTwice, eGrid };

// One row makes two files from the same glyph: Draw runs once at rest for pszNormal and once
// active for pszActive.
struct tagPicture {
  const char* pszNormal;
  const char* pszActive;
  eGlyph eKind;
  const char* pszText;  // the label of eText and the cell count of eGrid
};

// The file names are a contract with the live view page, which loads the same names from
// NetworkConfig/bmp. After a rename on one side only, the button falls back to its text label. For
// the grids the name at rest carries the "-1": "8-1.png" is the normal picture and "8.png" the
// active one.
const tagPicture kPictures[] = {
    {"jjj0.png", "jjj.png", eGlyph::eText, "F+"},  {"sxd0.png", "sxd.png", eGlyph::eText, "Z+"},
    {"q0.png", "q.png", eGlyph::eText, "I+"},      {"jj0.png", "jj.png", eGlyph::eText, "F-"},
    {"sxx0.png", "sxx.png", eGlyph::eText, "Z-"},  {"qq0.png", "qq.png", eGlyph::eText, "I-"},
    {"up0.png", "up.png", eGlyph::eArrowUp, ""},   {"left0.png", "left.png", eGlyph::eArrowLeft, ""},
    {"h0.png", "h.png", eGlyph::eDot, ""},         {"right0.png", "right.png", eGlyph::eArrowRight, ""},
    {"down0.png", "down.png", eGlyph::eArrowDown, ""}, {"snap0.png", "snap.png", eGlyph::eCamera, ""},
    {"record0.png", "record.png", eGlyph::eRecord, ""}, {"records0.png", "records.png", eGlyph::eRecordStop, ""},
    {"close0.png", "close.png", eGlyph::eCross, ""}, {"voice0.png", "voice.png", eGlyph::eSpeaker, ""},
    {"voicex0.png", "voicex.png", eGlyph::eSpeakerOff, ""}, {"talk0.png", "talk.png", eGlyph::eMicrophone, ""},
    {"talkx0.png", "talkx.png", eGlyph::eMicrophoneOff, ""}, {"closev0.png", "closev.png", eGlyph::eCrossTwice, ""},
    {"1-1.png", "1.png", eGlyph::eGrid, "1"},     {"4-1.png", "4.png", eGlyph::eGrid, "4"},
    {"8-1.png", "8.png", eGlyph::eGrid, "8"},     {"16-1.png", "16.png", eGlyph::eGrid, "16"},
    {"25-1.png", "25.png", eGlyph::eGrid, "25"},  {"36-1.png", "36.png", eGlyph::eGrid, "36"},
};

// Fills with the brush that is current at the call and draws no outline, whatever the pen is.
// Callers must therefore set the brush first.
void Triangle(QPainter& painter, QPointF a, QPointF b, QPointF c) {
  QPainterPath path(a);
  path.lineTo(b);
  path.lineTo(c);
  path.closeSubpath();
  painter.fillPath(path, painter.brush());
}

void Speaker(QPainter& painter, const QColor& ink) {
  painter.setBrush(ink);
  painter.setPen(Qt::NoPen);
  painter.drawRect(QRectF(12, 19, 7, 10));
  // The two triangles share the edge from (17, 19) to (26, 36) and together make the cone with the
  // corners (17, 19), (26, 12), (26, 36) and (17, 29). It starts inside the box, which ends at x =
  // 19, so no gap shows between them.
  Triangle(painter, {17, 19}, {26, 12}, {26, 36});
  Triangle(painter, {17, 29}, {26, 36}, {17, 19});
}

// Leaves the painter with an ink pen and no brush, so whatever is drawn next has to set its own,
// as Strike does with its pen.
void Microphone(QPainter& painter, const QColor& ink) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  painter.drawRoundedRect(QRectF(19, 10, 10, 18), 5, 5);
  painter.setPen(QPen(ink, 2.5));
  painter.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. Starting
  // at 180 * 16 and spanning 180 * 16 gives the lower half of the ellipse, whose lowest point (24,
  // 32) is where the stem begins.
  painter.drawArc(QRectF(14, 14, 20, 18), 180 * 16, 180 * 16);
  painter.drawLine(QPointF(24, 32), QPointF(24, 38));
  painter.drawLine(QPointF(18, 38), QPointF(30, 38));
}

// Has to run after the glyph it crosses out, since later strokes cover earlier ones. Its red is
// the same at rest and when active.
void Strike(QPainter& painter) {
  painter.setPen(QPen(QColor(235, 70, 60), 3.5, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(12, 12), QPointF(36, 36));
}

// dHalf is the reach from the centre to each end along both axes: centre (24, 24) with 9 runs from
// 15 to 33. The round caps of the 4 wide pen add 2 more at each end.
void Cross(QPainter& painter, const QColor& ink, QPointF centre, double dHalf) {
  painter.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(centre + QPointF(-dHalf, -dHalf), centre + QPointF(dHalf, dHalf));
  painter.drawLine(centre + QPointF(-dHalf, dHalf), centre + QPointF(dHalf, -dHalf));
}

// Handles square cell counts and 8. The frame is drawn for every count; the lines inside depend on
// iCells.
void Grid(QPainter& painter, const QColor& ink, int iCells) {
  painter.setPen(QPen(ink, 1.5));
  painter.setBrush(Qt::NoBrush);
  const QRectF area(11, 11, 26, 26);
  painter.drawRect(area);
  if (iCells == 8) {
    // One large cell with seven small ones along the bottom and the right.
    const double d = area.width() / 4;
    // Here d is 26 / 4 = 6.5, so the two long lines lie at 11 + 19.5 = 30.5 and cut off a strip on
    // the right and one at the bottom.
    painter.drawLine(QPointF(area.left() + 3 * d, area.top()), QPointF(area.left() + 3 * d, area.bottom()));
    painter.drawLine(QPointF(area.left(), area.top() + 3 * d), QPointF(area.right(), area.top() + 3 * d));
    // The short lines at 17.5 and 24 stay inside the strips. They leave four cells along the
    // bottom and three more above them on the right, seven in all beside the large one.
    for (int i = 1; i < 3; ++i) {
      painter.drawLine(QPointF(area.left() + i * d, area.top() + 3 * d), QPointF(area.left() + i * d, area.bottom()));
      painter.drawLine(QPointF(area.left() + 3 * d, area.top() + i * d), QPointF(area.right(), area.top() + i * d));
    }
    // Without this return the code below would take the root of 8, round it to 3 and draw a 3 x 3
    // grid over the picture.
    return;
  }
  // Cells per side: 16 gives 4 and so three lines each way, at 6.5, 13 and 19.5 from the frame's
  // edge. A count of 1 gives 1, the loop does not run and only the frame remains.
  const int n = int(std::lround(std::sqrt(double(iCells))));
  for (int i = 1; i < n; ++i) {
    const double d = area.width() * i / n;
    painter.drawLine(QPointF(area.left() + d, area.top()), QPointF(area.left() + d, area.bottom()));
    painter.drawLine(QPointF(area.left(), area.top() + d), QPointF(area.right(), area.top() + d));
  }
}

QImage Draw(const tagPicture& picture, bool bActive) {
  QImage image(48, 48, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so it must be cleared before anything is painted with
  // alpha.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // A round plate, half transparent at rest and blue when active; the corners stay transparent.
  painter.setPen(QPen(bActive ? QColor(120, 200, 255, 255) : QColor(120, 140, 160, 200), 1.5));
  painter.setBrush(bActive ? QColor(26, 144, 212, 235) : QColor(30, 40, 52, 150));
  // With its 1.5 wide pen the circle reaches from 1.75 to 46.25, so the rim is not cut off at the
  // image's edge.
  painter.drawEllipse(QRectF(2.5, 2.5, 43, 43));
  const QColor ink = bActive ? QColor(255, 255, 255) : QColor(200, 214, 228);
  // Default for the glyphs below: filled with ink, no outline. Branches that need a pen or another
  // colour set it themselves.
  painter.setBrush(ink);
  painter.setPen(Qt::NoPen);
  switch (picture.eKind) {
    case eGlyph::eText: {
      QFont font("DejaVu Sans");
      font.setPixelSize(17);
      font.setBold(true);
      painter.setFont(font);
      // Text is drawn with the pen, which was switched off above; without this line the label
      // would not appear.
      painter.setPen(ink);
      painter.drawText(QRectF(0, 0, 48, 48), Qt::AlignCenter, QString::fromUtf8(picture.pszText));
      break;
    }
    case eGlyph::eArrowUp: Triangle(painter, {24, 12}, {36, 32}, {12, 32}); break;
    case eGlyph::eArrowDown: Triangle(painter, {24, 36}, {12, 16}, {36, 16}); break;
    case eGlyph::eArrowLeft: Triangle(painter, {12, 24}, {32, 12}, {32, 36}); break;
    case eGlyph::eArrowRight: Triangle(painter, {36, 24}, {16, 12}, {16, 36}); break;
    case eGlyph::eDot: painter.drawEllipse(QPointF(24, 24), 8, 8); break;
    case eGlyph::eCamera:
      painter.drawRoundedRect(QRectF(10, 16, 28, 20), 3, 3);
      painter.drawRect(QRectF(18, 12, 12, 5));
      // The lens takes the plate's colour, but opaque. The plate's own half-transparent colour
      // would let the camera body show through.
      painter.setBrush(bActive ? QColor(26, 144, 212) : QColor(30, 40, 52));
      painter.drawEllipse(QPointF(24, 26), 6, 6);
      break;
    case eGlyph::eRecord:
      // The recording glyphs keep their red in both states, so only the plate tells rest from
      // active.
      painter.setBrush(QColor(230, 45, 45));
      painter.drawEllipse(QPointF(24, 24), 10, 10);
      break;
    case eGlyph::eRecordStop:
      painter.setBrush(QColor(230, 45, 45));
      painter.drawRect(QRectF(15, 15, 18, 18));
      break;
    case eGlyph::eCross: Cross(painter, ink, {24, 24}, 9); break;
    case eGlyph::eCrossTwice:
      // The strokes run from x = 12 to 24 and from 25 to 37, which puts the two crosses side by
      // side on the plate.
      Cross(painter, ink, {18, 24}, 6);
      Cross(painter, ink, {31, 24}, 6);
      break;
    case eGlyph::eSpeaker: Speaker(painter, ink); break;
    case eGlyph::eSpeakerOff: Speaker(painter, ink); Strike(painter); break;
    case eGlyph::eMicrophone: Microphone(painter, ink); break;
    case eGlyph::eMicrophoneOff: Microphone(painter, ink); Strike(painter); break;
    case eGlyph::eGrid: Grid(painter, ink, std::atoi(picture.pszText)); break;
  }
  return image;
}

QImage ProgramIcon() {
  QImage image(64, 64, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(26, 144, 212));
  painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(32, 32), 18, 18);
  painter.setBrush(QColor(20, 30, 44));
  painter.drawEllipse(QPointF(32, 32), 10, 10);
  // The highlight goes on last and stays within the dark disc: its centre is about 5.7 from the
  // middle, and 5.7 + 3.5 is less than the disc's radius of 10.
  painter.setBrush(QColor(120, 200, 255));
  painter.drawEllipse(QPointF(28, 28), 3.5, 3.5);
  return image;
}

// The tree's node pictures, 16 x 16 with per-pixel alpha: a blue globe for all devices, a
// camera for a device, a small screen with a play mark for a channel.
enum class eTreeNode { eAll, eDevice, eChannel };

// Outlines sit on half coordinates because a 1 wide pen centred on 1.5 covers exactly the pixel
// from 1 to 2. On whole coordinates antialiasing would smear it over two pixels.
QImage TreePicture(eTreeNode eKind) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  switch (eKind) {
    case eTreeNode::eAll:
      painter.setPen(QPen(QColor(20, 80, 150), 1));
      painter.setBrush(QColor(60, 150, 230));
      painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      painter.setPen(QPen(QColor(235, 245, 255), 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(QRectF(5, 1.5, 6, 13));
      painter.drawLine(QPointF(2, 8), QPointF(14, 8));
      break;
    case eTreeNode::eDevice:
      painter.setPen(QPen(QColor(40, 50, 60), 1));
      painter.setBrush(QColor(70, 110, 160));
      painter.drawRoundedRect(QRectF(1.5, 4.5, 10, 7), 1.5, 1.5);
      // The lens cone takes the body's colour from the current brush, so it has to come before the
      // brush turns green for the lamp.
      Triangle(painter, {11.5, 8}, {15, 5}, {15, 11});
      painter.setBrush(QColor(40, 180, 90));
      painter.setPen(Qt::NoPen);
      painter.drawEllipse(QPointF(4.5, 8), 1.5, 1.5);
      break;
    case eTreeNode::eChannel:
      painter.setPen(QPen(QColor(40, 50, 60), 1));
      painter.setBrush(QColor(30, 40, 52));
      painter.drawRect(QRectF(1.5, 2.5, 13, 9));
      painter.drawLine(QPointF(5, 14.5), QPointF(11, 14.5));
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(120, 200, 255));
      Triangle(painter, {6.5, 4.5}, {11, 7}, {6.5, 9.5});
      break;
  }
  return image;
}

}  // namespace

// Exit codes: 2 for a wrong argument count, 1 when a folder cannot be made or a picture cannot be
// saved, 0 when all were written. The first failure ends the run and leaves the files saved so
// far.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
    return 2;
  }
  // Must exist before the first Draw, because Qt needs the application object to draw text with
  // fonts.
  QGuiApplication application(argc, argv);
  const QString strFolder = QString::fromLocal8Bit(argv[1]);
  const QString strButtons = strFolder + "/NetworkConfig/bmp";
  const QString strIcon = strFolder + "/config/bmp";
  // mkpath makes missing parent folders too and also succeeds when the folder is already there, so
  // the tool can run again over its own output.
  if (!QDir().mkpath(strButtons) || !QDir().mkpath(strIcon)) return 1;
  for (const tagPicture& picture : kPictures) {
    if (!Draw(picture, false).save(strButtons + "/" + picture.pszNormal, "PNG")) return 1;
    if (!Draw(picture, true).save(strButtons + "/" + picture.pszActive, "PNG")) return 1;
  }
  const struct {
    eTreeNode eKind;
    const char* pszFile;
  } kTreePictures[] = {{eTreeNode::eAll, "tree_all.png"}, {eTreeNode::eDevice, "tree_device.png"},
                       {eTreeNode::eChannel, "tree_channel.png"}};
  for (const auto& tree : kTreePictures)
    if (!TreePicture(tree.eKind).save(strIcon + "/" + tree.pszFile, "PNG")) return 1;
  return ProgramIcon().save(strIcon + "/scopewell.png", "PNG") ? 0 : 1;
}
