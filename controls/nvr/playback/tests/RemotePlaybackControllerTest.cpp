#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CRemotePlaybackController.h"
#include "DVSADevice.h"
#include "NclTestSupport.h"
#include "PlaybackTestSections.h"
#include "Playback.h"

namespace {

using NvrPlayback::CRemotePlaybackController;
using NvrPlayback::CTimeBarModel;

// The dialog's window as the controller sees it: what it was shown, and the positions the
// progress thread handed over (kept for the UI thread, as a queued call would).
class CRecordingView : public NvrPlayback::IRemotePlaybackView {
 public:
  void ShowMessage(const std::string& strText, const std::string& strCaption) override {
    m_vecMessages.push_back(strText + "/" + strCaption);
  }
  void SetSpeedText(const std::string& strText) override { m_strSpeed = strText; }
  void SetClockText(const std::string& strText) override { m_strClock = strText; }
  void SetDayMarks(const uint8_t* pFlags, const uint32_t*) override {
    m_vecMarked.clear();
    for (int32_t d = 0; d < 31; ++d) {
      if (pFlags[d] == 1) m_vecMarked.push_back(d + 1);
    }
    ++m_nMarkUpdates;
  }
  void RedrawTimeBar() override {}
  void PostPosition(int32_t nSeconds) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_vecPosted.push_back(nSeconds);
    m_posted.notify_all();
  }
  bool WaitForPosts(size_t nCount) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_posted.wait_for(lock, std::chrono::seconds(60), [&] { return m_vecPosted.size() >= nCount; });
  }
  size_t Posts() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecPosted.size();
  }

  std::vector<std::string> m_vecMessages;
  std::string m_strSpeed, m_strClock;
  std::vector<int32_t> m_vecMarked;
  int32_t m_nMarkUpdates = 0;

 private:
  std::mutex m_lock;
  std::condition_variable m_posted;
  std::vector<int32_t> m_vecPosted;
};

using NvrPlaybackTest::Section;

// The dialog's logic over a logged-in 4-channel device of the fake unit, with its time bar and
// calendar; today is 1 March 2024 and channel 3 (index 2) is checked.
class CRemotePlaybackTest : public NclTest::CNclTest {
 protected:
  void SetUp() override {
    CNclTest::SetUp();
    NclTest::tagLoginBlocks blocks(4);
    blocks.Script(m_fake);
    m_pDevice = std::make_unique<NCL::DVSADevice>("10.0.0.9");
    ASSERT_EQ(0, m_pDevice->Login("admin", "pw", 5050));
    m_pCalendar = std::make_unique<NvrCommon::CCalendarModel>(
        [] { return NvrCommon::SCalendarDate{2024, 3, 1}; });
    m_pController = std::make_unique<CRemotePlaybackController>(
        *m_pDevice, 0x565, m_view, [this](int32_t nChannel) { return m_bRight || nChannel != 2; },
        [](const std::string& strId) { return strId == "IDS_NORMAL" ? "Normal" : "Speed: "; });
    m_pTimeBar = std::make_unique<CTimeBarModel>(*m_pController, 39, 49);
    m_pController->SetTimeBar(m_pTimeBar.get());
    m_pController->SetCalendar(m_pCalendar.get());
    m_fake.SetDataExistMask(0xC0000005);  // days 1, 3, 31 and a bit past the days
    m_pController->Init({2024, 3, 1});
    m_pController->SetCheckedChannel(2);
    m_fake.ClearCalls();
  }
  void TearDown() override {
    m_pController.reset();
    m_pDevice.reset();
    CNclTest::TearDown();
  }
  void QueryDay() {
    m_fake.QueueSectionQueryAnswer(Section("20240301060000", "20240301070000", 1));
    m_fake.QueueSectionQueryAnswer(Section("20240301100000", "20240301103000", 4));
    m_pController->OnQuery();
  }
  size_t CallCount(const char* pszName) { return m_fake.CallsOf(pszName).size(); }

  CRecordingView m_view;
  bool m_bRight = true;
  std::unique_ptr<NCL::DVSADevice> m_pDevice;
  std::unique_ptr<NvrCommon::CCalendarModel> m_pCalendar;
  std::unique_ptr<CRemotePlaybackController> m_pController;
  std::unique_ptr<CTimeBarModel> m_pTimeBar;
};

