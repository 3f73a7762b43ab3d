// The server page and its dialogs over the scripted camera: fields to offsets of block 103, the
// enables from the function switches, the test e-mail, the advanced e-mail dialog, and the
// GB28181 and Vedo dialogs with what the save of all pages sends of them.

#include <gtest/gtest.h>

#include "CFakeCiu.h"
#include "CameraFixture.h"
#include "CameraSave.h"
#include "ServerPageModel.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;
namespace NM = NetManagerPage;

// Base for the server page's tests. The scripted blocks hold known values, the page writes into
// the mirror's working copies, and the tests compare bytes at fixed offsets there.
class ServerPageTest : public CameraFixture {
 protected:
  // The blocks are filled first and OpenGroups runs last, since the tests expect the opened pages
  // to hold these values already.
  void SetUp() override {
    auto& vecServers = blocks[eBlock::eNetManager];
    SetText(vecServers, NetManager::kCentreServer, 256, "cms.example");
    Set16(vecServers, NM::kCentrePort, 7000);
    Set32(vecServers, NM::kRegInterval, 7);  // not a multiple of 5
    Set32(vecServers, NM::kNtpInterval, 24);
    Set32(vecServers, NM::kProtocol, 32);
    Set16(vecServers, NM::kEmail + NM::kSmtpPort, 25);
    Set32(vecServers, NM::kEmail + NM::kAuthType, 5);
    SetText(vecServers, NM::kEmail + NM::kPassword, 64, "mail-secret");
    auto& vecCustom = blocks[eBlock::eCustom];
    // The switches are 32-bit words addressed by word number, so word 8 is byte offset 32 and word
    // 16 is byte offset 64.
    for (std::size_t word : {8, 12, 14, 16}) Set32(vecCustom, 4 * word, 1);
    OpenGroups(CameraOfType(113), {1, 5});
  }
  // Gives the live working copy, not a snapshot: a reference kept from here sees later edits, so a
  // before-and-after comparison needs its own copy.
  const std::vector<uint8_t>& Servers() const { return mirror.Working(eBlock::eNetManager); }
  // Constructed before SetUp runs, so it must fetch its values through tabs when asked, not in its
  // constructor.
  CServerPageModel page{tabs};
};

TEST_F(ServerPageTest, FieldsShowAndStoreAtTheirOffsets) {
  const tagServerView stView = page.View();
  EXPECT_EQ(stView.strCentre, "cms.example");
  EXPECT_EQ(stView.strCentrePort, "7000");
  EXPECT_EQ(stView.nRegItem, 0);  // 7: item 0, nothing written
  EXPECT_EQ(stView.nNtpItem, 3);  // 24 hours
  EXPECT_EQ(stView.nProtocolItem, 2);
  EXPECT_TRUE(stView.bPlatformButton);
  EXPECT_EQ(stView.strPassword, "mail-secret");
  // Showing item 0 for the stored 7 must not count as an edit, or just opening the page would make
  // the next save send the block.
  EXPECT_FALSE(mirror.Changed(eBlock::eNetManager));

  bool bRewrite = false;
  // 70000 does not fit the 16-bit port, so 65535 is stored and returned, and the flag tells the
  // caller to replace the typed text.
  EXPECT_EQ(page.SetCentrePort("70000", &bRewrite), 65535);
  EXPECT_TRUE(bRewrite);
  EXPECT_EQ(Get16(Servers(), NM::kCentrePort), 65535);
  // An empty text stores 0 but leaves the edit alone. The flag is still true from the call before,
  // so this also proves that the setter clears it.
  EXPECT_EQ(page.SetAlarmPort("", &bRewrite), 0);
  EXPECT_FALSE(bRewrite);
  EXPECT_EQ(Get16(Servers(), NM::kAlarmPort), 0);
  page.SetNtpItem(2);
  EXPECT_EQ(Get32(Servers(), NM::kNtpInterval), 12);
  // Item 3 stores (3 + 1) * 5 = 20.
  page.SetRegItem(3);
  EXPECT_EQ(Get32(Servers(), NM::kRegInterval), 20);

  struct tagCase {
    eServerText eField;
    std::size_t offset;
  };
  // The offsets are written as plain numbers, so a constant moved by mistake in the page's code
  // fails here instead of moving the expectation with it.
  for (const tagCase& stCase : {tagCase{eServerText::eCentre, 12}, tagCase{eServerText::eAlarm, 284},
                                tagCase{eServerText::eNtp, 552}, tagCase{eServerText::eSmtp, 1492},
                                tagCase{eServerText::eAccount, 1760}, tagCase{eServerText::ePassword, 2016}}) {
    SCOPED_TRACE(stCase.offset);
    ASSERT_TRUE(page.SetText(stCase.eField, "x.example"));
    EXPECT_EQ(GetText(Servers(), stCase.offset, 64), "x.example");
  }
  // The protocol items store 0, 2 and 32; the platform button follows.
  for (const auto& [nItem, nValue] : {std::pair{0, 0}, std::pair{1, 2}, std::pair{2, 32}}) {
    page.SetProtocolItem(nItem);
    EXPECT_EQ(Get32(Servers(), NM::kProtocol), nValue);
    EXPECT_EQ(page.View().bPlatformButton, nValue != 0);
  }
}

