// The camera's playback windows offscreen over the fake unit: the remote playback window's one
// channel, day query of channel 0, calendar texts, time bar without disk-group and zoom buttons,
// sound button and talk-back muting, the download dialog's start after a positive size; the file
// management window's picture rows, busy fetch, lock text, batch percent and end messages, and
// the local player muted around a talk-back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "ActiveDeviceContext.h"
#include "CCameraFileManagementDialog.h"
#include "CCameraRemotePlaybackDialog.h"
#include "CConfigMirror.h"
#include "CLocalPlayback.h"
#include "CMyCalendarWidget.h"
#include "CPlaybackResultPanel.h"
#include "CWidgetTextTarget.h"
#include "CameraSkin.h"
#include "CRemoteDownloadDialog.h"
#include "DVSADevice.h"
#include "IMP4Play.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "NclTestSupport.h"
#include "PlatformTestFolder.h"
#include "PlaybackTestSections.h"
#include "Playback.h"
#include "TestRecordFile.h"

namespace {

using CameraPlayback::CCameraFileManagementDialog;
using CameraPlayback::CCameraRemotePlaybackDialog;
using NvrPlayback::CTimeBarModel;

template <typename TCondition>
bool WaitFor(TCondition condition, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool LoadLanguage(const char* pszFolder) {
  return NvrCommon::LanguageDoc().LoadFile(std::string(CAMERA_LANGUAGE_DIR) + "/" + pszFolder + "/ChinesePRC.xml");
}

// A logged-in four-channel device of the fake unit, the camera's English texts.
class CCameraPlaybackWindowTest : public NclTest::CNclTest {
 protected:
  void SetUp() override {
    CNclTest::SetUp();
    KestoTest::QtApplication();
    ASSERT_TRUE(LoadLanguage("Config_EN"));
    NclTest::tagLoginBlocks blocks(4);
    blocks.Script(m_fake);
    m_pDevice = std::make_unique<NCL::DVSADevice>("10.0.0.9");
    ASSERT_EQ(0, m_pDevice->Login("admin", "pw", 5050));
  }
  void TearDown() override {
    m_pRemote.reset();
    m_pFiles.reset();
    if (m_pDevice && m_pDevice->IsTalking()) m_pDevice->StopTalk();
    m_pDevice.reset();
    NvrCommon::LanguageDoc::Unload();
    CNclTest::TearDown();
  }
  void OpenRemote() {
    m_fake.SetDataExistMask(0x10);  // day 5
    m_pRemote = std::make_unique<CCameraRemotePlaybackDialog>(
        *m_pDevice, [](int32_t) { return true; }, [] { return NvrCommon::SCalendarDate{2024, 3, 1}; });
  }
  // A search of the day with the sections given and the start of its playback.
  void SearchAndPlay(std::initializer_list<HistoryQueryResult> sections) {
    for (const HistoryQueryResult& stSection : sections) m_fake.QueueSectionQueryAnswer(stSection);
    m_pRemote->Button(586)->click();
    m_pRemote->Button(318)->click();
    ASSERT_EQ(1, m_pRemote->Controller().PlayState());
  }

  std::unique_ptr<NCL::DVSADevice> m_pDevice;
  std::unique_ptr<CCameraRemotePlaybackDialog> m_pRemote;
  std::unique_ptr<CCameraFileManagementDialog> m_pFiles;
};

TEST_F(CCameraPlaybackWindowTest, RemotePlaybackHasOneChannelAndAsksTheDaysOfChannelZero) {
  OpenRemote();
  QTreeWidget& tree = m_pRemote->Channels();
  ASSERT_EQ(1, tree.topLevelItemCount()) << "four channels on the device, one item";
  EXPECT_EQ(QStringLiteral("Channel 1"), tree.topLevelItem(0)->text(0));
  EXPECT_EQ(Qt::Checked, tree.topLevelItem(0)->checkState(0));
  // The day query of the month: channel 0, major and minor type 0.
  const auto vecQueries = m_fake.CallsOf("KestoCIU_DataExistCheck");
  ASSERT_FALSE(vecQueries.empty());
  EXPECT_EQ((std::vector<int64_t>{m_pDevice->GetHandle(), 0, 0, 0}), vecQueries.back().vecArguments);
  EXPECT_EQ("202403", vecQueries.back().strText);
  // March 2024 begins on a Friday: day 5 is cell 9.
  EXPECT_TRUE(m_pRemote->Calendar().Model().Cells()[9].bMarked);
  EXPECT_FALSE(m_pRemote->Calendar().Model().Cells()[10].bMarked);
  // A failed day query clears the marks.
  m_fake.QueueResult("KestoCIU_DataExistCheck", 20);
  m_pRemote->Controller().RefreshMonthMarks();
  EXPECT_FALSE(m_pRemote->Calendar().Model().Cells()[9].bMarked);

  // The search and the stream are channel 0's, on the normal disk group.
  m_fake.ClearCalls();
  SearchAndPlay({NvrPlaybackTest::Section("20240301060000", "20240301070000")});
  const auto vecCreates = m_fake.CallsOf("KestoCIU_HistoryStreamMultiTypeCreate");
  ASSERT_EQ(1u, vecCreates.size());
  HistoryStreamCreatePara stCreate{};
  std::memcpy(&stCreate, vecCreates[0].vecRecord.data(), sizeof stCreate);
  EXPECT_EQ(0u, stCreate.m_dwChannel);
  EXPECT_EQ(1u, stCreate.m_dwDiskGroup);
  m_pRemote->Button(234)->click();
  EXPECT_TRUE(m_pRemote->SpeedText().endsWith(QStringLiteral("2 X"))) << m_pRemote->SpeedText().toStdString();
}

TEST_F(CCameraPlaybackWindowTest, CalendarTextsComeFromTheLanguageAndFollowItsSwitch) {
  OpenRemote();
  NvrCommon::CMyCalendarWidget& first = m_pRemote->Calendar();
  EXPECT_EQ(QStringLiteral("January"), first.MonthText(1));
  EXPECT_EQ(QStringLiteral("September"), first.MonthText(9));
  EXPECT_EQ(QStringLiteral("Sun"), first.WeekdayText(0));
  EXPECT_EQ(QStringLiteral("Sat"), first.WeekdayText(6));
  EXPECT_EQ(QStringLiteral("Today"), first.TodayText());
  EXPECT_EQ(QStringLiteral("Calendar"), first.CaptionText());
  // The language changes and another calendar opens: both show the new texts.
  ASSERT_TRUE(LoadLanguage("Config_RU"));
  m_pFiles = std::make_unique<CCameraFileManagementDialog>(m_pDevice.get(), NvrPlayback::tagLocalStore{});
  EXPECT_EQ(QStringLiteral("Сентябрь"), m_pFiles->Calendar().MonthText(9));
  EXPECT_EQ(QStringLiteral("Сентябрь"), first.MonthText(9));
  EXPECT_EQ(QStringLiteral("Календарь"), first.CaptionText());
}

TEST_F(CCameraPlaybackWindowTest, TimeBarHidesDiskGroupAndZoomAndTheWheelZoomsAroundThePointer) {
  OpenRemote();
  NvrPlayback::CPlaybackResultPanel& panel = m_pRemote->Panel();
  m_pRemote->show();
  for (const int32_t nId : {572, 566, 571, 313, 314, 315}) {
    ASSERT_NE(nullptr, panel.Button(nId)) << nId;
    EXPECT_TRUE(panel.Button(nId)->isHidden()) << nId;
  }
  for (const int32_t nId : {307, 308, 309, 310}) EXPECT_FALSE(panel.Button(nId)->isHidden()) << nId;
  CTimeBarModel& bar = panel.Model();
  ASSERT_EQ(5, bar.Level());
  const int32_t yBar = bar.BarTop() + 10;
  // Wheel steps up at 12:00 (the middle of the day, pixel 360 of the bar) and then at a quarter.
  struct tagWheel {
    int32_t iDelta;
    int32_t xFromLeft;
    int32_t iLevel;
    int64_t llBegin;
  };
  const tagWheel kSteps[] = {
      {120, 360, 4, 43200 - 360 * 43200 / 720},       // 12 h shown, 12:00 stays under the pointer
      {120, 180, 3, 21600 + 180 * 60 - 180 * 30},      // 6 h: the time at pixel 180 (03:00 + 21600/2) kept
      {-120, 0, 4, 27000},                             // back out: 07:30 at the left end stays there
      {-120, 720, 5, 0},                               // the whole day begins at 0
      {-120, 720, 5, 0},                               // no level past 5
  };
  for (const tagWheel& stStep : kSteps) {
    const QPointF point(bar.BarLeft() + stStep.xFromLeft, yBar);
    QWheelEvent wheel(point, panel.mapToGlobal(point), QPoint(), QPoint(0, stStep.iDelta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&panel, &wheel);
    EXPECT_EQ(stStep.iLevel, bar.Level()) << stStep.xFromLeft;
    EXPECT_EQ(stStep.llBegin, bar.ViewBegin()) << stStep.xFromLeft;
  }
  // Mapping at each zoom level over the first page: span, the middle pixel, the ends and past them.
  struct tagLevel {
    int32_t iLevel;
    int64_t llSpan;
  };
  const tagLevel kLevels[] = {{5, 86400}, {4, 43200}, {3, 21600}, {2, 10800}, {1, 5400}, {0, 2700}};
  bar.ZoomDay();
  for (const tagLevel& stLevel : kLevels) {
    bar.FirstPage();
    SCOPED_TRACE(stLevel.iLevel);
    EXPECT_EQ(stLevel.iLevel, bar.Level());
    EXPECT_EQ(stLevel.llSpan, bar.Span());
    EXPECT_EQ(stLevel.llSpan / 2, bar.PixelToTime(bar.BarLeft() + 360));
    EXPECT_EQ(bar.BarLeft(), bar.TimeToPixel(0));
    EXPECT_EQ(bar.BarRight(), bar.TimeToPixel(stLevel.llSpan));
    if (stLevel.llSpan < 86400) EXPECT_EQ(bar.BarRight() + 5, bar.TimeToPixel(stLevel.llSpan + 1));
    bar.ZoomIn();
  }
  bar.ZoomDay();
  // The page buttons move by the span shown.
  bar.Wheel(120, bar.BarLeft());
  ASSERT_EQ(4, bar.Level());
  panel.Button(307)->click();
  EXPECT_EQ(0, bar.ViewBegin());
  panel.Button(309)->click();
  EXPECT_EQ(43200, bar.ViewBegin());
  panel.Button(308)->click();
  EXPECT_EQ(0, bar.ViewBegin());
  // The legend speaks the language file's words.
  const QString kLegend[] = {"All", "Normal", "Manual", "Alarm", "Motion"};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(kLegend[i], panel.LegendText(i)) << i;
  // The disk-group choice stays normal for the search.
  EXPECT_EQ(1, bar.GetRecordSource());
}

TEST_F(CCameraPlaybackWindowTest, TheLegendFiltersTheSectionsByType) {
  OpenRemote();
  m_fake.QueueSectionQueryAnswer(NvrPlaybackTest::Section("20240301010000", "20240301020000", 1));
  m_fake.QueueSectionQueryAnswer(NvrPlaybackTest::Section("20240301030000", "20240301040000", 2));
  m_fake.QueueSectionQueryAnswer(NvrPlaybackTest::Section("20240301050000", "20240301060000", 4));
  m_fake.QueueSectionQueryAnswer(NvrPlaybackTest::Section("20240301070000", "20240301080000", 8));
  m_fake.QueueSectionQueryAnswer(NvrPlaybackTest::Section("20240301090000", "20240301100000", 15));
  m_pRemote->Button(586)->click();
  CTimeBarModel& bar = m_pRemote->Panel().Model();
  const auto colours = [&] {
    std::vector<uint32_t> vecColours;
    for (const CTimeBarModel::SStripe& stStripe : bar.BarStripes()) vecColours.push_back(stStripe.dwColor);
    return vecColours;
  };
  using B = CTimeBarModel;
  struct tagLegendCase {
    int32_t iClick;  // -1: none
    std::vector<uint32_t> vecColours;
    bool bAll;
    uint32_t dwMask;
  };
  const tagLegendCase kCases[] = {
      {-1, {B::kBlue, B::kYellow, B::kRed, B::kGreen, B::kBlue}, true, 15},
      {CTimeBarModel::eLegendNormal, {B::kYellow, B::kRed, B::kGreen}, false, 14},
      {CTimeBarModel::eMotion, {B::kYellow, B::kRed}, false, 6},
      {CTimeBarModel::eAll, {B::kBlue, B::kYellow, B::kRed, B::kGreen, B::kBlue}, true, 15},
      {CTimeBarModel::eAll, {B::kBlue, B::kYellow, B::kRed, B::kGreen, B::kBlue}, true, 15},  // all stays on
  };
  for (const tagLegendCase& stCase : kCases) {
    if (stCase.iClick >= 0) bar.LegendClick(stCase.iClick);
    EXPECT_EQ(stCase.vecColours, colours()) << stCase.iClick;
    EXPECT_EQ(stCase.bAll, bar.IsLegendChecked(CTimeBarModel::eAll)) << stCase.iClick;
    EXPECT_EQ(stCase.dwMask, bar.GetRecordTypeMask()) << stCase.iClick;
  }
  // Range marks by right clicks: the first puts both marks, the second the end, the third clears.
  const int32_t y = bar.BarTop() + 10;
  bar.RightClick(bar.TimeToPixel(3 * 3600), y);
  EXPECT_TRUE(bar.IsRangeStartSet());
  EXPECT_EQ(bar.RangeStart(), bar.RangeEnd());
  bar.RightClick(bar.TimeToPixel(3600), y);
  EXPECT_EQ(3600, bar.RangeStart()) << "the marks are ordered";
  EXPECT_EQ(3 * 3600, bar.RangeEnd());
  NvrPlayback::SDateTimeRecord begin, end;
  bar.GetTimeRange(begin, end);
  EXPECT_EQ(1, begin.wHour);
  EXPECT_EQ(3, end.wHour);
  EXPECT_EQ(1, begin.wDay);
  bar.RightClick(bar.TimeToPixel(5 * 3600), y);
  EXPECT_FALSE(bar.IsRangeStartSet());
  EXPECT_FALSE(bar.IsRangeEndSet());
}

// The sound button and message 1170 against the session's sound.
TEST_F(CCameraPlaybackWindowTest, SoundButtonIsInertWhileTalkingAndTheTalkMutesPlayback) {
  OpenRemote();
  // Stopped: 1170 changes nothing, a later end does nothing.
  m_pRemote->OnTalkStateChanged(1);
  EXPECT_FALSE(m_pRemote->IsTalkMuted());
  m_pRemote->OnTalkStateChanged(0);
  EXPECT_FALSE(m_pRemote->IsSoundOn());
  SearchAndPlay({NvrPlaybackTest::Section("20240301060000", "20240301070000")});
  QPushButton* pSound = m_pRemote->Button(240);
  ASSERT_NE(nullptr, pSound);
  pSound->click();
  ASSERT_TRUE(m_pRemote->IsSoundOn());
  // The talk starts: the sound goes off, the button does nothing during the talk.
  m_pRemote->OnTalkStateChanged(1);
  ASSERT_TRUE(m_pDevice->StartTalk());
  EXPECT_FALSE(m_pRemote->IsSoundOn());
  EXPECT_TRUE(m_pRemote->IsTalkMuted());
  pSound->click();
  EXPECT_FALSE(m_pRemote->IsSoundOn());
  ASSERT_TRUE(m_pDevice->StopTalk());
  m_pRemote->OnTalkStateChanged(0);
  EXPECT_TRUE(m_pRemote->IsSoundOn());
  EXPECT_FALSE(m_pRemote->IsTalkMuted());
  // After the talk the button toggles again; a talk over a silent playback leaves it silent.
  pSound->click();
  EXPECT_FALSE(m_pRemote->IsSoundOn());
  m_pRemote->OnTalkStateChanged(1);
  EXPECT_FALSE(m_pRemote->IsTalkMuted());
  m_pRemote->OnTalkStateChanged(0);
  EXPECT_FALSE(m_pRemote->IsSoundOn());
  // Stopping leaves the mark as it is: a talk started while playing and ended after the stop.
  pSound->click();
  m_pRemote->OnTalkStateChanged(1);
  m_pRemote->Button(223)->click();
  m_pRemote->OnTalkStateChanged(0);
  EXPECT_TRUE(m_pRemote->IsTalkMuted());
}

// The camera's window has the NVR window's picture buttons: contrast and brightness steps reach
// the camera's stream, and its one sound button is the camera's (inert while talking).
TEST_F(CCameraPlaybackWindowTest, PictureButtonsStepTheStreamAndTheSoundButtonIsTheCamerasOwn) {
  OpenRemote();
  int32_t nSoundButtons = 0;
  for (const QPushButton* pButton : m_pRemote->findChildren<QPushButton*>()) {
    if (pButton->property(NvrCommon::kControlIdProperty).toInt() == 240) ++nSoundButtons;
  }
  EXPECT_EQ(1, nSoundButtons);
  SearchAndPlay({NvrPlaybackTest::Section("20240301060000", "20240301070000")});
  NCL::Playback* pSession = m_pRemote->Controller().Session();
  ASSERT_NE(nullptr, pSession);
  const struct {
    int32_t nId;
    const char* pszCall;
    int64_t llLevel;
  } aPresses[] = {{236, "KestoCIU_StreamChangeContrast", 9},
                  {239, "KestoCIU_StreamChangeBright", 7},
                  {238, "KestoCIU_StreamChangeBright", 8},
                  {237, "KestoCIU_StreamChangeContrast", 8}};
  for (const auto& press : aPresses) {
    m_fake.ClearCalls();
    m_pRemote->Button(press.nId)->click();
    const auto calls = m_fake.CallsOf(press.pszCall);
    ASSERT_EQ(1u, calls.size()) << press.nId;
    EXPECT_EQ((std::vector<int64_t>{pSession->GetStreamHandle(), press.llLevel}), calls[0].vecArguments) << press.nId;
  }
  ASSERT_TRUE(m_pDevice->StartTalk());
  m_fake.ClearCalls();
  m_pRemote->Button(240)->click();
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_StreamPlaySound").empty());
  ASSERT_TRUE(m_pDevice->StopTalk());
  m_pRemote->Button(240)->click();
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_StreamPlaySound").size());
  EXPECT_TRUE(m_pRemote->IsSoundOn());
}

TEST_F(CCameraPlaybackWindowTest, ASnapshotIsConfirmedByAMessageBoxOnly) {
  OpenRemote();
  PlatformTest::CTempFolder folder;
  NvrPlayback::tagLocalStore store;
  store.currentDisk = [&folder] { return folder.Path(); };
  store.snapshotPath = [&folder] { return folder.Sub("snap/20240301.bmp"); };
  m_pRemote->SetLocalStore(store);
  m_pRemote->show();
  SearchAndPlay({NvrPlaybackTest::Section("20240301060000", "20240301070000")});
  const QWidgetList before = QApplication::topLevelWidgets();
  m_fake.ClearCalls();
  m_pRemote->Button(233)->click();
  const auto vecShots = m_fake.CallsOf("KestoCIU_StreamSnapShot");
  ASSERT_EQ(1u, vecShots.size());
  EXPECT_EQ(folder.Sub("snap/20240301.bmp"), vecShots[0].strText);
  QApplication::processEvents();
  std::vector<QWidget*> vecNew;
  for (QWidget* pWidget : QApplication::topLevelWidgets()) {
    if (!before.contains(pWidget) && pWidget->isVisible()) vecNew.push_back(pWidget);
  }
  ASSERT_EQ(1u, vecNew.size()) << "one new window";
  auto* pBox = qobject_cast<QMessageBox*>(vecNew[0]);
  ASSERT_NE(nullptr, pBox);
  EXPECT_EQ(QString::fromStdString(folder.Sub("snap/20240301.bmp")), pBox->text());
  pBox->close();
}

TEST_F(CCameraPlaybackWindowTest, DownloadStartsOnlyAfterAPositiveSize) {
  OpenRemote();
  m_pRemote->Button(586)->click();
  PlatformTest::CTempFolder folder;
  CTimeBarModel& bar = m_pRemote->Panel().Model();
  bar.SetDownloadRange(folder.Path(), {2024, 3, 0, 1, 10, 0, 0, 0}, {2024, 3, 0, 1, 10, 5, 0, 0});
  ASSERT_TRUE(m_pRemote->OnDownload());
  NvrPlayback::CRemoteDownloadDialog& download = m_pRemote->DownloadDialog();
  QPushButton* pStart = download.Button(852);
  EXPECT_FALSE(pStart->isEnabled()) << "no size yet";
  struct tagSizeCase {
    int64_t llKilobytes;
    bool bEnabled;
    const char* pszText;
  };
  const tagSizeCase kCases[] = {{-1, false, nullptr}, {0, false, "0.00"}, {2048, true, "2.00"}, {-1, false, nullptr},
                                {1, true, "0.00"}};
  const QString strBackupError = QString::fromStdString(NvrCommon::LanguageDoc().GetString("IDS_DOWNLOAD_BACKUPERROR", NvrCommon::kNvrTextModule));
  for (const tagSizeCase& stCase : kCases) {
    download.SetDataSize(stCase.llKilobytes);
    EXPECT_EQ(stCase.bEnabled, pStart->isEnabled()) << stCase.llKilobytes;
    EXPECT_EQ(stCase.pszText != nullptr ? QString::fromLatin1(stCase.pszText) : strBackupError, download.SizeEdit().text())
        << stCase.llKilobytes;
  }
  // A start without a size (forced past the disabled button) neither starts nor says anything.
  download.SetDataSize(0);
  m_fake.ClearCalls();
  download.OnStart();
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_HistoryStreamMultiTypeCreate").empty());
  // A changed time clears the size: start is disabled again, and a start stops at the size check.
  download.SetDataSize(4096);
  ASSERT_TRUE(pStart->isEnabled());
  download.EndEdit().setDateTime(download.EndEdit().dateTime().addSecs(60));
  EXPECT_TRUE(download.SizeEdit().text().isEmpty());
  EXPECT_FALSE(pStart->isEnabled());
  download.OnStart();
  EXPECT_EQ("IDS_DOWNLOAD_ERRSPACE1", download.LastMessage());
  download.reject();
}

TEST_F(CCameraPlaybackWindowTest, DownloadLabelsHaveTheirOwnIdsAndEnglishDefaults) {
  // The English file names none of the label ids: the defaults stay.
  OpenRemote();
  const QString kDefaults[] = {"Start Time:", "End Time:", "Backup Size(MB):", "Save to:", "Available Space(MB):",
                               "Progress:", "Time:"};
  const int32_t kIds[] = {7349, 7518, 7519, 7427, 7520, 7475, 7521};
  for (int32_t i = 0; i < 7; ++i) {
    QLabel& label = m_pRemote->DownloadDialog().FieldCaption(i);
    EXPECT_EQ(kDefaults[i], label.text()) << i;
    EXPECT_EQ(kIds[i], label.property(NvrCommon::kControlIdProperty).toInt()) << i;
  }
  // A language that names two of them replaces those two.
  m_pRemote.reset();
  PlatformTest::CTempFolder folder;
  const std::string strFile = folder.Sub("ChinesePRC.xml");
  ASSERT_TRUE(PlatformTest::WriteFile(
      strFile,
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ContentConfig><ModuleName name=\"ZEZezuvar\"><StringRS>"
      "<LanguageID id=\"IDS_CHANNEL\" memo=\"Kanal\"/></StringRS>"
      "<DialogRS name=\"IDD_REMOTE_DOWNLOAD_DLG\" title=\"Herunterladen\"><LanguageID did=\"7349\" memo=\"Beginn:\"/>"
      "<LanguageID did=\"7521\" memo=\"Zeit:\"/></DialogRS><BMPRS></BMPRS></ModuleName></ContentConfig>\n"));
  ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strFile));
  OpenRemote();
  NvrPlayback::CRemoteDownloadDialog& download = m_pRemote->DownloadDialog();
  EXPECT_EQ(QStringLiteral("Beginn:"), download.FieldCaption(0).text());
  EXPECT_EQ(QStringLiteral("Zeit:"), download.FieldCaption(6).text());
  EXPECT_EQ(QStringLiteral("End Time:"), download.FieldCaption(1).text());
  EXPECT_EQ(QStringLiteral("Herunterladen"), download.windowTitle());
  EXPECT_EQ(QStringLiteral("Kanal 1"), m_pRemote->Channels().topLevelItem(0)->text(0));
}

// The download dialog's field captions are read whole in each shipped language: each is as wide as
// its text needs, and no field, button or read-out of its row covers it.
TEST_F(CCameraPlaybackWindowTest, DownloadCaptionsAreNotCutNorCovered) {
  for (const char* pszFolder : {"Config_EN", "Config_RU"}) {
    SCOPED_TRACE(pszFolder);
    m_pRemote.reset();
    ASSERT_TRUE(LoadLanguage(pszFolder));
    OpenRemote();
    NvrPlayback::CRemoteDownloadDialog& download = m_pRemote->DownloadDialog();
    for (int32_t i = 0; i < NvrPlayback::CRemoteDownloadDialog::kFieldCaptions; ++i) {
      const QLabel& caption = download.FieldCaption(i);
      SCOPED_TRACE(caption.text().toStdString());
      EXPECT_LE(caption.sizeHint().width(), caption.width());
      EXPECT_LE(caption.geometry().right(), download.width());
      for (const QWidget* pOther : download.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (pOther == &caption || pOther->isWindow()) continue;
        EXPECT_FALSE(pOther->geometry().intersects(caption.geometry()))
            << pOther->metaObject()->className() << " " << pOther->property(NvrCommon::kControlIdProperty).toInt();
      }
    }
  }
}

TEST_F(CCameraPlaybackWindowTest, DownloadLegendStartsFromThePlaybackMask) {
  OpenRemote();
  NvrPlayback::CRemoteDownloadDialog& download = m_pRemote->DownloadDialog();
  struct tagMaskCase {
    uint32_t dwMask;
    bool abOn[5];  // all, normal, manual, alarm, motion
  };
  const tagMaskCase kCases[] = {{15, {true, true, true, true, true}},
                                {5, {false, true, false, true, false}},
                                {0, {false, false, false, false, false}}};
  for (const tagMaskCase& stCase : kCases) {
    download.Prepare("", {2024, 3, 0, 1, 10, 0, 0, 0}, {2024, 3, 0, 1, 11, 0, 0, 0}, stCase.dwMask);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(stCase.abOn[i], download.Model().IsTypeChecked(i)) << stCase.dwMask << "/" << i;
    EXPECT_EQ(stCase.dwMask, download.Model().GetRecordTypeMask());
  }
}

bool SameImage(const QImage& shown, const QImage& skin) {
  return !shown.isNull() && !skin.isNull() &&
         shown.convertToFormat(QImage::Format_ARGB32) == skin.convertToFormat(QImage::Format_ARGB32);
}

// The skin picture of a strip, as a button's icon shows it.
QImage StripPicture(const char* pszStrip, int32_t nWidth, int32_t nIndex) {
  return CameraShell::SkinPicture(CameraShell::LoadSkinBitmap(pszStrip), nWidth, nIndex).toImage();
}

// The remote playback window's player row and the time bar's buttons show the camera skin's
// pictures, and the legends of the time bar and of the download dialog its record-type bitmaps.
TEST_F(CCameraPlaybackWindowTest, ButtonsAndLegendsShowTheCamerasSkinPictures) {
  OpenRemote();
  const struct {
    bool bPanel;
    int32_t nId;
    const char* pszStrip;
    int32_t nWidth;
    int32_t nPicture;
  } kButtons[] = {{false, 318, "IDB_PBBTNS", 24, 0},          {false, 216, "IDB_PBBTNS", 24, 4},
                  {false, 212, "IDB_PBBTNS", 24, 53},         {false, 240, "IDB_PBBTNS", 24, 37},
                  {false, 233, "IDB_PBBTNS", 24, 49},         {false, 312, "IDB_PBFULLBTNS", 24, 0},
                  {false, 313, "IDB_PBDOWNLOAD_BTNS", 24, 0}, {true, 307, "IDB_PBAXISFRIST_BTNS", 24, 0},
                  {true, 310, "IDB_PBAXISLAST_BTNS", 24, 0}};
  for (const auto& c : kButtons) {
    SCOPED_TRACE(c.nId);
    QPushButton* pButton = c.bPanel ? m_pRemote->Panel().Button(c.nId) : m_pRemote->Button(c.nId);
    ASSERT_NE(nullptr, pButton);
    const QImage picture = StripPicture(c.pszStrip, c.nWidth, c.nPicture);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(SameImage(pButton->icon().pixmap(picture.size()).toImage(), picture));
  }

  // The download dialog's legend: normal and alarm on, the others off.
  NvrPlayback::CRemoteDownloadDialog& download = m_pRemote->DownloadDialog();
  download.Prepare("", {2024, 3, 0, 1, 10, 0, 0, 0}, {2024, 3, 0, 1, 11, 0, 0, 0}, 5);
  const char* const kShown[5] = {"IDB_RECORD_ALL", "IDB_RECORD_NORMALSELEX", "IDB_RECORD_MANUAL", "IDB_RECORD_ALARMSELEX",
                                 "IDB_RECORD_MOVE"};
  for (int32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(kShown[i]);
    EXPECT_TRUE(SameImage(download.TypeIcon(i).pixmap().toImage(), CameraShell::LoadSkinBitmap(kShown[i], false).toImage()));
  }
  // The time bar's legend, every type on at start.
  NvrPlayback::CPlaybackResultPanel& panel = m_pRemote->Panel();
  const QImage drawn = panel.grab().toImage();
  for (int32_t i = 0; i < 5; ++i) {
    const QImage skin = CameraShell::LoadSkinBitmap(CameraCore::RecordTypeBitmapKey(i, true), false).toImage();
    SCOPED_TRACE(i);
    ASSERT_FALSE(skin.isNull());
    const QRect item = panel.LegendRect(i);
    EXPECT_TRUE(SameImage(drawn.copy(QRect(item.topLeft(), skin.size())), skin));
  }
}

// ----- File management -------------------------------------------------------------------------------

class CCameraFileManagementTest : public CCameraPlaybackWindowTest {
 protected:
  void SetUp() override {
    CCameraPlaybackWindowTest::SetUp();
    NvrDownload::SetPlayer(nullptr);
    // A device with one disk in use offers its pictures.
    NvrCommon::ActiveDeviceContext().bExtendedDiskLayout = true;
    NCL::CConfigMirror::Instance().m_stStorageEx.stWorking.Valid = 1;
    NCL::CConfigMirror::Instance().m_stStorageEx.stWorking.DiskArray[1].Valid = 1;
    NvrPlayback::tagLocalStore store;
    store.query = [this](int32_t, int32_t nKind, const NCL::QueryTime&, const NCL::QueryTime&,
                         std::vector<NCL::PlaybackFileItem>& vecRows) {
      for (const NCL::PlaybackFileItem& stRow : m_vecRows) {
        if ((stRow.nKind == 5) == (nKind == 5)) vecRows.push_back(stRow);
      }
      return true;
    };
    store.currentDisk = [this] { return m_folder.Path(); };
    m_pFiles = std::make_unique<CCameraFileManagementDialog>(m_pDevice.get(), store,
                                                             [] { return NvrCommon::SCalendarDate{2024, 3, 5}; });
    m_pFiles->Controller().SetImagesFolder(m_folder.Sub("img"));
  }
  void TearDown() override {
    m_pFiles.reset();
    NCL::CConfigMirror::Instance().m_stStorageEx.stWorking = {};
    NvrCommon::ActiveDeviceContext().bExtendedDiskLayout = false;
    CCameraPlaybackWindowTest::TearDown();
  }
  // The device's pictures (name, bytes, locked) as the search lists them.
  void SearchPictures(const std::vector<std::tuple<const char*, uint32_t, uint32_t>>& vecPictures) {
    for (const auto& [pszName, dwSize, dwLock] : vecPictures) {
      FileQueryResult stRecord{};
      stRecord.m_dwDataSize = dwSize;
      stRecord.m_dwLock = dwLock;
      std::memcpy(stRecord.m_szCreateTime, "20240305083015", 14);
      std::strncpy(stRecord.m_szFileName, pszName, sizeof stRecord.m_szFileName - 1);
      m_fake.QueueFileQueryAnswer(0, stRecord);
    }
    m_fake.QueueFileQueryAnswer(3);
    m_pFiles->Target().setCurrentIndex(1);
    ASSERT_TRUE(m_pFiles->Controller().IsRemote());
    m_pFiles->Button(223)->click();
    ASSERT_EQ(static_cast<int>(vecPictures.size()), m_pFiles->PictureList().topLevelItemCount());
  }
  void DoubleClickPicture(int32_t nRow) {
    QTreeWidgetItem* pItem = m_pFiles->PictureList().topLevelItem(nRow);
    m_pFiles->PictureList().setCurrentItem(pItem);
    emit m_pFiles->PictureList().itemDoubleClicked(pItem, 0);
  }
  int32_t OpenTransfer(std::size_t nIndex) {
    EXPECT_TRUE(WaitFor([&] { return m_fake.CallsOf("KestoCIU_FileDownloadCB").size() > nIndex; }));
    return static_cast<int32_t>(m_fake.CallsOf("KestoCIU_FileDownloadCB")[nIndex].vecArguments[0]);
  }
  QString Text(const char* pszKey) {
    return QString::fromStdString(NvrCommon::LanguageDoc().GetString(pszKey, NvrCommon::kNvrTextModule));
  }

