// The system common page's logic: lists, checks, the clock and its texts, the device name.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "ActiveDeviceContext.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "ControlText.h"
#include "NameText.h"
#include "SystemCommonPage.h"

namespace NvrConfigTest {
namespace {

using namespace NvrConfig;

// PositionOfValue and ValueOfPosition are the two directions between a device value and its place
// in a combo box. The first falls back to position 0 for an unknown value; the second answers
// nullopt for a position outside the list.
TEST(SystemCommonListsTest, PositionsAndValues) {
  struct tagCase {
    ListTable table;
    int32_t nValue;
    int32_t nPosition;
  };
  // List order and device value differ: video standard 2 comes first, then 1, then 4. The time
  // zone list starts with the western zones, -6 at 5 and -12 at 11, then goes on with 0 at 12 up
  // to 13 at 25, which makes the 26 entries checked below.
  const tagCase astCases[] = {
      {VideoStandardList(), 2, 0}, {VideoStandardList(), 1, 1},  {VideoStandardList(), 4, 2},
      {VideoStandardList(), 3, 0},  // not in the list: position 0
      {MenuLanguageList(), 2, 2},  {DateFormatList(), 3, 3},     {TimeFormatList(), 0, 0},
      {TimeFormatList(), 1, 1},    {TimeZoneList(), -6, 5},      {TimeZoneList(), -12, 11},
      {TimeZoneList(), 0, 12},     {TimeZoneList(), 13, 25},     {DaylightSavingList(), 1, 1},
  };
  for (const tagCase& stCase : astCases) {
    EXPECT_EQ(PositionOfValue(stCase.table, stCase.nValue), stCase.nPosition) << stCase.nValue;
  }
  EXPECT_EQ(TimeZoneList().size(), 26u);
  EXPECT_EQ(ValueOfPosition(TimeZoneList(), 13), 1);
  // A combo box without a selection reports -1. It must give no value at all, so that a caller
  // cannot store the first entry by mistake.
  EXPECT_EQ(ValueOfPosition(VideoStandardList(), -1), std::nullopt);
  EXPECT_EQ(ValueOfPosition(VideoStandardList(), 3), std::nullopt);
}

// Both texts are checked before they are stored: a device number may be 0 to 99 and an empty text
// counts as 0; the screen lock is typed in minutes, at most 60.
TEST(SystemCommonListsTest, DeviceNumberAndScreenLockChecks) {
  EXPECT_EQ(DeviceNumberOf("0"), 0);
  EXPECT_EQ(DeviceNumberOf("99"), 99);
  EXPECT_EQ(DeviceNumberOf(""), 0);
  EXPECT_EQ(DeviceNumberOf("100"), std::nullopt);
  // Minutes become seconds, 60 * 60 = 3600. The way back cuts to whole minutes, so 90 seconds show
  // as 1.
  EXPECT_EQ(ScreenLockSecondsOf("60"), 3600);
  EXPECT_EQ(ScreenLockSecondsOf("0"), 0);
  EXPECT_EQ(ScreenLockSecondsOf("61"), std::nullopt);
  EXPECT_EQ(ScreenLockMinutesOf(90), 1);
}

TEST(SystemCommonClockTest, AmPmAndWeekdays) {
  EXPECT_STREQ(AmPmText(0, 0), "AM");
  EXPECT_STREQ(AmPmText(0, 11), "AM");
  EXPECT_STREQ(AmPmText(0, 12), "PM");  // noon is PM
  EXPECT_STREQ(AmPmText(0, 23), "PM");
  // The first argument is the time format: with 1 there is no half-day text, whatever the hour.
  EXPECT_STREQ(AmPmText(1, 13), "");
  // Weekday 0 has the last id, 4412, while 1 starts at 4406 and 6 ends at 4411. A plain "first id
  // plus weekday" would be wrong for day 0.
  EXPECT_EQ(WeekdayStringId(0), 4412u);
  EXPECT_EQ(WeekdayStringId(1), 4406u);
  EXPECT_EQ(WeekdayStringId(6), 4411u);
}

// The second text has one letter for each argument, d for an int and s for a text. A format may
// run only if its conversions match these in number, order and type, since printf cannot check
// that itself.
TEST(SystemCommonClockTest, FormatsAreCheckedAgainstTheirArguments) {
  EXPECT_TRUE(FormatFits("%04d-%02d-%02d %s %s %02d:%02d:%02d ", "dddssddd"));
  // "%%" prints a percent sign and takes no argument, so it must not count against the letters.
  EXPECT_TRUE(FormatFits("%d%% %s", "ds"));
  EXPECT_FALSE(FormatFits("%04d-%02d-%02d %s %02d:%02d:%02d ", "dddssddd"));  // one text short
  EXPECT_FALSE(FormatFits("%s-%02d-%02d %s %s %02d:%02d:%02d ", "dddssddd"));  // a text for a number
  // %n makes printf write through a pointer and does not read a number, so it fits no letter.
  EXPECT_FALSE(FormatFits("%d %n", "dd"));
  // The star takes an extra int for the width, which would move the arguments behind it out of
  // step.
  EXPECT_FALSE(FormatFits("%*d", "d"));
  // %ld reads a long where an int is passed, so the length modifier alone is a mismatch.
  EXPECT_FALSE(FormatFits("%ld", "d"));
  EXPECT_FALSE(FormatFits("%d %d %d", "dd"));
  EXPECT_FALSE(FormatFits("%", "d"));
}

TEST(SystemCommonClockTest, ClockTextPerDateFormat) {
  // The values have one digit where possible (month 3, day 7, minute 4), so missing zero padding
  // shows in the text.
  tagClockArguments stArguments;
  stArguments.nYear = 2026;
  stArguments.nMonth = 3;
  stArguments.nDay = 7;
  stArguments.nHour = 13;
  stArguments.nMinute = 4;
  stArguments.nSecond = 5;
  stArguments.strWeekday = "Sat";
  stArguments.strAmPm = "PM";
  struct tagCase {
    int32_t nPosition;
    const char* pszFormat;
    const char* pszText;
  };
  // Positions 0 and 2 take the weekday and the AM/PM text, positions 1 and 3 the AM/PM text alone.
  // The built-in formats end in a space and the fitting ones given here do not, so the expected
  // text also tells which format ran. A position outside 0 to 3 gives an empty text.
  const tagCase astCases[] = {
      {0, "%04d-%02d-%02d %s %s %02d:%02d:%02d", "2026-03-07 Sat PM 13:04:05"},
      {1, "%04d/%02d/%02d %s %02d:%02d:%02d", "2026/03/07 PM 13:04:05"},
      {2, "%02d-%02d-%04d %s %s %02d:%02d:%02d", "03-07-2026 Sat PM 13:04:05"},
      {3, "%02d-%02d-%04d %s %02d:%02d:%02d", "03-07-2026 PM 13:04:05"},
      // Formats that do not fit their arguments are not run: the control's own ones are.
      {0, "%s %s %s", "2026-03-07 Sat PM 13:04:05 "},
      {2, "", "2026-03-07 Sat PM 13:04:05 "},
      {1, "%04d-%02d-%02d %s %s %02d:%02d:%02d", "2026-03-07 PM 13:04:05 "},
      {3, "%n%n", "2026-03-07 PM 13:04:05 "},
      {-1, "%d", ""},
      {4, "%d", ""},
  };
  for (const tagCase& stCase : astCases) {
    EXPECT_EQ(ClockText(stCase.nPosition, stCase.pszFormat, stArguments), stCase.pszText)
        << stCase.nPosition << " " << stCase.pszFormat;
  }
}

class DeviceClockTest : public ConfigFixture {
 protected:
  // The expected hours below are in UTC. tzset makes the C library take up the changed TZ, without
  // which the results would depend on the machine's zone.
  void SetUp() override {
    ConfigFixture::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // Sets the block the fake device returns for command 111, the read of its clock.
  void ScriptDeviceTime(const TimeStruct& stTime) { fake.SetConfigBlock(111, kWholeBlock, stTime); }
};

TEST_F(DeviceClockTest, ReadsTheDeviceClockOnceAndThenFollowsThePcClock) {
  CDeviceClock clock;
  ScriptDeviceTime({2026, 1, 2, 12, 0, 0});
  const std::time_t tPc = 1767355200 + 100;  // 2026-01-02 12:01:40 UTC
  auto stShown = clock.Tick(fake, kUser, tPc);
  ASSERT_TRUE(stShown.has_value());
  EXPECT_EQ(stShown->tm_hour, 12);
  EXPECT_EQ(stShown->tm_min, 0);
  EXPECT_EQ(stShown->tm_wday, 5);  // a Friday
  // The offset is PC time minus device time: 12:01:40 against 12:00:00 gives 100 seconds. Later
  // ticks take it off the PC time, so tPc + 1 shows 12:00:01 without asking the device.
  EXPECT_EQ(clock.Offset(), 100);
  EXPECT_FALSE(clock.ReloadPending());
  // The block that was read also lands in the store, not just in the clock.
  EXPECT_EQ(CConfigStore::Instance().m_stTime.stWorking.Year, 2026);
  EXPECT_EQ(fake.CallsOf("KestoCIU_GetConfig").size(), 1u);
  stShown = clock.Tick(fake, kUser, tPc + 1);
  ASSERT_TRUE(stShown.has_value());
  EXPECT_EQ(stShown->tm_sec, 1);
  EXPECT_EQ(fake.CallsOf("KestoCIU_GetConfig").size(), 1u) << "no second read";

  // A failed read shows nothing new and is tried again at the next tick.
  clock.Reload();
  // Makes one read fail with 5. The reload stays pending, so the tick after it reads again and
  // succeeds.
  fake.QueueResult("KestoCIU_GetConfig", 5);
  EXPECT_FALSE(clock.Tick(fake, kUser, tPc + 2).has_value());
  EXPECT_TRUE(clock.ReloadPending());
  EXPECT_TRUE(clock.Tick(fake, kUser, tPc + 3).has_value());
  EXPECT_FALSE(clock.ReloadPending());
}

TEST_F(DeviceClockTest, SyncSendsThePcTimeAndZeroesTheOffsetOnlyOnSuccess) {
  CDeviceClock clock;
  ScriptDeviceTime({2026, 1, 2, 12, 0, 0});
  ASSERT_TRUE(clock.Tick(fake, kUser, 1767355200 + 100));
  // The refused set must leave the offset at 100: the device clock did not change, so a zero
  // offset would show a wrong time.
  fake.QueueResult("KestoCIU_SetConfig", 3);
  EXPECT_FALSE(clock.SyncToPc(fake, kUser, 1767355200));
  EXPECT_EQ(clock.Offset(), 100);
  // 3661 seconds after noon are one hour, one minute and one second, so 13:01:01 goes to the
  // device. Both clocks then agree and the offset becomes 0.
  ASSERT_TRUE(clock.SyncToPc(fake, kUser, 1767355200 + 3661));
  EXPECT_EQ(clock.Offset(), 0);
  const TimeStruct stSent = SentBlock<TimeStruct>(112);
  EXPECT_EQ(stSent.Year, 2026);
  EXPECT_EQ(stSent.Month, 1);
  EXPECT_EQ(stSent.Day, 2);
  EXPECT_EQ(stSent.Hour, 13);
  EXPECT_EQ(stSent.Minute, 1);
  EXPECT_EQ(stSent.Second, 1);
  // The third argument selects the channel or the whole block; the time is sent for the whole
  // block.
  EXPECT_EQ(fake.CallsOf("KestoCIU_SetConfig").back().vecArguments.at(2), int64_t{kWholeBlock});
}

class DeviceNameTest : public ConfigFixture {};

// Two name records are in play, and bWideText decides which one StoreDeviceName writes and
// DeviceNameText reads.
TEST_F(DeviceNameTest, NamesGoIntoTheRecordInUseCutAtCharacters) {
  tagDeviceBlocks stBlocks;
  ASSERT_EQ(Load(stBlocks), 0);
  DeviceCfgStruct& stDevice = CConfigStore::Instance().DeviceSettings().stWorking;
  StoreDeviceName("大厅录像机");
  // The field has 21 UTF-16 units, 20 for the name and one for the zero. That is why the thirty
  // letters below come back as twenty.
  EXPECT_EQ(NvrCommon::Utf16FieldToUtf8(stDevice.DvrAlias_1.Name, 21), "大厅录像机");
  EXPECT_EQ(DeviceNameText(), "大厅录像机");
  StoreDeviceName(std::string(30, 'x'));
  EXPECT_EQ(DeviceNameText(), std::string(20, 'x'));
  // From here the byte record is used. Its limit counts bytes, so a Chinese character takes three
  // of them.
  NvrCommon::ActiveDeviceContext().bWideText = false;
  StoreDeviceName("大厅录像机");  // 15 bytes of UTF-8
  EXPECT_EQ(DeviceNameText(), "大厅录像机");
  // Six characters are 18 bytes and a seventh would make 21, one more than the 20 that fit. The
  // cut goes back to the end of the sixth.
  StoreDeviceName("大厅录像机一二三");  // 24 bytes: cut after six characters
  EXPECT_EQ(DeviceNameText(), "大厅录像机一");
}

TEST_F(DeviceNameTest, RenderingStoresTheFontAndTheSaveSendsOnlyTheWideName) {
  tagDeviceBlocks stBlocks;
  std::strcpy(stBlocks.stDevice.DvrAlias_1.FontInfo.FontName, "Sans");
  // The device record keeps the height in FontSize and the weight in FontStyle; the checks below
  // read them back as nHeight and nWeight.
  stBlocks.stDevice.DvrAlias_1.FontInfo.FontSize = 16;
  stBlocks.stDevice.DvrAlias_1.FontInfo.FontStyle = 700;
  ASSERT_EQ(Load(stBlocks), 0);
  tagFontRecord stFont = DeviceNameFont();
  EXPECT_EQ(stFont.byCharSet, kDefaultCharSet);
  EXPECT_EQ(stFont.nHeight, 16);
  EXPECT_EQ(stFont.nWeight, 700);
  EXPECT_EQ(FaceNameOf(stFont), "Sans");

  SetFaceName(stFont, "Noto Sans CJK SC");
  stFont.nHeight = 20;
  stFont.nWeight = 400;
  stFont.byCharSet = 134;
  // A full copy by value, so the memory comparison after the failed rendering covers the whole
  // record and not just the font.
  const DeviceCfgStruct stBefore = CConfigStore::Instance().DeviceSettings().stWorking;
  // Makes the next rendering fail with 2, which RenderDeviceName has to pass on to its caller.
  fake.QueueResult("KestoCIU_StringToLattice", 2);
  EXPECT_EQ(RenderDeviceName(fake, "Hall", stFont), 2);
  EXPECT_EQ(std::memcmp(&stBefore, &CConfigStore::Instance().DeviceSettings().stWorking, sizeof stBefore), 0)
      << "a failed rendering keeps every field";
  EXPECT_EQ(700, CConfigStore::Instance().m_stDeviceNameFont.m_nWeight) << "and the loaded title font";

  // The name is stored by its own call; the rendering that follows is checked for the font fields.
  StoreDeviceName("Hall");
  ASSERT_EQ(RenderDeviceName(fake, "Hall", stFont), 0);
  const auto vecRenders = fake.CallsOf("KestoCIU_StringToLattice");
  // The failed attempt was recorded too, so the successful one is at index 1.
  ASSERT_EQ(vecRenders.size(), 2u);
  EXPECT_EQ(vecRenders[1].strText, "Hall");
  LatticeFont stSentFont{};
  // The size is checked first, because the memcpy below reads that many bytes from the recorded
  // argument.
  ASSERT_EQ(vecRenders[1].vecRecord.size(), sizeof stSentFont);
  std::memcpy(&stSentFont, vecRenders[1].vecRecord.data(), sizeof stSentFont);
  EXPECT_STREQ(stSentFont.m_szFaceName, "Noto Sans CJK SC");
  EXPECT_EQ(stSentFont.m_nHeight, 20);
  EXPECT_EQ(stSentFont.m_byCharSet, 134);
  const AliasName1Struct& stName = CConfigStore::Instance().DeviceSettings().stWorking.DvrAlias_1;
  EXPECT_EQ(stName.FontInfo.FontSize, 20);
  EXPECT_EQ(stName.FontInfo.FontStyle, 400);
  EXPECT_STREQ(stName.FontInfo.FontName, "Noto Sans CJK SC");
  EXPECT_EQ(stName.CharSet, 134);
  // Success updates the loaded title font next to the device record, so the two stay in step;
  // after the failure above both kept their old values.
  EXPECT_EQ(400, CConfigStore::Instance().m_stDeviceNameFont.m_nWeight);
  EXPECT_STREQ("Noto Sans CJK SC", CConfigStore::Instance().m_stDeviceNameFont.m_szFaceName);

  // Drops the calls recorded so far, so the command list below holds just what the save sends.
  fake.ClearCalls();
  tagSaveInput stInput;
  ASSERT_TRUE(Save(stInput));
  EXPECT_EQ(SetCommands(), std::vector<int64_t>{126});
  const DeviceCfgStruct stSent = SentBlock<DeviceCfgStruct>(126);
  // Of the device block only the wide name is marked present. The other name record, the GUI and
  // the daylight saving parts are absent, so the device keeps its own.
  EXPECT_EQ(stSent.DvrAlias_1.Valid, 1u);
  EXPECT_EQ(stSent.DvrAlias.Valid, 0u);
  EXPECT_EQ(stSent.GUI.Valid, 0u);
  EXPECT_EQ(stSent.DST.Valid, 0u);
  // A sent name change also posts one message, so that others can show the new name.
  EXPECT_EQ(sink.vecPosts, (std::vector<std::pair<uint32_t, uintptr_t>>{{kMsgDeviceNameChanged, 0}}));
}

TEST(LatticePictureTest, RowsBecomePbmRowsWithTheFirstDotHigh) {
  // Two rows of 10 dots: row 0 has dots 0 and 9, row 1 dot 1.
  const uint8_t abyLattice[] = {0x01, 0x02, 0x02, 0x00};
  // A row of 10 dots takes two bytes. The lattice has its first dot in the lowest bit and PBM in
  // the highest, so each byte is mirrored: 0x01 becomes 0x80, and dot 9, the 0x02 of the second
  // byte, becomes 0x40.
  const std::string strPbm = LatticeAsPbm(abyLattice, sizeof abyLattice, 10, 2);
  // The length 12 is given because the last picture byte is zero and a plain literal would end
  // before it: 3 + 5 header bytes and 4 picture bytes.
  EXPECT_EQ(strPbm, std::string("P4\n10 2\n\x80\x40\x40\x00", 12));
  // Three rows of two bytes need 6 and the lattice has 4, so the result is empty instead of a read
  // past the end. A width of 0 gives an empty result too.
  EXPECT_EQ(LatticeAsPbm(abyLattice, sizeof abyLattice, 10, 3), "");
  EXPECT_EQ(LatticeAsPbm(abyLattice, sizeof abyLattice, 0, 2), "");
}

TEST(NameTextTest, CodePageCountsAndCuts) {
  // GBK takes one byte for an ASCII letter and two for a Chinese character, so the ten characters
  // below count 20. A character the code page lacks gives -1, not a partial count.
  EXPECT_EQ(GbkByteCount("abc"), 3);
  EXPECT_EQ(GbkByteCount("一二三四五六七八九十"), 20);
  EXPECT_EQ(GbkByteCount("😀"), -1);
  // The text has 2 + 3 bytes. A limit of 4 would split the last character, so it is dropped whole;
  // a limit of 5 keeps it.
  EXPECT_EQ(CutUtf8("ab一", 4), "ab");
  EXPECT_EQ(CutUtf8("ab一", 5), "ab一");
  char16_t acField[4];
  // Four units hold three and the zero. The emoji needs a surrogate pair, two units, and half a
  // pair would be no valid text.
  StoreUtf16Field(acField, 4, "ab😀");  // the pair does not fit behind "ab": left out whole
  EXPECT_EQ(acField[2], 0);
  EXPECT_EQ(acField[0], u'a');
  // A byte that cannot start a UTF-8 character becomes U+FFFD and the text behind it is kept. The
  // literal is in two pieces because \xffa would be read as one escape.
  EXPECT_EQ(Utf8ToUtf16("\xff" "a"), u"\ufffda");
}

}  // namespace
}  // namespace NvrConfigTest