// A text whose bytes do not fit its field is refused; the field and the next one stay.
TEST_F(ServerPageTest, TextsThatDoNotFitAreRefused) {
  // 63 bytes and the closing null fill the 64-byte field exactly; one more character leaves no
  // room for the null.
  ASSERT_TRUE(page.SetText(eServerText::ePassword, std::string(63, 'p')));
  // A copy, because the refused calls below must leave the whole block byte for byte the same.
  const std::vector<uint8_t> vecBefore = Servers();
  EXPECT_FALSE(page.SetText(eServerText::ePassword, std::string(64, 'q')));
  EXPECT_FALSE(page.SetText(eServerText::eSmtp, std::string(256, 's')));
  // 86 three-byte characters: 258 bytes in a field of 256.
  std::string strWide;
  // Counted in characters this text would fit, so only a check of its encoded length refuses it.
  for (int i = 0; i < 86; ++i) strWide += "\xE4\xB8\xAD";
  EXPECT_FALSE(page.SetText(eServerText::eCentre, strWide));
  EXPECT_EQ(Servers(), vecBefore);
  // The longest text that fits: 255 bytes and the null take offsets 12 to 267, and the port must
  // still read 7000.
  EXPECT_TRUE(page.SetText(eServerText::eCentre, std::string(255, 'c')));
  EXPECT_EQ(Get16(Servers(), NM::kCentrePort), 7000);
}

TEST_F(ServerPageTest, EnablesFollowTheFunctionSwitches) {
  tagServerEnables stOn = page.Enables();
  EXPECT_TRUE(stOn.bCentre && stOn.bAlarm && stOn.bNtp && stOn.bEmail);
  for (std::size_t word : {8, 12, 14, 16}) {
    SCOPED_TRACE(word);
    auto& vecCustom = mirror.Working(eBlock::eCustom);
    // The switch is cleared straight in the working copy, so Enables has to read it at each call.
    // One switch is off per round: with word 12 at 0 only bCentre drops.
    Set32(vecCustom, 4 * word, 0);
    const tagServerEnables st = page.Enables();
    EXPECT_EQ(st.bEmail, word != 8);
    EXPECT_EQ(st.bCentre, word != 12);
    EXPECT_EQ(st.bAlarm, word != 14);
    EXPECT_EQ(st.bNtp, word != 16);
    // Switched on again, otherwise the next round would find two functions off and its other
    // checks would fail.
    Set32(vecCustom, 4 * word, 1);
  }
}

TEST_F(ServerPageTest, TestEmailIsDeviceControlFive) {
  NCL::CFakeCiu ciu;
  EXPECT_STREQ(page.SendTestEmail(ciu), "IDS_SENDEMAIL_TEST");
  ASSERT_EQ(ciu.CallsOf("KestoCIU_DeviceControl").size(), 1u);
  EXPECT_EQ(ciu.CallsOf("KestoCIU_DeviceControl")[0].vecArguments, (std::vector<int64_t>{7, 5}));
  // The first call got the fake's default answer and counted as sent; a queued non-zero result
  // makes the same call report failure.
  ciu.QueueResult("KestoCIU_DeviceControl", 9);
  EXPECT_STREQ(page.SendTestEmail(ciu), "IDS_OPERFAILED");
  EXPECT_FALSE(mirror.Changed(eBlock::eNetManager));
}