  PlatformTest::CTempFolder m_folder;
  std::vector<NCL::PlaybackFileItem> m_vecRows;
};

// The player row of the file management window shows the camera skin's pictures, the cells the
// NVR window's strip used.
TEST_F(CCameraFileManagementTest, ThePlayerRowShowsTheCamerasSkinPictures) {
  const std::pair<int32_t, int32_t> kButtons[] = {{239, 0}, {241, 8}, {244, 53}, {242, 16}, {243, 12},
                                                  {1103, 32}, {1104, 37}, {249, 40}, {250, 44}, {1106, 49}};
  for (const auto& [nId, nPicture] : kButtons) {
    SCOPED_TRACE(nId);
    const QImage picture = StripPicture("IDB_PBBTNS", 24, nPicture);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(SameImage(m_pFiles->Button(nId)->icon().pixmap(picture.size()).toImage(), picture));
  }
}

TEST_F(CCameraFileManagementTest, PictureRowsHaveThreeCellsAndNoChannelChoice) {
  QComboBox* pChannel = nullptr;
  for (QComboBox* pBox : m_pFiles->findChildren<QComboBox*>()) {
    if (pBox->property(NvrCommon::kControlIdProperty).toInt() == 218) pChannel = pBox;
  }
  ASSERT_NE(nullptr, pChannel);
  EXPECT_TRUE(pChannel->isHidden());
  // The normal speed's text is the language file's.
  EXPECT_EQ(QStringLiteral("Normal"), m_pFiles->SpeedText());
  SearchPictures({{"/mnt/sda1/pic/20240305083015.jpg", 2047, 1}, {"/mnt/sda1/pic/20240305090102.jpg", 1000, 0}});
  QTreeWidget& list = m_pFiles->PictureList();
  EXPECT_EQ(3, list.columnCount());
  EXPECT_EQ(Text("IDS_PIC_MANAGE_SIZE") + QStringLiteral("(KB)"), list.headerItem()->text(2));
  const QStringList kRows[] = {{"1", "08:30:15", "1"}, {"2", "09:01:02", "0"}};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(kRows[r][c], list.topLevelItem(r)->text(c)) << r << "/" << c;
    EXPECT_TRUE(list.topLevelItem(r)->text(3).isEmpty()) << "no lock cell";
  }
}

