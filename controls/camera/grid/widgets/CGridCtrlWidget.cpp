/*
 * Connects the grid model to Qt in both directions. Input events from the header, the cell area
 * and the editors go into m_grid; the model answers through the IGridHost methods, which schedule
 * repaints, move the focus, sync the scroll bars and create editors. Painting asks the model for a
 * list of drawing steps and replays it with QPainter. Cell rectangles and editors share the
 * viewport's coordinates, and model rectangles exclude their right and bottom edges. Changes that
 * the model itself makes to a scroll bar or a date picker are kept from echoing back by a flag.
 */
#include "CGridCtrlWidget.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <qdrawutil.h>

namespace CameraGrid {

namespace {

QColor SystemColor(const QPalette& palette, int32_t nIndex) {
  switch (nIndex) {
    case COLOR_WINDOW: return palette.color(QPalette::Base);
    case COLOR_WINDOWTEXT: return palette.color(QPalette::Text);
    case COLOR_HIGHLIGHT: return palette.color(QPalette::Highlight);
    case COLOR_HIGHLIGHTTEXT: return palette.color(QPalette::HighlightedText);
    case COLOR_BTNFACE: return palette.color(QPalette::Button);
    case COLOR_BTNSHADOW: return palette.color(QPalette::Dark);
    default: return palette.color(QPalette::Window);
  }
}

QColor OpColor(const QPalette& palette, const tagPaintOp& op) {
  // The red part is in the lowest byte: 0xC08040 gives red 64, green 128, blue 192.
  if (op.bRgb) return QColor(op.dwRgb & 0xFF, (op.dwRgb >> 8) & 0xFF, (op.dwRgb >> 16) & 0xFF);
  return SystemColor(palette, op.nColorIndex);
}

// A tagRect excludes its right and bottom edges while a QRect built from two corners includes
// them: left 10, right 20 becomes pixels 10 to 19, ten wide.
QRect ToQRect(const tagRect& rect) { return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)); }

void PaintOps(QPainter& painter, const std::vector<tagPaintOp>& vecOps, const QFont& normal, const QFont& bold,
              const QPalette& palette) {
  // Order matters: a later step paints over the earlier ones, so text must follow the fill of its
  // cell.
  for (const tagPaintOp& op : vecOps) {
    switch (op.eKind) {
      case tagPaintOp::eFill:
        painter.fillRect(ToQRect(op.rect), OpColor(palette, op));
        break;
      case tagPaintOp::eRaisedBox:
      case tagPaintOp::eSunkenBox:
        qDrawShadePanel(&painter, ToQRect(op.rect), palette, op.eKind == tagPaintOp::eSunkenBox, 1);
        break;
      case tagPaintOp::eLine:
        painter.setPen(OpColor(palette, op));
        // Here the rectangle holds the line's two end points, so it is not converted with ToQRect.
        painter.drawLine(op.rect.left, op.rect.top, op.rect.right, op.rect.bottom);
        break;
      case tagPaintOp::eText: {
        const QFont& font = op.bBold ? bold : normal;
        painter.setFont(font);
        painter.setPen(OpColor(palette, op));
        const QFontMetrics metrics(font);
        const int nHeight = op.rect.bottom - op.rect.top;
        // Both halves are rounded down before subtracting: a row of 24 with a font height of 17
        // gives 12 - 8 = 4. drawText wants the baseline, hence the ascent added below.
        const int nTop = op.rect.top + (nHeight / 2 - metrics.height() / 2);
        painter.drawText(op.rect.left + op.nTextX, nTop + metrics.ascent(), QString::fromStdString(op.strText));
        break;
      }
    }
  }
}

// The metrics are held by value, so the returned function does not depend on the font object. Pass
// the font the text will be painted in, or the model's measurements will not match.
TextWidth WidthIn(const QFont& font) {
  return [metrics = QFontMetrics(font)](const std::string& strText) {
    return metrics.horizontalAdvance(QString::fromStdString(strText));
  };
}

QDateTime QtDateTime(double dDate) {
  const std::optional<tagDateTime> st = PartsFromDate(dDate);
  if (!st) return {};
  return QDateTime(QDate(st->nYear, st->nMonth, st->nDay), QTime(st->nHour, st->nMinute, st->nSecond, st->nMilliseconds));
}

