// The export dialog offscreen: opened from the control bar into its slot; a download of the
// chosen device's range ends with the completion message and the files; background hides the
// dialog behind the badge and a double click on the badge brings it back; a running cut (held
// waiting for a cut port) makes close ask: no keeps it running, yes stops it and closes. Every
// text comes from a language table of the test's own wording; a file that cannot be exported is
// named in the end message.

#include <gtest/gtest.h>

#include <QProgressBar>
#include <cstdlib>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimeEdit>
#include <unistd.h>

#include "CFileEditDlg.h"
#include "CImageButton.h"
#include "COstrelDlg.h"
#include "CReplyStateDlg.h"
#include "KestoQtTestApp.h"
#include "OstrelTestSupport.h"
#include "PlatformTestFolder.h"
#include "WindowKit.h"

using namespace Ostrel;
using OstrelTest::At;
using OstrelTest::Row;
using OstrelUi::CFileEditDlg;
using OstrelUi::CReplyStateDlg;

namespace {

const char* const kTexts[][2] = {
    {"IDS_RECORD_DOWNLOAD", "Herunterladen"},
    {"IDS_RECORD_CUT", "Schneiden"},
    {"IDS_DOWNLOAD_START", "Los"},
    {"IDS_DOWNLOAD_STOP", "Halt"},
    {"IDS_DOWNLOAD_BACK", "Hinten"},
    {"IDS_CUT_START", "Schnitt los"},
    {"IDS_TIP_FILE_STORAGE_PATH_NOT_SET", "Kein Ordner"},
    {"IDS_TIP_DOWNLOAD_FILE_NOT_FIND", "Nichts gefunden"},
    {"IDS_TIP_DOWNLOAD_FILE_COMPLETE", "Fertig"},
    {"IDS_TIP_DOWNLOAD_FILE_FAILED", "Fehlgeschlagen:"},
    {"IDS_EXPORT_TYPE_MP4_WHOLE", "Ganze Dateien"},
    {"IDS_EXPORT_TYPE_MP4_CUT", "Geschnittene Dateien"},
    {"IDS_EXPORT_TYPE_AVI", "AVI-Dateien"},
};

class ExportWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KestoTest::QtApp();
    OstrelTest::PinTimeZone();
    ASSERT_TRUE(PlatformTest::WriteFile(m_day.Root() + "/config/DeviceInfo.xml",
                                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DeviceInfo>"
                                        "<Device channel=\"1\" name=\"Gate\" /><Device channel=\"2\" name=\"\" />"
                                        "</DeviceInfo>\r\n"));
    std::string strRows;
    for (const auto& arrText : kTexts) strRows += Row(arrText[0], arrText[1]);
    OstrelTest::WriteLanguageTable(m_day.Root(), strRows,
                                   "<DialogRS name=\"IDD_FILE_EDIT_DLG\" title=\"\">"
                                   "<LanguageID did=\"1026\" memo=\"Kamera\" />"
                                   "<LanguageID did=\"1041\" memo=\"Typ\" />"
                                   "<LanguageID did=\"1211\" memo=\"Dateizähler\" /></DialogRS>");
    m_strSource = m_day.AddFile(0, At(9, 50, 0), At(10, 5, 0), 30000);
    m_strSecond = m_day.AddFile(0, At(10, 5, 0), At(10, 55, 0), 20000);
    m_pDialog = std::make_unique<OstrelUi::COstrelDlg>(m_player, m_day.Root(), m_day.Root());
    m_pDialog->Engine().SetDay(CalendarDate{2024, 7, 10});
  }

  CFileEditDlg* Open(CReplyStateDlg::eButton eButton) {
    m_pDialog->ControlBar().Click(eButton);
    const auto eMode = eButton == CReplyStateDlg::kCut ? eExportMode::eCut : eExportMode::eDownload;
    CFileEditDlg* pExport = m_pDialog->ExportDialog(eMode, 0);
    if (pExport == nullptr) return nullptr;
    pExport->m_fnTell = [this](const QString& strMessage) { m_vecMessages.push_back(strMessage); };
    pExport->m_fnAsk = [this](const QString&) {
      ++m_nQuestions;
      return m_bAnswer;
    };
    pExport->Folder()->setText(QString::fromStdString(m_out.Path()));
    pExport->StartTime()->setTime(QTime(10, 0, 0));
    pExport->EndTime()->setTime(QTime(11, 0, 0));
    return pExport;
  }

  OstrelTest::CTestDay m_day;
  CMP4PlaybackPlayer m_player;
  PlatformTest::CTempFolder m_out;
  std::unique_ptr<OstrelUi::COstrelDlg> m_pDialog;
  std::string m_strSource;
  std::string m_strSecond;
  std::vector<QString> m_vecMessages;
  int m_nQuestions = 0;
  bool m_bAnswer = false;
};

}  // namespace

