// The remote playback dialog's logic through the real client interface unit against the virtual
// device: a day's sections found for the checked channel and drawn on the time bar, played into
// a video surface with progress reports, a double click on the bar seeking, pause and speeds,
// and the calendar's marks from the device's month answer. Runs once the unit is built with the
// suite (NVR_HAVE_KESTOCIU).

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CHistoryStreamService.h"
#include "CRecordService.h"
#include "CMyCalendarWidget.h"
#include "CRemotePlaybackController.h"
#include "CRemotePlaybackDialog.h"
#include "Playback.h"
#include "RealUnitSupport.h"

namespace {

using NvrPlayback::CRemotePlaybackController;
using NvrPlayback::CTimeBarModel;

constexpr uint64_t kDayMs = 1748736000000ull;  // 2025-06-01 00:00:00 UTC
constexpr uint64_t kMinuteMs = 60000;

// The dialog's window: positions from the progress thread are kept and handed to the controller
// on the test's thread, as the window's queued call does.
class CView : public NvrPlayback::IRemotePlaybackView {
 public:
  void ShowMessage(const std::string& strText, const std::string&) override { m_vecMessages.push_back(strText); }
  void SetSpeedText(const std::string& strText) override { m_strSpeed = strText; }
  void SetClockText(const std::string& strText) override { m_strClock = strText; }
  void SetDayMarks(const uint8_t* pFlags, const uint32_t*) override {
    m_vecMarked.clear();
    for (int32_t d = 0; d < 31; ++d) {
      if (pFlags[d] == 1) m_vecMarked.push_back(d + 1);
    }
  }
  void RedrawTimeBar() override {}
  void PostPosition(int32_t nSeconds) override { m_nLastPosted.store(nSeconds); }

  std::vector<std::string> m_vecMessages;
  std::string m_strSpeed, m_strClock;
  std::vector<int32_t> m_vecMarked;
  std::atomic<int32_t> m_nLastPosted{-1};
};

class CRemotePlaybackRealTest : public StorageTest::CRealUnitTest {
 protected:
  void TearDown() override {
    m_pController.reset();
    StorageTest::CRealUnitTest::TearDown();
  }
  CView m_view;
  std::unique_ptr<CRemotePlaybackController> m_pController;
};

NVR_REAL_TEST(CRemotePlaybackRealTest, ADaysSectionsPlaySeekPauseAndChangeSpeed) {
  DeviceSim::CRecordService* pRecords = DeviceSim::CRecordService::Of(*m_pDevice);
  DeviceSim::CHistoryStreamService* pPlaybacks = DeviceSim::CHistoryStreamService::Of(*m_pDevice);
  ASSERT_TRUE(pRecords != nullptr && pPlaybacks != nullptr);
  pRecords->Recordings().Clear();
  DeviceSimMedia::MediaSourceSettings stSource = DeviceSimMedia::MediaSourceSettings::MainStream(1);
  stSource.wWidth = 176;
  stSource.wHeight = 144;
  stSource.dwBitRateBps = 200000;
  const uint64_t qwTen = kDayMs + 10 * 60 * kMinuteMs;
  ASSERT_EQ(5u, pRecords->Recordings().AddGenerated(stSource, qwTen, qwTen + 5 * kMinuteMs, kMinuteMs, 1));
  m_pDevice->State().UpdateRemoteState([](DeviceSim::CDeviceState::tagRemoteState& stState) {
    stState.setRecordedMonths.insert("1:202506");
  });

  NCL::DVSADevice& nvr = LogIn();
  NvrCommon::CCalendarModel calendar([] { return NvrCommon::SCalendarDate{2025, 6, 1}; });
  m_pController = std::make_unique<CRemotePlaybackController>(
      nvr, NewSurface(), m_view, [](int32_t) { return true; },
      [](const std::string& strId) { return strId == "IDS_NORMAL" ? std::string("Normal") : std::string(); });
  CTimeBarModel timeBar(*m_pController, 39, 49);
  m_pController->SetTimeBar(&timeBar);
  m_pController->SetCalendar(&calendar);
  m_pController->Init({2025, 6, 1});
  m_pController->SetCheckedChannel(1);

  m_pController->OnQuery();
  ASSERT_NE(nullptr, m_pController->Sections());
  ASSERT_FALSE(m_pController->Sections()->empty());
  EXPECT_EQ(10 * 3600, m_pController->Sections()->front().llStart);
  // The sections on the bar: 10:00 is pixel 300 of the whole day.
  const auto stripes = timeBar.BarStripes();
  ASSERT_FALSE(stripes.empty());
  EXPECT_EQ(300, stripes.front().x);
  EXPECT_EQ(CTimeBarModel::kBlue, stripes.front().dwColor);
  // The month of the checked channel holds recordings: the device's answer marks day 1.
  m_pController->RefreshMonthMarks();
  EXPECT_EQ(std::vector<int32_t>{1}, m_view.m_vecMarked);

  m_pController->OnPlay();
  ASSERT_EQ(1, m_pController->PlayState()) << (m_view.m_vecMessages.empty() ? "" : m_view.m_vecMessages.back());
  ASSERT_TRUE(StorageTest::WaitUntil([&] {
    const int32_t nPosted = m_view.m_nLastPosted.load();
    return nPosted >= 10 * 3600 && nPosted <= 10 * 3600 + 5 * 60;
  })) << m_view.m_nLastPosted.load();
  m_pController->OnPlaybackPosition(m_view.m_nLastPosted.load());
  EXPECT_EQ("10:0", m_view.m_strClock.substr(0, 4));

  // A double click at 10:03 on the bar seeks there.
  timeBar.ZoomIn();  // 12 hours: 60 s a pixel
  timeBar.DoubleClick(timeBar.TimeToPixel(10 * 3600 + 3 * 60), 49 + 10);
  EXPECT_TRUE(StorageTest::WaitUntil([&] { return m_view.m_nLastPosted.load() >= 10 * 3600 + 3 * 60; }))
      << m_view.m_nLastPosted.load();

  auto devicePlayback = [&](DeviceSim::CHistoryStreamService::tagPlaybackState& stState) {
    for (uint32_t dwFlag : pPlaybacks->MediaFlags()) {
      if (pPlaybacks->GetState(dwFlag, stState)) return true;
    }
    return false;
  };
  DeviceSim::CHistoryStreamService::tagPlaybackState stState;
  m_pController->OnPause();
  EXPECT_EQ(2, m_pController->PlayState());
  EXPECT_TRUE(StorageTest::WaitUntil([&] { return devicePlayback(stState) && !stState.bStarted; }));
  m_pController->OnPlay();
  EXPECT_TRUE(StorageTest::WaitUntil([&] { return devicePlayback(stState) && stState.bStarted; }));
  const uint32_t dwSpeedBefore = stState.dwSpeed;
  for (int i = 0; i < 3; ++i) m_pController->OnFaster();
  EXPECT_EQ("8 X", m_view.m_strSpeed);
  EXPECT_TRUE(StorageTest::WaitUntil([&] { return devicePlayback(stState) && stState.dwSpeed != dwSpeedBefore; }));

  m_pController->OnStop();
  EXPECT_EQ(0, m_pController->PlayState());
  EXPECT_TRUE(StorageTest::WaitUntil([&] { return pPlaybacks->MediaFlags().empty(); }));
}

}  // namespace

