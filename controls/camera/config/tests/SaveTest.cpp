/*
 * Tests the save of the whole configuration against a camera that records what it is sent. A test
 * edits the mirror's working copy or the page controls in the input, calls Save, and checks the
 * commands, their data, the messages and the posts. Changed blocks go out in a fixed order, and a
 * sent block's working copy becomes its new snapshot. A failed check or send returns 0 and stops
 * the later steps, so the remaining changes wait for the next save.
 */
#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "CameraSave.h"
#include "TitleLattice.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

// Control values that pass the checks, as a start for edits to one field. The mask is held as text
// and as a number; the mask case below changes just the number.
tagNetworkControls TypicalNetwork() {
  tagNetworkControls stNet;
  stNet.strAddress = "192.168.1.64";
  stNet.strMask = "255.255.255.0";
  stNet.dwMask = 0xFFFFFF00;
  stNet.strGateway = "192.168.1.1";
  stNet.strPrimaryDns = "192.168.1.2";
  stNet.strHttpPort = "80";
  stNet.strCommandPort = "5050";
  stNet.strMediaPort = "5051";
  stNet.strMobilePort = "5052";
  return stNet;
}

class SaveTest : public CameraFixture {
 protected:
  void SetUp() override {
    OpenGroups(CameraOfType(kTypePtzCamera), {1, 2, 3, 4, 5, 6, 7, 8});
    // The network page's controls show what the camera holds, so a plain save changes nothing.
    input.stNetwork = TypicalNetwork();
    // The camera holds no primary DNS here. With the typical value a plain save would already see
    // a changed network block and send it.
    input.stNetwork->strPrimaryDns = "";
    // The PTZ camera has no image-sensor block; the save of one is tested as for a camera that
    // has it.
    mirror.Working(eBlock::eIsp) = mirror.Snapshot(eBlock::eIsp) = blocks[eBlock::eIsp];
    // Messages from opening the groups would otherwise mix with those the tests compare.
    ASSERT_TRUE(view.vecMessages.empty());
  }
  // Returns 1 when the save ran to its end and 0 when a check, a render or a send stopped it.
  int32_t Save() { return SaveAllConfig(tabs, input); }
  // Returns a reference: a write through it is an edit that the next save compares with the
  // snapshot.
  std::vector<uint8_t>& W(eBlock eId) { return mirror.Working(eId); }
  // Finds the first send with this command and assist value, or null. Several blocks share a
  // command, such as 106, and differ by assist. The pointer leads into the camera's list, so look
  // it up again after another Save or ClearCalls.
  const tagSetCall* SetOf(uint32_t dwCommand, uint32_t dwAssist = kWholeBlock) {
    for (const auto& stCall : camera.Sets())
      if (stCall.dwCommand == dwCommand && stCall.dwAssist == dwAssist) return &stCall;
    return nullptr;
  }

  // Read again at each Save, so an edit to it stays in force for later saves of the same test.
  tagSaveInput input;
};

TEST_F(SaveTest, NothingChangedSendsAndShowsNothing) {
  // This also shows that the controls set up above agree with the camera's network block; a
  // difference would send command 102.
  EXPECT_EQ(Save(), 1);
  EXPECT_TRUE(camera.Sets().empty());
  EXPECT_TRUE(view.vecMessages.empty());
  EXPECT_TRUE(view.vecPosts.empty());
}

TEST_F(SaveTest, ANameChangeSendsTheDeviceBlockAloneWithItsOtherPartsFlaggedOff) {
  SetWideText(W(eBlock::eDevice), Device::kTitle + Title::kText, Title::kTextChars, Title::kMaxChars, u"Yard");
  EXPECT_EQ(Save(), 1);
  ASSERT_EQ(camera.SetCommands(), (std::vector<uint32_t>{126}));
  const auto& vecSent = camera.Sets()[0].vecData;
  ASSERT_EQ(vecSent.size(), 1828u);
  // These words are flags of the block's other parts. The block goes out whole, and a zero flag
  // marks a part as not to be applied, so the name's flag is the one left at 1.
  for (std::size_t offset : {904, 4, 12, 32, 40, 916, 1748, 100}) EXPECT_EQ(Get32(vecSent, offset), 0) << offset;
  EXPECT_EQ(Get32(vecSent, Device::kTitle), 1);
  // The name typed without the font dialog got its own lattice with the title's font.
  EXPECT_EQ(camera.LatticeTexts(), (std::vector<std::string>{"Yard"}));
  // The four letters take 32 x 16 points, 8 for each letter.
  EXPECT_EQ(Get32(vecSent, Device::kTitle + Title::kWidth), 32);
  EXPECT_EQ(Get32(vecSent, Device::kTitle + Title::kHeight), 16);
  EXPECT_EQ(view.vecPosts, (std::vector<std::pair<uint32_t, uintptr_t>>{{kMsgDeviceNameChanged, 0}}));
  // The working copy is the new snapshot: a second save sends nothing.
  camera.ClearCalls();
  EXPECT_EQ(Save(), 1);
  EXPECT_TRUE(camera.Sets().empty());
}