TEST_F(CCameraFileManagementTest, TheLockButtonTextFollowsTheViewedPictureAndTheLock) {
  SearchPictures({{"/mnt/sda1/pic/20240305083015.jpg", 2047, 0}, {"/mnt/sda1/pic/20240305090102.jpg", 1000, 1}});
  QPushButton* pLock = m_pFiles->Button(7132);
  // Row 0 (unlocked) viewed: it is fetched, its number shown while it comes.
  DoubleClickPicture(0);
  EXPECT_EQ(Text("IDS_PIC_MANAGE_UNLLOCK"), pLock->text());
  EXPECT_EQ(QStringLiteral("No. 1:"), m_pFiles->NumberText());
  const int32_t hFirst = OpenTransfer(0);
  FileDownloadPara stRequest{};
  std::memcpy(&stRequest, m_fake.CallsOf("KestoCIU_FileDownloadConnect")[0].vecRecord.data(), sizeof stRequest);
  EXPECT_EQ(4u, stRequest.m_dwFileType) << "a picture transfer";
  m_fake.DeliverFileDownload(hFirst, {}, 0);
  ASSERT_TRUE(WaitFor([&] { return !m_pFiles->Controller().IsTransferring(); }));
  // A click on the locked row leaves the text; locking the viewed-then-clicked row changes it.
  m_pFiles->PictureList().setCurrentItem(m_pFiles->PictureList().topLevelItem(1));
  EXPECT_EQ(Text("IDS_PIC_MANAGE_UNLLOCK"), pLock->text());
  const QString strRowBefore = m_pFiles->PictureList().topLevelItem(1)->text(1);
  pLock->click();  // unlocks row 1
  ASSERT_EQ(1u, m_fake.CallsOf("KestoCIU_FileLock").size());
  EXPECT_EQ(Text("IDS_PIC_MANAGE_UNLLOCK"), pLock->text());
  pLock->click();  // locks it again
  EXPECT_EQ(Text("IDS_PIC_MANAGE_LLOCK"), pLock->text());
  EXPECT_EQ(strRowBefore, m_pFiles->PictureList().topLevelItem(1)->text(1));
  EXPECT_EQ(3, m_pFiles->PictureList().columnCount());
  // A refused lock keeps the text.
  m_fake.QueueResult("KestoCIU_FileLock", 9);
  pLock->click();
  EXPECT_EQ(Text("IDS_PIC_MANAGE_LLOCK"), pLock->text());
  EXPECT_EQ("IDS_PIC_MANAGE_UNLOCK", m_pFiles->LastMessage());
}