std::optional<double> GridDate(const QDateTime& dateTime) {
  const QDate date = dateTime.date();
  const QTime time = dateTime.time();
  return DateFromParts({date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec()});
}

eGridKey GridKey(int nKey) {
  switch (nKey) {
    case Qt::Key_Return: case Qt::Key_Enter: return eKeyEnter;
    case Qt::Key_Escape: return eKeyEscape;
    case Qt::Key_PageUp: return eKeyPageUp;
    case Qt::Key_PageDown: return eKeyPageDown;
    case Qt::Key_Home: return eKeyHome;
    case Qt::Key_End: return eKeyEnd;
    case Qt::Key_Up: return eKeyUp;
    case Qt::Key_Down: return eKeyDown;
    case Qt::Key_Left: return eKeyLeft;
    case Qt::Key_Right: return eKeyRight;
    case Qt::Key_Insert: return eKeyInsert;
    case Qt::Key_Delete: return eKeyDelete;
    case Qt::Key_Backspace: return eKeyBackspace;
    case Qt::Key_Tab: case Qt::Key_Backtab: return eKeyTab;
    default: return eKeyOther;
  }
}

// One column's Qt editor: it reports Enter and Escape, lost focus, a chosen item and a changed
// date to the grid, and in the editable drop-down every released key for the auto-completion.
class CQtEditor : public QObject, public IGridEditor {
 public:
  // Builds the Qt widget for the cell type, a date or time picker for whatever is neither text nor
  // drop-down, and leaves it hidden until Place shows it. The grid is held by reference and must
  // outlive the editor.
  CQtEditor(CGridCtrl& grid, int32_t nColumn, eCellType eType, int32_t nAlignment, QWidget* pParent)
      : m_grid(grid), m_nColumn(nColumn), m_eType(eType) {
    switch (eType) {
      case eCellText: {
        auto* pEdit = new QLineEdit(pParent);
        pEdit->setAlignment(nAlignment == 1 ? Qt::AlignHCenter : nAlignment == 2 ? Qt::AlignRight : Qt::AlignLeft);
        m_pWidget = pEdit;
        break;
      }
      case eCellDropdownList:
      case eCellDropdown: {
        auto* pCombo = new QComboBox(pParent);
        if (eType == eCellDropdown) {
          pCombo->setEditable(true);
          pCombo->setInsertPolicy(QComboBox::NoInsert);
          // The grid completes typed text itself.
          pCombo->setCompleter(nullptr);
          // Typing goes to the inner line edit, so the filter on the combo box alone would miss
          // it.
          pCombo->lineEdit()->installEventFilter(this);
        }
        // activated is emitted for a user's choice and not by setCurrentIndex, so filling the list
        // does not report back to the grid.
        QObject::connect(pCombo, &QComboBox::activated, this, [this] { m_grid.OnEditorChanged(m_nColumn); });
        m_pWidget = pCombo;
        break;
      }
      default: {
        auto* pPicker = new QDateTimeEdit(pParent);
        // The 't' in a Qt time format is the time zone: "HH:mm:ss t" becomes "HH:mm:ss".
        // FormatDate cuts it the same way, so cell and picker agree.
        pPicker->setDisplayFormat(eType == eCellTime ? QLocale::system().timeFormat(QLocale::LongFormat).remove('t').trimmed()
                                                     : QLocale::system().dateFormat(QLocale::ShortFormat));
        // The earliest date-time stands for "no value" and shows blank.
        pPicker->setMinimumDateTime(QDateTime(QDate(100, 1, 1), QTime(0, 0)));
        // Qt shows this text at the minimum value; an empty string would switch the feature off,
        // hence the space.
        pPicker->setSpecialValueText(" ");
        QObject::connect(pPicker, &QDateTimeEdit::dateTimeChanged, this, [this] {
          if (!m_bLoading) m_grid.OnEditorChanged(m_nColumn);
        });
        m_pWidget = pPicker;
        break;
      }
    }
    m_pWidget->setObjectName(QStringLiteral("GridEditor%1").arg(nColumn));
    m_pWidget->installEventFilter(this);
    m_pWidget->hide();
  }
  // The editor window goes with its column. It is cut off from the grid first: deleting a window
  // that has the focus reports a focus loss, and the grid is being taken down at that moment.
  ~CQtEditor() override {
    if (!m_pWidget) return;
    m_pWidget->removeEventFilter(this);
    if (QLineEdit* pEdit = LineEdit()) pEdit->removeEventFilter(this);
    QObject::disconnect(m_pWidget, nullptr, this, nullptr);
    delete m_pWidget.data();
  }

