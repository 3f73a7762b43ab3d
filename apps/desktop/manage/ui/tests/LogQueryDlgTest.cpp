// The log query dialog offscreen over logs in a temporary folder: a query of 51 rows gives two
// pages with the page controls enabled, the buttons page, a type change empties the list, and
// save writes the whole result and says it is done only when the file was written.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAbstractButton>
#include <cstdlib>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <map>

#include "CImageButton.h"
#include "CLogQueryDlg.h"
#include "DesktopTestSupport.h"
#include "ShellPaths.h"
#include "TextCheck.h"
#include "UiTestSupport.h"
#include "WindowKit.h"

using namespace OrvaneUi;

namespace {

class LogQueryDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UiTest::App();
    DesktopTest::PinTimeZoneToUtc();
    for (int i = 0; i < 51; ++i) m_operation.Write("admin", m_qwDay + 8 * 3600 + i, 3, "10.0.0." + std::to_string(i));
    m_fault.Write("admin", m_qwDay + 9 * 3600, 24, "disk D");
    CLogQueryDlg::Options stOptions;
    stOptions.fnSaveFileName = [this](const std::string& strDefault) {
      m_strDefaultName = strDefault;
      return m_strSavePath;
    };
    stOptions.fnRunModal = [this](QDialog& dialog) {
      m_vecMessages.push_back(dialog.findChild<QLabel*>()->text().toStdString());
      return 1;
    };
    m_pDialog = std::make_unique<CLogQueryDlg>(std::array<const Orvane::CLogStore*, 3>{&m_operation, &m_device, &m_fault},
                                               [](const std::string& strId) { return strId; }, m_clock, stOptions);
    m_pDialog->show();
  }
  void Click(int32_t nId) { qobject_cast<QAbstractButton*>(m_pDialog->Button(nId))->click(); }
  QString Cell(int r, int c) const { return m_pDialog->List()->item(r, c)->text(); }

  DesktopTest::CTempFolder m_folder;
  const int64_t m_qwDay = DesktopTest::UtcTime(2024, 3, 5, 0, 0, 0);
  DesktopTest::CFakeClock m_clock{DesktopTest::UtcTime(2024, 3, 5, 14, 7, 9)};
  Orvane::CLogStore m_operation{m_folder.Sub("log")};
  Orvane::CLogStore m_device{m_folder.Sub("logDevice")};
  Orvane::CLogStore m_fault{m_folder.Sub("logFault")};
  std::string m_strSavePath;
  std::string m_strDefaultName;
  std::vector<std::string> m_vecMessages;
  std::unique_ptr<CLogQueryDlg> m_pDialog;
};

}  // namespace

TEST_F(LogQueryDlgTest, TwoPagesAndTheirButtons) {
  // Opening: today from 00:00:00 to 23:59:59, paging controls and save disabled.
  EXPECT_EQ(m_pDialog->StartPicker()->dateTime().toString("yyyy-MM-dd HH:mm:ss"), "2024-03-05 00:00:00");
  EXPECT_EQ(m_pDialog->EndPicker()->dateTime().toString("yyyy-MM-dd HH:mm:ss"), "2024-03-05 23:59:59");
  for (int32_t nId : {1090, 1006, 1139, 1074, 1142}) EXPECT_FALSE(m_pDialog->Button(nId)->isEnabled()) << nId;
  EXPECT_FALSE(m_pDialog->PageSelector()->isEnabled());

  Click(1136);
  EXPECT_EQ(m_pDialog->Query().RowCount(), 51);
  for (int32_t nId : {1090, 1006, 1139, 1074, 1142}) EXPECT_TRUE(m_pDialog->Button(nId)->isEnabled()) << nId;
  EXPECT_TRUE(m_pDialog->PageSelector()->isEnabled());
  EXPECT_EQ(m_pDialog->PageSelector()->count(), 2);
  EXPECT_EQ(m_pDialog->List()->rowCount(), 50);
  EXPECT_EQ(Cell(0, 0), "1");
  EXPECT_EQ(Cell(0, 2), "2024-03-05 08:00:00");
  EXPECT_EQ(Cell(0, 4).toStdString(), m_pDialog->Query().CodeText(3) + "  10.0.0.0");
  Click(1074);
  EXPECT_EQ(m_pDialog->List()->rowCount(), 1);
  EXPECT_EQ(Cell(0, 0), "51");
  EXPECT_EQ(m_pDialog->PageSelector()->currentIndex(), 1);
  Click(1074);
  EXPECT_EQ(Cell(0, 0), "51");
  Click(1006);
  EXPECT_EQ(Cell(0, 0), "1");
  m_pDialog->PageSelector()->setCurrentIndex(1);
  EXPECT_EQ(Cell(0, 0), "51");
  Click(1139);
  EXPECT_EQ(m_pDialog->List()->rowCount(), 50);

  // Another type: the list empties without a query; the next query reads the fault log.
  m_pDialog->LogType()->setCurrentIndex(2);
  EXPECT_EQ(m_pDialog->List()->rowCount(), 0);
  EXPECT_EQ(m_pDialog->List()->horizontalHeaderItem(3)->text(), "IDS_FAULT");
  Click(1136);
  EXPECT_EQ(m_pDialog->List()->rowCount(), 1);
  EXPECT_FALSE(m_pDialog->Button(1074)->isEnabled());
  EXPECT_TRUE(m_pDialog->Button(1090)->isEnabled());
}

