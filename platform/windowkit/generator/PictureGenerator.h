#pragma once

// What the programs that draw the shipped pictures at build time share: the run (one argument,
// the folder, made when missing; exit code 1 when a picture could not be written, 2 on a wrong
// call) and the vertical two-colour gradient most bars and faces start from. Qt Gui only, so a
// generator needs no widgets.

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>

namespace WindowKit {

// Writes picture files (BMP unless told) into one folder and remembers whether any failed.
class CPictureFolder {
 public:
  CPictureFolder(QString strFolder, const char* pszTool) : m_strFolder(std::move(strFolder)), m_pszTool(pszTool) {}
  // strFile: the file name with its extension; pszFormat: Qt's name of the format ("BMP",
  // "JPG"), nQuality its quality (-1: Qt's default).
  void Write(const QImage& image, const std::string& strFile, const char* pszFormat = "BMP", int nQuality = -1) {
    const QString strPath = m_strFolder + "/" + QString::fromStdString(strFile);
    if (image.save(strPath, pszFormat, nQuality)) return;
    std::fprintf(stderr, "%s: cannot write %s\n", m_pszTool, strPath.toLocal8Bit().constData());
    m_bFailed = true;
  }
  bool Failed() const { return m_bFailed; }

 private:
  QString m_strFolder;
  const char* m_pszTool;
  bool m_bFailed = false;
};

inline QImage VerticalGradient(int nWidth, int nHeight, const QColor& top, const QColor& bottom) {
  QImage image(nWidth, nHeight, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, 0, nHeight);
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  painter.fillRect(image.rect(), gradient);
  return image;
}

// A closed filled shape through the points, for glyphs drawn on a design grid.
inline QPainterPath Polygon(std::initializer_list<QPointF> points) {
  QPainterPath path;
  bool bFirst = true;
  for (const QPointF& point : points) {
    if (bFirst) path.moveTo(point); else path.lineTo(point);
    bFirst = false;
  }
  path.closeSubpath();
  return path;
}

// The tick of a chosen legend picture, in the 13 x 12 picture's corner-to-corner field: dark under
// light, so that it reads on every colour of the field.
inline void DrawLegendTick(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  const QPolygonF tick({QPointF(3, 6), QPointF(5.5, 8.5), QPointF(10, 3)});
  p.setPen(QPen(QColor(32, 32, 32), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(tick);
  p.setPen(QPen(QColor(252, 252, 252), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(tick);
}

// main() of a generator: `<tool> <folder>`.
inline int RunPictureGenerator(int argc, char** argv, const char* pszTool,
                               const std::function<void(CPictureFolder&)>& fnDraw) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  QGuiApplication application(argc, argv);
  const QString strFolder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(strFolder)) {
    std::fprintf(stderr, "%s: cannot make %s\n", pszTool, argv[1]);
    return 1;
  }
  CPictureFolder folder(strFolder, pszTool);
  fnDraw(folder);
  return folder.Failed() ? 1 : 0;
}

}  // namespace WindowKit