TEST_F(CRemotePlaybackTest, MonthMarksAreTheSetBitsOfTheDevicesMask) {
  EXPECT_EQ((std::vector<int32_t>{1, 3, 31}), m_view.m_vecMarked);
  // The playback's own channel with the device's day query (major 1, minor 0) of the month.
  m_fake.ClearCalls();
  m_pController->OnCalendarEvent(0, 2025, 2);
  ASSERT_EQ(1u, CallCount("KestoCIU_DataExistCheck"));
  EXPECT_EQ((std::vector<int64_t>{m_pDevice->GetHandle(), 0, 1, 0}),
            m_fake.CallsOf("KestoCIU_DataExistCheck")[0].vecArguments);
  // A failed month query clears every mark.
  m_fake.QueueResult("KestoCIU_DataExistCheck", 20);
  m_pController->OnCalendarEvent(1, 2024, 4);
  EXPECT_TRUE(m_view.m_vecMarked.empty());
  // A day change asks nothing.
  const int32_t nUpdates = m_view.m_nMarkUpdates;
  m_pController->OnCalendarEvent(2, 2024, 4);
  EXPECT_EQ(nUpdates, m_view.m_nMarkUpdates);
  EXPECT_EQ(2u, CallCount("KestoCIU_DataExistCheck"));
}

TEST_F(CRemotePlaybackTest, PlayNeedsASearchAChannelAndTheRight) {
  m_pController->OnPlay();
  EXPECT_EQ(0, m_pController->PlayState());
  EXPECT_EQ(0u, CallCount("KestoCIU_HistoryStreamMultiTypeCreate"));

  m_pController->SetCheckedChannel(-1);
  m_pController->OnQuery();
  EXPECT_EQ(0u, CallCount("KestoCIU_HistoryStreamMultiTypeQueryConnect"));
  m_pController->SetCheckedChannel(2);
  m_bRight = false;
  m_pController->OnQuery();
  EXPECT_EQ(std::vector<std::string>{"IDS_NORIGHT/IDS_PROMPT"}, m_view.m_vecMessages);
  EXPECT_EQ(0u, CallCount("KestoCIU_HistoryStreamMultiTypeQueryConnect"));

  m_bRight = true;
  QueryDay();
  ASSERT_NE(nullptr, m_pController->Sections());
  ASSERT_EQ(2u, m_pController->Sections()->size());
  EXPECT_EQ(0, m_pController->PlayState()) << "a search alone does not play";
  m_pController->OnPlay();
  EXPECT_EQ(1, m_pController->PlayState());
  EXPECT_EQ("Speed: Normal", m_view.m_strSpeed);
  m_pController->OnStop();
  EXPECT_EQ(0, m_pController->PlayState());
  EXPECT_EQ("", m_view.m_strSpeed);

  // A refused start is told and leaves the dialog stopped.
  m_fake.QueueResult("KestoCIU_HistoryStreamMultiTypeCreate", 7);
  m_pController->OnPlay();
  EXPECT_EQ(0, m_pController->PlayState());
  EXPECT_EQ("IDS_FAILEOPENPLAYBACK/IDS_ERROR", m_view.m_vecMessages.back());
}

TEST_F(CRemotePlaybackTest, SpeedStepsAndSingleFrames) {
  QueryDay();
  m_pController->OnPlay();
  ASSERT_EQ(1, m_pController->PlayState());
  struct SStep {
    const char* pszButton;
    void (CRemotePlaybackController::*pPress)();
    const char* pszSpeed;
    int32_t nState;
  };
  using C = CRemotePlaybackController;
  const SStep aSteps[] = {
      {"faster", &C::OnFaster, "2 X", 1},   {"faster", &C::OnFaster, "4 X", 1},
      {"pause", &C::OnPause, "4 X", 2},     {"play", &C::OnPlay, "4 X", 1},
      {"faster", &C::OnFaster, "8 X", 1},   {"faster", &C::OnFaster, "16 X", 1},
      {"faster", &C::OnFaster, "16 X", 1},  {"step", &C::OnStep, "F", 1},
      {"pause", &C::OnPause, "F", 1},       {"faster", &C::OnFaster, "F", 1},
      {"slower", &C::OnSlower, "F", 1},     {"play", &C::OnPlay, "Normal", 1},
      {"slower", &C::OnSlower, "1 / 2", 1}, {"slower", &C::OnSlower, "1 / 4", 1},
      {"slower", &C::OnSlower, "1 / 8", 1}, {"slower", &C::OnSlower, "1 / 16", 1},
      {"slower", &C::OnSlower, "1 / 16", 1}, {"step", &C::OnStep, "F", 1},
  };
  for (const SStep& step : aSteps) {
    (m_pController.get()->*step.pPress)();
    EXPECT_EQ(std::string("Speed: ") + step.pszSpeed, m_pController->SpeedText()) << step.pszButton;
    EXPECT_EQ(m_pController->SpeedText(), m_view.m_strSpeed) << step.pszButton;
    EXPECT_EQ(step.nState, m_pController->PlayState()) << step.pszButton;
  }
  // Four faster steps and four slower ones reached the unit; the refused ones did not.
  EXPECT_EQ(4u, CallCount("KestoCIU_HistoryStreamFast"));
  EXPECT_EQ(4u, CallCount("KestoCIU_HistoryStreamSlow"));
  // The last step came from 1 / 16: the stream was resumed first, then stepped.
  // The progress thread's position reads interleave with the buttons' calls: left out here.
  std::vector<std::string> names;
  for (const std::string& strName : NclTest::ShortNames(m_fake.CallNames())) {
    if (strName != "StreamGetAbsoluteTime") names.push_back(strName);
  }
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ("StreamPlay", names[names.size() - 2]);
  EXPECT_EQ("HistoryStreamOneByOne", names.back());

  // A refused speed change keeps the speed.
  m_pController->OnPlay();
  m_fake.QueueResult("KestoCIU_HistoryStreamFast", 19);
  m_pController->OnFaster();
  EXPECT_EQ("Speed: Normal", m_view.m_strSpeed);
}