TEST_F(SaveTest, ATitleRenderedByItsPageIsSentWithoutRenderingAgain) {
  auto& vecPicture = W(eBlock::ePicture);
  SetWideText(vecPicture, Picture::kTitles + Title::kText, Title::kTextChars, Title::kMaxChars, u"Door");
  // Renders the title as its page would, so the lattice in the working copy already fits the text
  // when the save looks at it.
  ASSERT_EQ(RenderEntry(camera, mirror.m_astChannelFonts[0], vecPicture, Picture::kTitles, kTitleLayout), 0);
  // Forgets that render, so the empty text list after the save proves there was no second one.
  camera.ClearCalls();
  EXPECT_EQ(Save(), 1);
  EXPECT_TRUE(camera.LatticeTexts().empty());
  const tagSetCall* pSet = SetOf(106);
  ASSERT_NE(pSet, nullptr);
  EXPECT_TRUE(pSet->bV2);
  EXPECT_EQ(Get32(pSet->vecData, 4), 0);
  EXPECT_EQ(Get32(pSet->vecData, Picture::kNarrowTitles), 0);
  EXPECT_EQ(view.vecPosts, (std::vector<std::pair<uint32_t, uintptr_t>>{{kMsgChannelTitleChanged, 0}}));
}

TEST_F(SaveTest, EveryChangedBlockGoesOutInStepOrder) {
  struct tagEdit {
    eBlock eId;
    std::size_t offset;
  };
  // Each edit changes one word of a record the pages flag.
  const tagEdit aEdits[] = {
      {eBlock::eGB28181, 70},     {eBlock::eVedo, 8},         {eBlock::eP2P, 8},
      {eBlock::eNetwork, 17356},  {eBlock::eIsp, 12},          {eBlock::eNetManager, 1472},
      {eBlock::eCustom, 12},      {eBlock::eMaintenance, 8},   {eBlock::ePtzProtocols, 12},
      {eBlock::eSchedule, 8},     {eBlock::eRoi, 8},           {eBlock::eCompress, 12 + 8},
      {eBlock::eAlarm, 24 + 4},   {eBlock::eDecoder, 4 + 56},  {eBlock::eImageMode, 8},
      {eBlock::ePictureOsd, 8},   {eBlock::ePicture, Picture::kColor + 8}, {eBlock::eDevice, 24},
      {eBlock::eImageModeTime, 4 + 32},
  };
  // 77 makes the word differ from its snapshot, which is what marks a block as changed.
  for (const auto& stEdit : aEdits) Set32(W(stEdit.eId), stEdit.offset, 77);
  // The flagged records: the pages set their flags when they edit them.
  Set32(W(eBlock::eCompress), 12, 1);
  Set32(W(eBlock::eAlarm), 24, 1);
  Set32(W(eBlock::eDecoder), 4, 1);
  Set32(W(eBlock::ePtzProtocols), 8, 1);
  Set32(W(eBlock::eSchedule), 4, 1);
  Set32(W(eBlock::eImageModeTime), 4, 1);
  // Record 1 of the table starts at 4 + 60 = 64. Its flag is 1 in the working copy and the
  // snapshot alike, so the record is unchanged and the save has to send it with flag 0.
  Set32(W(eBlock::eImageModeTime), 64, 1);
  Set32(mirror.Snapshot(eBlock::eImageModeTime), 64, 1);
  EXPECT_EQ(Save(), 1);
  // The 19 edits give 19 sends. Repeated numbers are different blocks under one command, told
  // apart by their assist value.
  const std::vector<uint32_t> vecOrder = {126, 106, 106, 106, 116, 118, 108, 108, 110, 114,
                                          132, 134, 104, 146, 102, 102, 136, 204, 208};
  EXPECT_EQ(camera.SetCommands(), vecOrder);
  EXPECT_TRUE(view.vecMessages.empty());
  // The disk block is read again after the switches went out.
  EXPECT_EQ(camera.Reads(eBlock::eStorage), 1);

  // Sub-parts: changed ones keep or get flag 1, unchanged ones are flagged off.
  const tagSetCall* pNet = SetOf(102);
  ASSERT_NE(pNet, nullptr);
  // The edited word at 17356 lies in the part whose flag is at 17352.
  EXPECT_EQ(Get32(pNet->vecData, 17352), 1);  // the HTTP part changed
  EXPECT_EQ(Get32(pNet->vecData, 20), 0);     // the address part did not
  const tagSetCall* pCompress = SetOf(108);
  EXPECT_EQ(Get32(pCompress->vecData, 4), 0);
  EXPECT_EQ(Get32(pCompress->vecData, 12), 1);
  EXPECT_EQ(Get32(SetOf(132)->vecData, 4), 1);
  // The custom switches go by pairs: the alarm pair (words 3, 4) changed, the user pair did not.
  EXPECT_EQ(Get32(SetOf(134)->vecData, 4), 0);
  EXPECT_EQ(Get32(SetOf(134)->vecData, 12), 77);
  EXPECT_EQ(Get32(SetOf(146)->vecData, 0), 1);
  EXPECT_EQ(Get32(SetOf(208)->vecData, 4), 1);
  EXPECT_EQ(Get32(SetOf(208)->vecData, 64), 0);
}