// Save and the page buttons wear the shipped disabled picture (mouse_4) while the dialog keeps
// them disabled, keep it while the mouse passes over them, and are back on the normal picture
// once a result enables them; the query button, always enabled, stays on its normal picture.
TEST_F(LogQueryDlgTest, DisabledButtonsShowTheDisabledPicture) {
  const QImage disabled(QString::fromStdString(BmpPath("mouse_4.bmp")));
  const QImage normal(QString::fromStdString(BmpPath("mouse_1.bmp")));
  ASSERT_FALSE(disabled.isNull()) << BmpPath("mouse_4.bmp");
  ASSERT_FALSE(normal.isNull());
  ASSERT_NE(disabled, normal);
  const auto button = [this](int32_t nId) { return static_cast<WindowKit::CImageButton*>(m_pDialog->Button(nId)); };
  const auto painted = [](WindowKit::CImageButton* pButton) { return pButton->grab().toImage(); };
  for (int32_t nId : {1090, 1006, 1139, 1074, 1142}) {
    WindowKit::CImageButton* pButton = button(nId);
    ASSERT_FALSE(pButton->isEnabled()) << nId;
    EXPECT_EQ(pButton->CurrentImage(), 4) << nId;
    EXPECT_EQ(pButton->Image(4).convertToFormat(QImage::Format_RGB32), disabled.convertToFormat(QImage::Format_RGB32)) << nId;
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(pButton, &enter);
    EXPECT_EQ(pButton->CurrentImage(), 4) << nId << ": the mouse over a disabled button";
  }
  const QImage disabledLook = painted(button(1006));
  EXPECT_EQ(button(1136)->CurrentImage(), 1);

  Click(1136);
  for (int32_t nId : {1090, 1006, 1139, 1074, 1142}) {
    ASSERT_TRUE(button(nId)->isEnabled()) << nId;
    EXPECT_EQ(button(nId)->CurrentImage(), 1) << nId;
  }
  EXPECT_NE(painted(button(1006)), disabledLook);

  // A one-page result disables the page buttons again and only them.
  m_pDialog->LogType()->setCurrentIndex(2);
  Click(1136);
  EXPECT_EQ(button(1090)->CurrentImage(), 1);
  for (int32_t nId : {1006, 1139, 1074, 1142}) EXPECT_EQ(button(nId)->CurrentImage(), 4) << nId;
  EXPECT_EQ(painted(button(1006)), disabledLook);
  if (const char* pszFolder = std::getenv("ORVANE_SCREENSHOT_DIR"))
    m_pDialog->grab().save(QString::fromUtf8(pszFolder) + "/log-query-disabled-buttons.png");
}