TEST_F(ExportWidgetTest, ADownloadInTheBackgroundEndsWithTheMessageAndTheFiles) {
  CFileEditDlg* pExport = Open(CReplyStateDlg::kDownload);
  ASSERT_NE(pExport, nullptr);
  EXPECT_EQ(pExport->Devices()->count(), 1);  // the device without a name is not listed
  EXPECT_EQ(pExport->Counter()->text(), "--/--");
  // The background button starts the export and puts the badge in the dialog's place.
  pExport->OnBackground();
  ASSERT_NE(pExport->Badge(), nullptr);
  EXPECT_TRUE(pExport->Badge()->isVisible());
  EXPECT_FALSE(pExport->isVisible());
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return !m_vecMessages.empty(); }));
  EXPECT_EQ(m_vecMessages, std::vector<QString>{"Fertig"});
  ASSERT_EQ(pExport->LastOutcome().m_vecOutputs.size(), 2u);
  EXPECT_EQ(PlatformTest::ReadFile(pExport->LastOutcome().m_vecOutputs[0]), PlatformTest::ReadFile(m_strSource));
  EXPECT_EQ(pExport->LastOutcome().m_strFolder.rfind(m_out.Path() + "/RecordDownload/Gate/", 0), 0u);
  EXPECT_TRUE(KestoTest::ProcessEventsUntil([&] { return pExport->Badge()->CounterText() == "2/2"; }));
  EXPECT_TRUE(KestoTest::ProcessEventsUntil([&] { return pExport->Badge()->PercentValue() == 100; }));
  EXPECT_FALSE(pExport->isVisible());  // it comes back only by the badge
  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
  pExport->Badge()->mouseDoubleClickEvent(&doubleClick);
  EXPECT_TRUE(pExport->isVisible());
  EXPECT_FALSE(pExport->Badge()->isVisible());
  EXPECT_TRUE(pExport->StartButton()->isVisibleTo(pExport));
  EXPECT_FALSE(pExport->StopButton()->isVisibleTo(pExport));

  // No folder, or nothing in the range: told, nothing started.
  m_vecMessages.clear();
  pExport->Folder()->clear();
  pExport->OnStart();
  pExport->Folder()->setText(QString::fromStdString(m_out.Path()));
  pExport->StartTime()->setTime(QTime(13, 0, 0));
  pExport->EndTime()->setTime(QTime(14, 0, 0));
  pExport->OnStart();
  EXPECT_EQ(m_vecMessages, (std::vector<QString>{"Kein Ordner", "Nichts gefunden"}));
  EXPECT_FALSE(pExport->Exporter().Running());
}

// The device list's order stays in the device box: channel 11 comes after channel 2.
TEST_F(ExportWidgetTest, TheDeviceBoxKeepsTheDeviceListsOrder) {
  ASSERT_TRUE(PlatformTest::WriteFile(m_day.Root() + "/config/DeviceInfo.xml",
                                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DeviceInfo>"
                                      "<Device channel=\"1\" name=\"One\" /><Device channel=\"2\" name=\"Two\" />"
                                      "<Device channel=\"11\" name=\"Eleven\" /><Device channel=\"12\" name=\"Twelve\" />"
                                      "</DeviceInfo>\r\n"));
  CFileEditDlg* pExport = Open(CReplyStateDlg::kDownload);
  ASSERT_NE(pExport, nullptr);
  std::vector<std::string> vecShown;
  for (int i = 0; i < pExport->Devices()->count(); ++i) vecShown.push_back(pExport->Devices()->itemText(i).toStdString());
  EXPECT_EQ(vecShown, (std::vector<std::string>{"One", "Two", "Eleven", "Twelve"}));
}