TEST_F(CCameraFileManagementTest, AViewWhileAFetchRunsIsBusyAndTheFetchStillCompletes) {
  SearchPictures({{"/mnt/sda1/pic/20240305083015.jpg", 300, 0}, {"/mnt/sda1/pic/20240305090102.jpg", 300, 1}});
  DoubleClickPicture(0);
  ASSERT_TRUE(m_pFiles->Controller().IsTransferring());
  const int32_t hFirst = OpenTransfer(0);
  // Next while the first comes: the busy code, its message, the list usable again.
  EXPECT_EQ(CameraPlayback::kPictureBusyCode, m_pFiles->Controller().DownloadRemotePicture("x", "y", 1));
  m_pFiles->Button(7133)->click();
  EXPECT_EQ("IDS_PIC_IS_DOWNLOADING", m_pFiles->LastMessage());
  EXPECT_EQ(-1, m_pFiles->Controller().PictureRow());
  EXPECT_FALSE(m_pFiles->Controller().IsViewPending());
  EXPECT_TRUE(m_pFiles->PictureList().isEnabled());
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_FileDownloadConnect").size());
  // The first fetch ends: its file is written by the unit, the view stays as it was.
  m_fake.DeliverFileDownload(hFirst, {}, 0);
  ASSERT_TRUE(WaitFor([&] { return !m_pFiles->Controller().IsTransferring(); }));
  EXPECT_TRUE(m_pFiles->PictureView().isHidden());
  EXPECT_TRUE(m_pFiles->Controller().ShownPicture().empty());
}

