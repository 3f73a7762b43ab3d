/*
 * Checks how the server page turns stored settings into list positions and texts, and how its
 * edits travel back to the device. The free functions are tested on plain values first. The
 * fixture tests then load scripted device blocks into the shared CConfigStore, edit its working
 * copy through the page's functions and read the block that a save sends. Load has to come before
 * an edit, because the edits change the loaded working copy and the save sends the parts that were
 * edited. The e-mail dialog works on a copy of its own, which reaches the store at Accept.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "ServerPage.h"

namespace NvrConfigTest {
namespace {

using NvrConfig::CConfigStore;

TEST(ServerPageTest, IntervalPositionsAndPorts) {
  // Pairs of stored interval and list position. 5, 10, 15 and 20 sit at positions 0 to 3; values
  // in between, above, zero or negative (7, 25, 0, -5) fall back to position 0.
  const std::pair<int32_t, int32_t> kReg[] = {{5, 0}, {7, 0}, {10, 1}, {15, 2}, {20, 3}, {25, 0}, {0, 0}, {-5, 0}};
  for (const auto& [nStored, nPosition] : kReg) EXPECT_EQ(NvrConfig::RegIntervalPosition(nStored), nPosition) << nStored;
  // Position to value to position must give the start again, so choosing an entry and showing the
  // page anew keeps the selection.
  for (int32_t n = 0; n < 4; ++n) EXPECT_EQ(NvrConfig::RegIntervalPosition(NvrConfig::RegIntervalOf(n)), n);
  // Same rule with the NTP steps 1, 6, 12 and 24: a stored 2 or 0 shows position 0.
  const std::pair<int32_t, int32_t> kNtp[] = {{1, 0}, {6, 1}, {12, 2}, {24, 3}, {2, 0}, {0, 0}};
  for (const auto& [nStored, nPosition] : kNtp) EXPECT_EQ(NvrConfig::NtpIntervalPosition(nStored), nPosition) << nStored;
  for (int32_t n = 0; n < 4; ++n) EXPECT_EQ(NvrConfig::NtpIntervalPosition(NvrConfig::NtpIntervalOf(n)), n);

  struct tagPort {
    const char* pszText;
    int32_t nPort;
    bool bRewrite;
  };
  // Digits are read up to the first other character, so "12ab" gives 12 and "abc" gives 0, neither
  // asking for a rewrite. The flag is set when the number itself left the range 0 to 65535, as
  // with "70000", "-5" and the eleven digit text.
  const tagPort kPorts[] = {{"8000", 8000, false}, {"70000", 65535, true}, {"65535", 65535, false},
                            {"", 0, false},        {"12ab", 12, false},    {"-5", 0, true},
                            {"99999999999", 65535, true}, {"abc", 0, false}};
  for (const tagPort& stCase : kPorts) {
    // Starts as the opposite of the expected flag, so a function that never writes it fails the
    // check, whichever value is expected.
    bool bRewrite = !stCase.bRewrite;
    EXPECT_EQ(NvrConfig::ClampedPortOf(stCase.pszText, &bRewrite), stCase.nPort) << stCase.pszText;
    EXPECT_EQ(bRewrite, stCase.bRewrite) << stCase.pszText;
  }
}

TEST(ServerPageTest, FieldTextsAreCutOnACharacterBoundary) {
  char acField[8];
  // Filled with 'x' so that the next check can tell cleared bytes from bytes left alone.
  std::memset(acField, 'x', sizeof acField);
  NvrConfig::StoreFieldText(acField, sizeof acField, "ab");
  // Compares all 8 bytes: the rest of the field behind "ab" must be zeroed, not just the one byte
  // that ends the text.
  EXPECT_EQ(std::memcmp(acField, "ab\0\0\0\0\0\0", 8), 0);
  // "中" is three bytes: "ab中中" needs 8 bytes and a zero, so the second "中" goes whole.
  NvrConfig::StoreFieldText(acField, sizeof acField, "ab中中");
  EXPECT_STREQ(acField, "ab中");
  // Ten letters into 8 bytes: seven are kept and the eighth byte holds the zero.
  NvrConfig::StoreFieldText(acField, sizeof acField, "abcdefghij");
  EXPECT_STREQ(acField, "abcdefg");
}

class ServerPageFixture : public ConfigFixture {
 protected:
  // Returns a reference into the store, so a check after an edit sees the edit without fetching
  // the copy again.
  NetManagerStruct& Working() { return CConfigStore::Instance().m_stNetManager.stWorking; }
};

TEST_F(ServerPageFixture, FieldsGroupsAndTheSaveOfTheEdits) {
  tagDeviceBlocks stBlocks(4, 146);
  stBlocks.stNetManager.NetNMS.ManageHostPort = 7660;
  stBlocks.stNetManager.NetNMS.AutoRegIntervals = 15;
  stBlocks.stNetManager.NetNTP.AutoRegIntervals = 12;
  stBlocks.stNetManager.NetEML_1.Valid = 1;
  std::strcpy(stBlocks.stNetManager.NetEML_1.SmtpServer, "smtp.example.com");
  std::strcpy(stBlocks.stNetManager.NetEML_1.SenderPassword, "mail-secret");
  stBlocks.stCustom.CMS.WorkMode = 1;
  stBlocks.stCustom.Email.WorkMode = 1;
  ASSERT_EQ(Load(stBlocks), 0);
  NvrConfig::tagServerFields stFields = NvrConfig::ServerFields();
  EXPECT_EQ(stFields.strCentre, "10.0.0.5");
  EXPECT_EQ(stFields.strCentrePort, "7660");
  // Stored 15 minutes and 12 hours both stand third in their lists, hence position 2 twice.
  EXPECT_EQ(stFields.nRegPosition, 2);
  EXPECT_EQ(stFields.nNtpPosition, 2);
  EXPECT_EQ(stFields.strSmtp, "smtp.example.com");
  EXPECT_EQ(stFields.strPassword, "mail-secret");
  NvrConfig::tagServerGroups stGroups = NvrConfig::ServerGroups();
  // A group counts as on through its WorkMode. CMS and Email were set to 1 above, while this test
  // sets none for the alarm and NTP groups checked next.
  EXPECT_TRUE(stGroups.bCentre && stGroups.bEmail && stGroups.bNtpShown);
  EXPECT_FALSE(stGroups.bAlarm || stGroups.bNtp);
  // The NTP group's visibility follows the board type at the time of the call: changing it in the
  // working copy is enough to hide the group.
  CConfigStore::Instance().DeviceInfo().stWorking.BoardType = 147;
  EXPECT_FALSE(NvrConfig::ServerGroups().bNtpShown);

  // Edits go into copy A at once; the centre address also asks for protocol 0.
  Working().NetCMSForProtocol.CMSProtocol = 3;
  NvrConfig::SetServerText(NvrConfig::eServerText::eCentre, "cms.example.com");
  // 70000 is above the port range and is stored as 65535.
  NvrConfig::SetCentrePort(70000);
  NvrConfig::SetRegPosition(3);
  NvrConfig::SetServerText(NvrConfig::eServerText::eAccount, "nvr@example.com");
  EXPECT_EQ(Working().NetCMSForProtocol.Valid, 1u);
  EXPECT_EQ(Working().NetCMSForProtocol.CMSProtocol, 0u);
  EXPECT_EQ(Working().NetNMS.ManageHostPort, 65535);
  EXPECT_EQ(Working().NetNMS.AutoRegIntervals, 20);

  ASSERT_TRUE(Save(NvrConfig::tagSaveInput{}));
  EXPECT_TRUE(sink.vecErrors.empty());
  // Four edits in the network block lead to a single set command, 104, that carries them together.
  EXPECT_EQ(SetCommands(), std::vector<int64_t>{104});
  const NetManagerStruct stSent = SentBlock<NetManagerStruct>(104);
  EXPECT_STREQ(stSent.NetNMS.ManageHostAddress, "cms.example.com");
  EXPECT_EQ(stSent.NetNMS.AutoRegIntervals, 20);
  EXPECT_EQ(stSent.NetCMSForProtocol.Valid, 1u);
  EXPECT_STREQ(stSent.NetEML_1.SenderEmail, "nvr@example.com");
  // Parts not edited go marked absent.
  EXPECT_EQ(stSent.Ferrow.Valid, 0u);
}

TEST_F(ServerPageFixture, TestEmailAndTheAdvancedCopy) {
  tagDeviceBlocks stBlocks(4);
  stBlocks.stNetManager.NetEML_1.SmtpPort = 25;
  // Neither number is a plain position: 7 is shown as position 0 and the TLS value 2 as position
  // 1.
  stBlocks.stNetManager.NetEML_1.SmtpAuth = 7;
  stBlocks.stNetManager.NetEML_1.SmtpTLS = 2;
  ASSERT_EQ(Load(stBlocks), 0);
  // With no result queued the call succeeds; the returned key names the text to show for either
  // outcome.
  EXPECT_STREQ(NvrConfig::SendTestEmail(fake, kUser), "IDS_SENDEMAIL_TEST");
  ASSERT_EQ(fake.CallsOf("KestoCIU_DeviceControl").size(), 1u);
  EXPECT_EQ(fake.CallsOf("KestoCIU_DeviceControl")[0].vecArguments, (std::vector<int64_t>{kUser, 5}));
  // Makes the next device control call return 20. A result other than 0 turns the returned key
  // into the failure text.
  fake.QueueResult("KestoCIU_DeviceControl", 20);
  EXPECT_STREQ(NvrConfig::SendTestEmail(fake, kUser), "IDS_OPERFAILED");

  {
    // Cancel: the port edited in the dialog stays in its copy.
    NvrConfig::CEmailAdvanced dialog;
    EXPECT_EQ(dialog.AuthPosition(), 0);
    EXPECT_EQ(dialog.TlsPosition(), 1);
    EXPECT_EQ(dialog.PortText(), "25");
    bool bRewrite = false;
    EXPECT_EQ(dialog.SetPortText("99999", &bRewrite), 65535);
    EXPECT_TRUE(bRewrite);
  }
  // The first dialog was destroyed without Accept, so the 65535 in its copy never reached the
  // store.
  EXPECT_EQ(Working().NetEML_1.SmtpPort, 25);
  NvrConfig::CEmailAdvanced dialog;
  // The rewrite flag is optional: null is passed when the caller has no use for it.
  dialog.SetPortText("465", nullptr);
  // Accept takes the authentication and TLS positions as arguments and stores them along with the
  // port set before.
  dialog.Accept(1, 0);
  EXPECT_EQ(Working().NetEML_1.SmtpPort, 465);
  EXPECT_EQ(Working().NetEML_1.SmtpAuth, 1);
  EXPECT_EQ(Working().NetEML_1.SmtpTLS, 0);
}

}  // namespace
}  // namespace NvrConfigTest
