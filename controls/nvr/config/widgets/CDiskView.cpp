/*
 * Paints rows of a label area and item cells from the geometry kept in m_model, and turns clicks
 * and scroll bar moves into calls on that model. After rows, images or font change, Refresh must
 * run: it fits the label width, sets the scroll bar and requests a repaint. Painting and
 * DrawnTexts walk the same rows and share LabelRooms and the item room helpers, so the listed
 * texts match the drawn places. The scroll bar and the model update each other, and m_bUpdatingBar
 * breaks that loop.
 */
#include "CDiskView.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "CWidgetTextTarget.h"
#include "LanguageDoc.h"

namespace NvrConfig {

namespace {

// The model's right and bottom lie one past the rectangle, while a QRect made from two points
// includes both. With left 10 and right 30 the second point is at 29, which gives a width of 20.
QRect RectOf(const tagViewRect& stRect) {
  return QRect(QPoint(stRect.nLeft, stRect.nTop), QPoint(stRect.nRight - 1, stRect.nBottom - 1));
}

// A font sized in points reports a pixel size of -1, so it has to be enlarged in points instead.
QFont BoldFont(const QFont& font) {
  QFont bold(font);
  bold.setBold(true);
  if (bold.pixelSize() > 0) bold.setPixelSize(bold.pixelSize() + 2);
  else bold.setPointSizeF(bold.pointSizeF() + 1.5);
  return bold;
}

// The room a label keeps right of its texts, so that they do not touch the items.
constexpr int kLabelTextPadding = 4;

// An item's two texts: the first below its colour bar, the second under it.
QRect ItemFirstRoom(const QRect& cell) { return QRect(cell.left(), cell.top() + 8, cell.width(), 20); }
// The height is zero or negative for a cell of 28 pixels or less, so callers test it before
// drawing.
QRect ItemSecondRoom(const QRect& cell) { return QRect(cell.left(), cell.top() + 28, cell.width(), cell.height() - 28); }

}  // namespace

// The lowest byte is red: 0x00FF8000 gives red 0, green 128 and blue 255.
QColor ColourOf(uint32_t dwColourRef) {
  return QColor(static_cast<int>(dwColourRef & 0xFF), static_cast<int>(dwColourRef >> 8 & 0xFF),
                static_cast<int>(dwColourRef >> 16 & 0xFF));
}

// Without a key the strip is not tried at all and the two pictures are drawn here.
std::vector<QPixmap> DiskPageImages(const char* pszSkinKey) {
  std::vector<QPixmap> vecImages;
  // The skin's disk manager strip (20-pixel pictures on blue, its mask colour) where the edition
  // has one; two pictures at least, since the rows use the first two.
  if (pszSkinKey != nullptr &&
      NvrCommon::LoadImageList(NvrCommon::LanguageDoc(), pszSkinKey, NvrCommon::kNvrTextModule, 20,
                               QColor(0, 0, 255), vecImages) &&
      vecImages.size() >= 2) {
    return vecImages;
  }
  // A strip with a single picture has already filled the vector; left there, it would push the
  // drawn pictures to the wrong indexes.
  vecImages.clear();
  for (int n = 0; n < 2; ++n) {
    QPixmap image(20, 20);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(60, 60, 60));
    painter.setBrush(n == 0 ? QColor(150, 160, 175) : QColor(90, 140, 200));
    if (n == 0) {
      painter.drawRoundedRect(2, 4, 16, 12, 2, 2);  // a disk
      painter.setBrush(QColor(40, 200, 60));
      painter.drawEllipse(13, 11, 3, 3);
    } else {
      // The three bars start at heights 2, 8 and 14 and are 4 pixels high, which leaves gaps of 2.
      for (int k = 0; k < 3; ++k) painter.drawRect(2, 2 + k * 6, 16, 4);  // a stack of disks
    }
    vecImages.push_back(image);
  }
  return vecImages;
}