TEST_F(CCameraFileManagementTest, ABatchOfMoreThan43MillionBytesShowsItsPercentAndEndsWithAMessage) {
  SearchPictures({{"/mnt/sda1/pic/20240305083015.jpg", 30000000, 0}, {"/mnt/sda1/pic/20240305090102.jpg", 20000000, 0}});
  std::filesystem::create_directories(m_folder.Sub("out"));
  m_pFiles->FolderEdit().setText(QString::fromStdString(m_folder.Sub("out")));
  m_pFiles->Button(231)->click();
  m_pFiles->OnStartDownload();
  ASSERT_TRUE(m_pFiles->Controller().IsBatchRunning());
  QProgressBar* pTotal = nullptr;
  for (QProgressBar* pBar : m_pFiles->findChildren<QProgressBar*>()) {
    if (pBar->property(NvrCommon::kControlIdProperty).toInt() == 259) pTotal = pBar;
  }
  ASSERT_NE(nullptr, pTotal);
  const int32_t hFirst = OpenTransfer(0);
  m_fake.DeliverFileDownload(hFirst, std::vector<uint8_t>(1), 30000000);
  ASSERT_TRUE(WaitFor([&] { return pTotal->value() == 60; })) << pTotal->value();
  EXPECT_EQ(QStringLiteral("No. 1:"), m_pFiles->NumberText());
  m_fake.DeliverFileDownload(hFirst, {}, 0);
  const int32_t hSecond = OpenTransfer(1);
  // 30,000,000 + 10,000,000 of 50,000,000: 80 % (4,000,000,000 does not fit 32 bits).
  m_fake.DeliverFileDownload(hSecond, std::vector<uint8_t>(1), 10000000);
  ASSERT_TRUE(WaitFor([&] { return pTotal->value() == 80; })) << pTotal->value();
  EXPECT_EQ(QStringLiteral("No. 2:"), m_pFiles->NumberText());
  m_fake.DeliverFileDownload(hSecond, {}, 0);
  ASSERT_TRUE(WaitFor([&] { return !m_pFiles->Controller().IsBatchRunning(); }));
  EXPECT_EQ(100, pTotal->value());
  EXPECT_EQ("IDS_DOWNLOAD_OVER", m_pFiles->LastMessage());
  EXPECT_FALSE(m_pFiles->Button(234)->isHidden());
  EXPECT_TRUE(m_pFiles->Button(237)->isHidden());

  // A batch whose transfer cannot start ends with the failure text.
  m_fake.QueueResult("KestoCIU_FileDownloadConnect", 4);
  m_pFiles->OnStartDownload();
  ASSERT_TRUE(WaitFor([&] { return !m_pFiles->Controller().IsBatchRunning(); }));
  EXPECT_EQ("IDS_DOWNLOAD_PIC_FAILED", m_pFiles->LastMessage());
}