TEST_F(CRemotePlaybackTest, ContrastBrightnessAndSoundActOnTheActiveStreamOnly) {
  using C = CRemotePlaybackController;
  // Stopped: no button reaches the unit.
  m_pController->OnContrast(1);
  m_pController->OnBrightness(-1);
  m_pController->OnSound();
  EXPECT_EQ(0u, CallCount("KestoCIU_StreamChangeContrast"));
  EXPECT_EQ(0u, CallCount("KestoCIU_StreamChangeBright"));
  EXPECT_EQ(0u, CallCount("KestoCIU_StreamPlaySound"));

  QueryDay();
  m_pController->OnPlay();
  ASSERT_EQ(1, m_pController->PlayState());
  NCL::Playback* pSession = m_pController->Session();
  ASSERT_NE(nullptr, pSession);
  const int64_t hStream = pSession->GetStreamHandle();
  struct SPress {
    const char* pszButton;
    std::function<void(C&)> press;
    int32_t nUnitResult;  // the unit's answer to the call the press makes
    const char* pszCall;
    int64_t llSentLevel;  // -1: a sound call, no level
    int32_t nContrast, nBrightness;
    bool bSound;
  };
  const SPress aPresses[] = {
      {"C+", [](C& c) { c.OnContrast(1); }, 0, "KestoCIU_StreamChangeContrast", 9, 9, 8, false},
      {"C+", [](C& c) { c.OnContrast(1); }, 0, "KestoCIU_StreamChangeContrast", 10, 10, 8, false},
      {"C- refused", [](C& c) { c.OnContrast(-1); }, 19, "KestoCIU_StreamChangeContrast", 9, 10, 8, false},
      {"C-", [](C& c) { c.OnContrast(-1); }, 0, "KestoCIU_StreamChangeContrast", 9, 9, 8, false},
      {"B-", [](C& c) { c.OnBrightness(-1); }, 0, "KestoCIU_StreamChangeBright", 7, 9, 7, false},
      {"B+ refused", [](C& c) { c.OnBrightness(1); }, 5, "KestoCIU_StreamChangeBright", 8, 9, 7, false},
      {"B+", [](C& c) { c.OnBrightness(1); }, 0, "KestoCIU_StreamChangeBright", 8, 9, 8, false},
      {"V on", [](C& c) { c.OnSound(); }, 0, "KestoCIU_StreamPlaySound", -1, 9, 8, true},
      {"V off refused", [](C& c) { c.OnSound(); }, 3, "KestoCIU_StreamStopSound", -1, 9, 8, true},
      {"V off", [](C& c) { c.OnSound(); }, 0, "KestoCIU_StreamStopSound", -1, 9, 8, false},
  };
  for (const SPress& press : aPresses) {
    m_fake.ClearCalls();
    m_fake.QueueResult(press.pszCall, press.nUnitResult);
    press.press(*m_pController);
    const auto calls = m_fake.CallsOf(press.pszCall);
    ASSERT_EQ(1u, calls.size()) << press.pszButton;
    ASSERT_FALSE(calls[0].vecArguments.empty()) << press.pszButton;
    EXPECT_EQ(hStream, calls[0].vecArguments[0]) << press.pszButton;
    if (press.llSentLevel >= 0) {
      ASSERT_EQ(2u, calls[0].vecArguments.size()) << press.pszButton;
      EXPECT_EQ(press.llSentLevel, calls[0].vecArguments[1]) << press.pszButton;
    }
    EXPECT_EQ(press.nContrast, pSession->GetContrast()) << press.pszButton;
    EXPECT_EQ(press.nBrightness, pSession->GetBright()) << press.pszButton;
    EXPECT_EQ(press.bSound, pSession->IsSoundOn()) << press.pszButton;
  }
  // Paused is active too.
  m_pController->OnPause();
  ASSERT_EQ(2, m_pController->PlayState());
  m_fake.ClearCalls();
  m_pController->OnContrast(1);
  EXPECT_EQ(1u, CallCount("KestoCIU_StreamChangeContrast"));
  m_pController->OnStop();
  m_fake.ClearCalls();
  m_pController->OnSound();
  EXPECT_EQ(0u, CallCount("KestoCIU_StreamPlaySound"));
}

