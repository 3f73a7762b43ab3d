#pragma once

// The disk view: rows with a label area and a strip of items, one selectable cell, drawn from
// its Qt-free model (DiskViewModel.h) in a scroll area that scrolls by rows. The label area is as
// wide as the rows' texts need in the view's fonts (the default width where they fit), so that a
// long disk caption in another language is shown whole; the view lists the texts it draws
// (WindowKit::IDrawnTexts) with the room each is drawn in.

#include <QAbstractScrollArea>
#include <QPixmap>

#include <vector>

#include "DiskViewModel.h"
#include "WindowKit.h"

class QVBoxLayout;

namespace NvrConfig {

class CDiskView : public QAbstractScrollArea, public WindowKit::IDrawnTexts {
  Q_OBJECT

 public:
  explicit CDiskView(QWidget* pParent = nullptr);
  CDiskViewModel& Model() { return m_model; }
  // The images of the label area (all of one size).
  void SetImages(std::vector<QPixmap> vecImages);
  const std::vector<QPixmap>& Images() const { return m_vecImages; }
  // After the rows changed: the label area's width, the scroll bar and the picture.
  void Refresh();
  // The rows' and items' texts of the rows in sight, in the viewport's coordinates.
  std::vector<WindowKit::tagDrawnText> DrawnTexts() const override;

 protected:
  void changeEvent(QEvent* pEvent) override;
  void paintEvent(QPaintEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;
  void scrollContentsBy(int nDx, int nDy) override;

 private:
  // Where a row's label draws: its band, its image and its two texts.
  struct tagLabelRooms {
    QRect rectRow, rectImage, rectFirst, rectSecond;
    bool bImage = false;
  };
  tagLabelRooms LabelRooms(const tagDiskViewRow& stRow) const;
  bool HasImage(const tagDiskViewRow& stRow) const;
  void FitLabel();
  void DrawRow(class QPainter& painter, const tagDiskViewRow& stRow);
  void UpdateScrollBar();

  CDiskViewModel m_model;
  std::vector<QPixmap> m_vecImages;
  bool m_bUpdatingBar = false;
};

// The name of the disk view elsewhere in the suite.
using CSMDiskView = CDiskView;

// A disk page's view: under the page's top and left edges by 10 pixels, with the disk images.
CDiskView* AddDiskPageView(QWidget* pPage, QVBoxLayout*& pLayout);
// After a new listing: the cell brought into the rows there are (nothing without rows).
void RestoreSelection(CDiskView& view, int32_t nRow, int32_t nItem);

// A COLORREF (0x00BBGGRR) as a Qt colour.
QColor ColourOf(uint32_t dwColourRef);
// The disk and the disk group images of the disk pages (20 x 20): the skin strip of the edition's
// key (the camera's disk manager pictures) where its language files name one, else drawn here.
std::vector<QPixmap> DiskPageImages(const char* pszSkinKey = nullptr);

}  // namespace NvrConfig