TEST_F(CCameraFileManagementTest, TheLocalPlayerIsMutedAroundATalkAndItsSoundButtonWaits) {
  NCL::PlaybackFileItem stRecord;
  stRecord.strPath = m_folder.Sub("20240305-100000.mp4");
  ASSERT_TRUE(NvrDownloadTest::WriteTestRecord(stRecord.strPath, 176, 144, 100000, 1709632800000ull));
  stRecord.dwSize = 4096;
  stRecord.stBegin = {2024, 3, 5, 10, 0, 0};
  stRecord.stEnd = {2024, 3, 5, 10, 0, 2};
  m_vecRows = {stRecord};
  m_pFiles->show();
  m_pFiles->Button(223)->click();
  ASSERT_EQ(1, m_pFiles->RecordList().topLevelItemCount());
  m_pFiles->Button(231)->click();
  m_pFiles->Button(233)->click();
  ASSERT_TRUE(m_pFiles->Controller().IsPlaying());
  m_pFiles->Button(240)->click();  // paused: it stays open for the checks below
  ASSERT_EQ(2, m_pFiles->Controller().PlayState());
  NvrDownload::CLocalPlayback* pPlayer = m_pFiles->Controller().Player();
  ASSERT_NE(nullptr, pPlayer);
  QPushButton* pSound = m_pFiles->Button(1104);
  if (!pPlayer->IsSoundOn()) pSound->click();
  ASSERT_TRUE(pPlayer->IsSoundOn());
  m_pFiles->OnTalkStateChanged(1);
  ASSERT_TRUE(m_pDevice->StartTalk());
  EXPECT_FALSE(pPlayer->IsSoundOn());
  pSound->click();
  EXPECT_FALSE(pPlayer->IsSoundOn()) << "the sound button waits for the talk's end";
  ASSERT_TRUE(m_pDevice->StopTalk());
  m_pFiles->OnTalkStateChanged(0);
  EXPECT_TRUE(pPlayer->IsSoundOn());
  pSound->click();
  EXPECT_FALSE(pPlayer->IsSoundOn());
  m_pFiles->OnTalkStateChanged(1);
  m_pFiles->OnTalkStateChanged(0);
  EXPECT_FALSE(pPlayer->IsSoundOn()) << "off before the talk, off after it";
}

}  // namespace