  QWidget* Widget() const { return m_pWidget; }

  void Place(const tagRect& rect, bool bShow) override {
    if (!m_pWidget) return;
    if (!bShow) {
      m_pWidget->hide();
      return;
    }
    m_pWidget->setGeometry(QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)));
    // The drop-downs' rectangles include the room of their open list; the box itself is one
    // row tall.
    if (m_eType == eCellDropdownList || m_eType == eCellDropdown) m_pWidget->resize(m_pWidget->width(), rect.bottom - 100 - rect.top);
    m_pWidget->raise();
    m_pWidget->show();
  }
  void Focus() override {
    if (!m_pWidget) return;
    m_pWidget->setFocus(Qt::OtherFocusReason);
    if (auto* pEdit = qobject_cast<QLineEdit*>(m_pWidget.data())) pEdit->selectAll();
  }
  void SetText(const std::string& strText) override {
    if (QLineEdit* pEdit = LineEdit()) pEdit->setText(QString::fromStdString(strText));
  }
  std::string Text() const override {
    QLineEdit* pEdit = LineEdit();
    return pEdit != nullptr ? pEdit->text().toStdString() : std::string();
  }
  void SelectText(int32_t nFrom, int32_t nTo) override {
    // nTo is exclusive: 2 to 4 selects two characters from position 2, the "cd" of "abcd".
    if (QLineEdit* pEdit = LineEdit()) pEdit->setSelection(nFrom, nTo - nFrom);
  }
  void SetItems(const std::vector<std::string>& vecItems) override {
    auto* pCombo = qobject_cast<QComboBox*>(m_pWidget.data());
    if (pCombo == nullptr) return;
    // Clearing also empties an editable box's text, and the first item added becomes current, so
    // the text or item has to be set after this call.
    pCombo->clear();
    for (const std::string& strItem : vecItems) pCombo->addItem(QString::fromStdString(strItem));
  }
  void SetCurrentItem(int32_t nItem) override {
    if (auto* pCombo = qobject_cast<QComboBox*>(m_pWidget.data())) pCombo->setCurrentIndex(nItem);
  }
  int32_t CurrentItem() const override {
    auto* pCombo = qobject_cast<QComboBox*>(m_pWidget.data());
    return pCombo != nullptr ? pCombo->currentIndex() : -1;
  }
  void CloseList() override {
    if (auto* pCombo = qobject_cast<QComboBox*>(m_pWidget.data())) pCombo->hidePopup();
  }
  void SetDate(std::optional<double> dDate) override {
    auto* pPicker = qobject_cast<QDateTimeEdit*>(m_pWidget.data());
    if (pPicker == nullptr) return;
    m_bLoading = true;
    // setDateTime emits dateTimeChanged before it returns; the flag keeps this load from being
    // reported as a user's change. No date loads the minimum, which shows blank.
    pPicker->setDateTime(dDate ? QtDateTime(*dDate) : pPicker->minimumDateTime());
    m_bLoading = false;
  }
  std::optional<double> Date() const override {
    auto* pPicker = qobject_cast<QDateTimeEdit*>(m_pWidget.data());
    // The reverse of SetDate: the minimum, 1 January 100 at 00:00, reads as no value, so that
    // moment itself cannot be entered as a date.
    if (pPicker == nullptr || pPicker->dateTime() == pPicker->minimumDateTime()) return std::nullopt;
    return GridDate(pPicker->dateTime());
  }

 protected:
  // Sees events before the widget does. Enter and Escape go to the grid, whose answer decides
  // whether Qt drops the key; other events are passed on after any report.
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
    if (pEvent->type() == QEvent::KeyPress) {
      const eGridKey eKey = GridKey(static_cast<QKeyEvent*>(pEvent)->key());
      if (eKey == eKeyEnter || eKey == eKeyEscape) {
        auto* pCombo = qobject_cast<QComboBox*>(m_pWidget.data());
        const bool bListOpen = pCombo != nullptr && pCombo->view()->isVisible();
        return m_grid.OnEditorKey(m_nColumn, eKey, bListOpen);
      }
    } else if (pEvent->type() == QEvent::KeyRelease && m_eType == eCellDropdown && pWatched != m_pWidget) {
      // A release the line edit ignores travels on to the combo box, which is watched too; taking
      // it from the line edit alone gives one call per key.
      m_grid.OnDropdownKeyUp(m_nColumn, GridKey(static_cast<QKeyEvent*>(pEvent)->key()));
    } else if (pEvent->type() == QEvent::FocusOut && m_eType == eCellText) {
      // Text editors report when they lose the focus; drop-downs and pickers report through their
      // own signals.
      m_grid.OnEditorChanged(m_nColumn);
    }
    return false;
  }

 private:
  // Null for a drop-down list and for the pickers, which turns SetText and SelectText into no-ops
  // there and makes Text return an empty string.
  QLineEdit* LineEdit() const {
    if (auto* pEdit = qobject_cast<QLineEdit*>(m_pWidget.data())) return pEdit;
    if (auto* pCombo = qobject_cast<QComboBox*>(m_pWidget.data())) return pCombo->lineEdit();
    return nullptr;
  }

  CGridCtrl& m_grid;
  int32_t m_nColumn;
  eCellType m_eType;
  QPointer<QWidget> m_pWidget;
  bool m_bLoading = false;
};

}  // namespace