// The new layout is handed back through pLayout so that the page can add its own controls below
// the view, which takes the spare room by its stretch of 1.
CDiskView* AddDiskPageView(QWidget* pPage, QVBoxLayout*& pLayout) {
  pLayout = new QVBoxLayout(pPage);
  pLayout->setContentsMargins(10, 10, 0, 0);
  auto* pView = new CDiskView(pPage);
  pView->SetImages(DiskPageImages());
  pLayout->addWidget(pView, 1);
  return pView;
}

// Asking for row 5 when three rows are left selects row 2. The inner max keeps the upper bound at
// 0 for a row without items, since std::clamp needs a bound that is not below the lower one.
void RestoreSelection(CDiskView& view, int32_t nRow, int32_t nItem) {
  CDiskViewModel& model = view.Model();
  if (model.RowCount() == 0) return;
  nRow = std::clamp(nRow, 0, model.RowCount() - 1);
  nItem = std::clamp(nItem, 0, std::max(model.ItemCount(nRow) - 1, 0));
  model.SetSelection(nRow, nItem);
  view.viewport()->update();
}

CDiskView::CDiskView(QWidget* pParent) : QAbstractScrollArea(pParent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The bar counts rows, not pixels, so one step is one row.
  verticalScrollBar()->setSingleStep(1);
}

// The model takes its image size from the first picture, and the label layout applies that size to
// each row, so the pictures must be equally large.
void CDiskView::SetImages(std::vector<QPixmap> vecImages) {
  m_vecImages = std::move(vecImages);
  if (!m_vecImages.empty()) m_model.SetImageSize(m_vecImages.front().width(), m_vecImages.front().height());
  Refresh();
}

void CDiskView::Refresh() {
  FitLabel();
  UpdateScrollBar();
  viewport()->update();
}

// The label width was measured in the old font and has to be fitted again.
void CDiskView::changeEvent(QEvent* pEvent) {
  QAbstractScrollArea::changeEvent(pEvent);
  if (pEvent->type() == QEvent::FontChange) Refresh();
}

// A row without a usable picture index, negative or past the end, is laid out and drawn without an
// image.
bool CDiskView::HasImage(const tagDiskViewRow& stRow) const {
  return stRow.nImage >= 0 && stRow.nImage < static_cast<int>(m_vecImages.size());
}

// Measures each row, not just those in sight, so the label width stays the same while scrolling.
// With a 20-pixel image and a bold text of 100 pixels, a row asks for 3 + 23 + 100 + 4 = 130.
void CDiskView::FitLabel() {
  // Each row's first text in bold beside its image, its second text under them.
  const QFontMetrics bold(BoldFont(font()));
  const QFontMetrics plain(font());
  int nNeeded = 0;
  for (int32_t nRow = 0; nRow < m_model.RowCount(); ++nRow) {
    const tagDiskViewRow& stRow = *m_model.Row(nRow);
    const int nImage = HasImage(stRow) ? m_model.ImageWidth() + 3 : 0;
    nNeeded = std::max({nNeeded,
                        3 + nImage + bold.horizontalAdvance(QString::fromStdString(stRow.strFirst)) + kLabelTextPadding,
                        3 + plain.horizontalAdvance(QString::fromStdString(stRow.strSecond)) + kLabelTextPadding});
  }
  m_model.FitLabelWidth(nNeeded);
}