TEST_F(ServerPageTest, AdvancedEmailWorksOnACopyUntilOk) {
  {
    CEmailAdvanceModel dialog(page.EmailRecord());
    EXPECT_EQ(dialog.AuthItem(), 0);  // stored 5
    EXPECT_EQ(dialog.SecureItem(), 0);
    EXPECT_EQ(dialog.PortText(), "25");
    bool bRewrite = false;
    EXPECT_EQ(dialog.OnPortChanged("99999", &bRewrite), 65535);
    EXPECT_TRUE(bRewrite);
    // Accept changes only the dialog's own record. Without SetEmailRecord nothing reaches the
    // page, which is why 5 is still stored after this block.
    dialog.Accept("465", 2, 1);
    // Cancel: the record is dropped, the working copy stays.
  }
  EXPECT_EQ(Get32(Servers(), NM::kEmail + NM::kAuthType), 5);
  CEmailAdvanceModel dialog(page.EmailRecord());
  dialog.Accept("465", 2, 1);
  // The step that makes OK take effect: the whole record is written back, including the password,
  // which Accept is not given and which must survive.
  page.SetEmailRecord(dialog.Record());
  EXPECT_EQ(Get16(Servers(), NM::kEmail + NM::kSmtpPort), 465);
  EXPECT_EQ(Get32(Servers(), NM::kEmail + NM::kAuthType), 2);
  EXPECT_EQ(Get32(Servers(), NM::kEmail + NM::kSecure), 1);
  EXPECT_EQ(GetText(Servers(), NM::kEmail + NM::kPassword, 64), "mail-secret");
}

class PlatformDialogTest : public ServerPageTest {
 protected:
  // Fills both platform blocks before the base SetUp, because that call opens the groups.
  void SetUp() override {
    auto& vecGb = blocks[eBlock::eGB28181];
    SetText(vecGb, Gb28181::kPassword, 64, "gb-secret");
    Set32(vecGb, Gb28181::kDeviceId, 1);
    SetText(vecGb, Gb28181::kDeviceId + 4, 32, "34020000001320000001");
    Set32(vecGb, Gb28181::kServerId, 0);  // not valid: shown empty
    SetText(vecGb, Gb28181::kServerId + 4, 32, "hidden");
    // A second channel ID and the platform data behind the IDs.
    Set32(vecGb, Gb28181::kChannelIds + 48, 1);
    // ID records are 48 bytes apart, each with a valid word at 0 and its text at 4, so this is the
    // text of the second one.
    SetText(vecGb, Gb28181::kChannelIds + 48 + 4, 32, "channel-2");
    SetText(vecGb, 2084, 64, "owner");
    auto& vecVedo = blocks[eBlock::eVedo];
    SetText(vecVedo, Vedo::kDeviceId, 32, "VD-1");
    Set32(vecVedo, Vedo::kNat, 1);
    SetText(vecVedo, Vedo::kHostAddress, 256, "10.1.2.3");
    // 65536 + 81 = 65617 sets a bit above the low 16, to show that the dialog ignores the upper
    // half.
    Set32(vecVedo, Vedo::kHostPort, 65536 + 81);
    SetText(vecVedo, 312, 48, "platform data");
    for (std::size_t offset : {Vedo::kStorageValid, Vedo::kDeviceIdValid, Vedo::kNatValid}) Set32(vecVedo, offset, 1);
    ServerPageTest::SetUp();
  }
  // Runs a real save of all pages and returns the set commands it sent. Earlier calls are dropped
  // first, so the list belongs to this save alone.
  std::vector<uint32_t> SavedSets() {
    camera.ClearCalls();
    EXPECT_EQ(SaveAllConfig(tabs, {}), 1);
    return camera.SetCommands();
  }
  // Null when the command was not sent, so callers assert the command list before they
  // dereference. The pointer refers to the camera's call record, which the next SavedSets clears.
  const tagSetCall* SetOf(uint32_t dwCommand) const {
    for (const tagSetCall& stCall : camera.Sets())
      if (stCall.dwCommand == dwCommand) return &stCall;
    return nullptr;
  }
};

