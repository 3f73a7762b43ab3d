// The models of the daylight-saving dialog, the font chooser, the OSD dialog and the network
// page with its DDNS, PPPoE and UPnP dialogs.

#include <gtest/gtest.h>

#include <cstring>

#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "ControlText.h"
#include "DaylightSaving.h"
#include "FontChooser.h"
#include "NetworkPage.h"

namespace NvrConfigTest {
namespace {

using namespace NvrConfig;

// Builds a record in week form, where the date fields change meaning: Year holds the month, Month
// the week number and Day the weekday. Start {3, 2, 0, 2, 30, 0} is thus month 3, week 2, weekday
// 0, at 02:30.
DSTStruct WeekRecord() {
  DSTStruct stRecord{};
  stRecord.Valid = 7;
  stRecord.EnableDST = 1;
  stRecord.StartTime = {3, 2, 0, 2, 30, 0};
  stRecord.EndTime = {10, 4, 6, 3, 0, 0};
  stRecord.DSTBias = 3600;
  return stRecord;
}

// Shows a record in its own form and in the other one. A day number converts as week x 7 +
// weekday, and back by division with remainder.
TEST(DaylightSavingTest, RecordsShowInEitherForm) {
  const DSTStruct stWeek = WeekRecord();
  EXPECT_EQ(DstFormOf(stWeek), kDstWeekForm);
  tagDstView stView = ShowDstRecord(stWeek, kDstWeekForm);
  EXPECT_EQ(stView.stStart.nMonth, 3);
  EXPECT_EQ(stView.stStart.nNumber, 2);
  EXPECT_EQ(stView.stStart.nWeekday, 0);
  EXPECT_EQ(stView.stStart.nHour, 2);
  EXPECT_EQ(stView.stStart.nMinute, 30);
  stView = ShowDstRecord(stWeek, kDstDateForm);
  EXPECT_EQ(stView.stStart.nMonth, 3);
  EXPECT_EQ(stView.stStart.nNumber, 14);  // 2 x 7 + 0
  // 4 x 7 + 6: the sum is not cut to the length of a month.
  EXPECT_EQ(stView.stEnd.nNumber, 34);

  // A device's words beyond any calendar: the day shown is held at the 32-bit limit.
  DSTStruct stWild{};
  // Week 2147483647 x 7 + 6 does not fit in 32 bits, so a plain 32-bit product would overflow.
  stWild.StartTime = {1, 2147483647, 6, 0, 0, 0};
  EXPECT_EQ(ShowDstRecord(stWild, kDstDateForm).stStart.nNumber, 2147483647);

  DSTStruct stDate{};
  // A Year of 0 marks the date form: month 4, day 20. In week form day 20 becomes week 2, weekday
  // 6, since 20 = 2 x 7 + 6.
  stDate.StartTime = {0, 4, 20, 1, 0, 0};
  EXPECT_EQ(DstFormOf(stDate), kDstDateForm);
  stView = ShowDstRecord(stDate, kDstWeekForm);
  EXPECT_EQ(stView.stStart.nMonth, 4);
  EXPECT_EQ(stView.stStart.nNumber, 2);
  EXPECT_EQ(stView.stStart.nWeekday, 6);

  // The sign of the bias gives the direction, negative being 1. The minutes are whole ones without
  // the sign: 90 / 60 gives 1 and the rest is dropped.
  stDate.DSTBias = -90;
  EXPECT_EQ(DstDirectionOf(stDate), 1);
  EXPECT_EQ(DstMinutesOf(stDate), 1);
}

TEST(DaylightSavingTest, OkChecksEveryFieldAndWritesBothPoints) {
  // An input that passes in either form, with several fields on the edge of their range: month 12,
  // hour 23, minute 59, adjustment 60. The number is a day up to 31 in date form and a week up to
  // 4 in week form.
  const auto good = [](int32_t nForm) {
    tagDstInput stInput;
    stInput.nForm = nForm;
    stInput.strStartMonth = "3";
    stInput.strStartNumber = nForm == kDstDateForm ? "31" : "4";
    stInput.strStartHour = "23";
    stInput.strStartMinute = "59";
    stInput.nStartWeekday = 5;
    stInput.strEndMonth = "12";
    stInput.strEndNumber = "1";
    stInput.strEndHour = "0";
    stInput.strEndMinute = "0";
    stInput.nEndWeekday = 6;
    stInput.strMinutes = "60";
    stInput.nDirection = 1;
    return stInput;
  };
  struct tagCase {
    const char* pszWhat;
    int32_t nForm;
    // Points at the one field a case spoils. The rest of the input stays good, so a refusal can
    // only come from that field.
    std::string tagDstInput::*pField;
    const char* pszValue;
  };
  // Values just outside a range, plus hour 59, which would pass as a minute and must still fail as
  // an hour.
  const tagCase astBad[] = {
      {"month 0", kDstWeekForm, &tagDstInput::strStartMonth, "0"},
      {"month 13", kDstDateForm, &tagDstInput::strEndMonth, "13"},
      {"week 5", kDstWeekForm, &tagDstInput::strStartNumber, "5"},
      {"day 0", kDstDateForm, &tagDstInput::strEndNumber, "0"},
      {"day 32", kDstDateForm, &tagDstInput::strStartNumber, "32"},
      {"hour 24", kDstWeekForm, &tagDstInput::strStartHour, "24"},
      {"hour 59", kDstDateForm, &tagDstInput::strEndHour, "59"},
      {"minute 60", kDstWeekForm, &tagDstInput::strEndMinute, "60"},
      {"adjustment 61", kDstWeekForm, &tagDstInput::strMinutes, "61"},
  };
  for (const tagCase& stCase : astBad) {
    DSTStruct stRecord = WeekRecord();
    tagDstInput stInput = good(stCase.nForm);
    stInput.*stCase.pField = stCase.pszValue;
    EXPECT_STREQ(StoreDstRecord(stInput, stRecord), "IDS_INVALIDINPUT") << stCase.pszWhat;
    // A refusal must leave no half-written record, so all its bytes are compared with a fresh one,
    // including the fields checked before the bad one.
    const DSTStruct stBefore = WeekRecord();
    EXPECT_EQ(std::memcmp(&stRecord, &stBefore, sizeof stRecord), 0) << stCase.pszWhat;
  }

  // Starts from a filled record to show that Valid and EnableDST, which the input does not carry,
  // survive the store.
  DSTStruct stRecord = WeekRecord();
  ASSERT_EQ(StoreDstRecord(good(kDstWeekForm), stRecord), nullptr);
  EXPECT_EQ(stRecord.Valid, 7u);
  EXPECT_EQ(stRecord.EnableDST, 1);
  // Week form again: Year takes month 3, Month takes week 4 and Day takes weekday 5.
  EXPECT_EQ(stRecord.StartTime.Year, 3);
  EXPECT_EQ(stRecord.StartTime.Month, 4);
  EXPECT_EQ(stRecord.StartTime.Day, 5);
  EXPECT_EQ(stRecord.StartTime.Hour, 23);
  EXPECT_EQ(stRecord.EndTime.Day, 6);
  EXPECT_EQ(stRecord.EndTime.Second, 0);
  // 60 minutes x 60 seconds, negative because the direction is 1.
  EXPECT_EQ(stRecord.DSTBias, -3600);

  // Stores over the week record just written. Year has to go back to 0, or the record would still
  // read as week form.
  ASSERT_EQ(StoreDstRecord(good(kDstDateForm), stRecord), nullptr);
  EXPECT_EQ(stRecord.StartTime.Year, 0);
  EXPECT_EQ(stRecord.StartTime.Month, 3);
  EXPECT_EQ(stRecord.StartTime.Day, 31);
  EXPECT_EQ(DstFormOf(stRecord), kDstDateForm);
}

// Builds a face record with its height left at 0. Weight and pitch are not zero, so a leftover of
// such a face would show where an all-zero record is expected.
tagFontRecord Face(const char* pszFace, uint8_t byCharSet, int32_t nWeight = 400) {
  tagFontRecord stFont{};
  SetFaceName(stFont, pszFace);
  stFont.byCharSet = byCharSet;
  stFont.nWeight = nWeight;
  stFont.byPitchAndFamily = 2;
  return stFont;
}

// Follows the chooser's order of calls: the face list, the caller's font, the initial selections
// found from both, then the font built from the selected entries.
TEST(FontChooserTest, HeightsFacesAndSelections) {
  std::string strText = "Hall";
  CFontChooserModel model(strText);
  // Faces are told apart by exact name: the second "Sans" is dropped although its character set
  // and weight differ, while "sans" counts as a face of its own.
  model.SetFaces({Face("Sans", 0, 400), Face("Serif", 0), Face("Sans", 134, 700), Face("sans", 0)});
  ASSERT_EQ(model.Faces().size(), 3u) << "a face reported again keeps its first record";
  EXPECT_EQ(model.Faces()[0].byCharSet, 0);

  // Character set 1 differs from the 0 in the list, so the result below shows which of the two
  // records was used.
  tagFontRecord stWanted = Face("Serif", 1);
  stWanted.nHeight = 16;
  model.SetFont(stWanted);
  EXPECT_EQ(model.InitialFace(), 1);
  // This is a position in the size list, not a height.
  EXPECT_EQ(model.InitialSize(), 8);  // size 16
  model.BuildFromLists(model.InitialFace(), model.InitialSize());
  tagFontRecord stChosen = model.GetFont();
  EXPECT_EQ(stChosen.nHeight, 16);
  EXPECT_EQ(FaceNameOf(stChosen), "Serif");
  EXPECT_EQ(stChosen.byCharSet, 0) << "the system's record, not the caller's";
  EXPECT_EQ(stChosen.byPitchAndFamily, 2);

  model.SetFont(Face("Missing", 1));
  EXPECT_EQ(model.InitialFace(), -1);
  // No face selected, but a size is. Nothing of the "Serif" chosen before may remain in the
  // result.
  model.BuildFromLists(-1, 8);
  stChosen = model.GetFont();
  tagFontRecord stExpected{};
  stExpected.nHeight = 16;
  EXPECT_EQ(std::memcmp(&stChosen, &stExpected, sizeof stChosen), 0) << "all zero except the height";

  // A blank font selects the first face and the last size, unlike a named face missing from the
  // list, which selects none.
  model.SetFont(tagFontRecord{});
  EXPECT_EQ(model.InitialFace(), 0);
  EXPECT_EQ(model.InitialSize(), kFontSizeCount - 1);  // size 24
}

TEST(FontChooserTest, TextLimitsInTheDeviceCodePage) {
  struct tagCase {
    const char* pszText;
    const char* pszError;
  };
  // The limit is 20 bytes in the device's code page, where a Chinese character takes two: ten
  // characters fit and eleven make 22. Counted in UTF-8, ten would already be 30 bytes and fail.
  const tagCase astCases[] = {
      {"", "IDS_FONT_SELECT_ERROR_01"},
      {"Hall", nullptr},
      {"一二三四五六七八九十", nullptr},  // 20 bytes
      {"一二三四五六七八九十一", "IDS_FONT_SELECT_ERROR_02"},
      {"abcdefghijklmnopqrst", nullptr},
      {"abcdefghijklmnopqrstu", "IDS_FONT_SELECT_ERROR_02"},
  };
  for (const tagCase& stCase : astCases) {
    std::string strText = stCase.pszText;
    CFontChooserModel model(strText);
    const char* pszError = model.CheckText();
    // Null means the text is accepted. Both sides turn it into an empty string, so one comparison
    // serves both outcomes.
    EXPECT_EQ(pszError == nullptr ? std::string() : std::string(pszError),
              stCase.pszError == nullptr ? std::string() : std::string(stCase.pszError))
        << stCase.pszText;
  }
}

TEST(FontChooserTest, TheEightBitRecordKeepsEveryFieldAndCutsTheFace) {
  // The 19 characters take 57 bytes in UTF-8, far more than the 31 that fit before the terminator.
  tagFontRecord stFont = Face("文泉驿正黑微米黑等宽字体的名字很长很长", 134, 700);
  stFont.nHeight = 20;
  stFont.byItalic = 1;
  stFont.byQuality = 5;
  const LatticeFont stLattice = LatticeFontOf(stFont);
  // The two records share their layout up to the face name, so everything before it must match
  // byte for byte.
  EXPECT_EQ(std::memcmp(&stLattice, &stFont, offsetof(LatticeFont, m_szFaceName)), 0);
  const std::string strFace = NvrCommon::BoundedText(stLattice.m_szFaceName, sizeof stLattice.m_szFaceName);
  EXPECT_LE(strFace.size(), 31u);
  // Each of these characters is three bytes long, so a remainder would mean that one was split.
  EXPECT_EQ(strFace.size() % 3, 0u) << "cut between characters";
  EXPECT_EQ(stLattice.m_szFaceName[31], 0);
}

// X runs from 0 to 703 and Y from 0 to 575. The name's position is checked before the time's, and
// the first bad value decides the error: with "576" and "704" both wrong, the second message is
// given.
TEST(OsdDialogTest, PositionsAreCheckedInOrder) {
  struct tagCase {
    tagOsdInput stInput;
    const char* pszError;
  };
  const tagCase astCases[] = {
      {{"703", "575", "703", "575"}, nullptr},
      {{"0", "0", "", "x"}, nullptr},  // no digits read as 0
      {{"704", "576", "704", "576"}, "IDS_CAMERA_OSD_SET_LOG_001"},
      {{"1", "576", "704", "0"}, "IDS_CAMERA_OSD_SET_LOG_002"},
      {{"1", "1", "704", "0"}, "IDS_CAMERA_OSD_SET_LOG_003"},
      {{"1", "1", "1", "576"}, "IDS_CAMERA_OSD_SET_LOG_004"},
      {{"-1", "1", "1", "1"}, "IDS_CAMERA_OSD_SET_LOG_001"},
  };
  for (const tagCase& stCase : astCases) {
    // Every field starts with a different value, so a store into the wrong field or after a
    // refusal can be seen.
    OSDCfgStruct stRecord{5, 6, 7, 8, 9, 10};
    const char* pszError = StoreOsdPositions(stCase.stInput, stRecord);
    if (stCase.pszError == nullptr) {
      EXPECT_EQ(pszError, nullptr) << stCase.stInput.strNameX;
      EXPECT_EQ(stRecord.NameTopLeftX, std::atoi(stCase.stInput.strNameX.c_str()));
      EXPECT_EQ(stRecord.TimeTopLeftY, std::atoi(stCase.stInput.strTimeY.c_str()));
      EXPECT_EQ(stRecord.ShowOsd, 6);
    } else {
      ASSERT_NE(pszError, nullptr);
      EXPECT_STREQ(pszError, stCase.pszError);
      EXPECT_EQ(stRecord.NameTopLeftX, 9) << "nothing stored";
    }
  }
}

TEST(NetworkPageTest, ConnectionModes) {
  NetCfgStruct stNet{};
  std::strcpy(stNet.NetEth.IPAddress, "192.168.1.10");
  std::strcpy(stNet.PPPoEIF.PPPoEIP, "10.1.1.1");
  struct tagCase {
    int32_t nDhcp, nPppoe, nMode;
  };
  // PPPoE wins when both switches are on, and a DHCP value of 2 does not count as on. The first
  // entry names its type so that the list's element type can be deduced.
  for (const tagCase& stCase : {tagCase{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 2}, {2, 0, 0}}) {
    stNet.DHCPCfg.DhcpEnable = stCase.nDhcp;
    stNet.PPPoECfg.PPPoEEnable = stCase.nPppoe;
    EXPECT_EQ(ConnectionModeOf(stNet), stCase.nMode) << stCase.nDhcp << stCase.nPppoe;
  }
  // Applying a mode sets its own switch and clears the other. The view takes the PPPoE address in
  // that mode and the Ethernet address under DHCP.
  tagModeView stView = ApplyConnectionMode(stNet, kModeDhcp);
  EXPECT_EQ(stNet.DHCPCfg.DhcpEnable, 1);
  EXPECT_EQ(stNet.PPPoECfg.PPPoEEnable, 0);
  EXPECT_FALSE(stView.bAddressesEditable);
  EXPECT_TRUE(stView.bSetButtonShown);
  EXPECT_EQ(stView.strAddress, "192.168.1.10");
  stView = ApplyConnectionMode(stNet, kModePppoe);
  EXPECT_EQ(stNet.DHCPCfg.DhcpEnable, 0);
  EXPECT_EQ(stNet.PPPoECfg.PPPoEEnable, 1);
  EXPECT_EQ(stView.strAddress, "10.1.1.1");
  stView = ApplyConnectionMode(stNet, kModeStatic);
  EXPECT_TRUE(stView.bAddressesEditable);
  EXPECT_FALSE(stView.bSetButtonShown);
  EXPECT_EQ(stNet.PPPoECfg.PPPoEEnable, 0);
}

TEST(NetworkPageTest, PortClamps) {
  struct tagCase {
    ePort port;
    int32_t nTyped, nStored;
  };
  // The HTTP port may not be 0 and is raised to 1, while the command port keeps 0. The upper limit
  // is 65535.
  const tagCase astCases[] = {
      {ePort::eHttp, 0, 1},          {ePort::eHttp, -5, 1},         {ePort::eHttp, 70000, 65535},
      {ePort::eCommand, 0, 0},       {ePort::eMedia, 70000, 65535}, {ePort::eMobile, 1023, 1023},
      {ePort::eCommand, 65535, 65535},
  };
  for (const tagCase& stCase : astCases) EXPECT_EQ(ClampPort(stCase.port, stCase.nTyped), stCase.nStored);
  NetCfgStruct stNet{};
  StorePort(stNet, ePort::eMobile, 7001);
  StorePort(stNet, ePort::eCommand, 5001);
  EXPECT_EQ(stNet.MobileCfg.TideMobile.MobilePort, 7001);
  EXPECT_EQ(stNet.ListenPortCfg.LocalCmdPort, 5001);
}

TEST(NetworkPageTest, DdnsOnOffAndTheDialog) {
  auto pNet = std::make_unique<NetCfgStruct>();
  NetCfgStruct& stNet = *pNet;
  stNet.DDNSCfg.DdnsProtocolCount = 4;
  EXPECT_FALSE(DdnsOn(stNet));
  SetDdns(stNet, true);
  EXPECT_EQ(stNet.DDNSCfg.DDNS[0].DdnsEnable, 1);
  // Switched on behind SetDdns, which enabled entry 0. Switching off must therefore clear the
  // later entries too, not just the first.
  stNet.DDNSCfg.DDNS[3].DdnsEnable = 1;
  EXPECT_EQ(FirstEnabledDdnsEntry(stNet.DDNSCfg), 0);
  SetDdns(stNet, false);
  EXPECT_FALSE(DdnsOn(stNet));
  EXPECT_EQ(stNet.DDNSCfg.DDNS[3].DdnsEnable, 0);

  // A count past the table is held at 32 entries; a negative one is none.
  stNet.DDNSCfg.DdnsProtocolCount = 1000;
  EXPECT_EQ(DdnsEntryCount(stNet), 32);
  // Runs while the count still reads 1000, so switching off meets the oversized count as well.
  SetDdns(stNet, false);
  stNet.DDNSCfg.DdnsProtocolCount = -1;
  EXPECT_EQ(DdnsEntryCount(stNet), 0);
  EXPECT_FALSE(StoreDdnsEntry(stNet.DDNSCfg, {0, "a", "b", "c", 0}));

  stNet.DDNSCfg.DdnsProtocolCount = 4;
  stNet.DDNSCfg.DDNS[0].DdnsEnable = 1;
  stNet.DDNSCfg.DDNS[3].DdnsEnable = 1;
  EXPECT_TRUE(DdnsEntryEditable(stNet.DDNSCfg, 2));
  EXPECT_FALSE(DdnsEntryEditable(stNet.DDNSCfg, 3));
  EXPECT_FALSE(StoreDdnsEntry(stNet.DDNSCfg, {-1, "a", "b", "c", 0}));
  // Storing makes entry 2 the only enabled one, clearing 0 and 3. The 300-character domain is cut
  // to 255 plus its terminator, and interval position 5 is stored as 2147483647 seconds.
  ASSERT_TRUE(StoreDdnsEntry(stNet.DDNSCfg, {2, std::string(300, 'd'), "user", "pw", 5}));
  EXPECT_EQ(FirstEnabledDdnsEntry(stNet.DDNSCfg), 2);
  EXPECT_EQ(stNet.DDNSCfg.DDNS[0].DdnsEnable, 0);
  EXPECT_EQ(stNet.DDNSCfg.DDNS[3].DdnsEnable, 0);
  EXPECT_EQ(NvrCommon::BoundedText(stNet.DDNSCfg.DDNS[2].DomainName, 256).size(), 255u);
  EXPECT_STREQ(stNet.DDNSCfg.DDNS[2].UserPassword, "pw");
  EXPECT_EQ(stNet.DDNSCfg.DDNS[2].AutoRegIntervals, 2147483647);
}

TEST(NetworkPageTest, IntervalPositions) {
  struct tagCase {
    int32_t nSeconds, nPosition;
  };
  // Seconds count as whole minutes, rounded down: 119 is 1 minute and position 0, 359 is 5 minutes
  // and position 1. Minutes without a position of their own, such as 2, 4 or 31, fall to position
  // 5, as do zero and negative values.
  const tagCase astCases[] = {{60, 0},   {119, 0},  {120, 5},  {299, 5},  {300, 1},       {359, 1}, {600, 2},
                              {900, 3},  {1800, 4}, {1859, 4}, {1860, 5}, {2147483647, 5}, {0, 5},   {-60, 5}};
  for (const tagCase& stCase : astCases) EXPECT_EQ(IntervalPositionOf(stCase.nSeconds), stCase.nPosition) << stCase.nSeconds;
  const int32_t anSeconds[] = {60, 300, 600, 900, 1800, 2147483647};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(IntervalSecondsOf(i), anSeconds[i]);
  // A position outside the list gives the same seconds as the last one.
  EXPECT_EQ(IntervalSecondsOf(-1), 2147483647);
}

TEST(NetworkPageTest, PppoeAccountAndUpnpRow) {
  auto pNet = std::make_unique<NetCfgStruct>();
  StorePppoeAccount(*pNet, "user", std::string(70, 'p'));
  EXPECT_STREQ(pNet->PPPoECfg.PPPoEUser, "user");
  // 63 characters and the terminator fill the 64-byte field.
  EXPECT_EQ(NvrCommon::BoundedText(pNet->PPPoECfg.PPPoEPassword, 64).size(), 63u);
  // The row depends on the Valid mark the block carries, not on whether UPnP is enabled.
  EXPECT_FALSE(UpnpRowShown(*pNet));
  pNet->UPNPConfig.Valid = 1;
  EXPECT_TRUE(UpnpRowShown(*pNet));
  SetUpnp(*pNet, true);
  EXPECT_EQ(pNet->UPNPConfig.Enable, 1);
  UPNPConfigStruct stUpnp{};
  AcceptUpnp(stUpnp);
  EXPECT_EQ(stUpnp.Valid, 1u);
}

// A stored port goes to both the external and the local side of its row. The return value is the
// port the row holds afterwards, so a caller can show it in place of what was typed.
TEST(NetworkPageTest, UpnpPortsMapOnceEach) {
  UPNPConfigStruct stUpnp{};
  stUpnp.ExportCommand = stUpnp.LocalCommand = 5000;
  stUpnp.ExportMedia = stUpnp.LocalMedia = 6000;
  stUpnp.ExportHttp = stUpnp.LocalHttp = 80;
  stUpnp.ExportMobile = stUpnp.LocalMobile = 7000;
  EXPECT_EQ(StoreUpnpPort(stUpnp, eUpnpRow::eHttp, 8080), 8080);
  EXPECT_EQ(stUpnp.LocalHttp, 8080);
  EXPECT_EQ(StoreUpnpPort(stUpnp, eUpnpRow::eMedia, 70000), 65535);
  EXPECT_EQ(stUpnp.ExportMedia, 65535);
  // A port another row already maps is refused: the row keeps 7000, and 7000 is returned.
  EXPECT_EQ(StoreUpnpPort(stUpnp, eUpnpRow::eMobile, 5000), 7000) << "the signalling row maps 5000";
  EXPECT_EQ(stUpnp.ExportMobile, 7000);
  EXPECT_EQ(stUpnp.ExportCommand, 5000);
}

class NetworkStateTest : public ConfigFixture {
 protected:
  // Returns a reference into the shared store, so a test's edits land in the copy that the polls
  // and the DHCP set work on.
  NetCfgStruct& Net() { return CConfigStore::Instance().Network().stWorking; }
};

// A poll returns 0 when there is nothing to announce and a message number when the device's values
// differ from the working copy. Load clears the recorded calls, so the counts below hold only the
// polls' own reads.
TEST_F(NetworkStateTest, PollsReadOnlyWhenDueAndTakeChangedParts) {
  tagDeviceBlocks stBlocks;
  ASSERT_EQ(Load(stBlocks), 0);
  // Nothing is due: DHCP and PPPoE off, UPnP off.
  for (int32_t nTimer : {kDhcpPoll, kPppoePoll, kUpnpPoll}) EXPECT_EQ(PollNetworkState(fake, kUser, nTimer), 0);
  EXPECT_TRUE(fake.CallsOf("KestoCIU_GetConfig").empty());

  Net().DHCPCfg.DhcpEnable = 1;
  Net().DHCPState.DhcpState = 2;
  EXPECT_EQ(PollNetworkState(fake, kUser, kDhcpPoll), 0);
  EXPECT_TRUE(fake.CallsOf("KestoCIU_GetConfig").empty()) << "state 2: no poll";

  // DHCP is on and its state is 1, so the poll is due and reads, yet equal addresses give no
  // message.
  Net().DHCPState.DhcpState = 1;
  EXPECT_EQ(PollNetworkState(fake, kUser, kDhcpPoll), 0) << "the same addresses: no message";
  EXPECT_EQ(fake.CallsOf("KestoCIU_GetConfig").size(), 1u);
  NetCfgStruct stDevice = stBlocks.stNetwork;
  std::strcpy(stDevice.NetEth.IPAddress, "192.168.1.77");
  stDevice.UPNPConfig.Valid = 1;
  std::strcpy(stDevice.UPNPConfig.WanAddress, "1.2.3.4");
  fake.SetConfigBlock(101, kWholeBlock, stDevice);
  EXPECT_EQ(PollNetworkState(fake, kUser, kDhcpPoll), 20000);
  EXPECT_STREQ(Net().NetEth.IPAddress, "192.168.1.77");
  EXPECT_EQ(Net().DHCPCfg.DhcpEnable, 1) << "only the compared part is taken";
  // The poll updates the working copy alone; the snapshot keeps the address that was loaded.
  EXPECT_STREQ(CConfigStore::Instance().Network().stSnapshot.NetEth.IPAddress, "192.168.1.10");

  Net().UPNPConfig.Enable = 1;
  // The UPnP poll reads its 104-byte part alone.
  fake.ClearCalls();
  // The fake answers each part separately, so the UPnP part needs its own script besides the whole
  // block set above.
  fake.SetConfigBlock(101, NvrConfig::kUpnpPart, stDevice.UPNPConfig);
  EXPECT_EQ(PollNetworkState(fake, kUser, kUpnpPoll), 20012);
  ASSERT_EQ(fake.CallsOf("KestoCIU_GetConfig").size(), 1u);
  EXPECT_EQ(fake.CallsOf("KestoCIU_GetConfig")[0].vecArguments.at(2), static_cast<int64_t>(NvrConfig::kUpnpPart));
  EXPECT_STREQ(Net().UPNPConfig.WanAddress, "1.2.3.4");
  fake.QueueResult("KestoCIU_GetConfig", 9);
  // Makes the PPPoE poll due, so that it really reads and meets the queued result 9.
  Net().PPPoECfg.PPPoEEnable = 1;
  EXPECT_EQ(PollNetworkState(fake, kUser, kPppoePoll), 0) << "a refused read is silent";
}

// The set goes out as command 102 and the read-back as 101. The order matters: the working copy
// takes the address the device reports after the set.
TEST_F(NetworkStateTest, SetDhcpSendsTheBlockThenReadsItBack) {
  tagDeviceBlocks stBlocks;
  ASSERT_EQ(Load(stBlocks), 0);
  Net().DHCPCfg.DhcpEnable = 1;
  NetCfgStruct stDevice = stBlocks.stNetwork;
  std::strcpy(stDevice.NetEth.IPAddress, "192.168.1.88");
  fake.SetConfigBlock(101, kWholeBlock, stDevice);
  ASSERT_EQ(SetDhcpNow(fake, kUser), 0);
  EXPECT_EQ(fake.CallNames(), (std::vector<std::string>{"KestoCIU_SetConfig", "KestoCIU_GetConfig"}));
  EXPECT_EQ(SentBlock<NetCfgStruct>(102).DHCPCfg.DhcpEnable, 1);
  EXPECT_STREQ(Net().NetEth.IPAddress, "192.168.1.88");

  // A refused set leaves copy A as it was and reads nothing.
  fake.ClearCalls();
  // Set anew, so the last check starts from a known value whatever the read-back above left there.
  Net().DHCPCfg.DhcpEnable = 1;
  fake.QueueResult("KestoCIU_SetConfig", 4);
  // The device's result is handed back unchanged.
  EXPECT_EQ(SetDhcpNow(fake, kUser), 4);
  EXPECT_TRUE(fake.CallsOf("KestoCIU_GetConfig").empty());
  EXPECT_EQ(Net().DHCPCfg.DhcpEnable, 1);
}

}  // namespace
}  // namespace NvrConfigTest