namespace {

using NvrPlayback::CRemotePlaybackController;

// The window against the virtual device: the day's sections on the bar, pictures in the video
// surface and the clock following the progress reports. With NVR_SCREENSHOT_DIR set (a run under
// Xvfb) the window is saved there as remote-playback.png.
NVR_REAL_TEST(CRemotePlaybackRealTest, TheWindowPlaysADayIntoItsVideoSurface) {
  DeviceSim::CRecordService* pRecords = DeviceSim::CRecordService::Of(*m_pDevice);
  ASSERT_NE(nullptr, pRecords);
  pRecords->Recordings().Clear();
  DeviceSimMedia::MediaSourceSettings stSource = DeviceSimMedia::MediaSourceSettings::MainStream(1);
  stSource.wWidth = 352;
  stSource.wHeight = 288;
  stSource.dwBitRateBps = 300000;
  const uint64_t qwEight = kDayMs + 8 * 60 * kMinuteMs;
  const uint64_t qwFifteen = kDayMs + 15 * 60 * kMinuteMs;
  ASSERT_EQ(3u, pRecords->Recordings().AddGenerated(stSource, qwEight, qwEight + 3 * kMinuteMs, kMinuteMs, 1));
  ASSERT_EQ(2u, pRecords->Recordings().AddGenerated(stSource, qwFifteen, qwFifteen + 2 * kMinuteMs, kMinuteMs, 1));
  m_pDevice->State().UpdateRemoteState([](DeviceSim::CDeviceState::tagRemoteState& stState) {
    stState.setRecordedMonths.insert("0:202506");
    stState.setRecordedMonths.insert("1:202506");
  });
  NCL::DVSADevice& nvr = LogIn();
  NvrPlayback::CRemotePlaybackDialog dialog(nvr, [](int32_t) { return true; },
                                            [] { return NvrCommon::SCalendarDate{2025, 6, 1}; });
  dialog.show();
  // The recordings are channel 2's.
  dialog.Channels().topLevelItem(1)->setCheckState(0, Qt::Checked);
  dialog.Button(586)->click();
  ASSERT_NE(nullptr, dialog.Controller().Sections());
  ASSERT_GE(dialog.Controller().Sections()->size(), 2u);
  EXPECT_TRUE(dialog.Calendar().Model().Cells()[0].bMarked) << "June 2025 begins on a Sunday";
  dialog.Button(318)->click();
  ASSERT_EQ(1, dialog.Controller().PlayState());
  ASSERT_TRUE(StorageTest::WaitUntil([&] { return dialog.ClockText().startsWith(QStringLiteral("08:0")); }))
      << dialog.ClockText().toStdString();
  // Let a few pictures reach the surface before the picture is taken.
  const QString strFirst = dialog.ClockText();
  ASSERT_TRUE(StorageTest::WaitUntil([&] { return dialog.ClockText() != strFirst; }));
  if (const char* pszFolder = std::getenv("NVR_SCREENSHOT_DIR")) {
    dialog.grab().save(QString::fromUtf8(pszFolder) + QStringLiteral("/remote-playback.png"));
  }
  dialog.Button(223)->click();
  EXPECT_EQ(0, dialog.Controller().PlayState());
}

}  // namespace
