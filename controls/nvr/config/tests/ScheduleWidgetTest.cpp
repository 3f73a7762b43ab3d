// The schedule windows offscreen: mouse strokes on the record schedule page and in the arming
// dialog reach the grid model, the page's copy button, and screenshots after a drag.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <cstdlib>

#include "CConfigFrame.h"
#include "CDialogTextMap.h"
#include "CProgramFolder.h"
#include "ControlUtilities.h"
#include "CScheduleWidgets.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "TextCheck.h"

namespace NvrConfigTest {
namespace {

using NvrConfig::CConfigStore;
using NvrConfig::CScheduleGridWidget;

// The pixel centre of a cell of the widget's grid.
QPoint Centre(CScheduleGridWidget& widget, int32_t nDay, int32_t nCell) {
  // The grid's coordinates serve as widget coordinates here. A cell rectangle can be one pixel
  // wider than its step and share its edge with the next cell, so the centre is the unambiguous
  // point: for a cell of 7 by 16 pixels it lies 3 right and 8 down.
  const NvrConfig::tagGridRect stCell = widget.Grid().CellRect({nDay, nCell});
  return {stCell.nLeft + stCell.nWidth / 2, stCell.nTop + stCell.nHeight / 2};
}

// Qt distinguishes the button that caused an event from the buttons held during it. A move has no
// causing button but carries the left one as held; a release names the left button while none is
// held any more.
void Send(QWidget* pWidget, QEvent::Type eType, QPoint point, Qt::MouseButtons buttons) {
  QMouseEvent event(eType, QPointF(point), pWidget->mapToGlobal(QPointF(point)),
                    eType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
  // sendEvent delivers synchronously and does not take ownership, so the event can live on the
  // stack and callers can check the result at once.
  QApplication::sendEvent(pWidget, &event);
}

// Press on one cell, drag with the button held over another, release.
void Stroke(CScheduleGridWidget& widget, int32_t nDay0, int32_t nCell0, int32_t nDay1, int32_t nCell1) {
  Send(&widget, QEvent::MouseButtonPress, Centre(widget, nDay0, nCell0), Qt::LeftButton);
  // One move is enough, because a drag paints the whole rectangle between the pressed cell and the
  // current one, not just the cells the pointer crossed.
  Send(&widget, QEvent::MouseMove, Centre(widget, nDay1, nCell1), Qt::LeftButton);
  Send(&widget, QEvent::MouseButtonRelease, Centre(widget, nDay1, nCell1), Qt::NoButton);
}

// Does nothing unless the environment variable names a folder, so ordinary runs write no pictures.
// The folder must exist, as saving does not create it.
void Screenshot(QWidget* pWidget, const char* pszName) {
  if (const char* pszFolder = std::getenv("NVRCONFIG_SCREENSHOT_DIR")) {
    pWidget->show();
    QApplication::processEvents();
    pWidget->grab().save(QString::fromUtf8(pszFolder) + QLatin1Char('/') + QString::fromUtf8(pszName));
  }
}

class ScheduleWidgetTest : public ConfigFixture {
 protected:
  void SetUp() override {
    // Qt needs an application object before the first widget is built.
    KestoTest::QtApplication();
    ConfigFixture::SetUp();
    // Only screenshot runs load the language here; tests that check texts or pictures load their
    // own.
    if (std::getenv("NVRCONFIG_SCREENSHOT_DIR") != nullptr) LoadShippedLanguage();
  }
  void TearDown() override {
    // The loaded language is shared by all LanguageDoc objects, so it would otherwise carry over
    // into the next test.
    NvrCommon::LanguageDoc::Unload();
    ConfigFixture::TearDown();
  }
};

TEST_F(ScheduleWidgetTest, RecordSchedulePagePaintsCopiesAndSaves) {
  tagDeviceBlocks stBlocks(4);
  stBlocks.ScriptInto(fake);
  LeaveLogin(stBlocks);
  NvrConfig::CConfigFrame frame(fake, kUser, "admin");
  std::vector<std::string> vecFrameErrors;
  frame.SetErrorHandler([&](const std::string& strKey) { vecFrameErrors.push_back(strKey); });
  ASSERT_EQ(frame.LoadAll(), 0);
  // Forgets the calls made while loading, so that the commands counted later come from the copies
  // and the save alone.
  fake.ClearCalls();
  frame.Button(2)->click();
  auto* pPage = dynamic_cast<NvrConfig::CRecordSchedulePage*>(frame.PageWidget(354));
  ASSERT_NE(pPage, nullptr);
  frame.resize(900, 520);
  frame.show();
  frame.TabBar()->setCurrentIndex(frame.TabBar()->count() - 1);
  QApplication::processEvents();
  ASSERT_EQ(frame.CurrentPage(), pPage);
  EXPECT_EQ(pPage->m_pChannel->count(), 4);
  // One entry more than there are channels. The extra one comes first: index 3, chosen below,
  // reaches RecordTime[2].
  EXPECT_EQ(pPage->m_pCopyTarget->count(), 5);

  // Channel 2: timed record from Monday 08:00 to Tuesday 09:30, motion record on Friday 12:00.
  pPage->m_pChannel->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
  // test emits it itself.
  emit pPage->m_pChannel->activated(1);
  pPage->m_pLegend->Button(1)->click();
  // Cells are half hours and are painted as a rectangle, not as one continuous span: cells 16 to
  // 19 on both days, which is 08:00 to 10:00 on Monday and again on Tuesday.
  Stroke(*pPage->m_pGrid, 1, 16, 2, 19);
  pPage->m_pLegend->Button(2)->click();
  Stroke(*pPage->m_pGrid, 5, 24, 5, 24);
  const TimeSchedule& stRecord = CConfigStore::Instance().m_stSchedule.stWorking.RecordTime[1];
  // Each cell covers six slots of five minutes, so cells 16 to 19 are slots 96 to 119.
  for (int32_t d = 1; d <= 2; ++d)
    for (int32_t s = 6 * 16; s < 6 * 20; ++s) EXPECT_EQ(stRecord.Schedule[d][s], 1) << d << " " << s;
  // Slot 120 and day 3 lie just outside the rectangle and must stay empty.
  EXPECT_EQ(stRecord.Schedule[1][6 * 20], 0);
  EXPECT_EQ(stRecord.Schedule[3][6 * 16], 0);
  for (int32_t s = 6 * 24; s < 6 * 25; ++s) EXPECT_EQ(stRecord.Schedule[5][s], 2);
  Screenshot(&frame, "config-record-schedule.png");

  // A refused copy says so and changes nothing; an accepted one sends 110 at once.
  std::vector<std::string> vecErrors;
  pPage->SetErrorHandler([&](const std::string& strKey) { vecErrors.push_back(strKey); });
  // The queued result is used up by the first click; the second click repeats the same copy and is
  // accepted.
  fake.QueueResult("KestoCIU_SetConfig", 7);
  pPage->m_pCopyTarget->setCurrentIndex(3);
  pPage->m_pCopy->click();
  EXPECT_EQ(vecErrors, std::vector<std::string>{"IDS_ERROR"});
  EXPECT_EQ(CConfigStore::Instance().m_stSchedule.stWorking.RecordTime[2].Schedule[1][6 * 16], 0);
  pPage->m_pCopy->click();
  EXPECT_EQ(vecErrors.size(), 1u);
  EXPECT_EQ(CConfigStore::Instance().m_stSchedule.stWorking.RecordTime[2].Schedule[1][6 * 16], 1);
  // The refused attempt was sent as well, hence two commands.
  EXPECT_EQ(SetCommands(), (std::vector<int64_t>{110, 110}));

  fake.ClearCalls();
  frame.Button(NvrConfig::CNavigationModel::kSaveButton)->click();
  EXPECT_TRUE(vecFrameErrors.empty());
  ASSERT_EQ(SetCommands(), std::vector<int64_t>{110});
  const RecordScheduleStruct stSent = SentBlock<RecordScheduleStruct>(110);
  // Record 1 was painted and record 2 received the copy. The copy changed the working schedule but
  // not the snapshot, so the save still sees record 2 as changed and sends it again; the others go
  // out as absent.
  for (int32_t n = 0; n < 4; ++n) EXPECT_EQ(stSent.RecordTime[n].Valid, n == 1 || n == 2 ? 1u : 0u) << n;
}

// With the language folder as it ships (its skin table beside the texts, the pictures drawn at
// build time), each tool of the arming dialog shows its skin picture, the chosen one while chosen.
TEST_F(ScheduleWidgetTest, ArmingDialogToolsShowTheSkinsPictures) {
  const std::string strModule = KestoPlatform::CProgramFolder::Path() + "/hvr";
  // A screenshot run has already loaded a language in SetUp, so this starts from a clean state.
  NvrCommon::LanguageDoc::Unload();
  ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strModule + "/Config_EN/ChinesePRC.xml"));
  NvrConfig::CArmingScheduleDialog dialog;
  // Brings both sides to one format without alpha, so that file pictures and icon pixmaps are
  // compared by colour alone.
  const auto rgb = [](const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); };
  const struct {
    int32_t nTool;
    const char* pszPlain;
    const char* pszChosen;
  } aTools[] = {{1, "record_normal.bmp", "record_normal_sel.bmp"}, {0, "record_all.bmp", "record_all_sel.bmp"}};
  for (const auto& tool : aTools) {
    SCOPED_TRACE(tool.pszPlain);
    const QImage plain(QString::fromStdString(strModule + "/BMP/" + tool.pszPlain));
    const QImage chosen(QString::fromStdString(strModule + "/BMP/" + tool.pszChosen));
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(chosen.isNull());
    // If the two pictures were equal, the checks below could not tell the chosen state from the
    // plain one.
    ASSERT_NE(rgb(plain), rgb(chosen));
    QPushButton* pButton = dialog.Legend()->Button(tool.nTool);
    ASSERT_NE(nullptr, pButton);
    EXPECT_EQ(pButton->iconSize(), plain.size());
    const QIcon icon = pButton->icon();
    // A checkable button draws its icon's Off state while unchecked and its On state while
    // checked. Asking for the picture's own size keeps scaling out of the comparison.
    EXPECT_EQ(rgb(icon.pixmap(plain.size(), QIcon::Normal, QIcon::Off).toImage()), rgb(plain));
    EXPECT_EQ(rgb(icon.pixmap(plain.size(), QIcon::Normal, QIcon::On).toImage()), rgb(chosen));
  }
  // The shown picture follows the choice.
  dialog.Legend()->Button(1)->click();
  EXPECT_TRUE(dialog.Legend()->Button(1)->isChecked());
  EXPECT_FALSE(dialog.Legend()->Button(0)->isChecked());
}