// The scrolling cell area: paints the rows, takes the mouse, the keys and the context menu.
class CGridCellArea : public QAbstractScrollArea {
 public:
  explicit CGridCellArea(CGridCtrlWidget& owner) : QAbstractScrollArea(&owner), m_owner(owner) {
    setObjectName(QStringLiteral("GridCells"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    for (QScrollBar* pBar : {horizontalScrollBar(), verticalScrollBar()}) {
      QObject::connect(pBar, &QScrollBar::valueChanged, viewport(), [this] {
        // SyncScrollBars moves the bars to where the model already is, so that must not scroll the
        // model again.
        if (m_bSyncing) return;
        m_owner.m_grid.ScrollTo(horizontalScrollBar()->value(), verticalScrollBar()->value());
      });
    }
  }

  void SyncScrollBars() {
    const CGridCtrl& grid = m_owner.m_grid;
    m_bSyncing = true;
    // Ranges come before the values, since a scroll bar clamps its value to its range. With 500 of
    // content and 175 visible the maximum is 325.
    horizontalScrollBar()->setRange(0, std::max(0, grid.TotalWidth() - grid.ClientSize().x));
    horizontalScrollBar()->setPageStep(std::max(1, grid.ClientSize().x));
    horizontalScrollBar()->setSingleStep(100);
    verticalScrollBar()->setRange(0, std::max(0, grid.TotalHeight() - grid.ClientSize().y));
    verticalScrollBar()->setPageStep(std::max(grid.Pitch(), grid.PageHeight()));
    verticalScrollBar()->setSingleStep(grid.Pitch());
    horizontalScrollBar()->setValue(grid.Offset().x);
    verticalScrollBar()->setValue(grid.Offset().y);
    m_bSyncing = false;
  }

  std::optional<int32_t> m_nTrackingX;  // the column-resize tracking line, view x

 protected:
  void paintEvent(QPaintEvent* pEvent) override {
    QPainter painter(viewport());
    const QRect clip = pEvent->rect();
    const CGridCtrl& grid = m_owner.m_grid;
    PaintOps(painter, grid.PaintCells({clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1}, WidthIn(font())),
             font(), font(), palette());
    if (m_nTrackingX) {
      // Inverts the pixels below, so the line shows on light and dark cells; it has to come after
      // the cells.
      painter.setCompositionMode(QPainter::RasterOp_NotDestination);
      painter.drawLine(*m_nTrackingX, 0, *m_nTrackingX, viewport()->height());
    }
  }
  void resizeEvent(QResizeEvent* pEvent) override {
    QAbstractScrollArea::resizeEvent(pEvent);
    m_owner.m_grid.SetClientSize(viewport()->width(), viewport()->height());
  }
  void mousePressEvent(QMouseEvent* pEvent) override {
    if (pEvent->button() == Qt::LeftButton || pEvent->button() == Qt::RightButton) {
      m_owner.m_grid.OnButtonDown(pEvent->position().toPoint().y());
    }
  }
  void mouseDoubleClickEvent(QMouseEvent* pEvent) override {
    if (pEvent->button() != Qt::LeftButton) return;
    const QPoint pt = pEvent->position().toPoint();
    m_owner.m_grid.OnDoubleClick(pt.x(), pt.y());
  }
  void keyPressEvent(QKeyEvent* pEvent) override {
    const eGridKey eKey = GridKey(pEvent->key());
    // These keys are left to the base class, which passes on what it does not use, so Escape can
    // still reach an enclosing dialog.
    if (eKey == eKeyOther || eKey == eKeyEscape || eKey == eKeyTab) {
      QAbstractScrollArea::keyPressEvent(pEvent);
      return;
    }
    m_owner.m_grid.OnKeyDown(eKey);
  }
  void contextMenuEvent(QContextMenuEvent* pEvent) override {
    const CGridCtrl& grid = m_owner.m_grid;
    const tagPoint ptScreen = pEvent->reason() == QContextMenuEvent::Keyboard
                                  ? tagPoint{-1, -1}
                                  : tagPoint{pEvent->globalPos().x(), pEvent->globalPos().y()};
    const QPoint ptOrigin = m_owner.mapToGlobal(QPoint(0, 0));
    std::optional<CGridCtrl::tagContextMenu> menu = grid.ContextMenu(ptScreen, {ptOrigin.x(), ptOrigin.y()});
    if (!menu) {
      pEvent->ignore();
      return;
    }
    QMenu popup(&m_owner);
    popup.setObjectName(QStringLiteral("GridMenu"));
    for (const tagContextMenuItem& item : menu->vecItems) {
      QAction* pAction = popup.addAction(QString::fromStdString(item.strText));
      pAction->setEnabled(item.bEnabled);
      pAction->setData(item.nCommand);
    }
    // exec runs its own event loop and returns null when the menu is dismissed. The action belongs
    // to popup, so its command number is read before popup goes.
    QAction* pChosen = popup.exec(QPoint(menu->ptScreen.x, menu->ptScreen.y));
    if (pChosen != nullptr) m_owner.m_grid.OnCommand(pChosen->data().toInt());
  }

 private:
  CGridCtrlWidget& m_owner;
  bool m_bSyncing = false;
};

CGridCtrlWidget::CGridCtrlWidget(QWidget* pParent, int32_t nControlId) : QWidget(pParent) {
  setObjectName(QStringLiteral("GridCtrl"));
  // Moves without a button held are needed to switch the cursor over a column edge.
  setMouseTracking(true);
  // From here the model may call back; the repaint, focus and scroll methods test m_pCellArea for
  // null, as it is created just below.
  m_grid.SetHost(this);
  m_grid.SetControlId(nControlId);
  m_pCellArea = new CGridCellArea(*this);
  // The focus given to the grid goes to its cell area.
  setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(m_pCellArea);
  // Rows are as tall as a drop-down list in the grid's font, so that the editors fit.
  QComboBox probe;
  probe.setFont(font());
  m_grid.SetRowHeight(probe.sizeHint().height());
  m_pCellArea->setGeometry(0, m_grid.Pitch(), width(), std::max(0, height() - m_grid.Pitch()));
}

CGridCtrlWidget::~CGridCtrlWidget() {
  // The editors' windows go with the model's columns, before the cell area that holds them.
  m_grid.SetHost(nullptr);
}

QAbstractScrollArea* CGridCtrlWidget::CellArea() const { return m_pCellArea; }

QWidget* CGridCtrlWidget::EditorWidget(int32_t nColumn) const {
  auto* pEditor = dynamic_cast<CQtEditor*>(m_grid.Editor(nColumn));
  return pEditor != nullptr ? pEditor->Widget() : nullptr;
}

std::unique_ptr<IGridEditor> CGridCtrlWidget::CreateEditor(int32_t nColumn, eCellType eType, int32_t nAlignment) {
  // The viewport is the parent so that the model's cell rectangles serve as editor positions
  // unchanged. The returned object deletes the Qt widget in its destructor.
  auto pEditor = std::make_unique<CQtEditor>(m_grid, nColumn, eType, nAlignment, m_pCellArea->viewport());
  pEditor->Widget()->setFont(font());
  return pEditor;
}

void CGridCtrlWidget::Beep() {
  ++m_nBeeps;
  QApplication::beep();
}

void CGridCtrlWidget::InvalidateCells() {
  if (m_pCellArea != nullptr) m_pCellArea->viewport()->update();
}

void CGridCtrlWidget::InvalidateHeader() { update(0, 0, width(), m_grid.Pitch()); }

void CGridCtrlWidget::RedrawCell(const tagRect& rect) {
  if (m_pCellArea != nullptr) m_pCellArea->viewport()->update(ToQRect(rect));
}

void CGridCtrlWidget::FocusCellArea() {
  if (m_pCellArea != nullptr) m_pCellArea->setFocus(Qt::OtherFocusReason);
}

void CGridCtrlWidget::ScrollChanged() {
  if (m_pCellArea != nullptr) m_pCellArea->SyncScrollBars();
}

std::string CGridCtrlWidget::FormatNumber(double dValue) const {
  // QLocale() is the application's default locale, with two decimals: 1234.5 gives "1,234.50" in
  // US English. Dates below use the system locale instead.
  return QLocale().toString(dValue, 'f', 2).toStdString();
}

std::string CGridCtrlWidget::FormatDate(double dDate, bool bTime) const {
  const QDateTime dateTime = QtDateTime(dDate);
  if (!dateTime.isValid()) return {};
  const QLocale locale = QLocale::system();
  if (bTime) return locale.toString(dateTime.time(), locale.timeFormat(QLocale::LongFormat).remove('t').trimmed()).toStdString();
  return locale.toString(dateTime.date(), QLocale::ShortFormat).toStdString();
}

void CGridCtrlWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFont bold = font();
  bold.setWeight(QFont::Bold);
  // Widths are measured in the bold font, so they fit the steps marked bBold.
  PaintOps(painter, m_grid.PaintHeader(width(), WidthIn(bold)), font(), bold, palette());
}

void CGridCtrlWidget::resizeEvent(QResizeEvent*) {
  m_pCellArea->setGeometry(0, m_grid.Pitch(), width(), std::max(0, height() - m_grid.Pitch()));
  InvalidateHeader();
}

void CGridCtrlWidget::mouseMoveEvent(QMouseEvent* pEvent) {
  const QPoint pt = pEvent->position().toPoint();
  if (std::optional<int32_t> nX = m_grid.OnHeaderDrag(pt.x())) {
    // Widget x can be used as view x because the cell area starts at x 0.
    m_pCellArea->m_nTrackingX = nX;
    m_pCellArea->viewport()->update();
  }
  setCursor(m_grid.HeaderSizingCursor(pt.x(), pt.y()) ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

void CGridCtrlWidget::mousePressEvent(QMouseEvent* pEvent) {
  if (pEvent->button() != Qt::LeftButton) return;
  const QPoint pt = pEvent->position().toPoint();
  if (m_grid.OnHeaderPress(pt.x(), pt.y())) {
    setCursor(Qt::SizeHorCursor);
    m_pCellArea->m_nTrackingX = m_grid.OnHeaderDrag(pt.x());
    m_pCellArea->viewport()->update();
  }
}

void CGridCtrlWidget::mouseReleaseEvent(QMouseEvent* pEvent) {
  if (pEvent->button() != Qt::LeftButton) return;
  if (m_grid.OnHeaderRelease(pEvent->position().toPoint().x())) {
    setCursor(Qt::ArrowCursor);
    m_pCellArea->m_nTrackingX.reset();
    m_pCellArea->viewport()->update();
  }
}

}  // namespace CameraGrid