// The dialog says what the chosen type writes: the suite's record files whole (download) or cut
// at key frames (cut) for mp4, AVI files for avi.
TEST_F(ExportWidgetTest, TheDialogSaysWhatEachTypeWrites) {
  const struct {
    CReplyStateDlg::eButton eButton;
    const char* pszMp4;
  } aCases[] = {{CReplyStateDlg::kDownload, "Ganze Dateien"}, {CReplyStateDlg::kCut, "Geschnittene Dateien"}};
  for (const auto& stCase : aCases) {
    CFileEditDlg* pExport = Open(stCase.eButton);
    ASSERT_NE(pExport, nullptr);
    pExport->show();
    EXPECT_TRUE(pExport->TypeNote()->isVisible());
    EXPECT_EQ(pExport->TypeNote()->text().toStdString(), stCase.pszMp4);
    pExport->Format()->setCurrentIndex(1);
    EXPECT_EQ(pExport->TypeNote()->text().toStdString(), "AVI-Dateien");
    pExport->Format()->setCurrentIndex(0);
    EXPECT_EQ(pExport->TypeNote()->text().toStdString(), stCase.pszMp4);
    EXPECT_FALSE(pExport->TypeNote()->geometry().intersects(pExport->StartButton()->geometry()));
    EXPECT_FALSE(pExport->TypeNote()->geometry().intersects(pExport->Progress()->geometry()));
    if (const char* pszFolder = std::getenv("OSTREL_SCREENSHOT_DIR"))
      pExport->grab().save(QString::fromUtf8(pszFolder) + QString("/export-%1.png").arg(static_cast<int>(stCase.eButton)));
    pExport->close();
  }
}

// The file counter ("--/--" while idle) says on the window what it counts: its caption from the
// dialog entry stands beside it on its row, in the labels' column, each whole and apart from the
// progress bar, in both dialogs.
TEST_F(ExportWidgetTest, TheFileCounterIsCaptionedOnTheWindow) {
  for (CReplyStateDlg::eButton eButton : {CReplyStateDlg::kDownload, CReplyStateDlg::kCut}) {
    CFileEditDlg* pExport = Open(eButton);
    ASSERT_NE(pExport, nullptr);
    pExport->show();
    auto* pCaption = qobject_cast<QLabel*>(WindowKit::FindChildControl(pExport, CFileEditDlg::kCounterLabel));
    ASSERT_NE(pCaption, nullptr);
    const QLabel* pCounter = pExport->Counter();
    EXPECT_EQ(pCaption->text(), QString::fromUtf8("Dateizähler"));
    EXPECT_EQ(pCounter->text(), "--/--");
    EXPECT_TRUE(pCaption->isVisible());
    EXPECT_TRUE(pCounter->isVisible());
    const QRect stCaption = pCaption->geometry();
    const QRect stCounter = pCounter->geometry();
    EXPECT_EQ(stCaption.top(), stCounter.top());
    EXPECT_LE(stCaption.right(), stCounter.left());
    EXPECT_FALSE(stCounter.intersects(pExport->Progress()->geometry()));
    auto* pDeviceLabel = WindowKit::FindChildControl(pExport, CFileEditDlg::kDeviceLabel);
    ASSERT_NE(pDeviceLabel, nullptr);
    EXPECT_EQ(stCaption.left(), pDeviceLabel->geometry().left());
    EXPECT_LE(pCaption->fontMetrics().horizontalAdvance(pCaption->text()), stCaption.width());
    EXPECT_LE(pCounter->fontMetrics().horizontalAdvance("888/888"), stCounter.width());
    pExport->close();
  }
}

