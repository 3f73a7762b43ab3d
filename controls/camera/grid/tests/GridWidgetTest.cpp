/*
 * Runs the grid widget in a real, exposed Qt window and checks that the model and the Qt side
 * agree. The fixture builds a fresh widget with five columns and twenty rows per test; the tests
 * then send key and mouse events to the cell area, an editor or the header, and read the outcome
 * back through Grid() and EditorOf(). A row is selected before the editors are opened, and the
 * widget must be shown before focus and visibility mean anything.
 */
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "CGridCtrlWidget.h"
#include "KestoQtTestApp.h"

namespace {

using namespace CameraGrid;

// The widget offscreen with a text, an integer, a drop-down list, an editable drop-down and a
// date column, and twenty rows.
class GridWidgetTest : public testing::Test {
 protected:
  void SetUp() override {
    KestoTest::QtApp();
    m_pWidget = std::make_unique<CGridCtrlWidget>(nullptr, 3);
    CGridCtrl& grid = m_pWidget->Grid();
    grid.AddColumn("Name", 90, eCellText, 0, VT_BSTR);
    grid.AddColumn("Count", 60, eCellText, 2, VT_I4);
    grid.AddColumn("Kind", 80, eCellDropdownList, 0, VT_I4);
    grid.AddColumn("Word", 90, eCellDropdown, 0, VT_BSTR);
    grid.AddColumn("Day", 100, eCellDate, 0, VT_DATE);
    // An entry pairs the stored value with the shown text: the rows below store 2 in this column
    // and its editor shows "two".
    grid.AddColumnEntry(2, CGridValue::Integer(1), CGridValue::Text("one"));
    grid.AddColumnEntry(2, CGridValue::Integer(2), CGridValue::Text("two"));
    // The order gives "xyz" index 0 and "abcd" index 1, which the completion test relies on. The
    // rows leave this column unset, so its cells stay empty.
    for (const char* psz : {"xyz", "abcd"}) grid.AddColumnEntry(3, CGridValue::Text(psz), CGridValue::Text(psz));
    for (int32_t i = 0; i < 20; ++i) {
      const int32_t nRow = grid.AddRow();
      grid.SetItem(nRow, "Name", CGridValue::Text("row" + std::to_string(i)));
      grid.SetItem(nRow, "Count", CGridValue::Integer(i));
      grid.SetItem(nRow, "Kind", CGridValue::Integer(2));
      grid.SetItem(nRow, "Day", CGridValue::Date(*DateFromParts({2026, 12, 16})));
    }
    m_pWidget->resize(400, 200);
    m_pWidget->show();
    // A fatal failure here keeps the test body from running, so the tests can count on an exposed
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pWidget.get(), 60000));
  }
  CGridCtrl& Grid() { return m_pWidget->Grid(); }
  // Null both when the column has no editor and when the editor is of another Qt class, so a wrong
  // T shows up as a null pointer.
  template <class T>
  T* EditorOf(int32_t nColumn) {
    return qobject_cast<T*>(m_pWidget->EditorWidget(nColumn));
  }

  std::unique_ptr<CGridCtrlWidget> m_pWidget;
};

TEST_F(GridWidgetTest, EnterOpensOneEditorPerColumnOnTheSelectedRow) {
  QAbstractScrollArea* pCells = m_pWidget->CellArea();
  EXPECT_EQ(Grid().Pitch(), pCells->y()) << "the header strip is one pitch high";
  EXPECT_EQ(Grid().RowHeight(), QComboBox().sizeHint().height());
  Grid().SelectRow(2);
  QTest::keyClick(pCells, Qt::Key_Enter);
  ASSERT_TRUE(Grid().IsEditing());
  auto* pName = EditorOf<QLineEdit>(0);
  ASSERT_NE(nullptr, pName);
  EXPECT_TRUE(pName->isVisible());
  EXPECT_EQ("row2", pName->text());
  // The editors are children of the viewport, so the model's cell rectangle and the widget's y
  // share one origin.
  EXPECT_EQ(Grid().CellRect(2, 0, true)->top, pName->y());
  EXPECT_EQ("two", EditorOf<QComboBox>(2)->currentText());
  EXPECT_EQ(QDate(2026, 12, 16), EditorOf<QDateTimeEdit>(4)->date());
  EXPECT_TRUE(pName->hasFocus());

  // Typing and Enter in the edit box commit; a word in the integer column beeps and keeps 2.
  pName->setText("renamed");
  EditorOf<QLineEdit>(1)->setText("many");
  QTest::keyClick(pName, Qt::Key_Return);
  EXPECT_FALSE(Grid().IsEditing());
  EXPECT_FALSE(pName->isVisible());
  EXPECT_EQ("renamed", Grid().GetItem(2, 0)->AsText());
  EXPECT_EQ(2, Grid().GetItem(2, 1)->AsInteger());
  EXPECT_EQ(1, m_pWidget->BeepCount());
  EXPECT_TRUE(pCells->hasFocus());
}