TEST_F(ScheduleWidgetTest, ArmingDialogPaintsWithItsTools) {
  TimeSchedule stRecord{};
  stRecord.Valid = 1;
  stRecord.State = 1;
  stRecord.Schedule[0][0] = 2;
  NvrConfig::CArmingScheduleDialog dialog;
  dialog.SetSchedule(stRecord);
  dialog.show();
  QApplication::processEvents();
  CScheduleGridWidget& grid = *dialog.GridWidget();
  // No tool yet: a stroke paints nothing.
  Stroke(grid, 3, 3, 3, 5);
  // Slot 18 is the first slot of cell 3, where the stroke was pressed.
  EXPECT_EQ(dialog.Schedule().Schedule[3][18], 0);
  dialog.Legend()->Button(1)->click();
  EXPECT_TRUE(dialog.Legend()->Button(1)->isChecked());
  Stroke(grid, 1, 16, 3, 35);
  dialog.Legend()->Button(0)->click();
  EXPECT_FALSE(dialog.Legend()->Button(1)->isChecked());
  // Tool 0 clears: cells 20 and 21 of day 2, 10:00 to 11:00, are cut out of the block painted
  // before.
  Stroke(grid, 2, 20, 2, 21);
  Screenshot(&dialog, "config-arming-schedule.png");
  // Escape does not end it; only OK and Cancel do.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // A plain QDialog rejects itself on Escape, so this holds only because the dialog handles the
  // key differently.
  QApplication::sendEvent(&dialog, &escape);
  EXPECT_TRUE(dialog.isVisible());
  dialog.OkButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const TimeSchedule& stResult = dialog.Schedule();
  // The source record held 2 here; the dialog works on a copy that shows the first slot of an
  // armed cell as 1.
  EXPECT_EQ(stResult.Schedule[0][0], 1);
  for (int32_t d = 1; d <= 3; ++d) {
    for (int32_t c = 16; c <= 35; ++c) {
      // Days 1 to 3 hold 1 in cells 16 to 35, except for the two cells cleared on day 2.
      const int nExpected = d == 2 && (c == 20 || c == 21) ? 0 : 1;
      for (int32_t s = 6 * c; s < 6 * c + 6; ++s) ASSERT_EQ(stResult.Schedule[d][s], nExpected) << d << " " << s;
    }
  }
  EXPECT_EQ(stResult.Schedule[1][6 * 36], 0);
  EXPECT_EQ(stResult.Valid, 1u);
  EXPECT_EQ(stResult.State, 1);
}