// For a row at top 0 with a 20-pixel image, the first text's room covers heights 6 to 25 and the
// second starts at 26. Both end at the label's right edge.
CDiskView::tagLabelRooms CDiskView::LabelRooms(const tagDiskViewRow& stRow) const {
  tagLabelRooms stRooms;
  stRooms.rectRow = RectOf(m_model.RowRect(stRow.nIndex));
  const QRect& row = stRooms.rectRow;
  const int nLabel = m_model.LabelWidth();
  QRect first(QPoint(row.left() + 3, row.top() + 6), QSize(nLabel - 3, std::max(m_model.ImageHeight(), 20)));
  stRooms.rectSecond = QRect(QPoint(first.left(), first.bottom() + 1), QPoint(row.left() + nLabel - 1, row.bottom() - 3));
  stRooms.bImage = HasImage(stRow);
  if (stRooms.bImage) {
    stRooms.rectImage = QRect(QPoint(first.left() + 1, first.top() + 1), m_vecImages[stRow.nImage].size());
    // setLeft moves just the left edge, so the text's room shrinks by the image and its gap. The
    // second room and the image's place were taken from the unmoved rectangle and must be computed
    // before this.
    first.setLeft(first.left() + m_model.ImageWidth() + 3);
  }
  stRooms.rectFirst = first;
  return stRooms;
}

// Lists texts at full length, even where painting shortens a second text with an ellipsis.
// Comparing a text with its room therefore shows whether it fits.
std::vector<WindowKit::tagDrawnText> CDiskView::DrawnTexts() const {
  std::vector<WindowKit::tagDrawnText> vecTexts;
  const QFont bold = BoldFont(font());
  for (int32_t nRow = m_model.TopRow(); nRow < m_model.RowCount(); ++nRow) {
    if (m_model.RowRect(nRow).nTop >= viewport()->height()) break;
    const tagDiskViewRow& stRow = *m_model.Row(nRow);
    const tagLabelRooms stRooms = LabelRooms(stRow);
    vecTexts.push_back({QString::fromStdString(stRow.strFirst), bold, stRooms.rectFirst});
    vecTexts.push_back({QString::fromStdString(stRow.strSecond), font(), stRooms.rectSecond});
    for (const tagDiskViewItem& stItem : stRow.vecItems) {
      const QRect cell = RectOf(m_model.ItemRect(nRow, stItem.nIndex));
      // The colour bar takes 8 pixels and the first text 20, so a cell lower than 28 has no room
      // for text; DrawRow uses the same limit.
      if (cell.height() < 28) continue;
      vecTexts.push_back({QString::fromStdString(stItem.strFirst), bold, ItemFirstRoom(cell)});
      if (ItemSecondRoom(cell).height() > 0)
        vecTexts.push_back({QString::fromStdString(stItem.strSecond), font(), ItemSecondRoom(cell)});
    }
  }
  return vecTexts;
}

// Setting the range or the value can call scrollContentsBy at once. Without the flag, a value cut
// down by the new range would reach the model before the model's own position had been set.
void CDiskView::UpdateScrollBar() {
  const tagViewScrollBar stBar = m_model.ScrollBar();
  m_bUpdatingBar = true;
  verticalScrollBar()->setRange(stBar.nMinimum, stBar.nMaximum);
  verticalScrollBar()->setPageStep(std::max(stBar.nPage, 1));
  verticalScrollBar()->setValue(stBar.nPosition);
  m_bUpdatingBar = false;
}

// The distances are ignored; the model is given the bar's absolute position and the whole viewport
// is repainted. The Refresh here sets the bar again, which the flag keeps from recursing.
void CDiskView::scrollContentsBy(int, int) {
  if (m_bUpdatingBar) return;
  m_model.Scroll(eViewScroll::eThumb, verticalScrollBar()->value());
  Refresh();
}

void CDiskView::resizeEvent(QResizeEvent* pEvent) {
  QAbstractScrollArea::resizeEvent(pEvent);
  // The model needs the new size before UpdateScrollBar asks it for range and page.
  m_model.SetClientSize(viewport()->width(), viewport()->height());
  UpdateScrollBar();
}

void CDiskView::mousePressEvent(QMouseEvent* pEvent) {
  // Only a plain left click: none with Ctrl or Shift held or another button down.
  if (pEvent->buttons() != Qt::LeftButton || pEvent->modifiers() != Qt::NoModifier) return;
  const QPoint at = pEvent->position().toPoint();
  // A repaint is requested just when the model reports that the click took effect.
  if (m_model.Click(at.x(), at.y())) viewport()->update();
}