// Save: every row of the result into the chosen file, then the done message; a file that cannot
// be created gives the failure message and no done message; cancel writes nothing.
TEST_F(LogQueryDlgTest, SaveReportsDoneOnlyAfterTheFileIsWritten) {
  Click(1136);
  m_strSavePath = m_folder.Sub("report.htm");
  Click(1090);
  EXPECT_EQ(m_strDefaultName, "IDS_LOG_TYPE1IDS_OUTPUT2024-03-05 14-07-09.htm");
  const std::string strReport = DesktopTest::ReadFile(m_strSavePath);
  EXPECT_NE(strReport.find("<td>51</td>"), std::string::npos);
  EXPECT_EQ(m_vecMessages, std::vector<std::string>{"IDS_LOG_TYPE1IDS_TIP_SAVE_SUCCESS"});
  m_vecMessages.clear();
  m_strSavePath = m_folder.Sub("no/such/folder/report.htm");
  Click(1090);
  EXPECT_EQ(m_vecMessages, std::vector<std::string>{"IDS_LOG_EXPORT_FAILED"});
  m_vecMessages.clear();
  m_strSavePath.clear();
  Click(1090);
  EXPECT_TRUE(m_vecMessages.empty());
}

// The row of the query's inputs in the texts of the language file over the built-in ones (the
// captions' texts change after the dialog is built): no caption runs under the control before
// it, each shows its whole text in the font it is drawn with, and the buttons stand after the
// row inside the dialog. English as shipped, Russian for longer texts (a dialog too narrow for them
// widens), and the built-in texts alone.
TEST_F(LogQueryDlgTest, TheQueryRowShowsEveryCaptionWholeInEachLanguage) {
  const std::map<std::string, std::string> mapRussian = {
      {"IDS_LOG_TYPE", "Журнал"},          {"IDS_START_TIME", "Начало"},
      {"IDS_END_TIME", "Конец"},           {"IDS_LOG_TYPE1", "Журнал операций"},
      {"IDS_LOG_TYPE2", "Журнал устройств"}, {"IDS_LOG_TYPE3", "Журнал неисправностей"},
      {"IDS_QUERY", "Найти"},              {"IDS_SAVE", "Сохранить"}};
  const std::map<std::string, std::string> mapEnglish = {{"IDS_LOG_TYPE", "Log"}, {"IDS_START_TIME", "Start"},
                                                         {"IDS_END_TIME", "End"}};
  const struct {
    const char* pszCase;
    const std::map<std::string, std::string>* pTexts;
    std::vector<std::pair<int32_t, std::string>> vecControls;
  } aCases[] = {
      {"built-in texts", nullptr, {}},
      {"English", &mapEnglish, {{1019, "Log type"}, {1012, "Start time"}, {1016, "End time"}}},
      {"Russian", &mapRussian, {{1019, "Тип журнала"}, {1012, "Время начала"}, {1016, "Время окончания"}}},
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(stCase.pszCase);
    CLogQueryDlg::Options stOptions;
    stOptions.stDialogTexts.bFound = !stCase.vecControls.empty();
    stOptions.stDialogTexts.vecControls = stCase.vecControls;
    const auto* pTexts = stCase.pTexts;
    CLogQueryDlg dialog({&m_operation, &m_device, &m_fault},
                        [pTexts](const std::string& strId) {
                          if (pTexts == nullptr) return strId;
                          const auto it = pTexts->find(strId);
                          return it != pTexts->end() ? it->second : strId;
                        },
                        m_clock, stOptions);
    dialog.show();
    QCoreApplication::processEvents();
    if (const char* pszFolder = std::getenv("ORVANE_SCREENSHOT_DIR"))
      dialog.grab().save(QString::fromUtf8(pszFolder) + "/log-query-" + stCase.pszCase + ".png");
    // In the font it was built with, and in a larger one given once it is shown (a theme's).
    for (const double dGrow : {1.0, 1.5}) {
      QFont font = dialog.font();
      font.setPointSizeF(font.pointSizeF() * dGrow);
      dialog.setFont(font);
      QCoreApplication::processEvents();
      const QStringList listCut = WindowKitTest::ClippedTexts(dialog) + WindowKitTest::ControlsOutsideTheWindow(dialog);
      EXPECT_TRUE(listCut.isEmpty()) << "font x" << dGrow << ":\n" << listCut.join(u'\n').toStdString();
    }
    for (const auto& [nId, strText] : stCase.vecControls) {
      auto* pLabel = qobject_cast<QLabel*>(WindowKit::FindChildControl(&dialog, nId));
      ASSERT_NE(pLabel, nullptr) << nId;
      EXPECT_EQ(pLabel->text().toStdString(), strText) << nId;
    }
    const int32_t anRow[] = {1019, 1143, 1012, 1134, 1016, 1135, 1136, 1090};
    std::vector<QWidget*> vecRow;
    for (int32_t nId : anRow) {
      QWidget* pWidget = WindowKit::FindChildControl(&dialog, nId);
      ASSERT_NE(pWidget, nullptr) << nId;
      vecRow.push_back(pWidget);
    }
    for (std::size_t i = 0; i < vecRow.size(); ++i) {
      EXPECT_LE(vecRow[i]->geometry().right(), dialog.width()) << anRow[i];
      for (std::size_t j = i + 1; j < vecRow.size(); ++j) {
        EXPECT_FALSE(vecRow[i]->geometry().intersects(vecRow[j]->geometry())) << anRow[i] << " and " << anRow[j];
        EXPECT_LT(vecRow[i]->geometry().left(), vecRow[j]->geometry().left()) << anRow[i] << " before " << anRow[j];
      }
    }
  }
}