TEST_F(SaveTest, AFailedSendStopsTheLaterStepsAndKeepsItsSnapshot) {
  Set32(W(eBlock::eDevice), 24, 2);
  Set32(W(eBlock::eAlarm), 24, 1);
  Set32(W(eBlock::eAlarm), 28, 3);
  Set32(W(eBlock::eMaintenance), 8, 5);
  // The alarm block's send fails once. It comes after the device block and before the maintenance
  // block, so the test sees one step done, one failed and one not reached.
  camera.QueueSetResult(118, kWholeBlock, 20);
  EXPECT_EQ(Save(), 0);
  EXPECT_EQ(camera.SetCommands(), (std::vector<uint32_t>{126, 118}));
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_SAVE_ERROR_007|IDS_ERROR"}));
  // A snapshot moves on as soon as its own block is sent, not at the end of the save, so the
  // device block is not sent twice.
  EXPECT_FALSE(mirror.Changed(eBlock::eDevice));
  EXPECT_TRUE(mirror.Changed(eBlock::eAlarm));
  // The next save tries the failed block again.
  camera.ClearCalls();
  view.vecMessages.clear();
  EXPECT_EQ(Save(), 1);
  // The queued failure is used up: the alarm block goes through, and the maintenance block follows
  // for the first time.
  EXPECT_EQ(camera.SetCommands(), (std::vector<uint32_t>{118, 132}));
}

TEST_F(SaveTest, FailedSendsShowTheMessageOfTheirBlock) {
  struct tagCase {
    eBlock eId;
    std::size_t offset;
    // The assist value directs the failure to one block: the picture and its OSD part both use
    // 106, and the OSD part has assist 2.
    uint32_t dwSet, dwAssist;
    const char* pszMessage;
  };
  const tagCase aCases[] = {
      {eBlock::eDevice, 24, 126, kWholeBlock, "#4629|#4003"},
      {eBlock::ePicture, Picture::kColor + 8, 106, kWholeBlock, "IDS_SAVE_ERROR_004|IDS_ERROR"},
      {eBlock::ePictureOsd, 8, 106, 2, "IDS_SAVE_ERROR_006|IDS_ERROR"},
      {eBlock::eCompress, 20, 108, kWholeBlock, "IDS_SAVE_ERROR_008|IDS_ERROR"},
      {eBlock::eNetManager, 1472, 104, kWholeBlock, "IDS_SAVE_ERROR_013|IDS_ERROR"},
      {eBlock::eIsp, 12, 146, kWholeBlock, "IDS_IPC_ERR4|IDS_ERROR"},
      {eBlock::eNetwork, 17356, 102, kWholeBlock, "IDS_SAVE_ERROR_003|IDS_ERROR"},
      {eBlock::eVedo, 8, 136, kWholeBlock, "IDS_SAVE_VEDO_PARAM_EER|IDS_ERROR"},
      {eBlock::eGB28181, 70, 204, kWholeBlock, "IDS_SAVE_GB28181_PARAM_EER|IDS_ERROR"},
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(stCase.pszMessage);
    Set32(W(stCase.eId), stCase.offset, 91);
    camera.QueueSetResult(stCase.dwSet, stCase.dwAssist, 20);
    view.vecMessages.clear();
    EXPECT_EQ(Save(), 0);
    EXPECT_EQ(view.vecMessages, (std::vector<std::string>{stCase.pszMessage}));
    // Saved at the second try.
    view.vecMessages.clear();
    // The second save also clears the way for the next case. A block still changed would go out
    // again there and disturb its result.
    EXPECT_EQ(Save(), 1);
    EXPECT_TRUE(view.vecMessages.empty());
  }
}

