/*
 * Drives the lens page's controller without a window and checks what its controls show, which
 * changes it posts and which messages it raises. Make builds a controller over the fake unit, with
 * callbacks that record into the fixture. A test scripts the camera first, because Initialise
 * reads it, then acts through OnRadio, OnSlider, OnListChosen or OnButton and compares the
 * recorded posts. A post is only recorded here, not delivered, so tests that need its effect call
 * OnValueChanged themselves. The last test checks the scroll arithmetic on its own, without a
 * controller.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "CClickToPosition.h"
#include "CPtzElcController.h"
#include "ElcTestSupport.h"

namespace {

using namespace CameraLens;

// The controller over the fake unit, with its posts and messages recorded.
class CPtzElcControllerTest : public CameraLensTest::CElcTest {
 protected:
  // The callbacks capture the fixture, so the controller must not outlive the test. They are set
  // before Initialise, and the calls made while loading are cleared after it, which lets a test
  // count only its own. Posts and messages are not cleared here; tests that build several
  // controllers clear those lists themselves.
  std::unique_ptr<CPtzElcController> Make(int32_t nDeviceType) {
    auto pController = std::make_unique<CPtzElcController>(nDeviceType, UnitConfigCalls());
    pController->SetPost([this](int32_t nId, int32_t nValue) { m_vecPosts.emplace_back(nId, nValue); });
    pController->SetMessage([this](const std::string& strCaption, const std::string& strText) {
      m_vecMessages.push_back(strCaption + " " + strText);
    });
    pController->SetAsk([this](const std::string&, const std::string& strText) {
      m_vecMessages.push_back("ask " + strText);
      // Read at the moment of the question, so a test can change the answer between two actions on
      // the same controller.
      return m_bAnswerOk;
    });
    pController->Initialise();
    m_fake.ClearCalls();
    return pController;
  }

  // A schedule (configuration 207) with period 1 from start to end, master and enables set.
  void ScriptSchedule(int32_t nStartHour, int32_t nEndHour, bool bMaster = true, std::size_t nPeriod = 0) {
    std::vector<uint8_t> vecSchedule(kImageModeScheduleBytes, 0);
    auto put = [&](std::size_t nOffset, int32_t nWord) { std::memcpy(vecSchedule.data() + nOffset, &nWord, 4); };
    put(0, bMaster ? 1 : 0);
    // 0 picks the first period and any other value the second, whose words lie 60 bytes further
    // on: its start hour sits at byte 72 instead of 12. The period not picked stays all zero and
    // so is not enabled. The master word at byte 0 serves both.
    const std::size_t nBase = nPeriod == 0 ? 0 : 60;
    put(nBase + 4, 1);
    put(nBase + 8, 1);
    put(nBase + 12, nStartHour);
    put(nBase + 16, 0);
    put(nBase + 24, nEndHour);
    put(nBase + 28, 0);
    m_fake.SetConfigBlock(207, 0xFFFFFFFF, vecSchedule.data(), vecSchedule.size());
  }
  void ScriptDeviceTime(int32_t nHour, int32_t nMinute) {
    // Only the hour and minute vary between cases; the date is fixed and plays no part in the
    // expectations.
    const ElcDeviceTime stTime{{2026, 12, 16, nHour, nMinute, 0}};
    m_fake.SetConfigBlock(111, 0xFFFFFFFF, stTime);
  }

  std::vector<std::pair<int32_t, int32_t>> m_vecPosts;
  std::vector<std::string> m_vecMessages;
  bool m_bAnswerOk = true;
};

TEST_F(CPtzElcControllerTest, LoadingShowsTheCameraValues) {
  m_pMain->anChannel[0][kBackLight] = 1;
  m_pMain->anChannel[0][kMirror] = 7;  // neither on nor off: the pair stays as it was
  m_pMain->anChannel[0][kWhiteBalance] = 3;
  m_stReplenish.anChannel[0][kDemist] = 1;
  m_pImage->anChannel[0][kDefogLevel] = 64;
  ScriptBlocks();
  // ScriptBlocks covers only the three blocks of command 115, so the sensor data needs a script of
  // its own.
  m_fake.SetConfigBlock(113, 4, CameraCore::ElcSensorBlock{1, 0, 0, 0, 4800, 3600, 47, 1410, 15});
  const auto pController = Make(114);
  const CPtzElcController& c = *pController;
  EXPECT_EQ(1, c.Control(7113).nValue);
  EXPECT_EQ(0, c.Control(7114).nValue);
  // The sum checks both radios at once: it is 0 only when neither of the pair was selected by the
  // value 7.
  EXPECT_EQ(0, c.Control(7131).nValue + c.Control(7132).nValue);
  EXPECT_EQ(1, c.Control(7119).nValue);  // 3 shows as outdoor
  EXPECT_EQ(120, c.Control(7136).nValue);
  EXPECT_EQ("120", c.Control(7264).strText);
  EXPECT_EQ("6", c.Control(7267).strText);
  EXPECT_EQ(1, c.Control(7437).nValue);  // manual exposure
  EXPECT_EQ(1, c.Control(7259).nValue);  // 50 Hz
  EXPECT_EQ(1, c.Control(7156).nValue);  // day
  // nValue is the index of the selected entry and vecItemData holds the temperature behind it.
  // With nothing selected, -1 would become a huge index and at() would throw.
  EXPECT_EQ(45, c.Control(274).vecItemData.at(static_cast<std::size_t>(c.Control(274).nValue)));
  EXPECT_EQ(30, c.Control(275).vecItemData.at(static_cast<std::size_t>(c.Control(275).nValue)));
  // The heater runs by hand: its switch shows, its thresholds do not; the fan the other way.
  EXPECT_TRUE(c.Control(7150).bShown);
  EXPECT_EQ(1, c.Control(7150).nValue);
  EXPECT_FALSE(c.Control(277).bShown);
  EXPECT_FALSE(c.Control(7147).bShown);
  EXPECT_TRUE(c.Control(274).bShown);
  EXPECT_EQ(2, c.Control(279).nValue);
  EXPECT_EQ(1, c.Control(7154).nValue);
  EXPECT_EQ("64", c.Control(7270).strText);
  EXPECT_EQ("4800", c.Control(7399).strText);
  EXPECT_EQ("15", c.Control(7439).strText);
  EXPECT_FALSE(c.Control(7120).bShown);
}

// One cleared valid word is enough to ignore the block, although kMainValid is still 1. Both
// radios stay at 0; a loaded block with back light off would have selected 7114.
TEST_F(CPtzElcControllerTest, ABlockWithoutChannelZeroChangesNothing) {
  m_pMain->anChannel[0][kMainValidSettings] = 0;
  m_pMain->anChannel[0][kBackLight] = 1;
  ScriptBlocks();
  const auto pController = Make(114);
  EXPECT_EQ(0, pController->Control(7113).nValue);
  EXPECT_EQ(0, pController->Control(7114).nValue);
}

// Each mode is reached in two ways, by loading it from the camera and by choosing its radio on a
// page loaded in manual mode. The two agree except for mode 4: loading it disables the shutter
// list, while choosing it from manual leaves that list enabled.
TEST_F(CPtzElcControllerTest, ExposureModeEnablesItsControls) {
  struct tagCase {
    int32_t nMode;
    int32_t nRadio;
    bool bShutterLoaded, bIrisLoaded;
    bool bShutterChosen, bIrisChosen;  // after the radio, starting from manual (both on)
    bool bGain, bBrightness;
  };
  const tagCase aCases[] = {
      {0, 7434, false, false, false, false, false, false}, {1, 7437, true, true, true, true, true, false},
      {2, 7436, true, false, true, false, false, false},   {3, 7435, false, true, false, true, false, false},
      {4, 265, false, true, true, true, false, true},
  };
  for (const tagCase& c : aCases) {
    SCOPED_TRACE(c.nMode);
    m_pMain->anChannel[0][kExpMode] = c.nMode;
    ScriptBlocks();
    auto pLoaded = Make(114);
    EXPECT_EQ(c.bShutterLoaded, pLoaded->Control(7139).bEnabled);
    EXPECT_EQ(c.bIrisLoaded, pLoaded->Control(7140).bEnabled);
    EXPECT_EQ(c.bGain, pLoaded->Control(7377).bEnabled);
    EXPECT_EQ(c.bBrightness, pLoaded->Control(7383).bEnabled);

    // Back to manual, so that the radio starts from a page with shutter and iris both enabled and
    // a disabled control must come from the choice.
    m_pMain->anChannel[0][kExpMode] = 1;
    ScriptBlocks();
    auto pChosen = Make(114);
    m_vecPosts.clear();
    pChosen->OnRadio(c.nRadio);
    EXPECT_EQ(c.bShutterChosen, pChosen->Control(7139).bEnabled);
    EXPECT_EQ(c.bIrisChosen, pChosen->Control(7140).bEnabled);
    EXPECT_EQ(c.bGain, pChosen->Control(7376).bEnabled);
    EXPECT_EQ(c.bBrightness, pChosen->Control(7384).bEnabled);
    // The whole radio group posts under the id 7434 with the mode as the value: radio 7436 gives
    // {7434, 2}.
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{7434, c.nMode}}), m_vecPosts);
  }
}

TEST_F(CPtzElcControllerTest, DenoiseAndWideDynamicRangeEnableTheirControls) {
  struct tagDenoise {
    int32_t nMode;
    bool bStrength, b2D;
  };
  // Each row starts from the scripted mode 2, which has strength on and the 2D controls off. Mode
  // 0 therefore shows strength being switched off, and mode 1 shows the 2D controls being switched
  // on.
  for (const tagDenoise& c : {tagDenoise{0, false, false}, {1, true, true}, {2, true, false}, {5, true, false}}) {
    SCOPED_TRACE(c.nMode);
    auto pController = Make(114);
    pController->OnListChosen(232, c.nMode);
    EXPECT_EQ(c.bStrength, pController->Control(7271).bEnabled);
    EXPECT_EQ(c.bStrength, pController->Control(7366).bEnabled);
    EXPECT_EQ(c.b2D, pController->Control(7282).bEnabled);
    EXPECT_EQ(c.b2D, pController->Control(7368).bEnabled);
  }
  struct tagWdr {
    int32_t nMode;
    bool bProbe, bHighlight;
    std::size_t nRatios;
    int32_t nSelected;  // the stored ratio is 12
  };
  // The stored ratio 12 fits the list of 16 entries in mode 4 and is selected there. Modes 2 and 3
  // offer 8 entries, with 7 as the last index, and show entry 0 instead. Modes 0 and 1 select
  // nothing.
  const tagWdr aWdr[] = {{0, false, false, 8, -1}, {1, false, false, 8, -1}, {2, true, false, 8, 0},
                         {3, true, true, 8, 0},    {4, true, true, 16, 12}};
  for (const tagWdr& c : aWdr) {
    SCOPED_TRACE(c.nMode);
    m_pImage->anChannel[0][kWdrMode] = c.nMode;
    ScriptBlocks();
    auto pController = Make(114);
    EXPECT_EQ(c.bProbe, pController->Control(7413).bEnabled);
    EXPECT_EQ(c.bProbe, pController->Control(7419).bEnabled);
    EXPECT_EQ(c.bHighlight, pController->Control(7417).bEnabled);
    EXPECT_EQ(c.nRatios, pController->Control(7419).vecItems.size());
    EXPECT_EQ(c.nSelected, pController->Control(7419).nValue);
  }
  // Choosing mode 4 refills the list with "0" .. "15" and shows the stored 12 again.
  m_pImage->anChannel[0][kWdrMode] = 2;
  ScriptBlocks();
  auto pController = Make(114);
  m_vecPosts.clear();
  pController->OnListChosen(229, 4);
  EXPECT_EQ("15", pController->Control(7419).vecItems.back());
  // The page started in mode 2 showing entry 0, so getting 12 here proves that the fallback did
  // not replace the stored ratio.
  EXPECT_EQ(12, pController->Control(7419).nValue);
  // Refilling the ratio list must not post a ratio of its own.
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{229, 4}}), m_vecPosts);
}

// Nine actions give eight posts, compared as one list so that order counts as well. Several
// controls post under another control's id with a fixed value, for example button 7389 as {7388,
// 3}. Slider value 300 is limited to 168, and entry 0 of the heater list is posted as its
// temperature, -20, not as its index.
TEST_F(CPtzElcControllerTest, ControlsPostTheirFieldIds) {
  auto pController = Make(114);
  m_vecPosts.clear();
  pController->OnSlider(7136, 90);   // red gain: posted with its read-out's id
  pController->OnSlider(7271, 300);  // denoise strength: kept in range, its own id
  pController->OnRadio(7423);        // compensation off
  pController->OnButton(7389);       // compensation up
  pController->OnButton(7378);       // gain down
  pController->OnRadio(7121);        // manual white balance
  pController->OnListChosen(277, 0);  // heater opens at -20 °C
  pController->OnButton(7269);        // north
  pController->OnButton(7141);        // the hidden reset does nothing
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{
                {7264, 90}, {7271, 168}, {7388, 0}, {7388, 3}, {7376, 2}, {7117, 1}, {277, -20}, {7269, 1}}),
            m_vecPosts);
  EXPECT_EQ("90", pController->Control(7264).strText);
  EXPECT_FALSE(pController->Control(7389).bEnabled);
  // The gain slider follows the white balance radios: enabled after manual was chosen above,
  // disabled once 7118 is chosen.
  EXPECT_TRUE(pController->Control(7136).bEnabled);
  pController->OnRadio(7118);
  EXPECT_FALSE(pController->Control(7136).bEnabled);
}

// The device type alone decides what is shown here, as the camera's blocks are the same for both
// controllers. The second list holds what type 121 keeps, and the check on type 114 proves that
// ids from the first list were hidden because of the type.
TEST_F(CPtzElcControllerTest, TypeOneTwentyOneHidesHousingAndColour) {
  auto pCompact = Make(121);
  for (int32_t nId : {334, 7142, 7156, 338, 7136, 7264, 7138, 7259, 7269, 7276, 273, 7277, 7278, 7154, 279, 280}) {
    EXPECT_FALSE(pCompact->Control(nId).bShown) << nId;
  }
  for (int32_t nId : {7434, 7139, 7140, 232, 7271, 229, 7413, 7420, 7117, 7399, 7148}) {
    EXPECT_TRUE(pCompact->Control(nId).bShown) << nId;
  }
  auto pDome = Make(114);
  for (int32_t nId : {334, 7156, 338, 7259, 7276, 279}) EXPECT_TRUE(pDome->Control(nId).bShown) << nId;
}

// Choosing low light is refused while an image mode period is active. A refusal shows a warning
// and puts the radio back to day; otherwise the choice is posted.
TEST_F(CPtzElcControllerTest, LowLightFollowsTheImageModeSchedule) {
  struct tagCase {
    const char* pszName;
    int32_t nDeviceType;
    int32_t nHour, nMinute;
    int32_t nStart, nEnd;
    bool bMaster;
    std::size_t nPeriod;
    bool bPosted;
  };
  // The end of a period is not part of it: with 8 to 18, the time 18:00 is already free. A start
  // later than the end runs over midnight, so 22 to 6 covers 23:00 but not 12:00. Equal start and
  // end cover nothing. Type 113 posts at 12:30 even though the period is active.
  const tagCase aCases[] = {
      {"active at 12:30", 114, 12, 30, 8, 18, true, 0, false},
      {"taken at 18:00", 114, 18, 0, 8, 18, true, 0, true},
      {"taken before 08:00", 114, 7, 59, 8, 18, true, 0, true},
      {"period 2 active", 114, 9, 0, 8, 18, true, 1, false},
      {"master off", 114, 12, 30, 8, 18, false, 0, true},
      {"start equal to end", 114, 12, 30, 8, 8, true, 0, true},
      {"over midnight at 23:00", 114, 23, 0, 22, 6, true, 0, false},
      {"over midnight at 12:00", 114, 12, 0, 22, 6, true, 0, true},
      {"another type asks nothing", 113, 12, 30, 8, 18, true, 0, true},
  };
  for (const tagCase& c : aCases) {
    SCOPED_TRACE(c.pszName);
    ScriptSchedule(c.nStart, c.nEnd, c.bMaster, c.nPeriod);
    ScriptDeviceTime(c.nHour, c.nMinute);
    auto pController = Make(c.nDeviceType);
    m_vecPosts.clear();
    m_vecMessages.clear();
    pController->OnRadio(7157);
    if (c.bPosted) {
      EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{7156, 1}}), m_vecPosts);
      EXPECT_TRUE(m_vecMessages.empty());
      EXPECT_EQ(1, pController->Control(7157).nValue);
      // Stands in for the page delivering the post; the controller is then expected to remember
      // the new low light value.
      pController->OnValueChanged(7156, 1);
      EXPECT_EQ(1, pController->RememberedLowLight());
    } else {
      EXPECT_TRUE(m_vecPosts.empty());
      EXPECT_EQ((std::vector<std::string>{"IDS_WARNING IDS_IMAGE_MODE_ALREADY_SET"}), m_vecMessages);
      EXPECT_EQ(1, pController->Control(7156).nValue);  // back to day
      EXPECT_EQ(0, pController->Control(7157).nValue);
    }
    // Type 114 makes two reads, the schedule and the device time. Make has already cleared the
    // reads done while loading, so these come from the radio alone.
    EXPECT_EQ(c.nDeviceType == 114 ? 2u : 0u, m_fake.CallsOf("KestoCIU_GetConfig").size());
  }
}

// Only the device time is scripted, so the read of the schedule fails. Without it the controller
// cannot tell whether a period is active, and it neither posts nor warns.
TEST_F(CPtzElcControllerTest, LowLightPostsNothingWhenTheScheduleCannotBeRead) {
  ScriptDeviceTime(12, 30);
  auto pController = Make(114);
  m_vecPosts.clear();
  pController->OnRadio(7158);
  EXPECT_TRUE(m_vecPosts.empty());
  EXPECT_TRUE(m_vecMessages.empty());
}

TEST_F(CPtzElcControllerTest, InputFrequencyAsksFirst) {
  auto pController = Make(114);  // the camera runs 50 Hz (entry 1)
  // Choosing the frequency the camera already runs asks no question.
  pController->OnListChosen(7259, 1);
  EXPECT_TRUE(m_vecMessages.empty());
  m_bAnswerOk = false;
  pController->OnListChosen(7259, 0);
  EXPECT_TRUE(m_vecPosts.empty());
  EXPECT_EQ(1, pController->Control(7259).nValue);  // the list shows the camera's frequency again
  m_bAnswerOk = true;
  // The question comes up again, because the declined choice was not remembered and entry 0 still
  // counts as a change. Hence the two equal messages below.
  pController->OnListChosen(7259, 0);
  EXPECT_EQ((std::vector<std::string>{"ask IDS_DEVICE_SYS_TIP_02", "ask IDS_DEVICE_SYS_TIP_02"}), m_vecMessages);
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{7259, 0}}), m_vecPosts);
  EXPECT_EQ(0, pController->RememberedInputFrequency());
}

TEST_F(CPtzElcControllerTest, SensorInputIsCheckedBeforeItIsWritten) {
  struct tagCase {
    const char* pszWidth;
    const char* pszAngle;
    bool bWritten;
  };
  // The width must be above zero and the angle from 0 to 359; 360 and -1 lie just outside. Text
  // that is no number is refused, while a leading space is accepted.
  const tagCase aCases[] = {{"0", "10", false},   {"4800", "360", false}, {"4800", "-1", false},
                            {"abc", "10", false}, {"4800", "359", true},  {" 4800", "0", true}};
  for (const tagCase& c : aCases) {
    SCOPED_TRACE(std::string(c.pszWidth) + " " + c.pszAngle);
    auto pController = Make(114);
    m_vecMessages.clear();
    pController->SetEditText(7399, c.pszWidth);
    pController->SetEditText(7400, "3600");
    pController->SetEditText(7405, "47");
    pController->SetEditText(7406, "1410");
    pController->SetEditText(7439, c.pszAngle);
    pController->OnButton(7148);
    const auto vecSent = Sent();
    if (!c.bWritten) {
      EXPECT_TRUE(vecSent.empty());
      EXPECT_EQ((std::vector<std::string>{"IDS_ERROR IDS_ELC_PTZ_SENSORPARA_ERROR0"}), m_vecMessages);
      continue;
    }
    ASSERT_EQ(1u, vecSent.size());
    EXPECT_EQ(114u, vecSent[0].dwCommand);
    EXPECT_EQ(4u, vecSent[0].dwAssist);
    EXPECT_EQ(36u, vecSent[0].dwLength);
    // The nine words of the 36-byte block: 1, three zeros, then width, height, the two focal
    // values and the angle. The width can be fixed at 4800 because both rows that write use it.
    const int32_t anExpected[] = {1, 0, 0, 0, 4800, 3600, 47, 1410, std::atoi(c.pszAngle)};
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(anExpected[i], vecSent[0].Word(4 * i)) << i;
    EXPECT_TRUE(m_vecMessages.empty());
  }
  // Valid input with a refused write: ERROR1 reports the camera's refusal, where ERROR0 above
  // reports bad input.
  auto pController = Make(114);
  m_vecMessages.clear();
  for (int32_t nEdit : {7399, 7400, 7405, 7406}) pController->SetEditText(nEdit, "10");
  pController->SetEditText(7439, "5");
  m_fake.QueueResult("KestoCIU_SetConfig", 20);
  pController->OnButton(7148);
  EXPECT_EQ((std::vector<std::string>{"IDS_ERROR IDS_ELC_PTZ_SENSORPARA_ERROR1"}), m_vecMessages);
}

TEST_F(CPtzElcControllerTest, AWriteTheCameraRefusedIsReported) {
  auto pController = Make(114);
  m_fake.QueueResult("KestoCIU_SetConfig", 20);
  EXPECT_EQ(20, pController->OnValueChanged(7113, 1).nResult);
  EXPECT_EQ((std::vector<std::string>{"IDS_ERROR IDS_OPERFAILED"}), m_vecMessages);
  m_vecMessages.clear();
  // The scripted shutter value is already 6, so nothing is sent and no message may appear.
  EXPECT_FALSE(pController->OnValueChanged(7267, 6).bSent);
  EXPECT_TRUE(m_vecMessages.empty());
}

// The largest position is full minus client size, 1400 - 400 = 1000, and results are held between
// 0 and that. A line of 50 is a twentieth of it and a page of 100 a tenth. For a largest position
// of 40 those shares would be 2 and 4, but both steps are 5. Thumb position 5000 ends at 1000, and
// content smaller than the client area, 300 against 400, stays at 0.
TEST(ElcScrollTargetTest, StepsAndBounds) {
  struct tagCase {
    eElcScrollAction eAction;
    int32_t nPosition, nFull, nClient, nThumb, nExpected;
  };
  // Largest 1000: lines of 50, pages of 100; largest 40: steps of 5.
  const tagCase aCases[] = {
      {eElcLineDown, 0, 1400, 400, 0, 50},    {eElcLineUp, 30, 1400, 400, 0, 0},
      {eElcPageDown, 950, 1400, 400, 0, 1000}, {eElcPageUp, 500, 1400, 400, 0, 400},
      {eElcThumb, 0, 1400, 400, 777, 777},     {eElcThumb, 0, 1400, 400, 5000, 1000},
      {eElcLineDown, 0, 440, 400, 0, 5},       {eElcPageDown, 0, 440, 400, 0, 5},
      {eElcLineDown, 0, 300, 400, 0, 0},
  };
  for (const tagCase& c : aCases) {
    EXPECT_EQ(c.nExpected, ElcScrollTarget(c.eAction, c.nPosition, c.nFull, c.nClient, c.nThumb))
        << c.eAction << " from " << c.nPosition;
  }
}

}  // namespace