void CDiskView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), palette().color(QPalette::Button));
  for (int32_t nRow = m_model.TopRow(); nRow < m_model.RowCount(); ++nRow) {
    // Rows run downwards, so the first one starting below the viewport ends the drawing; a row
    // partly in sight is still drawn.
    if (m_model.RowRect(nRow).nTop >= viewport()->height()) break;
    DrawRow(painter, *m_model.Row(nRow));
  }
}

// Paints from back to front: the grey band, the white label over its left part, the label's image
// and texts, then the items. The order matters because later parts cover earlier ones.
void CDiskView::DrawRow(QPainter& painter, const tagDiskViewRow& stRow) {
  const tagLabelRooms stRooms = LabelRooms(stRow);
  const QRect& row = stRooms.rectRow;
  const QRect inner = row.adjusted(3, 3, -3, -3);
  painter.setPen(Qt::darkGray);
  painter.setBrush(QColor(0xC0, 0xC0, 0xC0));
  painter.drawRect(inner);
  const int nLabel = m_model.LabelWidth();
  painter.fillRect(QRect(QPoint(row.left() + 3, inner.top()), QPoint(row.left() + nLabel - 1, inner.bottom())), Qt::white);

  const QColor text = ColourOf(stRow.dwTextColour);
  const QRect& first = stRooms.rectFirst;
  const QRect& second = stRooms.rectSecond;
  if (stRooms.bImage) painter.drawPixmap(stRooms.rectImage.topLeft(), m_vecImages[stRow.nImage]);
  painter.setPen(text);
  painter.setFont(BoldFont(font()));
  // A room of 3 pixels or less in either direction gets no text.
  if (first.width() > 3 && first.height() > 3)
    painter.drawText(first, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(stRow.strFirst));
  painter.setFont(font());
  if (second.width() > 3 && second.height() > 3)
    painter.drawText(second, Qt::AlignCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(QString::fromStdString(stRow.strSecond), Qt::ElideRight, second.width()));

  for (const tagDiskViewItem& stItem : stRow.vecItems) {
    const QRect cell = RectOf(m_model.ItemRect(stRow.nIndex, stItem.nIndex));
    painter.setPen(Qt::darkGray);
    painter.setBrush(QColor(0xC0, 0xC0, 0xC0));
    painter.drawRect(cell.adjusted(-1, 0, 0, 0));
    // The colour bar needs 8 pixels; a lower cell keeps just its frame, without a selection mark.
    if (cell.height() < 8) continue;
    painter.fillRect(QRect(cell.left() - 1, cell.top(), cell.width() + 1, 8), ColourOf(stItem.dwFillColour));
    if (m_model.IsSelected(stRow.nIndex, stItem.nIndex)) {
      painter.setPen(QColor(0xFF, 0xFF, 0x00));
      painter.setBrush(Qt::NoBrush);
      // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's width and height,
      // so the right and bottom are drawn in by one to keep the yellow outline within the cell.
      painter.drawRect(cell.adjusted(0, 1, -1, -1));
      // The hatching starts 7 pixels down, so the item's colour bar stays readable when selected.
      painter.fillRect(cell.adjusted(1, 7, -2, -2), QBrush(QColor(0x80, 0x80, 0x80), Qt::BDiagPattern));
    }
    if (cell.height() < 28) continue;
    painter.setPen(ColourOf(stItem.dwTextColour));
    painter.setFont(BoldFont(font()));
    painter.drawText(ItemFirstRoom(cell), Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(stItem.strFirst));
    painter.setFont(font());
    const QRect secondText = ItemSecondRoom(cell);
    if (secondText.height() > 0)
      painter.drawText(secondText, Qt::AlignCenter | Qt::TextSingleLine,
                       painter.fontMetrics().elidedText(QString::fromStdString(stItem.strSecond), Qt::ElideRight,
                                                        secondText.width()));
  }
}

}  // namespace NvrConfig