TEST_F(SaveTest, TheCameraRefusingOsdPositionsGetsThemBackIntoTheWorkingCopy) {
  auto& vecPicture = W(eBlock::ePicture);
  // These words are positions, and 704 stands for an edit in each. The snapshot holds 0, which is
  // what the refusal has to bring back.
  for (std::size_t word : {8, 12, 16, 20, 28, 32}) Set32(vecPicture, Picture::kOsdFlags + word, 704);
  Set32(vecPicture, Picture::kOsdFlags + 4, 0x01);
  // This result has its own handling. After other failures the edit stays in the working copy, but
  // here the refused positions are replaced.
  camera.QueueSetResult(106, kWholeBlock, kResultOsdRefused);
  EXPECT_EQ(Save(), 0);
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_SAVE_ERROR_16009|IDS_ERROR"}));
  for (std::size_t word : {8, 12, 16, 20, 28, 32}) EXPECT_EQ(Get32(vecPicture, Picture::kOsdFlags + word), 0) << word;
  EXPECT_EQ(Get32(vecPicture, Picture::kOsdFlags + 4), 0x01);  // the flags stay as edited
}

TEST_F(SaveTest, TheNetworkChecksRunOnEverySave) {
  struct tagCase {
    const char* pszName;
    // Edits a fresh copy of the typical controls, so a case differs from accepted input in one
    // field.
    std::function<void(tagNetworkControls&)> fnEdit;
    const char* pszMessage;  // null: accepted
  };
  // The port cases sit on the limits: HTTP takes 80 but not 79 or 65536, and the command port
  // takes 1024 but not 1023. The equal port repeats the command port's 5050. The bad mask has
  // zeros between its ones. The long DNS text has 16 characters, which leaves no room for the end
  // mark in a field of 16 bytes.
  const tagCase aCases[] = {
      {"http 79", [](auto& n) { n.strHttpPort = "79"; }, "IDS_SYS_NET_HTTPPORT_ERROR"},
      {"http 80", [](auto& n) { n.strHttpPort = "80"; }, nullptr},
      {"http 65536", [](auto& n) { n.strHttpPort = "65536"; }, "IDS_SYS_NET_HTTPPORT_ERROR"},
      {"command 1023", [](auto& n) { n.strCommandPort = "1023"; }, "IDS_SYS_NET_CMDPORT_ERROR"},
      {"command 1024", [](auto& n) { n.strCommandPort = "1024"; }, nullptr},
      {"media 1023", [](auto& n) { n.strMediaPort = "1023"; }, "IDS_SYS_NET_MEDIAPORT_ERROR"},
      {"mobile 1023", [](auto& n) { n.strMobilePort = "1023"; }, "IDS_SYS_NET_MOBILEPORT_ERROR"},
      {"equal ports", [](auto& n) { n.strMobilePort = "5050"; }, "IDS_PORTSAME_ERROR"},
      {"no address", [](auto& n) { n.strAddress = "0.0.0.0"; }, "IDS_USER_WHITE_IP_FORMATE_ERROR"},
      {"all ones", [](auto& n) { n.strAddress = "255.255.255.255"; }, "IDS_USER_WHITE_IP_FORMATE_ERROR"},
      {"not dotted", [](auto& n) { n.strAddress = "192.168.1"; }, "IDS_USER_WHITE_IP_FORMATE_ERROR"},
      {"loopback", [](auto& n) { n.strAddress = "127.0.0.5"; }, "IDS_SAVE_ERROR_003"},
      {"bad mask", [](auto& n) { n.dwMask = 0xFF00FF00; }, "IDS_SAVE_ERROR_003"},
      {"long dns", [](auto& n) { n.strPrimaryDns = "1234567890.12345"; }, "IDS_USER_WHITE_IP_FORMATE_ERROR"},
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(stCase.pszName);
    input.stNetwork = TypicalNetwork();
    stCase.fnEdit(*input.stNetwork);
    // A changed block after the checks shows that a failed check blocks every later step.
    Set32(W(eBlock::eVedo), 8, Get32(W(eBlock::eVedo), 8) + 1);
    view.vecMessages.clear();
    camera.ClearCalls();
    const int32_t nResult = Save();
    if (stCase.pszMessage == nullptr) {
      EXPECT_EQ(nResult, 1);
      EXPECT_TRUE(view.vecMessages.empty());
      EXPECT_NE(SetOf(136), nullptr);
    } else {
      EXPECT_EQ(nResult, 0);
      EXPECT_EQ(view.vecMessages, (std::vector<std::string>{std::string(stCase.pszMessage) + "|IDS_ERROR"}));
      // The check comes before the sends, so the pending change stays back until an accepted case.
      EXPECT_EQ(SetOf(136), nullptr);
    }
  }
}