// A report name typed without an extension is saved as an .htm file; one with an extension
// keeps it.
TEST_F(LogQueryDlgTest, ANameWithoutExtensionIsSavedAsHtm) {
  Click(1136);
  const struct {
    const char* pszTyped;
    const char* pszWritten;
  } aCases[] = {{"report", "report.htm"}, {"old.html", "old.html"}, {"d.x/report", "d.x/report.htm"}};
  ASSERT_EQ(0, mkdir(m_folder.Sub("d.x").c_str(), 0700));
  for (const auto& stCase : aCases) {
    m_strSavePath = m_folder.Sub(stCase.pszTyped);
    m_vecMessages.clear();
    Click(1090);
    EXPECT_NE(DesktopTest::ReadFile(m_folder.Sub(stCase.pszWritten)).find("<td>51</td>"), std::string::npos)
        << stCase.pszTyped;
    EXPECT_EQ(m_vecMessages, std::vector<std::string>{"IDS_LOG_TYPE1IDS_TIP_SAVE_SUCCESS"}) << stCase.pszTyped;
  }
}

// The language table's entry IDD_LOG_QUERY_DLG names the labels of the log type and of the two
// ends of the range (controls 1019, 1012, 1016) and the title.
TEST(LogQueryDlgTexts, TheDialogEntryNamesItsLabels) {
  UiTest::App();
  DesktopTest::CTempFolder folder;
  DesktopTest::CFakeClock clock{DesktopTest::UtcTime(2024, 3, 5, 14, 7, 9)};
  Orvane::CLogStore log{folder.Sub("log")};
  CLogQueryDlg::Options stOptions;
  stOptions.stDialogTexts.bFound = true;
  stOptions.stDialogTexts.strTitle = "Log query";
  stOptions.stDialogTexts.vecControls = {{1019, "Log type"}, {1012, "From"}, {1016, "To"}};
  CLogQueryDlg dialog({&log, &log, &log}, [](const std::string& strId) { return strId; }, clock, stOptions);
  const struct {
    int32_t nId;
    const char* pszText;
  } aCases[] = {{1019, "Log type"}, {1012, "From"}, {1016, "To"}};
  for (const auto& stCase : aCases) {
    auto* pLabel = qobject_cast<QLabel*>(WindowKit::FindChildControl(&dialog, stCase.nId));
    ASSERT_NE(pLabel, nullptr) << stCase.nId;
    EXPECT_EQ(pLabel->text().toStdString(), stCase.pszText) << stCase.nId;
  }
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Log query");
}
