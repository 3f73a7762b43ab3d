// The camera playback windows' rules without Qt: the calendar's fixed text slots, the talk-back
// muting of playback sound and the sound button, and the camera's device picture rows.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CameraPlaybackRules.h"

namespace {

using namespace CameraPlayback;

// One text copied into one slot. nSlot includes the terminator, so strStored has at most nSlot - 1
// bytes.
struct tagSlotCase {
  const char* pszName;
  std::string strText;
  std::size_t nSlot;
  std::string strStored;
};

class CalendarSlotTest : public ::testing::TestWithParam<tagSlotCase> {};

// Example with two-byte letters: the Russian Sunday has 22 bytes, and a slot of 10 leaves 9 for
// text. Byte 9 is the second half of a letter, so the cut moves back to 8 and four letters remain.
TEST_P(CalendarSlotTest, TextsAreCutOnACharacterBoundaryAndTerminated) {
  const tagSlotCase& stCase = GetParam();
  // Four guard bytes follow the slot, and the fill character is not zero. That way both a write
  // past the end and a byte that was not cleared can be seen.
  std::vector<char> vecSlot(stCase.nSlot + 4, '#');  // bytes past the slot stay untouched
  CopyIntoSlot(stCase.strText, vecSlot.data(), stCase.nSlot);
  EXPECT_EQ(stCase.strStored, std::string(vecSlot.data()));
  // Starts at the terminator, so the rest of the slot must be zero too and not only the one byte
  // that ends the text.
  for (std::size_t i = std::strlen(vecSlot.data()); i < stCase.nSlot; ++i) EXPECT_EQ('\0', vecSlot[i]) << i;
  for (std::size_t i = stCase.nSlot; i < vecSlot.size(); ++i) EXPECT_EQ('#', vecSlot[i]) << i;
}

// "十一月十二月" is 18 bytes of three-byte characters; "Сентябрь" 16 bytes of two-byte ones.
INSTANTIATE_TEST_SUITE_P(
    Slots, CalendarSlotTest,
    ::testing::Values(tagSlotCase{"MonthOf19BytesFits", std::string(19, 'm'), kMonthSlot, std::string(19, 'm')},
                      tagSlotCase{"MonthOf20BytesLosesOne", std::string(20, 'm'), kMonthSlot, std::string(19, 'm')},
                      tagSlotCase{"ThreeByteCharactersFit", "十一月十二月", kMonthSlot, "十一月十二月"},
                      tagSlotCase{"ThreeByteCharacterNotHalved", "十一月十二月七", kMonthSlot, "十一月十二月"},
                      tagSlotCase{"WeekdayOf9BytesFits", "Wednesday", kWeekdaySlot, "Wednesday"},
                      tagSlotCase{"WeekdayCutBeforeATwoByteCharacter", "Воскресенье", kWeekdaySlot, "Воск"},
                      tagSlotCase{"TodayOf19Bytes", std::string(21, 't'), kTodaySlot, std::string(19, 't')},
                      tagSlotCase{"CaptionOf51Bytes", std::string(60, 'c'), kCaptionSlot, std::string(51, 'c')},
                      tagSlotCase{"EmptyText", "", kWeekdaySlot, ""}),
    [](const ::testing::TestParamInfo<tagSlotCase>& info) { return info.param.pszName; });

// Fills the table twice, with a smaller second language, to show that nothing of the first
// survives. The table belongs to the process, so its texts stay after this test; another test must
// fill it before reading it.
TEST(CalendarTextTable, EachFillReplacesEveryTextOfTheProcess) {
  std::map<std::string, std::string> mapEnglish = {{"IDS_MONTH_ONE", "January"},   {"IDS_MONTH_NIGHT", "September"},
                                                   {"IDS_WEEK_SEVEN", "Sun"},      {"IDS_WEEK_ONE", "Mon"},
                                                   {"IDS_WEEK_TODAY", "Today"},    {"IDS_CALENDAR", "Calendar"}};
  // The map's index operator creates an empty string for a missing key, so the lookup can be asked
  // for all slots although only six texts are given.
  FillCalendarTexts([&](const char* pszKey) { return mapEnglish[pszKey]; });
  EXPECT_STREQ("January", CalendarTexts().aacMonths[0]);
  // Index 8 is September, which is stored under the key ending in NIGHT.
  EXPECT_STREQ("September", CalendarTexts().aacMonths[8]);
  EXPECT_STREQ("Sun", CalendarTexts().aacWeekdays[0]);
  EXPECT_STREQ("Mon", CalendarTexts().aacWeekdays[1]);
  EXPECT_STREQ("Today", CalendarTexts().acToday);
  EXPECT_STREQ("Calendar", CalendarTexts().acCaption);
  // Another language: a key it lacks leaves an empty slot, not the text of the one before.
  std::map<std::string, std::string> mapChinese = {{"IDS_MONTH_ONE", "一月"}, {"IDS_CALENDAR", "日历"}};
  FillCalendarTexts([&](const char* pszKey) { return mapChinese[pszKey]; });
  EXPECT_STREQ("一月", CalendarTexts().aacMonths[0]);
  // The second map has no September, so the English text must be gone.
  EXPECT_STREQ("", CalendarTexts().aacMonths[8]);
  EXPECT_STREQ("", CalendarTexts().aacWeekdays[0]);
  EXPECT_STREQ("日历", CalendarTexts().acCaption);
}

// ----- Talk-back muting ---------------------------------------------------------------------------

struct tagTalkStep {
  // One message as the tool bar sends it: wParam 1 before a talk, 0 after it, with bActive telling
  // whether something plays at that moment.
  intptr_t wParam;
  bool bActive;
};
// A run of messages and the state expected after the last one. The number of switches is checked
// as well, because a sound turned off and on again would otherwise look the same as one never
// touched.
struct tagTalkCase {
  const char* pszName;
  bool bSoundOnAtStart;
  std::vector<tagTalkStep> vecSteps;
  bool bSoundOnAtEnd;
  bool bMutedAtEnd;
  int32_t nSwitches;  // calls that switched the sound
};

class TalkMuteTest : public ::testing::TestWithParam<tagTalkCase> {};

// The sound is a plain bool behind the two callbacks, so each call to set can be counted.
TEST_P(TalkMuteTest, TheSoundFollowsTheTalkOnlyWhenTheMuteTurnedItOff) {
  const tagTalkCase& stCase = GetParam();
  bool bSound = stCase.bSoundOnAtStart;
  int32_t nSwitches = 0;
  tagPlaybackSound sound;
  sound.isOn = [&] { return bSound; };
  sound.set = [&](bool bOn) {
    bSound = bOn;
    ++nSwitches;
  };
  CTalkSoundMute mute;
  // One mute object takes all steps; the mark it sets at a start has to last until the matching
  // end.
  for (const tagTalkStep& stStep : stCase.vecSteps) mute.OnTalkStateChanged(stStep.wParam, stStep.bActive, sound);
  EXPECT_EQ(stCase.bSoundOnAtEnd, bSound);
  EXPECT_EQ(stCase.bMutedAtEnd, mute.IsMuted());
  EXPECT_EQ(stCase.nSwitches, nSwitches);
}

// Two traces: in EndWhileStoppedKeepsTheMute the start turns the sound off (one switch), then the
// end returns early because nothing plays, so the sound stays off and the mark stays set. In
// TwoTalksInARow each talk switches off and on, which makes four, and the second works only
// because the first end cleared the mark.
INSTANTIATE_TEST_SUITE_P(
    Talk, TalkMuteTest,
    ::testing::Values(tagTalkCase{"StartMutes", true, {{1, true}}, false, true, 1},
                      tagTalkCase{"EndUnmutes", true, {{1, true}, {0, true}}, true, false, 2},
                      tagTalkCase{"SoundAlreadyOffStaysOff", false, {{1, true}, {0, true}}, false, false, 0},
                      tagTalkCase{"StoppedStartChangesNothing", true, {{1, false}}, true, false, 0},
                      tagTalkCase{"StoppedStartThenEndDoesNothing", true, {{1, false}, {0, true}}, true, false, 0},
                      tagTalkCase{"EndWhileStoppedKeepsTheMute", true, {{1, true}, {0, false}}, false, true, 1},
                      tagTalkCase{"OtherWParamsDoNothing", true, {{2, true}, {-1, true}}, true, false, 0},
                      tagTalkCase{"TwoTalksInARow", true, {{1, true}, {0, true}, {1, true}, {0, true}}, true, false, 4}),
    [](const ::testing::TestParamInfo<tagTalkCase>& info) { return info.param.pszName; });

// The start switches the sound off, the one counted switch. The test then sets the bool directly,
// past the callback, so at the end isOn() is true and set is not called again.
TEST(TalkMute, SoundSwitchedOnByTheUserDuringTheTalkIsNotSwitchedAgain) {
  bool bSound = true;
  int32_t nSwitches = 0;
  tagPlaybackSound sound{[&] { return bSound; }, [&](bool bOn) { bSound = bOn; ++nSwitches; }};
  CTalkSoundMute mute;
  mute.OnTalkStateChanged(1, true, sound);
  bSound = true;  // back on by other means during the talk
  mute.OnTalkStateChanged(0, true, sound);
  EXPECT_TRUE(bSound);
  EXPECT_EQ(1, nSwitches);
  EXPECT_TRUE(mute.IsMuted()) << "the mark stays until an end finds the sound off";
}

// Goes through all four combinations; only playing without a talk lets the button work.
TEST(SoundButton, TogglesOnlyWhilePlayingAndNotTalking) {
  EXPECT_TRUE(SoundButtonToggles(false, true));
  EXPECT_FALSE(SoundButtonToggles(true, true));
  EXPECT_FALSE(SoundButtonToggles(false, false));
  EXPECT_FALSE(SoundButtonToggles(true, false));
}

// ----- Picture rows -------------------------------------------------------------------------------

struct tagRowCase {
  // One file record and the three cells expected for it: number, time and size in KB.
  const char* pszName;
  std::string strPath;
  uint32_t dwSize;
  int32_t nLock;
  std::vector<std::string> vecCells;
};

class PictureRowTest : public ::testing::TestWithParam<tagRowCase> {};

// The row index is fixed at 6, so the number cell reads 7 in each case.
TEST_P(PictureRowTest, NumberTimeOfTheNameAndKilobytes) {
  const tagRowCase& stCase = GetParam();
  NCL::PlaybackFileItem stRow;
  stRow.strPath = stCase.strPath;
  stRow.dwSize = stCase.dwSize;
  stRow.nLock = stCase.nLock;
  // Set to a fixed value although PictureRowTexts does not read it; the cells depend on the path,
  // the size and the index only.
  stRow.nKind = 5;
  EXPECT_EQ(stCase.vecCells, PictureRowTexts(stRow, 6));
}

// The sizes test the shift: 2047 gives 1, 1000 gives 0, and the largest 32-bit value gives 4194303
// without turning negative. A name that holds no time leaves its cell empty, and the row still has
// three cells.
INSTANTIATE_TEST_SUITE_P(
    Rows, PictureRowTest,
    ::testing::Values(
        tagRowCase{"Truncated2047Bytes", "/mnt/pic/20240305083015.jpg", 2047, 0, {"7", "08:30:15", "1"}},
        tagRowCase{"Under1KB", "/mnt/pic/20240305235959.jpg", 1000, 0, {"7", "23:59:59", "0"}},
        tagRowCase{"LockedLooksTheSame", "/mnt/pic/20240305083015.jpg", 2047, 1, {"7", "08:30:15", "1"}},
        tagRowCase{"LargeSize", "/p/000001.jpg", 0xFFFFFFFFu, 0, {"7", "00:00:01", "4194303"}},
        tagRowCase{"NameWithoutATimePart", "a.jpg", 4096, 0, {"7", "", "4"}}),
    [](const ::testing::TestParamInfo<tagRowCase>& info) { return info.param.pszName; });

// The lock key follows nLock, with 1 meaning locked. Indexes 0 and 11 show that the number text
// counts from 1.
TEST(PictureRules, LockTextNumberAndTheCameraEdition) {
  NCL::PlaybackFileItem stRow;
  stRow.nLock = 1;
  EXPECT_STREQ("IDS_PIC_MANAGE_LLOCK", LockTextKey(stRow));
  stRow.nLock = 0;
  EXPECT_STREQ("IDS_PIC_MANAGE_UNLLOCK", LockTextKey(stRow));
  EXPECT_EQ("No. 1:", PictureNumberText(0));
  EXPECT_EQ("No. 12:", PictureNumberText(11));
  const NvrPlayback::tagFileManagementEdition stEdition = PictureEdition();
  // Outside the client library's result codes (0 .. 38) and not the NVR edition's 1.
  EXPECT_GT(stEdition.nBusyCode, 38);
  EXPECT_EQ("IDS_PIC_IS_DOWNLOADING", stEdition.strViewFailedKey);
  EXPECT_EQ("IDS_DOWNLOAD_OVER", stEdition.strBatchDoneKey);
  EXPECT_EQ("IDS_PROMPT", stEdition.strBatchDoneCaption);
  // A batch must not end with the same text whether it succeeded or failed.
  EXPECT_NE(stEdition.strBatchDoneKey, stEdition.strBatchFailedKey);
  EXPECT_EQ("IDS_NORMAL", stEdition.strNormalSpeedKey);
  EXPECT_EQ("Channel 1", ChannelItemText("Channel"));
}

}  // namespace