// In an English and in a Russian session the schedule grids paint the day names of the session's
// language file beside their rows, each whole in the room left for it: the arming dialog its
// dialog's rows 9003 to 9009, the record schedule page its page's rows 7187 to 7193.
TEST_F(ScheduleWidgetTest, TheGridsPaintTheSessionsDayNamesWhole) {
  const std::string strModule = KestoPlatform::CProgramFolder::Path() + "/hvr";
  for (const WindowKitTest::tagLanguageSession& stSession : WindowKitTest::kControlSessions) {
    SCOPED_TRACE(stSession.pszFolder);
    NvrCommon::LanguageDoc::Unload();
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strModule + "/" + stSession.pszFolder + "/ChinesePRC.xml"));
    NvrCommon::SetResourceLanguage(NvrCommon::ResourceLanguageOfFolder(stSession.pszFolder));
    // Both windows are built anew in each session, after its language is loaded, so their day
    // names come from that language.
    NvrConfig::CArmingScheduleDialog dialog;
    NvrConfig::CRecordSchedulePage page;
    const struct {
      const char* pszDialogKey;
      int32_t nFirstId;
      CScheduleGridWidget* pGrid;
      QWidget* pWindow;
    } aGrids[] = {{"IDD_DISPOSE_TIME_DLG", 9003, dialog.GridWidget(), &dialog},
                  {"IDD_RECORDSCHEDULE_EX", 7187, page.m_pGrid, &page}};
    for (const auto& stGrid : aGrids) {
      SCOPED_TRACE(stGrid.pszDialogKey);
      // Shown before measuring, so that layout and font are settled when the widths are read.
      stGrid.pWindow->show();
      QApplication::processEvents();
      NvrCommon::CDialogTextMap stRows;
      // Reads the expected texts straight from the language file, independently of what the widget
      // kept.
      ASSERT_TRUE(NvrCommon::LanguageDoc().ApplyDialogTexts(NvrCommon::kNvrTextModule, stGrid.pszDialogKey, stRows));
      CScheduleGridWidget& grid = *stGrid.pGrid;
      ASSERT_EQ(7u, grid.DayNames().size());
      for (int32_t nDay = 0; nDay < 7; ++nDay) {
        const auto it = stRows.Texts().find(stGrid.nFirstId + nDay);
        ASSERT_NE(it, stRows.Texts().end()) << "day " << nDay;
        const QString& strName = grid.DayNames()[static_cast<size_t>(nDay)];
        EXPECT_EQ(QString::fromStdString(it->second), strName) << "day " << nDay;
        // Measured with the grid's own font, since the same name can need a different width in
        // another one.
        EXPECT_LE(grid.fontMetrics().horizontalAdvance(strName), grid.DayNameRect(nDay).width())
            << strName.toStdString() << " is cut by its room";
        // Together with the next check this keeps the name's room between the widget's left edge
        // and the start of the cells.
        EXPECT_GE(grid.DayNameRect(nDay).left(), 0);
        EXPECT_LE(grid.DayNameRect(nDay).right(), grid.Grid().Rect().nLeft);
      }
      stGrid.pWindow->hide();
    }
  }
  // The resource language outlives the windows and is not reset by TearDown here, so the test puts
  // it back to 0.
  NvrCommon::SetResourceLanguage(0);
}

}  // namespace
}  // namespace NvrConfigTest
