/*
 * Drives the common page model over the scripted camera: edits go in through the model, and the
 * checks look at the mirror's working blocks, the sets the camera recorded and the messages the
 * view collected. SetUp opens group 1 and forgets the calls that took, so the read counts start
 * from zero in each test. The PC's time comes from tNow, which a test moves by hand to let the
 * clock run. A model is made by Page(), usually after any change to the working block that it
 * should start from.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "CameraFixture.h"
#include "CameraSave.h"
#include "CommonPageModel.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

// Local time is UTC in these tests, so the clock texts do not depend on the machine.
class CommonPageTest : public CameraFixture {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    // localtime_r need not look at TZ again by itself; tzset makes the C library take the changed
    // value.
    tzset();
    OpenGroups(CameraOfType(113), {1});
  }
  // The clock lambda captures the fixture, so a change of tNow reaches a page already made. The
  // text lookup answers the last two characters of the key, which is where "AM", "PM" and the
  // weekday "06" in the expected texts come from. A key shorter than two characters would make
  // substr throw.
  std::unique_ptr<CCommonPageModel> Page(std::string strWarnedModel = {}) {
    return std::make_unique<CCommonPageModel>(
        tabs, [this] { return tNow; }, [](const std::string& strKey) { return strKey.substr(strKey.size() - 2); },
        std::move(strWarnedModel));
  }
  // A reference into the mirror, so a test can both plant values here and see what the page
  // stored.
  std::vector<uint8_t>& Block() { return mirror.Working(eBlock::eDevice); }
  std::time_t tNow = 1773493509;  // 2026-03-14 13:05:09 UTC, a Saturday
};

TEST_F(CommonPageTest, TheClockFollowsTheFormatsAndCountsOnFromOneReading) {
  auto pPage = Page();
  ASSERT_TRUE(pPage->Tick());
  EXPECT_EQ(pPage->ClockText(), "2026-03-14 06  13:05:09");  // 24-hour: no marker
  EXPECT_EQ(camera.Reads(eBlock::eTime), 1);
  // Only the PC's time moves, by 3 seconds: the shown clock goes from 09 to 12 while the read
  // count stays at 1.
  tNow += 3;
  ASSERT_TRUE(pPage->Tick());
  EXPECT_EQ(camera.Reads(eBlock::eTime), 1);
  EXPECT_EQ(pPage->ClockText(), "2026-03-14 06  13:05:12");

  struct tagCase {
    int32_t nDateFormat, nTimeFormat, nHour;
    const char* pszText;
  };
  // Date formats 0 and 2 carry the weekday, 1 and 3 leave it out; 2 and 3 put the year last. In
  // 12-hour form both midnight and noon are written 12, so hour 0 gives "AM 12" and hour 12 gives
  // "PM 12".
  const tagCase aCases[] = {
      {0, 0, 13, "2026-03-14 06 PM 01:05:12"}, {0, 0, 12, "2026-03-14 06 PM 12:05:12"},
      {0, 0, 0, "2026-03-14 06 AM 12:05:12"},  {1, 0, 9, "2026-03-14 AM 09:05:12"},
      {2, 1, 13, "03-14-2026 06  13:05:12"},   {3, 0, 23, "03-14-2026 PM 11:05:12"},
  };
  for (const auto& stCase : aCases) {
    pPage->OnComboChanged(CommonControl::kDateFormat, stCase.nDateFormat);
    pPage->OnComboChanged(CommonControl::kTimeFormat, stCase.nTimeFormat == 0 ? 0 : 1);
    std::tm stTime{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 mean March 2026.
    stTime.tm_year = 126;
    stTime.tm_mon = 2;
    stTime.tm_mday = 14;
    stTime.tm_wday = 6;
    stTime.tm_hour = stCase.nHour;
    stTime.tm_min = 5;
    stTime.tm_sec = 12;
    EXPECT_EQ(pPage->FormatClock(stTime), stCase.pszText);
  }
  // A refresh reads the device clock again at the next tick; a failed read shows nothing new.
  pPage->Refresh();
  // The failed read counts too: one read before the refresh, the failed one and the repeat make 3.
  camera.QueueGetResult(111, kWholeBlock, 20);
  EXPECT_FALSE(pPage->Tick());
  EXPECT_TRUE(pPage->Tick());
  EXPECT_EQ(camera.Reads(eBlock::eTime), 3);
}

TEST_F(CommonPageTest, SyncSendsThePcTimeAndAFailureIsShown) {
  auto pPage = Page();
  EXPECT_EQ(pPage->SyncClock(), 0);
  ASSERT_EQ(camera.SetCommands(), (std::vector<uint32_t>{112}));
  const auto& vecSent = camera.Sets()[0].vecData;
  // Six 32-bit words. The ones checked are year, month, hour and second, and the month is sent
  // counted from 1, unlike tm_mon.
  ASSERT_EQ(vecSent.size(), 24u);
  EXPECT_EQ(Get32(vecSent, 0), 2026);
  EXPECT_EQ(Get32(vecSent, 4), 3);
  EXPECT_EQ(Get32(vecSent, 12), 13);
  EXPECT_EQ(Get32(vecSent, 20), 9);
  // From now on the clock shows the PC's time without reading the device.
  ASSERT_TRUE(pPage->Tick());
  EXPECT_EQ(camera.Reads(eBlock::eTime), 0);
  camera.QueueSetResult(112, kWholeBlock, 19);
  // The camera's code is handed back to the caller as well as reported. The list holds one
  // message, so the successful sync above showed none.
  EXPECT_EQ(pPage->SyncClock(), 19);
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_SYS_COMMON_PARAM_SYNC_ERROR|IDS_ERROR"}));
}

TEST_F(CommonPageTest, FieldsAreStoredAndRangeErrorsRestoreTheStoredValue) {
  auto pPage = Page();
  EXPECT_TRUE(pPage->OnDeviceNumberChanged("99"));
  EXPECT_EQ(Get32(Block(), Device::kDeviceNumber), 99);
  EXPECT_FALSE(pPage->OnDeviceNumberChanged("100"));
  EXPECT_EQ(Get32(Block(), Device::kDeviceNumber), 99);
  EXPECT_EQ(pPage->View().strDeviceNumber, "99");
  EXPECT_TRUE(pPage->OnLockMinutesChanged("5"));
  // Typed in minutes but stored in seconds: 5 * 60 = 300. The refused 61 leaves 300 in the block,
  // which the view turns back into "5".
  EXPECT_EQ(Get32(Block(), Device::kScreenLockSeconds), 300);
  EXPECT_FALSE(pPage->OnLockMinutesChanged("61"));
  EXPECT_EQ(pPage->View().strLockMinutes, "5");
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_SYS_COMMON_PARAM_ERROR_01|IDS_ERROR",
                                                        "IDS_SYS_COMMON_PARAM_ERROR_02|IDS_ERROR"}));
  struct tagCase {
    int32_t nControl, nIndex;
    std::size_t offset;
    int32_t nValue;
  };
  // Time zone rows 0 and 5 give -1 and -6, that is -(row + 1); rows 12 and 25 give 0 and 13, that
  // is row - 12. The NTP list is turned round against its stored word: row 1 stores 0.
  const tagCase aCases[] = {
      {CommonControl::kLanguage, 2, Device::kLanguage, 2},  {CommonControl::kTimeZone, 0, Device::kTimeZone, -1},
      {CommonControl::kTimeZone, 5, Device::kTimeZone, -6}, {CommonControl::kTimeZone, 12, Device::kTimeZone, 0},
      {CommonControl::kTimeZone, 25, Device::kTimeZone, 13}, {CommonControl::kDaylight, 1, Device::kDaylightOn, 1},
      {CommonControl::kProfile, 1, Device::kProfile, 1},    {CommonControl::kNtpInterval, 3, Device::kNtpInterval, 3},
      {CommonControl::kNtp, 1, Device::kNtpOn, 0},
  };
  for (const auto& stCase : aCases) {
    pPage->OnComboChanged(stCase.nControl, stCase.nIndex);
    EXPECT_EQ(Get32(Block(), stCase.offset), stCase.nValue) << stCase.nControl << " " << stCase.nIndex;
  }
  // Twelve zones below zero and fourteen from 0 to 13.
  EXPECT_EQ(CommonComboItems(CommonControl::kTimeZone).size(), 26u);
  // Both follow from the cases above, which left daylight saving stored as 1 and NTP as 0.
  EXPECT_TRUE(pPage->View().bDaylightSetEnabled);
  EXPECT_FALSE(pPage->View().bNtpServerEnabled);
}

TEST_F(CommonPageTest, NtpControlsFollowSupportAndState) {
  Set32(Block(), Device::kNtpIntervalSupported, 0);
  auto pPage = Page();
  EXPECT_TRUE(pPage->View().bNtpShown);
  EXPECT_TRUE(pPage->View().bNtpServerEnabled);
  EXPECT_FALSE(pPage->View().bNtpIntervalEnabled);
  EXPECT_EQ(pPage->View().strNtpServer, "pool.ntp.example");
  Set32(Block(), Device::kNtpSupported, 0);
  pPage->Refresh();
  EXPECT_FALSE(pPage->View().bNtpShown);
  // The server is cut to 63 bytes, never inside a character.
  std::string strServer(62, 'n');
  // 62 bytes and a two-byte character make 64. A plain cut at 63 would keep only the first byte of
  // that character, so the whole character goes and 62 bytes remain.
  strServer.append("\xC3\xA9");
  pPage->OnNtpServerChanged(strServer);
  EXPECT_EQ(GetText(Block(), Device::kNtpServer, 64), std::string(62, 'n'));
}

TEST_F(CommonPageTest, TheVideoStandardOfTheWarnedModelAsksFirst) {
  auto pPage = Page("IPC-TEST");
  pPage->OnComboChanged(CommonControl::kVideoStandard, 1, [](const std::string&, const std::string&) { return false; });
  // A refusal has to put the list back to row 0 as well as leave the stored 2 alone, or the page
  // would show a standard that is not stored.
  EXPECT_EQ(pPage->Selection(CommonControl::kVideoStandard), 0);
  EXPECT_EQ(Get32(Block(), Device::kVideoStandard), 2);
  EXPECT_FALSE(mirror.Changed(eBlock::eIsp));
  pPage->OnComboChanged(CommonControl::kVideoStandard, 1, [](const std::string&, const std::string&) { return true; });
  // One accepted choice is written in three places: the device block, its copy field there, and
  // the word at byte 20 of the ISP block. They have to stay equal.
  EXPECT_EQ(Get32(Block(), Device::kVideoStandard), 1);
  EXPECT_EQ(Get32(Block(), Device::kVideoStandardCopy), 1);
  EXPECT_EQ(Get32(mirror.Working(eBlock::eIsp), 20), 1);
}

TEST_F(CommonPageTest, TheNameWithItsFontIsRenderedAndAFailureKeepsTheOldName) {
  auto pPage = Page();
  LatticeFont stFont = pPage->NameFont();
  EXPECT_EQ(stFont.m_nHeight, 16);
  EXPECT_STREQ(stFont.m_szFaceName, "DejaVu Sans");
  stFont.m_nHeight = 24;
  // With the rendering refused, neither the name nor the font may reach the block, so the block
  // must not even count as changed.
  camera.QueueLatticeResult(7);
  EXPECT_EQ(pPage->SetNameAndFont("North gate", stFont), 7);
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_SAVE_ERROR_005|IDS_ERROR"}));
  EXPECT_EQ(pPage->View().strName, "Gate camera");
  EXPECT_FALSE(mirror.Changed(eBlock::eDevice));

  EXPECT_EQ(pPage->SetNameAndFont("North gate, the long name", stFont), 0);
  EXPECT_EQ(pPage->View().strName, "North gate, the long");  // 20 characters
  EXPECT_EQ(Get32(Block(), Device::kTitle + Title::kFontHeight), 24);
  EXPECT_EQ(Get32(Block(), Device::kTitle + Title::kWidth), 160);
  EXPECT_EQ(mirror.m_stDeviceTitleFont.m_nHeight, 24);
  // The save sends the lattice as rendered here, without rendering again, and posts the change.
  camera.ClearCalls();
  tagSaveInput stInput;
  EXPECT_EQ(SaveAllConfig(tabs, stInput), 1);
  // Name, font and lattice travel together in the device block, so a single set carries the whole
  // edit.
  EXPECT_EQ(camera.SetCommands(), (std::vector<uint32_t>{126}));
  EXPECT_TRUE(camera.LatticeTexts().empty());
  EXPECT_EQ(view.vecPosts.size(), 1u);
}

}  // namespace
}  // namespace CameraConfigTest