TEST_F(SaveTest, AddressesAreCopiedOnlyForStaticAddressing) {
  input.stNetwork->strAddress = "10.1.2.3";
  input.stNetwork->strPrimaryDns = "10.1.2.53";
  // Set in both copies, so that switching DHCP on is not itself a change and the flags below speak
  // for the texts alone.
  Set32(W(eBlock::eNetwork), Network::kDhcpEnable, 1);
  Set32(mirror.Snapshot(eBlock::eNetwork), Network::kDhcpEnable, 1);
  EXPECT_EQ(Save(), 1);
  // With DHCP on, the typed address is left out of the block, while the DNS server is still
  // copied.
  EXPECT_EQ(GetText(W(eBlock::eNetwork), Network::kAddress, 16), "192.168.1.64");
  EXPECT_EQ(GetText(W(eBlock::eNetwork), Network::kPrimaryDns, 16), "10.1.2.53");
  const tagSetCall* pNet = SetOf(102);
  ASSERT_NE(pNet, nullptr);
  EXPECT_EQ(Get32(pNet->vecData, 284), 1);  // the DNS part changed
  EXPECT_EQ(Get32(pNet->vecData, 20), 0);   // the address part did not

  // With static addressing the address still waiting in the input is copied by the next save.
  Set32(W(eBlock::eNetwork), Network::kDhcpEnable, 0);
  Set32(mirror.Snapshot(eBlock::eNetwork), Network::kDhcpEnable, 0);
  EXPECT_EQ(Save(), 1);
  EXPECT_EQ(GetText(W(eBlock::eNetwork), Network::kAddress, 16), "10.1.2.3");
  // The Wi-Fi page's addresses are copied while it exists.
  input.stWifi = tagWifiControls{{"192.168.8.2", "255.255.255.0", "192.168.8.1", "8.8.8.8", "8.8.4.4"}};
  EXPECT_EQ(Save(), 1);
  // The first and the last of the five Wi-Fi texts are checked.
  EXPECT_EQ(GetText(W(eBlock::eNetwork), 17416, 16), "192.168.8.2");
  EXPECT_EQ(GetText(W(eBlock::eNetwork), 17504, 16), "8.8.4.4");
}

TEST_F(SaveTest, ServerAddressesAreCopiedAndOverlongOnesRefused) {
  input.stServers = tagServerControls{"centre.example", "alarm.example"};
  EXPECT_EQ(Save(), 1);
  ASSERT_NE(SetOf(104), nullptr);
  EXPECT_EQ(GetText(SetOf(104)->vecData, NetManager::kCentreServer, 256), "centre.example");
  // 256 characters fill the field and leave no place for the end mark, so the text is refused.
  input.stServers->strAlarmServer = std::string(256, 'a');
  camera.ClearCalls();
  EXPECT_EQ(Save(), 0);
  EXPECT_EQ(view.vecMessages.back(), "IDS_SAVE_ERROR_013|IDS_ERROR");
  // The refusal comes before the copy, so the working copy keeps the name of the last good save.
  EXPECT_EQ(GetText(W(eBlock::eNetManager), NetManager::kAlarmServer, 256), "alarm.example");
}