TEST_F(PlatformDialogTest, Gb28181StartsFromTheWorkingCopyAndKeepsTheRest) {
  {
    CGb28181DialogModel dialog(mirror);
    const tagGb28181Fields stShown = dialog.Shown();
    EXPECT_EQ(stShown.strPassword, "gb-secret");
    EXPECT_EQ(stShown.strDeviceId, "34020000001320000001");
    EXPECT_EQ(stShown.strServerId, "");
    // Cancel leaves the working copy as it was and nothing is saved.
  }
  EXPECT_TRUE(SavedSets().empty());

  CGb28181DialogModel dialog(mirror);
  tagGb28181Fields stFields = dialog.Shown();
  stFields.strServerId = "34020000002000000001";
  // Unlike the server page, which refuses a long text, this dialog shortens it: a 32-byte field
  // keeps 31 characters and the null.
  stFields.strAlarmOutId = std::string(40, '9');  // cut to 31 bytes
  dialog.Accept(stFields);
  // Accept fills the dialog's record and CommitTo copies it to the mirror; the save sees the edit
  // only after both.
  dialog.CommitTo(mirror);
  const auto& vecGb = mirror.Working(eBlock::eGB28181);
  // SetUp left this record invalid with a text in it; entering an ID must also turn its valid word
  // on.
  EXPECT_EQ(Get32(vecGb, Gb28181::kServerId), 1);
  EXPECT_EQ(GetText(vecGb, Gb28181::kServerId + 4, 32), "34020000002000000001");
  EXPECT_EQ(GetText(vecGb, Gb28181::kAlarmOutIds + 4, 32), std::string(31, '9'));
  EXPECT_EQ(GetText(vecGb, Gb28181::kChannelIds + 48 + 4, 32), "channel-2");
  EXPECT_EQ(GetText(vecGb, 2084, 64), "owner");

  const std::vector<uint32_t> vecSets = SavedSets();
  ASSERT_EQ(vecSets, (std::vector<uint32_t>{204}));
  const tagSetCall& stSent = *SetOf(204);
  // Unchanged ID records go out flagged off; the changed ones and the kept data as they are.
  EXPECT_EQ(Get32(stSent.vecData, Gb28181::kDeviceId), 0);
  EXPECT_EQ(Get32(stSent.vecData, Gb28181::kServerId), 1);
  EXPECT_EQ(Get32(stSent.vecData, Gb28181::kChannelIds), 1);  // valid word set by the dialog
  EXPECT_EQ(GetText(stSent.vecData, 2084, 64), "owner");
  // The block counts as saved although the sent bytes differ from the working copy in the flags
  // switched off for sending.
  EXPECT_FALSE(mirror.Changed(eBlock::eGB28181));
}

TEST_F(PlatformDialogTest, VedoShowsStoresAndRefusesPortsOutOfRange) {
  CVedoDialogModel dialog(mirror);
  tagVedoFields stFields = dialog.Shown();
  EXPECT_EQ(stFields.strDeviceId, "VD-1");
  EXPECT_EQ(stFields.nNatItem, 0);
  EXPECT_EQ(stFields.strPort, "81");  // the low 16 bits
  // One past the largest port, a negative number, and one too large for 32 bits: each must give
  // the message key.
  for (const char* pszPort : {"65536", "-1", "99999999999999"}) {
    SCOPED_TRACE(pszPort);
    stFields.strPort = pszPort;
    EXPECT_STREQ(dialog.Accept(stFields), "IDS_VEDO_PORT_RANGE");
  }
  struct tagCase {
    const char* pszPort;
    int32_t nNatItem;
    int32_t nPort, nNat;
  };
  // A text without digits becomes port 0 without a message. The NAT item runs opposite to the
  // stored word: item 0 stores 1, while item 1 and no selection (-1) store 0.
  for (const tagCase& stCase : {tagCase{"abc", 1, 0, 0}, tagCase{"65535", -1, 65535, 0}, tagCase{"8000", 0, 8000, 1}}) {
    SCOPED_TRACE(stCase.pszPort);
    stFields.strPort = stCase.pszPort;
    stFields.nNatItem = stCase.nNatItem;
    ASSERT_EQ(dialog.Accept(stFields), nullptr);
    EXPECT_EQ(Get32(dialog.Record(), Vedo::kHostPort), stCase.nPort);
    EXPECT_EQ(Get32(dialog.Record(), Vedo::kNat), stCase.nNat);
  }
  stFields.strAddress = "storage.example";
  // stFields still holds the last case, port 8000 and item 0, so the save below must send 8000
  // with the new address.
  ASSERT_EQ(dialog.Accept(stFields), nullptr);
  dialog.CommitTo(mirror);
  ASSERT_EQ(SavedSets(), (std::vector<uint32_t>{136}));
  const tagSetCall& stSent = *SetOf(136);
  EXPECT_EQ(GetText(stSent.vecData, Vedo::kHostAddress, 256), "storage.example");
  EXPECT_EQ(Get32(stSent.vecData, Vedo::kHostPort), 8000);
  // The device-ID part did not change: cleared in what is sent.
  EXPECT_EQ(Get32(stSent.vecData, Vedo::kDeviceIdValid), 0);
  // These bytes are not among the dialog's fields, so they must pass through the commit and the
  // save unaltered.
  EXPECT_EQ(GetText(stSent.vecData, 312, 48), "platform data");
}

}  // namespace
}  // namespace CameraConfigTest