TEST_F(GridWidgetTest, EscapeCancelsAndTheEditableDropdownCompletes) {
  Grid().SelectRow(0);
  ASSERT_TRUE(Grid().BeginEdit(-1, 3));
  auto* pWord = EditorOf<QComboBox>(3);
  ASSERT_NE(nullptr, pWord);
  ASSERT_TRUE(pWord->isEditable());
  pWord->lineEdit()->clear();
  // keyClicks sends a press and a release per letter; the release is what starts the completion.
  // "ab" matches "abcd", and the added "cd" is left selected for the next letter to overwrite.
  QTest::keyClicks(pWord->lineEdit(), "ab");
  EXPECT_EQ("abcd", pWord->lineEdit()->text());
  EXPECT_EQ("cd", pWord->lineEdit()->selectedText());
  EXPECT_EQ(1, pWord->currentIndex());
  QTest::keyClick(pWord, Qt::Key_Escape);
  EXPECT_FALSE(Grid().IsEditing());
  EXPECT_EQ(VT_EMPTY, Grid().GetItem(0, 3)->Type()) << "cancelled: nothing stored";
}

TEST_F(GridWidgetTest, ScrollBarsFollowTheModel) {
  QAbstractScrollArea* pCells = m_pWidget->CellArea();
  EXPECT_EQ(Grid().TotalHeight() - pCells->viewport()->height(), pCells->verticalScrollBar()->maximum());
  QTest::keyClick(pCells, Qt::Key_End);
  EXPECT_EQ(19, Grid().SelectedRow());
  EXPECT_EQ(pCells->verticalScrollBar()->maximum(), pCells->verticalScrollBar()->value());
  pCells->verticalScrollBar()->setValue(0);
  EXPECT_EQ(0, Grid().Offset().y);
  // At offset 0 the first row covers one pitch, so two pixels further down lies in row 1.
  QTest::mouseClick(pCells->viewport(), Qt::LeftButton, {}, QPoint(50, Grid().Pitch() + 2));
  EXPECT_EQ(1, Grid().SelectedRow());
  QTest::mouseDClick(pCells->viewport(), Qt::LeftButton, {}, QPoint(50, Grid().Pitch() + 2));
  EXPECT_TRUE(Grid().IsEditing());
}

TEST_F(GridWidgetTest, NumbersAndDatesFollowTheLocale) {
  ASSERT_EQ(5, Grid().AddColumn("Price", 80, eCellText, 2, VT_R8));
  const QLocale saved;
  // Numbers follow the default locale set here; dates use QLocale::system(), which setDefault
  // leaves alone, so the date check below takes its expected text from there.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const std::string strGerman = Grid().FormatText(5, CGridValue::Double(1234.5));
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const std::string strEnglish = Grid().FormatText(5, CGridValue::Double(-1234.5));
  QLocale::setDefault(saved);
  EXPECT_EQ("1.234,50", strGerman);
  EXPECT_EQ("-1,234.50", strEnglish);
  const double dDay = *DateFromParts({2026, 12, 16});
  EXPECT_EQ(QLocale::system().toString(QDate(2026, 12, 16), QLocale::ShortFormat).toStdString(),
            Grid().FormatText(4, CGridValue::Date(dDay)));
}

TEST_F(GridWidgetTest, TakenDownWhileAnEditorHasTheFocus) {
  struct CCountingSink : IGridCtrlEvents {
    void OnCellChanged(int32_t, const std::string&, const CGridValue&) override { ++nChanges; }
    int32_t nChanges = 0;
  } sink;
  Grid().SetEventSink(&sink);
  Grid().SelectRow(0);
  ASSERT_TRUE(Grid().BeginEdit(-1, 0));
  auto* pName = EditorOf<QLineEdit>(0);
  ASSERT_TRUE(pName->hasFocus());
  // Leaves uncommitted text in the focused editor, which an ordinary loss of focus would report to
  // the grid.
  pName->setText("typed");
  m_pWidget.reset();
  EXPECT_EQ(0, sink.nChanges) << "nothing is reported from a grid being taken down";
}

TEST_F(GridWidgetTest, HeaderDragResizesAColumn) {
  // Right edge of the first column, 90 wide; dragging it 30 further gives the 120 expected below.
  const int nEdge = CGridCtrl::kRowNumberWidth + 90;
  QTest::mousePress(m_pWidget.get(), Qt::LeftButton, {}, QPoint(nEdge, 3));
  ASSERT_EQ(0, Grid().ResizingColumn());
  QMouseEvent move(QEvent::MouseMove, QPointF(nEdge + 30, 3), m_pWidget->mapToGlobal(QPointF(nEdge + 30, 3)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(m_pWidget.get(), &move);
  QTest::mouseRelease(m_pWidget.get(), Qt::LeftButton, {}, QPoint(nEdge + 30, 3));
  EXPECT_EQ(120, Grid().ColumnWidth(0));
  EXPECT_EQ(-1, Grid().ResizingColumn());
}

}  // namespace

// fontconfig keeps a cache block for the process that it never frees (Qt loads fonts through it
// on the first text drawn); that is not this code's leak.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  // LeakSanitizer calls this hook by name; the pattern drops leaks whose stack passes through the
  // named library.
  return "leak:libfontconfig.so\n";
}