TEST_F(SaveTest, AnIFrameIntervalOutsideOneToTwoHundredIsRefused) {
  auto& vecCompress = W(eBlock::eCompress);
  Set32(vecCompress, 12, 1);
  // The word at 88 of the entry makes the interval at 92 count, and 201 is the first value above
  // the range.
  Set32(vecCompress, 12 + 88, 1);
  Set32(vecCompress, 12 + 92, 201);
  EXPECT_EQ(Save(), 0);
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDD_RECORD_BASE_PAGE_GOV_ERROR|IDS_ERROR"}));
  Set32(vecCompress, 12 + 92, 200);
  EXPECT_EQ(Save(), 1);
  // One send in total: the refused save sent nothing, and 200, the upper limit, is accepted.
  EXPECT_EQ(camera.SetCommands(), (std::vector<uint32_t>{108}));
}

TEST_F(SaveTest, ImageModePeriodsThatOverlapAreRefusedAndTakenBack) {
  struct tagCase {
    int32_t anPeriods[8];  // start h, m, end h, m of records 0 and 1
    bool bSent;
  };
  // In the first case 20:00 to 06:00 runs over midnight and does not meet 07:00 to 19:00. In the
  // second the hour from 05:00 to 06:00 is in both periods. An end equal to the next start is no
  // overlap. In the last, 23:00 to 01:00 lies inside 22:00 to 02:00.
  const tagCase aCases[] = {
      {{20, 0, 6, 0, 7, 0, 19, 0}, true},
      {{20, 0, 6, 0, 5, 0, 8, 0}, false},
      {{8, 0, 12, 0, 12, 0, 18, 0}, true},  // touching ends
      {{22, 0, 2, 0, 23, 0, 1, 0}, false},  // both over midnight
  };
  int32_t nRefreshes = 0;
  // Counts how often the save asks the page to show the restored periods.
  input.fnRefreshImageModePage = [&] { ++nRefreshes; };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(stCase.anPeriods[0]);
    auto& vecTime = W(eBlock::eImageModeTime);
    for (std::size_t r = 0; r < 2; ++r) {
      // The records are 60 bytes long and start after the block's first word, at 4 and 64.
      const std::size_t record = 4 + 60 * r;
      Set32(vecTime, record + 4, 1);
      Set32(vecTime, record + 8, stCase.anPeriods[4 * r]);
      Set32(vecTime, record + 12, stCase.anPeriods[4 * r + 1]);
      Set32(vecTime, record + 20, stCase.anPeriods[4 * r + 2]);
      Set32(vecTime, record + 24, stCase.anPeriods[4 * r + 3]);
    }
    camera.ClearCalls();
    view.vecMessages.clear();
    const int32_t nBefore = nRefreshes;
    // An overlap shows a message but does not fail the save: the table goes back to its snapshot
    // and the result is still 1. A send refused by the camera, at the end of this test, gives 0.
    EXPECT_EQ(Save(), 1);
    EXPECT_EQ(SetOf(208) != nullptr, stCase.bSent);
    if (!stCase.bSent) {
      EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_IMGMODE_PARAM_INVALID|IDS_ERROR"}));
      // The working copy equals the last table sent, so the next case starts from there.
      EXPECT_FALSE(mirror.Changed(eBlock::eImageModeTime));
      EXPECT_EQ(nRefreshes, nBefore + 1);
    }
  }
  // A refused table is a failed save.
  Set32(W(eBlock::eImageModeTime), 4 + 32, 9);
  camera.QueueSetResult(208, kWholeBlock, 20);
  EXPECT_EQ(Save(), 0);
  EXPECT_EQ(view.vecMessages.back(), "IDS_SAVE_IMGMODE_PARAM_EER|IDS_ERROR");
}

TEST_F(SaveTest, AFailedRenderStopsTheSaveWithTheNameLeftAsTyped) {
  SetWideText(W(eBlock::eDevice), Device::kTitle + Title::kText, Title::kTextChars, Title::kMaxChars, u"Yard");
  // The next render fails. Rendering comes before the send, so the device block must not go out
  // with a name and a lattice that disagree.
  camera.QueueLatticeResult(9);
  EXPECT_EQ(Save(), 0);
  EXPECT_TRUE(camera.Sets().empty());
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_SAVE_ERROR_005|IDS_ERROR"}));
  // The lattice in the block is replaced only by a successful render, so the old width of 88 is
  // still there.
  EXPECT_EQ(Get32(W(eBlock::eDevice), Device::kTitle + Title::kWidth), 88);  // the old lattice
}

}  // namespace
}  // namespace CameraConfigTest