TEST_F(CRemotePlaybackTest, TheTimeBarSeeksWithinTheSections) {
  QueryDay();
  // While stopped a double click only moves the cursor and the clock; Play starts there.
  m_pTimeBar->DoubleClick(m_pTimeBar->TimeToPixel(6 * 3600 + 1800), 49 + 10);
  EXPECT_EQ(0u, CallCount("KestoCIU_HistoryStreamPosition"));
  EXPECT_EQ("06:30:00", m_view.m_strClock);
  m_pController->OnPlay();
  ASSERT_EQ(1u, CallCount("KestoCIU_HistoryStreamPosition"));
  HistoryStreamTime stTime{};
  std::memcpy(&stTime, m_fake.CallsOf("KestoCIU_HistoryStreamPosition")[0].vecRecord.data(), sizeof stTime);
  EXPECT_EQ((std::vector<uint16_t>{2024, 3, 1, 6, 30, 0}),
            (std::vector<uint16_t>{stTime.m_wYear, stTime.m_wMonth, stTime.m_wDay, stTime.m_wHour,
                                   stTime.m_wMinute, stTime.m_wSecond}));
  // Past the last section's end: ignored.
  EXPECT_FALSE(m_pController->SeekTo(11 * 3600));
  EXPECT_EQ(1u, CallCount("KestoCIU_HistoryStreamPosition"));
  m_pTimeBar->DoubleClick(m_pTimeBar->TimeToPixel(10 * 3600), 49 + 10);
  EXPECT_EQ(2u, CallCount("KestoCIU_HistoryStreamPosition"));
  // Other record types on the legend: the seek searches again and plays again.
  m_fake.ClearCalls();
  m_pTimeBar->LegendClick(CTimeBarModel::eLegendAlarm);
  m_fake.QueueSectionQueryAnswer(Section("20240301060000", "20240301070000", 1));
  m_pTimeBar->DoubleClick(m_pTimeBar->TimeToPixel(6 * 3600), 49 + 10);
  EXPECT_EQ(1, m_pController->PlayState());
  EXPECT_EQ(1u, CallCount("KestoCIU_HistoryStreamMultiTypeQueryConnect"));
  EXPECT_EQ(1u, CallCount("KestoCIU_HistoryStreamMultiTypeCreate"));
}

TEST_F(CRemotePlaybackTest, ProgressReportsFollowThePlayedTimeAndStopWithThePlayback) {
  QueryDay();
  m_fake.SetAbsoluteTime(1709274615u);  // 2024-03-01 06:30:15 as the unit counts frame times
  // After its first report the thread waits ten minutes: a stop that waited it out would hang.
  m_pController->SetProgressPeriod(std::chrono::minutes(10));
  m_pController->OnPlay();
  ASSERT_TRUE(m_view.WaitForPosts(1));
  m_pController->OnPlaybackPosition(6 * 3600 + 30 * 60 + 15);
  EXPECT_EQ(6 * 3600 + 30 * 60 + 15, m_pController->GetPlayPosition());
  EXPECT_EQ("06:30:15", m_view.m_strClock);
  // The bar draws the play position and keeps it as the cursor.
  m_pTimeBar->BarStripes();
  EXPECT_EQ(6 * 3600 + 30 * 60 + 15, m_pTimeBar->GetCursorTime());

  const auto before = std::chrono::steady_clock::now();
  m_pController->OnStop();
  // A bound for a loaded machine, far below the period.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(60))
      << "the stop wakes the thread instead of waiting out its period";
  const size_t nPosts = m_view.Posts();
  EXPECT_EQ(-1, m_pController->GetPlayPosition());
  // A report that was under way when the stop came changes nothing.
  m_pController->OnPlaybackPosition(7 * 3600);
  EXPECT_EQ(-1, m_pController->GetPlayPosition());
  EXPECT_EQ(nPosts, m_view.Posts());
}

}  // namespace