TEST_F(ExportWidgetTest, TextsComeFromTheLanguageTable) {
  CFileEditDlg* pDownload = Open(CReplyStateDlg::kDownload);
  CFileEditDlg* pCut = Open(CReplyStateDlg::kCut);
  ASSERT_NE(pDownload, nullptr);
  ASSERT_NE(pCut, nullptr);
  EXPECT_EQ(pDownload->windowTitle(), "Herunterladen");
  EXPECT_EQ(pCut->windowTitle(), "Schneiden");
  EXPECT_EQ(pDownload->StartButton()->text(), "Los");
  EXPECT_EQ(pDownload->StopButton()->text(), "Halt");
  EXPECT_EQ(pDownload->BackgroundButton()->text(), "Hinten");
  EXPECT_EQ(pCut->StartButton()->text(), "Schnitt los");
  EXPECT_TRUE(pDownload->StartButton()->HasCaption());
  // The labels take the dialog entry's rows by control id; a label without a row stays empty.
  auto LabelText = [pDownload](int nId) {
    auto* pLabel = qobject_cast<QLabel*>(WindowKit::FindChildControl(pDownload, nId));
    return pLabel == nullptr ? QString("(none)") : pLabel->text();
  };
  EXPECT_EQ(LabelText(CFileEditDlg::kDeviceLabel), "Kamera");
  EXPECT_EQ(LabelText(CFileEditDlg::kFormatLabel), "Typ");
  EXPECT_EQ(LabelText(CFileEditDlg::kDateLabel), "");
  EXPECT_EQ(pDownload->Title(), "Herunterladen");  // the title band's text

  // On the design area at its own size; the close button 28 px from the right edge. An idle
  // dialog closes without a question and frees its slot.
  ASSERT_EQ(pDownload->size(), QSize(562, 343));
  EXPECT_EQ(pDownload->StartButton()->geometry(), QRect(350, 307, 82, 23));
  EXPECT_EQ(pDownload->BackgroundButton()->geometry(), QRect(450, 307, 82, 23));
  auto* pClose = qobject_cast<QAbstractButton*>(WindowKit::FindChildControl(pDownload, CFileEditDlg::kClose));
  ASSERT_NE(pClose, nullptr);
  EXPECT_EQ(pClose->geometry(), QRect(562 - 28, 4, 24, 24));
  QPointer<CFileEditDlg> pGone = pDownload;
  pClose->click();
  EXPECT_TRUE(KestoTest::ProcessEventsUntil([&] { return pGone.isNull(); }));
  EXPECT_EQ(m_nQuestions, 0);
  EXPECT_EQ(m_pDialog->ExportDialog(eExportMode::eDownload, 0), nullptr);
}

// A record file gone from the store before its turn: the end message names it, never "complete".
TEST_F(ExportWidgetTest, TheEndMessageNamesTheFilesThatFailed) {
  CFileEditDlg* pExport = Open(CReplyStateDlg::kDownload);
  ASSERT_NE(pExport, nullptr);
  ASSERT_EQ(::unlink(m_strSecond.c_str()), 0);
  ASSERT_TRUE(pExport->OnStart());
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return !m_vecMessages.empty(); }));
  ASSERT_EQ(m_vecMessages.size(), 1u);
  EXPECT_EQ(m_vecMessages[0], "Fehlgeschlagen:\n" + QString::fromStdString(m_strSecond));
  EXPECT_TRUE(pExport->StartButton()->isVisibleTo(pExport));
}

TEST_F(ExportWidgetTest, ClosingARunningCutAsksAndYesStopsIt) {
  // Every cut port is taken: the cut waits for one, so it is surely running.
  std::vector<int32_t> vecPorts;
  for (int32_t n; (n = CNumberPool::CutPorts().TryTake()) >= 0;) vecPorts.push_back(n);
  ASSERT_EQ(vecPorts.size(), 20u);
  QPointer<CFileEditDlg> pExport = Open(CReplyStateDlg::kCut);
  ASSERT_FALSE(pExport.isNull());
  pExport->OnStart();
  ASSERT_TRUE(pExport->Exporter().Running());
  EXPECT_TRUE(pExport->StopButton()->isVisibleTo(pExport));
  m_bAnswer = false;
  EXPECT_FALSE(pExport->close());
  EXPECT_EQ(m_nQuestions, 1);
  EXPECT_TRUE(pExport->Exporter().Running());
  m_bAnswer = true;
  EXPECT_TRUE(pExport->close());
  EXPECT_EQ(m_nQuestions, 2);
  // Closed and deleted: its slot is free for the next dialog.
  EXPECT_TRUE(KestoTest::ProcessEventsUntil([&] { return pExport.isNull(); }));
  EXPECT_EQ(m_pDialog->ExportDialog(eExportMode::eCut, 0), nullptr);
  for (int32_t n : vecPorts) CNumberPool::CutPorts().Give(n);
  EXPECT_TRUE(m_vecMessages.empty());  // a stop shows no completion message
}
