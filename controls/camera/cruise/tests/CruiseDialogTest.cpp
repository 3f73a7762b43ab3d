/*
 * Drives the cruise dialog through its real widgets, with a recording function in place of the
 * camera. Clicks and keys go in by object name; the commands sent, the grid rows, the messages and
 * the dialog's result come out and are compared. A separate test loads a small language file
 * before it builds a dialog and checks which texts were replaced. The hook at the end concerns
 * only the leak checker.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include "CGridCtrlWidget.h"
#include "CPtzCruiseDlg.h"
#include "KestoQtTestApp.h"
#include "LanguageDoc.h"
#include "ShellTexts.h"

namespace {

using namespace CameraCruise;

class CruiseDialogTest : public testing::Test {
 protected:
  // The application object has to exist before any widget is built. The dialog edits cruise 3,
  // which is why 3 follows the code in each expected command.
  void SetUp() override {
    KestoTest::QtApp();
    m_pDialog = std::make_unique<CPtzCruiseDlg>(
        [this](uint32_t dwCode, int32_t n1, int32_t n2, int32_t n3, int32_t n4) {
          m_vecSent.push_back({static_cast<int32_t>(dwCode), n1, n2, n3, n4});
          return dwCode != m_dwRefused;
        },
        3, nullptr);
    // Messages are collected here, so a refused point can be checked by its text count without a
    // box to close.
    m_pDialog->SetMessageSink([this](const QString&, const QString& strText) { m_vecMessages.push_back(strText); });
    m_pDialog->show();
  }
  template <class T>
  T* Child(const char* pszName) {
    // Gives null when no child has both this name and this type.
    return m_pDialog->findChild<T*>(QString::fromLatin1(pszName));
  }
  CameraGrid::CGridCtrl& Grid() { return m_pDialog->GridWidget()->Grid(); }

  std::unique_ptr<CPtzCruiseDlg> m_pDialog;
  std::vector<std::vector<int32_t>> m_vecSent;
  std::vector<QString> m_vecMessages;
  // No command the editor sends has the code 0, so 0 refuses nothing.
  uint32_t m_dwRefused = 0;
};

TEST_F(CruiseDialogTest, ControlsStartAsTheTemplateSays) {
  auto* pPreset = Child<QComboBox>("Preset");
  auto* pSpeed = Child<QComboBox>("Speed");
  auto* pDwell = Child<QTimeEdit>("DwellTime");
  ASSERT_NE(nullptr, pPreset);
  ASSERT_NE(nullptr, pSpeed);
  ASSERT_NE(nullptr, pDwell);
  EXPECT_EQ(128, pPreset->count());
  EXPECT_EQ("1", pPreset->currentText());
  EXPECT_EQ("128", pPreset->itemText(127));
  EXPECT_EQ(10, pSpeed->count());
  EXPECT_FALSE(pSpeed->isEnabled());
  EXPECT_EQ(QTime(0, 0, 1), pDwell->time());
  // 1:39 is 99 seconds, the longest dwell time that the editor accepts.
  EXPECT_EQ(QTime(0, 1, 39), pDwell->maximumTime());
  EXPECT_EQ(" mm : ss", pDwell->displayFormat());
  EXPECT_TRUE(Child<QPushButton>("CloseButton")->isDefault());
  EXPECT_EQ(2, Grid().ColumnCount());
  EXPECT_TRUE(Grid().StyleFlags() & CameraGrid::GRID_READONLY);
  EXPECT_TRUE(m_vecSent.empty());
}

TEST_F(CruiseDialogTest, AddListsThePointAndARefusedOneIsReported) {
  Child<QComboBox>("Preset")->setCurrentIndex(4);
  Child<QTimeEdit>("DwellTime")->setTime(QTime(0, 1, 39));
  QTest::mouseClick(Child<QPushButton>("AddButton"), Qt::LeftButton);
  // Item 4 is sent as 4 but listed as "5", and 1:39 becomes 99. The speed list is disabled at its
  // first item, so the speed sent is 1.
  EXPECT_EQ((std::vector<std::vector<int32_t>>{{51, 3, 0, 0, 0}, {53, 3, 4, 99, 1}}), m_vecSent);
  ASSERT_EQ(1, Grid().RowCount());
  EXPECT_EQ("5", Grid().GetItem(0, 0)->AsText());
  EXPECT_EQ("99 s", Grid().GetItem(0, 1)->AsText());
  EXPECT_TRUE(m_vecMessages.empty());

  // The list already has a row, so this click sends the point command alone, and its refusal
  // leaves the row count at 1.
  m_dwRefused = 53;
  Child<QTimeEdit>("DwellTime")->setTime(QTime(0, 0, 0));
  QTest::mouseClick(Child<QPushButton>("AddButton"), Qt::LeftButton);
  EXPECT_EQ(1, Grid().RowCount());
  ASSERT_EQ(1u, m_vecMessages.size());
  EXPECT_EQ((std::vector<int32_t>{53, 3, 4, 0, 1}), m_vecSent.back());

  // A read-only list: Enter on a row opens no editor.
  Grid().SelectRow(0);
  // The close button is the dialog's default, so an Enter that got past the grid would close the
  // dialog.
  QTest::keyClick(m_pDialog->GridWidget()->CellArea(), Qt::Key_Return);
  EXPECT_FALSE(Grid().IsEditing());
  EXPECT_TRUE(m_pDialog->isVisible()) << "Enter in the list does not close the dialog";

  // Code 53 is still refused here, but Clear does not send it.
  m_vecSent.clear();
  QTest::mouseClick(Child<QPushButton>("ClearButton"), Qt::LeftButton);
  EXPECT_EQ((std::vector<std::vector<int32_t>>{{51, 3, 0, 0, 0}, {52, 3, 0, 0, 0}, {65, 3, 0, 0, 0}}), m_vecSent);
  EXPECT_EQ(0, Grid().RowCount());
}

TEST_F(CruiseDialogTest, CloseAndEscapeEndTheDialogWithTheirIds) {
  QTest::mouseClick(Child<QPushButton>("CloseButton"), Qt::LeftButton);
  EXPECT_EQ(1, m_pDialog->result());
  EXPECT_FALSE(m_pDialog->isVisible());
  // The first close only hid the dialog, so the same object can be shown again for the Escape key.
  // Its result of 2 is the dialog's own; a plain QDialog gives 0 when rejected.
  m_pDialog->show();
  QTest::keyClick(m_pDialog.get(), Qt::Key_Escape);
  EXPECT_EQ(2, m_pDialog->result());
  EXPECT_FALSE(m_pDialog->isVisible());
  EXPECT_TRUE(m_vecSent.empty()) << "closing sends nothing: the panel sends its own closing command";
}

// A language file with the dialog's own entry sets its caption and control texts by id.
TEST(CruiseDialogTextsTest, DialogEntryOfTheLanguageFileGivesTheTexts) {
  KestoTest::QtApp();
  // The process id keeps test runs that go on at the same time from sharing a file.
  const std::string strPath = testing::TempDir() + "/cruise_texts_" + std::to_string(getpid()) + "_ChinesePRC.xml";
  {
    std::FILE* pFile = std::fopen(strPath.c_str(), "w");
    ASSERT_NE(nullptr, pFile);
    // The file has one keyed text and one dialog entry with two control ids; the expectations
    // below tie 3 to the add button and 7483 to a label. The clear button is left out on purpose,
    // to show what happens without an entry.
    std::fputs("<ContentConfig><ModuleName name=\"ZEZezuvar\"><StringRS>"
               "<LanguageID id=\"IDS_PRESETPOINT\" memo=\"Point\"/></StringRS>"
               "<DialogRS name=\"IDD_PTZ_CRUISE_EDIT\" title=\"Tour\">"
               "<LanguageID did=\"3\" memo=\"Plus\"/><LanguageID did=\"7483\" memo=\"Spot:\"/>"
               "</DialogRS></ModuleName></ContentConfig>",
               pFile);
    // Closing flushes the text to disk, which must happen before LoadFile reads it.
    std::fclose(pFile);
  }
  // The keyed texts' first lookup loads the program's own file; it is done before the test's
  // file takes its place.
  NvrShell::ShellText("IDS_PROMPT", "");
  ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strPath));
  CPtzCruiseDlg dialog([](uint32_t, int32_t, int32_t, int32_t, int32_t) { return true; }, 1, nullptr);
  // The dialog took its texts while it was built, so the file can be unloaded before they are
  // checked, and later tests do not see its entries.
  NvrCommon::LanguageDoc::Unload();
  std::remove(strPath.c_str());
  EXPECT_EQ("Tour", dialog.windowTitle());
  EXPECT_EQ("Plus", dialog.findChild<QPushButton*>("AddButton")->text());
  EXPECT_EQ("Clear", dialog.findChild<QPushButton*>("ClearButton")->text()) << "no entry: the keyed text stays";
  EXPECT_EQ("Point", dialog.GridWidget()->Grid().ColumnCaption(0));
  bool bLabel = false;
  for (QLabel* pLabel : dialog.findChildren<QLabel*>()) bLabel = bLabel || pLabel->text() == "Spot:";
  EXPECT_TRUE(bLabel);
}

}  // namespace

// fontconfig keeps a cache block for the process that it never frees (Qt loads fonts through it
// on the first text drawn); that is not this code's leak.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  // LeakSanitizer looks this function up by its C name, hence the linkage and visibility. The line
  // drops leak reports whose call stack passes through a module matching the pattern.
  return "leak:libfontconfig.so\n";
}
